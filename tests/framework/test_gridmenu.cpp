// The data grids' right-click menu, offscreen with real geometry: a data
// grid of a dataset and the table grids of the windows below the framework
// (log viewer, dictionary window, user picker, SQL editor); the export of
// what a grid shows, the column set-up that survives a reload, the search.
#include "framework/ui/filtry.h"
#include "framework/ui/gridmenuitems.h"
#include "framework/ui/veltragrid.h"
#include "framework/veltradataobject.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/formsdata.h"
#include "services/dialogs/zephdialog.h"
#include "services/formstest.h"
#include "services/ui/forms/pickerforms.h"
#include "services/ui/gridmenu.h"
#include "services/ui/log1view.h"
#include "support/gridmenutest.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace gridmenutest;

namespace {

// A scripted facade that keeps the ticks the column check list offered.
class Dialog : public TScriptedDialog {
public:
    // Offscreen tests of the right-click menu on the data grids and on the table grids of other
    // windows. A scripted dialog facade is installed for each test and answers the prompts in
    // place of a user. Machines builds a real, shown grid over a three-row dataset and can reload
    // it. The tests cover the menu items, export of the visible columns and rows with their types,
    // column visibility that survives a reload, and search, which moves the current row.
    QList<bool> offered;
    bool CheckList(int sz, int w) override
    {
        offered.clear();
        // The loop runs to count inclusive. With the three titled columns of Machines the tests
        // expect three entries, so count is taken here as the last index, not a size.
        for (int i = 0; i <= check_list_set.count; ++i)
            offered << check_list_set.ch[size_t(i)];
        // The choice itself is still made from the scripted answers; only the ticks offered are
        // recorded.
        return TScriptedDialog::CheckList(sz, w);
    }
};

// The framework's menu and the scripted facade.
class GridRightClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The menu is installed before the facade is replaced, and TearDown puts a console dialog
        // back, so no later test gets this script or its leftover answers.
        gridmenu::Install();
        auto d = std::make_unique<Dialog>();
        dlg = d.get();
        XDP().SetDialog(std::move(d));
    }
    void TearDown() override { XDP().SetDialog(std::make_unique<TConsoleDialog>()); }
    // Borrowed pointer; XDP() owns the dialog after SetDialog.
    Dialog *dlg = nullptr;
};

// A machine list in a window: name, quantity, weight and an untitled state icon.
struct Machines {
    QWidget window;
    // window is declared first, so it exists when this initializer runs; as parent, it owns and
    // deletes the grid.
    TVeltraXDBGrid *grid = new TVeltraXDBGrid(&window);
    TFibDataSet ds;
    TVeltraDataObject o;
    TImageList icons{QImage(16, 16, QImage::Format_ARGB32), QImage(16, 16, QImage::Format_ARGB32)};

    Machines()
    {
        window.setObjectName("Maszyny");
        grid->setObjectName("NXDBGrid_m");
        (new QVBoxLayout(&window))->addWidget(grid);
        for (const char *f : {"NAZWA", "ILOSC", "WAGA", "STAN"})
            ds.AddField(f);
        fill();
        o.FasString(0, "NAZWA", "Nazwa", true, 150, 0, 0);
        o.FasInteger(1, "ILOSC", "Ilość", true, 60);
        o.FasFloat(2, "WAGA", "Waga", true, 60, "0.00");
        o.FasInteger(3, "STAN", QString(), true, 20);
        o.F[3].Grid1.column_as_ico = true;
        o.F[3].Grid1.Img = &icons;
        grid->SetStyl(1, true);
        // The columns are created and set before the dataset is attached, and formats are set
        // after, once the grid has data.
        o.GridCreateColumns(*grid);
        o.GridSetColumns(*grid);
        grid->SetDataSet(&ds);
        o.AfterOpenSetFormat(ds);
        // The caption given here shows up later as the export caption and in the text of the
        // column check list.
        AttachGridMenu(grid, "Maszyny działu");
        window.resize(500, 300);
        // The window is shown so the grid gets real geometry for the clicks and the menu
        // placement.
        window.show();
    }
    // Read again, as a list reloads.
    void fill()
    {
        // OpenEmpty drops the old rows, so calling fill again acts as a reload of the same three
        // rows.
        ds.OpenEmpty();
        const QList<std::tuple<QString, int, double>> rows = {
            {"Tokarka", 5, 1.5}, {"Prasa", 12, 2.25}, {"Frezarka", 0, 10.0}};
        for (const auto &[n, i, w] : rows) {
            const int r = ds.Append();
            ds.SetFieldValue(r, "NAZWA", n);
            ds.SetFieldValue(r, "ILOSC", i);
            ds.SetFieldValue(r, "WAGA", w);
            ds.SetFieldValue(r, "STAN", 1);
        }
        ds.First();
    }
};

