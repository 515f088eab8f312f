/*
 * Drives a table widget as a two-column label/value grid. Clear installs the rich-text delegate
 * once, guarantees at least two columns, empties the cells and restores row heights. SetCell and
 * SetSeparatorRow grow the row count on demand, so rows can be written in any order. BeginUpdate
 * and EndUpdate bracket a batch by suspending repaints.
 */
#include "framework/ui/vgrid.h"

#include "framework/ui/richcelldelegate.h"

#include <QHeaderView>
#include <QTableWidget>

void TStringGridVG::BeginUpdate() { m_grid->setUpdatesEnabled(false); }

void TStringGridVG::EndUpdate() { m_grid->setUpdatesEnabled(true); }

void TStringGridVG::Clear()
{
    // The delegate is replaced only when it is not already a TRichTextDelegate, so repeated Clear
    // calls do not keep creating new delegates.
    if (!qobject_cast<TRichTextDelegate *>(m_grid->itemDelegate()))
        m_grid->setItemDelegate(new TRichTextDelegate(m_grid));
    if (m_grid->columnCount() < 2)
        m_grid->setColumnCount(2);
    // clearContents keeps the rows, so rows shrunk to 4 px by SetSeparatorRow are set back to the
    // default height below.
    m_grid->clearContents();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHeight(r, m_grid->verticalHeader()->defaultSectionSize());
}

void TStringGridVG::EnsureRows(int count)
{
    if (m_grid->rowCount() < count)
        m_grid->setRowCount(count);
}

void TStringGridVG::SetCell(int col, int row, const QString &text)
{
    EnsureRows(row + 1);
    auto *it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    m_grid->setItem(row, col, it);
}

void TStringGridVG::SetSeparatorRow(int row)
{
    EnsureRows(row + 1);
    // Lowering the header's minimum section size lets the 4 px height take effect instead of being
    // clamped.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->setRowHeight(row, 4);
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        auto *it = new QTableWidgetItem;
        // A separator cell cannot be selected or edited.
        it->setFlags(Qt::NoItemFlags);
        it->setBackground(Qt::black);
        m_grid->setItem(row, c, it);
    }
}

void TStringGridVG::SetRowCount(int count) { m_grid->setRowCount(count); }

void TStringGridVG::AutoSizeColumns(int margin)
{
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        m_grid->resizeColumnToContents(c);
        // The margin is added after the fit, so contents of 80 px with margin 6 give 86.
        m_grid->setColumnWidth(c, m_grid->columnWidth(c) + margin);
    }
}
