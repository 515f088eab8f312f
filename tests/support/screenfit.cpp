/*
 * Checks a widget against the room of a small screen. LongName makes long text for data.
 * ExpectFits checks the widget's least sizes, its width once shown and the place of each of its
 * own buttons.
 */
#include "support/screenfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace screenfit {

QString LongName(int n)
{
    const QString unit = QStringLiteral("Wtryskarka WŁÓŻ \"Łódź\" <b>M</b> ");
    QString s;
    // The unit is repeated until it holds at least n characters, then cut to n. With the default,
    // LongName() is exactly 200 characters and may end inside a word or a tag.
    while (s.size() < n)
        s += unit;
    return s.left(n);
}

void ExpectFits(QWidget *w)
{
    EXPECT_LE(w->minimumSizeHint().width(), kRoom.width()) << "least width";
    EXPECT_LE(w->minimumSize().width(), kRoom.width()) << "least width set";
    w->resize(kRoom);
    w->show();
    QApplication::processEvents();
    EXPECT_LE(w->width(), kRoom.width()) << "shown width";
    const QRect inside = w->rect();
    int buttons = 0;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        // Buttons hidden within w, or belonging to another top-level window, are neither checked
        // nor counted.
        if (!b->isVisibleTo(w) || b->window() != w)
            continue;
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(inside.contains(r)) << b->objectName().toStdString() << " " << b->text().toStdString() << " at "
                                        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        ++buttons;
    }
    EXPECT_GT(buttons, 0);
}

}  // namespace screenfit