class MemoryUsers : public TUserListProvider {
public:
    QList<TUserRow> Users(const QString &) override
    {
        return {{1, "Nowak", "Piotr", "mistrz", "Obróbka"},
                {2, "Kowalska", "Anna", "operator", "Montaż"},
                {3, "Nowicki", "Jan", "operator", "Obróbka"}};
    }
};

}  // namespace

TEST_F(GridRightClick, DataGridExportsWhatItShowsNumbersAsNumbers)
{
    Machines m;
    EXPECT_EQ(Items(RightClick(m.grid)), kItems);
    // The popup is closed so it is not the active popup when the next menu is opened.
    if (QMenu *menu = GridMenu(m.grid))
        menu->close();

    // The column titles answer the menu too.
    QHeaderView *h = m.grid->horizontalHeader();
    // The header gets its own context event at a point inside its viewport, so the test shows the
    // menu is wired to the titles too.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), h->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(h->viewport(), &e);
    auto *fromTitles = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    EXPECT_EQ(Items(fromTitles), kItems);
    if (fromTitles)
        fromTitles->close();

    // The untitled icon column is no column a user can name.
    EXPECT_EQ(Exported(m.grid), (QList<QStringList>{{"Nazwa", "Ilość", "Waga"},
                                                    {"Tokarka", "5", "1.5"},
                                                    {"Prasa", "12", "2.25"},
                                                    {"Frezarka", "0", "10"}}));
    // Unlike the text export, the table keeps value types: ILOSC comes back as LongLong, WAGA as
    // Double and NAZWA as a string.
    const TExportTable t = gridmenu::Table(m.grid, "Maszyny działu");
    EXPECT_EQ(t.caption, "Maszyny działu");
    EXPECT_EQ(t.rows[1][1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(t.rows[1][2].typeId(), QMetaType::Double);
    EXPECT_EQ(t.rows[1][0].typeId(), QMetaType::QString);
}

TEST_F(GridRightClick, HiddenColumnsStayHiddenAcrossReloadsAndLeaveTheExport)
{
    Machines m;
    // Unticks the second titled column, Ilość; the answer is queued before the menu item runs.
    dlg->answers << QVariant(QVariantList{true, false, true});
    Choose(RightClick(m.grid), "Action_kolumny");
    EXPECT_EQ(dlg->calls, QStringList{"CheckList: Widoczne kolumny"});
    // All three were visible, so all three are offered ticked.
    EXPECT_EQ(dlg->offered, (QList<bool>{true, true, true}));
    EXPECT_EQ(dlg->check_list_set.names[1], "Ilość");
    EXPECT_EQ(dlg->check_list_set.htmltxt, "Kolumny listy <b>Maszyny działu</b>");
    EXPECT_TRUE(m.grid->isColumnHidden(1));
    // Reload the data; the hidden column must stay hidden and stay out of the export.
    m.fill();
    EXPECT_TRUE(m.grid->isColumnHidden(1)) << "the reload showed the column again";
    EXPECT_EQ(Exported(m.grid).value(0), (QStringList{"Nazwa", "Waga"}));

    // Offered again as hidden; nothing ticked changes nothing.
    dlg->calls.clear();
    // Unticking everything is refused with a note, and the visibility stays as it was.
    dlg->answers << QVariant(QVariantList{false, false, false});
    Choose(RightClick(m.grid), "Action_kolumny");
    // Ilość is now offered unticked, matching its hidden state.
    EXPECT_EQ(dlg->offered, (QList<bool>{true, false, true}));
    EXPECT_EQ(dlg->calls, (QStringList{"CheckList: Widoczne kolumny",
                                       "OK_Note: Lista musi pokazywać co najmniej jedną kolumnę"}));
    EXPECT_FALSE(m.grid->isColumnHidden(0));
    EXPECT_FALSE(m.grid->isColumnHidden(2));

    dlg->answers << QVariant(QVariantList{true, true, true});
    Choose(RightClick(m.grid), "Action_kolumny");
    EXPECT_FALSE(m.grid->isColumnHidden(1));
}

TEST_F(GridRightClick, SearchMovesTheGridToTheMatchingRow)
{
    Machines m;
    int found = -1;
    QString fields;
    // The search dialog is modal, so it is driven from inside this handler; the current row is
    // read after Button_next and before the dialog closes.
    formstest::WhenModal([&](QDialog *d) {
        auto *field = formstest::Find<QComboBox>(d, "ComboBox1");
        QStringList f;
        for (int i = 0; i < field->count(); ++i)
            f << field->itemText(i);
        fields = f.join(',');
        field->setCurrentIndex(0);
        // With fmSimilar, "ZAR" matches the middle of "Frezarka" regardless of letter case, which
        // is row 2.
        formstest::Find<QComboBox>(d, "ComboBox2")->setCurrentIndex(fmSimilar);
        formstest::Find<QLineEdit>(d, "Edit1")->setText("ZAR");
        formstest::Click(d, "Button_next");
        found = m.ds.CurrentRow();
        formstest::Click(d, "Button_close");
    });
    Choose(RightClick(m.grid), "Action_szukaj");
    // The untitled icon column is not offered as a search field.
    EXPECT_EQ(fields, "Nazwa,Ilość,Waga");
    EXPECT_EQ(found, 2) << "Frezarka";
    EXPECT_EQ(m.grid->currentIndex().row(), 2);
}

// The table grids of the windows below the framework have the same menu;
// in the user picker the rows the search box hides are neither exported
// nor found.
TEST_F(GridRightClick, WindowsBelowTheFrameworkHaveIt)
{
    TLog1set set;
    TZeph_Log1View log(set, {{1, QDateTime(QDate(2026, 3, 5), QTime(8, 0)), 1, "Nowak", "Logowanie"}});
    TZephDictRequest req;
    req.title = "Grupa stanowisk";
    TZephDictWindow dict(nullptr, req);
    MemoryUsers users;
    TZephUserPicker picker(&users, "Pracownik ", QString(), QString(), QString(), false);
    TZephSQLEditor sql(nullptr);
    for (QDialog *w : std::initializer_list<QDialog *>{&log, &dict, &picker, &sql}) {
        // Each failure is tagged with the window's object name.
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        auto *grid = w->findChild<QTableView *>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(Items(RightClick(grid)), kItems);
        if (QMenu *menu = GridMenu(grid))
            menu->close();
    }
    // Row 0 of the export holds the titles, so row 1 is the single log entry, with its date
    // formatted as text.
    EXPECT_EQ(Exported(log.Grid).value(1), (QStringList{"2026-03-05 08:00:00", "1", "Nowak", "Logowanie"}));

    auto *grid = picker.findChild<QTableWidget *>("Grid1");
    // Typing "Obr" into the search box hides Kowalska, whose department is Montaż.
    QTest::keyClicks(picker.findChild<QLineEdit *>("EditSzukaj"), "Obr");
    // The hidden row is missing from the export, and the user id is not a visible column.
    EXPECT_EQ(Exported(grid), (QList<QStringList>{{"Nazwisko", "Imię", "Funkcja", "Wydział"},
                                                  {"Nowak", "Piotr", "mistrz", "Obróbka"},
                                                  {"Nowicki", "Jan", "operator", "Obróbka"}}));
    int row = -1;
    formstest::WhenModal([&](QDialog *d) {
        // Field index 2 is Funkcja, matched as a whole value "operator".
        formstest::Find<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
        formstest::Find<QComboBox>(d, "ComboBox2")->setCurrentIndex(fmWhole);
        formstest::Find<QLineEdit>(d, "Edit1")->setText("operator");
        formstest::Click(d, "Button_next");
        row = grid->currentRow();
        formstest::Click(d, "Button_close");
    });
    Choose(RightClick(grid), "Action_szukaj");
    // Kowalska at row 1 would match first but is hidden, so the search lands on Nowicki; hidden
    // rows keep their index, hence 2.
    EXPECT_EQ(row, 2) << "Kowalska is hidden by the search box";
    // The menu takes its caption from the window title.
    EXPECT_EQ(picker.windowTitle(), GridMenuCaption(grid));
}
