/*
 * A list of checkable rows painted by TRichItemDelegate. Besides Qt's own check-box toggle, a left
 * release anywhere on a row flips it. The index accessors treat a row that does not exist as
 * unchecked, and setChecked ignores it.
 */
#include "services/ui/htmlchecklist.h"

#include "services/ui/richdelegate.h"

#include <QMouseEvent>

THTMLCheckList::THTMLCheckList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TRichItemDelegate(this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void THTMLCheckList::addCheckItem(const QString &markup, bool checked)
{
    auto *it = new QListWidgetItem(markup, this);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool THTMLCheckList::isChecked(int i) const
{
    const QListWidgetItem *it = item(i);
    return it && it->checkState() == Qt::Checked;
}

void THTMLCheckList::setChecked(int i, bool on)
{
    if (QListWidgetItem *it = item(i))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The state is read before the base handler runs, so a click on the box itself, which Qt has
// already toggled, is not flipped back; only a state left unchanged by a left release is inverted.
// A release on empty space finds no item and does nothing.
void THTMLCheckList::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidgetItem *it = itemAt(e->position().toPoint());
    const Qt::CheckState before = it ? it->checkState() : Qt::Unchecked;
    QListWidget::mouseReleaseEvent(e);
    if (it && e->button() == Qt::LeftButton && it->checkState() == before)
        it->setCheckState(before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
