/*
 * Gives each attached table view one child QMenu, found by its object name, so GridMenu also tells
 * whether a grid is attached. On each right click the menu is cleared and refilled by the one
 * process-wide item filler, then shown only if something was added. SetGridMenuItems must run
 * before the first click: until then the menu stays empty and never appears.
 */
#include "services/ui/gridmenu.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace {

const char *const kCaption = "gridmenu_caption";
const QString kMenuName = QStringLiteral("PopupMenu_grid");

// A function-local static, so the filler exists on first use whatever the order of static
// initialisation.
TGridMenuItems &items()
{
    static TGridMenuItems f;
    return f;
}

void popup(QTableView *grid, const QPoint &global)
{
    QMenu *menu = GridMenu(grid);
    menu->clear();
    if (items())
        items()(*menu, grid);
    if (!menu->isEmpty())
        menu->popup(global);
}

}  // namespace

void SetGridMenuItems(TGridMenuItems f) { items() = std::move(f); }

void AttachGridMenu(QTableView *grid, const QString &caption)
{
    // Null grids and grids that already own the menu are skipped, so a second call neither adds a
    // menu nor doubles the signal connections.
    if (!grid || GridMenu(grid))
        return;
    grid->setProperty(kCaption, caption);
    auto *menu = new QMenu(grid);
    menu->setObjectName(kMenuName);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid](const QPoint &pos) {
        popup(grid, grid->viewport()->mapToGlobal(pos));
    });
    QHeaderView *h = grid->horizontalHeader();
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(h, &QWidget::customContextMenuRequested, grid,
                     [grid, h](const QPoint &pos) { popup(grid, h->viewport()->mapToGlobal(pos)); });
}

QString GridMenuCaption(const QTableView *grid)
{
    if (!grid)
        return QString();
    const QString c = grid->property(kCaption).toString();
    return c.isEmpty() ? grid->window()->windowTitle() : c;
}

QMenu *GridMenu(const QTableView *grid)
{
    return grid ? grid->findChild<QMenu *>(kMenuName, Qt::FindDirectChildrenOnly) : nullptr;
}
