#pragma once
// The items of the data grids' right-click menu (services/ui/gridmenu.h
// attaches the menu): "Szukaj…" opens the find box on the columns the grid
// shows, the export item the export window with the rows as the grid shows
// them, "Widoczne kolumny…" a check list of the columns to show.
#include "framework/ui/dsexporter.h"

class QMenu;
class QTableView;

namespace gridmenu {

// Makes these the items of every attached grid (once, at start-up).
void Install();
void Fill(QMenu &menu, QTableView *grid);

// The grid's rows as it shows them: the titled columns it shows, the rows
// it shows; the numbers of a data grid's text columns stay numbers.
TExportTable Table(const QTableView *grid, const QString &caption);

void Find(QTableView *grid);
void Export(QTableView *grid);
void Columns(QTableView *grid);

}  // namespace gridmenu
