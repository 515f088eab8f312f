#pragma once
// A two-column label/value grid on a table widget: the vertical grid of the
// data objects and the look the window framework gives such grids.
#include "framework/veltradataobject.h"

class QTableWidget;

class TStringGridVG : public TVGridTarget {
public:
    explicit TStringGridVG(QTableWidget *grid) : m_grid(grid) {}
    void BeginUpdate() override;
    void EndUpdate() override;
    void Clear() override;
    void EnsureRows(int count) override;
    void SetCell(int col, int row, const QString &text) override;
    void SetSeparatorRow(int row) override;
    void SetRowCount(int count) override;
    void AutoSizeColumns(int margin) override;

private:
    QTableWidget *m_grid;
};
