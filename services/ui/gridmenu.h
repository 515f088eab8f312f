#pragma once
// The right-click menu of the program's data grids. Every window hands its
// grid to AttachGridMenu; the items (search, export, column set-up) are the
// framework's, which it installs at start-up (framework/ui/gridmenuitems.h), so
// the windows below the framework have them as well.
#include <QString>

#include <functional>

class QMenu;
class QTableView;

// The grid gets the menu on a right click (or the menu key) in its rows
// and on its column titles. `caption` names the rows in the export; empty:
// the title of the grid's window at the time.
void AttachGridMenu(QTableView *grid, const QString &caption = QString());
// The caption of an attached grid, as above.
QString GridMenuCaption(const QTableView *grid);
// The menu of an attached grid (null for any other), filled when it shows.
QMenu *GridMenu(const QTableView *grid);

// Fills the menu of a grid each time before it shows.
using TGridMenuItems = std::function<void(QMenu &menu, QTableView *grid)>;
void SetGridMenuItems(TGridMenuItems items);
