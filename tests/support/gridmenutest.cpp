/*
 * Drives a table view's context menu as a user would, and reads back what the grid shows.
 * RightClick presses, sends a context-menu event and releases at one cell, then returns the popup
 * that opened. Items and Choose read and trigger that popup. Exported joins RightClick to Choose
 * on the export item while a timer watches for the export window, copies its table and rejects it.
 * Shown reads the same data straight from the model, so a test can compare the two.
 */
#include "support/gridmenutest.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace gridmenutest {

QMenu *RightClick(QTableView *grid)
{
    QPoint at = grid->viewport()->rect().center();
    const QAbstractItemModel *m = grid->model();
    // On the current row, as a user right-clicks the row they work on (a
    // right click also makes its row the current one).
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // Takes the first column that is not hidden and has some width, scrolled into view, so the
    // click lands on a real cell. With no model, no rows or no such column, the click stays at the
    // viewport's centre.
    for (int c = 0; m && m->rowCount() > 0 && c < m->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0) {
            grid->scrollTo(m->index(row, c));
            at = grid->visualRect(m->index(row, c)).center();
            break;
        }
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    // The menu is opened by this event, sent between the press and the release at the same point,
    // with its global position mapped from the viewport.
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &e);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    // Null when no popup is up or when the active popup is not a QMenu.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList Items(const QMenu *menu)
{
    QStringList out;
    if (menu)
        for (const QAction *a : menu->actions())
            if (!a->isSeparator())
                out << a->text();
    return out;
}

void Choose(QMenu *menu, const char *action)
{
    QAction *a = menu->findChild<QAction *>(QString::fromLatin1(action));
    if (!a) {
        // Items made with QMenu::addAction are the menu's children only in name.
        for (QAction *x : menu->actions())
            if (x->objectName() == QLatin1String(action))
                a = x;
    }
    // An unknown action name closes the menu without choosing anything, so no popup is left open
    // for the next step.
    if (!a) {
        menu->close();
        return;
    }
    // Making the action active and pressing Return triggers it as a keyboard user would.
    menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
}

QList<QStringList> Exported(QTableView *grid)
{
    QList<QStringList> rows;
    QMenu *menu = RightClick(grid);
    if (!menu)
        return rows;
    // The export window is modal: read and closed as soon as it shows.
    QTimer watch;
    // Every 5 ms the timer looks for the export window. Rows are read inside the timer's handler,
    // so they are only there on return if the window opened and was handled before Choose
    // returned.
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A tick with no modal window up, or with a different modal window, does nothing, and the
        // timer keeps polling.
        if (!d || d->objectName() != QLatin1String("DS_Exporter"))
            return;
        // Stopped before reading, so the table is copied only once.
        watch.stop();
        if (auto *t = d->findChild<QTableWidget *>(QStringLiteral("StringGrid1")))
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList row;
                // The export window's hidden columns are skipped, and a cell with no item reads as
                // an empty text, so every row keeps its column count.
                for (int c = 0; c < t->columnCount(); ++c)
                    if (!t->isColumnHidden(c))
                        row << (t->item(r, c) ? t->item(r, c)->text() : QString());
                rows << row;
            }
        // Rejecting closes the export window, which ends its modal wait.
        d->reject();
    });
    watch.start();
    Choose(menu, "Action_eksport");
    return rows;
}

}  // namespace gridmenutest

namespace gridmenutest {

QList<QStringList> Shown(const QTableView *grid)
{
    const QAbstractItemModel *m = grid->model();
    QList<int> cols;
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // A column is left out when it is hidden or its title is blank. This keeps row 0 as the
        // titles, and each later row has one text for each title.
        if (!grid->isColumnHidden(c) && !t.trimmed().isEmpty()) {
            cols << c;
            titles << t;
        }
    }
    // Titles come first, in the same place as the captions at the top of the export window's rows.
    QList<QStringList> rows{titles};
    for (int r = 0; r < m->rowCount(); ++r) {
        if (grid->isRowHidden(r))
            continue;
        QStringList row;
        for (int c : cols)
            row << m->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

}  // namespace gridmenutest
