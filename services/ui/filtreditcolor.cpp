/*
 * Sets a widget's background to a colour that TmyFibDataBase picks from the row count and whether
 * the box is empty.
 */
#include "services/ui/filtreditcolor.h"

#include "services/db/myfibdatabase.h"
#include "services/utils/veltrax.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>

void FiltrEditColor(int rcount, QWidget *ed)
{
    if (!ed)
        return;
    // Only a QLineEdit can count as empty; any other widget is passed as non-empty.
    const auto *le = qobject_cast<QLineEdit *>(ed);
    const bool empty = le ? le->text().isEmpty() : false;
    const TColor c = TmyFibDataBase::FiltrEditColorValue(rcount, empty);
    QPalette p = ed->palette();
    p.setColor(QPalette::Base, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    ed->setPalette(p);
    ed->setAutoFillBackground(true);
}
