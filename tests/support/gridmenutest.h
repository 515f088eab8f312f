#pragma once
// A data grid's right-click menu as a user meets it: the right click in
// the grid, the items it offers, an item chosen with the keyboard, and the
// export window the export item opens.
#include <QList>
#include <QStringList>

class QMenu;
class QTableView;

namespace gridmenutest {

// The items of the menu, in order.
inline const QStringList kItems{QStringLiteral("Szukaj…"),
                                QStringLiteral("Eksport do Excela, CSV, HTML, XML lub schowka…"),
                                QStringLiteral("Widoczne kolumny…")};

// A right click on the current row's first shown cell (the first row's
// when none is current; the middle of an empty grid) as the system
// delivers it; the menu that opened, null when none.
QMenu *RightClick(QTableView *grid);
// The texts of a menu's items.
QStringList Items(const QMenu *menu);
// Chooses the item named `action` of an open menu (arrow keys, Enter).
void Choose(QMenu *menu, const char *action);
// Exports the grid through its menu: the export window's rows as it shows
// them (the captions first), after which it is closed. Empty when no
// export window opened.
QList<QStringList> Exported(QTableView *grid);
// What the grid shows: the titles of its shown columns that have one, then
// the texts of its shown rows in those columns.
QList<QStringList> Shown(const QTableView *grid);

}  // namespace gridmenutest
