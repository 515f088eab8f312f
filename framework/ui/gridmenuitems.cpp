/*
 * Builds the right-click menu of a table view and the actions behind it: find, export and column
 * visibility. Helpers read titles and cells either through a data grid's column list and dataset,
 * or through the plain model headers and display texts. Each action works only on titled columns;
 * find and export also limit themselves to the columns the grid shows.
 */
#include "framework/ui/gridmenuitems.h"

#include "framework/ui/filtry.h"
#include "framework/ui/veltragrid.h"
#include "services/config/xdorskplus.h"
#include "services/db/fibdataset.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/gridmenu.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace {

const TVeltraXDBGrid *dataGrid(const QTableView *grid)
{
    const auto *g = qobject_cast<const TVeltraXDBGrid *>(grid);
    // A data grid with no column list is treated like a plain table view.
    return g && !g->Columns.isEmpty() ? g : nullptr;
}

QString title(const QTableView *grid, int c)
{
    // A column index beyond the data grid's list gets an empty title, so that column counts as
    // untitled.
    if (const TVeltraXDBGrid *g = dataGrid(grid))
        return c < g->Columns.size() ? g->Columns[c].Title : QString();
    return grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The columns a user can name: those with a title (an icon column has none).
QList<int> titled(const QTableView *grid)
{
    QList<int> out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!title(grid, c).trimmed().isEmpty())
            out << c;
    return out;
}

QList<int> shownColumns(const QTableView *grid)
{
    QList<int> out;
    for (int c : titled(grid))
        if (!grid->isColumnHidden(c))
            out << c;
    return out;
}

QVariant cell(const QTableView *grid, int r, int c)
{
    if (const TVeltraXDBGrid *g = dataGrid(grid)) {
        const TXDBColumn &col = g->Columns[c];
        const TFibDataSet *ds = g->DataSet();
        // Row r of the model is read as record r of the dataset. A field name the dataset lacks
        // gives -1, and the display text is used instead.
        const int f = ds ? ds->FieldIndex(col.FieldName) : -1;
        // An empty (null) number stays an empty cell, as the grid shows it.
        const QVariant v = col.Kind == TXDBColumnKind::Text && f >= 0 ? ds->FieldValue(r, f) : QVariant();
        if (!v.isNull()) {
            switch (v.typeId()) {
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: return v.toLongLong();
            case QMetaType::Float:
            case QMetaType::Double: return v.toDouble();
            default: break;
            }
        }
    }
    const QModelIndex i = grid->model()->index(r, c);
    const QString text = i.data(Qt::DisplayRole).toString();
    const QVariant check = i.data(Qt::CheckStateRole);
    // A check box cell with no text is given a text value, chosen by its check state.
    if (text.isEmpty() && check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("TAK") : QStringLiteral("NIE");
    return text;
}

TZeph_Filtry &filtry()
{
    if (XDP().Filtry)
        return *XDP().Filtry;
    // Used when the framework object has no filter facade, so the find box still works.
    static TZeph_Filtry own;
    return own;
}

}  // namespace

namespace gridmenu {

void Install() { SetGridMenuItems(&Fill); }

void Fill(QMenu &menu, QTableView *grid)
{
    // The QPointer and the grid as connection context keep an action from calling into a grid that
    // has been destroyed.
    const QPointer<QTableView> g(grid);
    const auto add = [&](const QString &text, const QString &name, void (*fn)(QTableView *)) {
        QAction *a = menu.addAction(text);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, grid, [g, fn] {
            if (g)
                fn(g);
        });
    };
    add(QStringLiteral("Szukaj…"), QStringLiteral("Action_szukaj"), &Find);
    add(QStringLiteral("Eksport do Excela, CSV, HTML, XML lub schowka…"), QStringLiteral("Action_eksport"), &Export);
    add(QStringLiteral("Widoczne kolumny…"), QStringLiteral("Action_kolumny"), &Columns);
}

TExportTable Table(const QTableView *grid, const QString &caption)
{
    TExportTable t;
    t.caption = caption;
    // Headers and cells use the same column list, so they stay aligned; hidden rows are skipped
    // below.
    const QList<int> cols = shownColumns(grid);
    for (int c : cols)
        t.headers << title(grid, c);
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->isRowHidden(r))
            continue;
        QList<QVariant> row;
        for (int c : cols)
            row << cell(grid, r, c);
        t.rows << row;
    }
    return t;
}

void Find(QTableView *grid)
{
    const QList<int> cols = shownColumns(grid);
    QStringList captions;
    for (int c : cols)
        captions << title(grid, c);
    // The inputs are kept per grid of each window.
    filtry().FindBoxGrid(grid->window()->objectName() + QLatin1Char('_') + grid->objectName(), grid, captions, cols);
}

void Export(QTableView *grid)
{
    TDS_ExporterForm f(Table(grid, GridMenuCaption(grid)), grid->window());
    f.exec();
}

void Columns(QTableView *grid)
{
    TZeph_Dialog *d = XDP().D;
    if (!d)
        return;
    const QList<int> cols = titled(grid);
    if (cols.isEmpty())
        return;
    Tcheck_list_set &s = d->check_list_set;
    s.clear();
    s.windowname = QStringLiteral("Widoczne kolumny");
    s.htmltxt = QStringLiteral("Kolumny listy <b>") + RichEscape(GridMenuCaption(grid)) + QStringLiteral("</b>");
    // Only the first MaxItems columns are offered. count holds the index of the last item, so the
    // loops below include it.
    for (int i = 0; i < cols.size() && i < Tcheck_list_set::MaxItems; ++i) {
        s.names[size_t(i)] = RichEscape(title(grid, cols[i]));
        s.ch[size_t(i)] = !grid->isColumnHidden(cols[i]);
        s.count = i;
    }
    // A false result from the check list means it was cancelled, and nothing changes.
    if (!d->CheckList(300, 400))
        return;
    bool any = false;
    for (int i = 0; i <= s.count; ++i)
        any = any || s.ch[size_t(i)];
    // Hiding every column is refused.
    if (!any) {
        d->OK_Note(QStringLiteral("Lista musi pokazywać co najmniej jedną kolumnę"));
        return;
    }
    auto *g = qobject_cast<TVeltraXDBGrid *>(grid);
    for (int i = 0; i <= s.count; ++i) {
        const bool on = s.ch[size_t(i)];
        // A data grid keeps its columns' visibility across reloads.
        if (g && dataGrid(g))
            g->Column_Visible(g->Columns[cols[i]].FieldName, on);
        else
            grid->setColumnHidden(cols[i], !on);
    }
}

}  // namespace gridmenu
