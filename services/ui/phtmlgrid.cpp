// The parameter-grid helpers of the text builder: two-column QTableWidget rows.
#include "services/dialogs/zephphtml.h"
#include "services/ui/richdelegate.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {
// Rows are reused when a grid is filled again. The span is cleared so that a row that was once a
// title row shows two columns again. The row count only grows, so an index past the end adds rows.
void prepare(QTableWidget *g, int idx)
{
    if (!qobject_cast<TRichItemDelegate *>(g->itemDelegate()))
        g->setItemDelegate(new TRichItemDelegate(g));
    if (g->columnCount() < 2)
        g->setColumnCount(2);
    if (g->rowCount() <= idx)
        g->setRowCount(idx + 1);
    if (g->columnSpan(idx, 0) > 1)
        g->setSpan(idx, 0, 1, 1);
}

// New cells can be selected but not edited.
QTableWidgetItem *cell(QTableWidget *g, int row, int col)
{
    QTableWidgetItem *it = g->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(row, col, it);
    }
    return it;
}
}  // namespace

// Every helper returns idx + 1, even for a null grid or a negative index (-1 gives 0), so callers
// can chain idx = DBF_VG(…, idx).
int TZeph_PHTML::DBF_VG(QTableWidget *g, const QString &nazwa, const QString &parametr, int idx) const
{
    if (!g || idx < 0)
        return idx + 1;
    prepare(g, idx);
    cell(g, idx, 0)->setText(nazwa);
    cell(g, idx, 1)->setText(parametr + QStringLiteral(" "));
    return idx + 1;
}

int TZeph_PHTML::DBF_VG_title(QTableWidget *g, const QString &nazwa, int idx) const
{
    if (!g || idx < 0)
        return idx + 1;
    prepare(g, idx);
    // The title spans both columns; the hidden second cell is still emptied and coloured so no
    // stale text or colour remains.
    g->setSpan(idx, 0, 1, 2);
    const QColor bg(0xDF, 0xE0, 0xCE);
    QTableWidgetItem *a = cell(g, idx, 0);
    a->setText(nazwa);
    a->setBackground(bg);
    QTableWidgetItem *b = cell(g, idx, 1);
    b->setText(QString());
    b->setBackground(bg);
    return idx + 1;
}

int TZeph_PHTML::DBF_VG_separator(QTableWidget *g, int idx) const
{
    if (!g || idx < 0)
        return idx + 1;
    prepare(g, idx);
    // The header's minimum section size would clamp the 4-pixel row height, so it is lowered
    // first.
    if (g->verticalHeader()->minimumSectionSize() > 4)
        g->verticalHeader()->setMinimumSectionSize(4);
    g->setRowHeight(idx, 4);
    return idx + 1;
}
