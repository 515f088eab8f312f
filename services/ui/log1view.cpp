/*
 * A modal dialog that shows log1 rows in a four-column grid, filtered by event type through the
 * combo. ShowType rebuilds the grid from the stored copy of the rows on every combo change, and
 * once at construction with 0 for all types. Type names and row colours come from the copied
 * TLog1set.
 */
#include "services/ui/log1view.h"

#include "services/ui/gridmenu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The red, green and blue bytes of the TColor are taken apart by the Get?Value macros; the QColor
// keeps full opacity.
QColor qcolor(TColor c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
}  // namespace

TZeph_Log1View::TZeph_Log1View(const TLog1set &set, const QList<TLog1Row> &rows, QWidget *parent)
    : QDialog(parent), m_set(set), m_rows(rows)
{
    setObjectName(QStringLiteral("Zeph_Log1View"));
    setWindowTitle(set.logname);
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Typ zdarzenia:"), this));
    ComboTyp = new QComboBox(this);
    ComboTyp->setObjectName(QStringLiteral("ComboTyp"));
    // Item data 0 means all types, then types 1 to min(pozycji, 20) follow. A type with an empty
    // name shows its number, so an empty name[3] is listed as "3".
    ComboTyp->addItem(QStringLiteral("wszystkie"), 0);
    for (int i = 1; i <= std::min(set.pozycji, 20); ++i)
        ComboTyp->addItem(set.name[i].isEmpty() ? QString::number(i) : set.name[i], i);
    top->addWidget(ComboTyp);
    top->addStretch(1);
    root->addLayout(top);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(4);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Czas"), QStringLiteral("Typ"), QStringLiteral("Użytkownik"),
                                     QStringLiteral("Zdarzenie")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    AttachGridMenu(Grid);
    root->addWidget(Grid, 1);
    auto *close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("BtnZamknij"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(close, 0, Qt::AlignRight);
    // Connected after the combo is filled, so adding items does not trigger ShowType; the first
    // fill is the explicit call below.
    connect(ComboTyp, &QComboBox::currentIndexChanged, this, [this] { ShowType(ComboTyp->currentData().toInt()); });
    ShowType(0);
    resize(820, 520);
}

void TZeph_Log1View::ShowType(int te)
{
    Grid->setRowCount(0);
    // A temporary log object, given the set only so that TypeName can turn type numbers into
    // names.
    TZeph_Log names;
    names.Log1Set = m_set;
    for (const TLog1Row &r : m_rows) {
        if (te != 0 && r.te != te)
            continue;
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        const QStringList cells{r.czas.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), names.TypeName(r.te), r.usr, r.ev};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Colours are applied only to types within the same 1 to min(pozycji, 20) range as the
            // combo; other rows keep the grid's default colours.
            if (r.te >= 1 && r.te <= std::min(m_set.pozycji, 20)) {
                item->setBackground(qcolor(m_set.color[r.te]));
                item->setForeground(qcolor(m_set.colorf[r.te]));
            }
            Grid->setItem(row, c, item);
        }
    }
    Grid->resizeColumnsToContents();
}

void ZephLog1View(TZeph_Log &log, QWidget *parent)
{
    // The rows are read once, before the dialog shows; exec blocks until the stack-allocated
    // dialog closes.
    TZeph_Log1View w(log.Log1Set, log.ReadLog1(), parent);
    w.exec();
}
