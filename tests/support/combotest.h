#pragma once
// An item of a combo box chosen as a user does with the keyboard: the list
// opened, the item made current, Enter.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace combotest {

inline void ChooseItem(QComboBox *cb, int item)
{
    cb->showPopup();
    cb->view()->setCurrentIndex(cb->model()->index(item, 0));
    QTest::keyClick(cb->view(), Qt::Key_Return);
}

}  // namespace combotest
