/*
 * Exercises the data object that describes a list field by field in numbered slots and turns those
 * slots into grid columns, vertical-grid rows, print and export column sets and find-box
 * arguments; the parameter grid widget is tested at the end. ListFixture seeds one row into
 * stanowiska and declares one slot of each kind plus a calculated one. It then runs
 * CreateCalcFields, Open and AfterOpenSetFormat in that sequence. Each test builds its view from
 * the fixture and checks what the slots produced.
 */
#include "framework/dsexportset.h"
#include "framework/frxcc.h"
#include "framework/ui/gridparams.h"
#include "framework/ui/veltragrid.h"
#include "framework/ui/vgrid.h"
#include "framework/veltradataobject.h"
#include "support/testdb.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// A card-like list: every kind of column once.
struct ListFixture : DbFixture {
    // Slots live in F, indexed by the first argument of each Fas* call; unused indexes stay reset.
    TVeltraDataObject o;
    TImageList imgs{QImage(16, 16, QImage::Format_ARGB32), QImage(16, 16, QImage::Format_ARGB32)};
    // Declared before ds, so the transaction already exists when ds is constructed with its
    // address.
    TFibTransaction dsTr{db.get()};
    TFibDataSet ds{db.get(), &dsTr};
    int id = 0;
    ListFixture()
    {
        // Emptying the table leaves exactly the one inserted row, which the tests read as row 0.
        testdb::Exec(*db, "delete from stanowiska");
        // zmian 1 and arch 0 drive the expected checked box and the calculated text "czynne".
        id = testdb::Scalar(*db, "insert into stanowiska (nazwa, zmian, arch) values ('Piła', 1, 0) returning id").toInt();
        o.ResetF();
        // Slot 0 is declared with visibility false; the grid test expects it to be left out,
        // giving 8 columns from nine slots.
        o.FasBool(0, "ID", "ID", false, 0);
        o.FasString(1, "nazwa", "Stanowisko", true, 200, 0, 0);
        o.FasFloat(2, "cc", "Wskaźnik", true, 60, "");
        o.FasDate(3, "d", "Data", true);
        o.FasDateTime(4, "dt", "Czas", true);
        o.FasTime(5, "t", "Godzina", true);
        o.FasBool(6, "zmian", "Zmiany", true, 1);
        o.FasCalc(7, "cStan", "Stan", vfString, true, 80, 0);
        o.FasInteger(8, "arch", "Archiwum", true, 20);
        // arch is drawn as an icon taken from imgs; the grid test expects an Image column with a
        // decoration.
        o.F[8].Grid1.column_as_ico = true;
        o.F[8].Grid1.Img = &imgs;
        // At first nazwa is the only slot with a sort button in its title.
        o.F[1].Grid1.use_as_order = true;
        // Literal casts give every kind a column: 1.2345 is expected as "1.23", a null timestamp
        // as the zero-date dashes, and a time on 1899-12-30 as "07:08:09" alone.
        ds.SelectSQL = {"select id, nazwa, cast(1.2345 as double precision) as cc, cast('2024-01-02' as date) as d, "
                        "cast(null as timestamp) as dt, cast('1899-12-30 07:08:09' as timestamp) as t, zmian, arch "
                        "from stanowiska"};
        // Fills cStan for each row from arch: nonzero gives "arch.", zero gives "czynne".
        ds.OnCalcFields = [](TFibDataSet &d, int row) {
            d.SetFieldValue(row, "cStan", d.FieldValue(row, "arch").toInt() ? QStringLiteral("arch.")
                                                                                : QStringLiteral("czynne"));
        };
        // Registers cStan before Open so OnCalcFields has a field to set.
        o.CreateCalcFields(ds);
        ds.Open();
        o.AfterOpenSetFormat(ds);
    }
};

}  // namespace

TEST(DataObject, GridColumnsFollowTheFieldKinds)
{
    ListFixture f;
    TVeltraXDBGrid grid;
    f.o.GridCreateColumns(grid);
    f.o.GridSetColumns(grid);
    grid.SetDataSet(&f.ds);
    // Nine slots minus the hidden slot 0.
    ASSERT_EQ(grid.Columns.size(), 8);  // slot 0 is not in the grid
    EXPECT_TRUE(grid.Options & dgTitleButtons);
    EXPECT_TRUE(grid.Options & dgMarkerAutoToggle);

    const TXDBColumn *c = grid.Column("nazwa");
    EXPECT_EQ(c->Width, 200);
    // nazwa, width 200, has no width limits, so its header section stays Interactive; cc, width
    // 60, is pinned by min = max = 60.
    EXPECT_EQ(c->MinWidth, 0);  // freely resizable
    EXPECT_EQ(c->MaxWidth, 0);
    EXPECT_TRUE(c->TitleButton);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(grid.ColumnIndex("nazwa")), QHeaderView::Interactive);
    c = grid.Column("cc");
    EXPECT_EQ(c->Width, 60);
    EXPECT_EQ(c->MinWidth, 60);
    EXPECT_EQ(c->MaxWidth, 60);
    // FasDate, FasDateTime and FasTime take no width, so these widths (70, 128, 70) come from the
    // field kind.
    EXPECT_EQ(grid.Column("d")->Width, 70);
    EXPECT_EQ(grid.Column("dt")->Width, 128);
    EXPECT_EQ(grid.Column("t")->Width, 70);
    EXPECT_EQ(grid.Column("zmian")->Kind, TXDBColumnKind::CheckBox);
    EXPECT_TRUE(grid.Column("zmian")->AsMark);
    EXPECT_EQ(grid.Column("arch")->Kind, TXDBColumnKind::Image);
    EXPECT_EQ(grid.Column("cStan")->Width, 80);

    const TXDBGridModel *m = grid.GridModel();
    EXPECT_EQ(m->CellText(0, grid.ColumnIndex("nazwa")), "Piła");
    EXPECT_EQ(m->CellText(0, grid.ColumnIndex("cc")), "1.23");
    EXPECT_EQ(m->CellText(0, grid.ColumnIndex("d")), "2024-01-02");
    EXPECT_EQ(m->CellText(0, grid.ColumnIndex("dt")), "--------");  // zero date
    EXPECT_EQ(m->CellText(0, grid.ColumnIndex("t")), "07:08:09");
    EXPECT_EQ(m->CellText(0, grid.ColumnIndex("cStan")), "czynne");
    const QModelIndex check = m->index(0, grid.ColumnIndex("zmian"));
    EXPECT_EQ(m->data(check, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The box shows the stored value but its flags make it neither editable nor user-checkable.
    EXPECT_FALSE(m->flags(check) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(check) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m->data(m->index(0, grid.ColumnIndex("arch")), Qt::DecorationRole).isValid());
}

TEST(DataObject, SortButtonsGiveTheOrderClause)
{
    ListFixture f;
    TVeltraXDBGrid grid;
    f.o.GridCreateColumns(grid);
    f.o.GridSetColumns(grid);
    int changes = 0;
    QObject::connect(&grid, &TVeltraXDBGrid::OrderChanged, [&] { ++changes; });
    EXPECT_EQ(grid.GetOrderString(), "");
    // cc has no sort button, so the click changes nothing and emits no OrderChanged.
    grid.TitleClick(grid.ColumnIndex("cc"));  // no sort button
    EXPECT_EQ(changes, 0);
    // A first click sorts ascending and a second click on the same column turns it DESC; each
    // click emits one OrderChanged, hence 2.
    grid.TitleClick(grid.ColumnIndex("nazwa"));
    EXPECT_EQ(grid.GetOrderString(), "order by upper(nazwa)");
    grid.TitleClick(grid.ColumnIndex("nazwa"));
    EXPECT_EQ(grid.GetOrderString(), "order by upper(nazwa) DESC");
    EXPECT_EQ(changes, 2);
    // UseOrders replaces the sortable set: nazwa loses its button and cc gains one, ordered
    // through upper() as well.
    grid.UseOrders({"cc"});
    EXPECT_FALSE(grid.Column("nazwa")->TitleButton);
    grid.TitleClick(grid.ColumnIndex("cc"));
    EXPECT_EQ(grid.GetOrderString(), "order by upper(cc)");

    // Style 2 clears the title buttons and the indicator and hides the row header; style 1 then
    // sets exactly the listed options.
    grid.SetStyl(2, false);  // the plain style drops buttons and indicator
    EXPECT_FALSE(grid.Options & dgTitleButtons);
    EXPECT_FALSE(grid.Options & dgIndicator);
    EXPECT_FALSE(grid.verticalHeader()->isVisible());
    grid.SetStyl(1, true);
    EXPECT_EQ(grid.Options, quint32(dgTitles | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgRowScroll));
    EXPECT_TRUE(grid.DrawHeader());
    EXPECT_EQ(grid.Columns[0].TitleColor, 13557983u);
}

TEST(DataObject, VerticalGridRows)
{
    ListFixture f;
    // Rows follow slot order, not the order of setup: slots 1, 2, 4 and 6, with a separator before
    // slot 6, give five rows: nazwa, cc, dt, separator, zmian.
    f.o.F[1].VGrid.Use = true;
    f.o.F[1].VGrid.NameLink = "st";
    f.o.F[1].VGrid.NrsValue = 2;
    f.o.F[4].VGrid.Use = true;
    f.o.F[4].VGrid.NameLink = "dt";  // empty value: no link
    f.o.F[6].VGrid.Use = true;
    f.o.F[6].VGrid.AddSeparator = true;
    f.o.F[6].AsBool.htmlon.clear();
    f.o.F[2].VGrid.Use = true;
    f.o.F[2].VGrid.fName = "W";
    // $$$ in HtmlField is replaced by the formatted value, so 1.2345 yields "<b>1.23</b> %"; fName
    // "W" replaces the caption.
    f.o.F[2].VGrid.HtmlField = "<b>$$$</b> %";
    QTableWidget sg;
    TStringGridVG vg(&sg);
    f.o.VGridSetAll(f.ds, vg);
    ASSERT_EQ(sg.rowCount(), 5);
    EXPECT_EQ(sg.item(0, 0)->text(), "Stanowisko");  // VGValue2 is 0: no link
    EXPECT_EQ(sg.item(1, 0)->text(), "W");
    EXPECT_EQ(sg.item(1, 1)->text(), "<b>1.23</b> %");
    EXPECT_EQ(sg.item(2, 0)->text(), "Czas");
    EXPECT_EQ(sg.item(2, 1)->text(), "-- --  --");
    EXPECT_EQ(sg.rowHeight(3), 4);  // separator
    EXPECT_EQ(sg.item(4, 1)->text(), "TAK");

    // With VGValue2 set to 1 the caption of the slot with NameLink "st" becomes a link.
    f.o.VGValue2 = 1;
    int row = 0;
    // Names match case-insensitively and the unknown "brak" adds no row, so two rows are written
    // and row ends at 2.
    f.o.VGridSetFields(row, {"NAZWA", "brak", "zmian"}, f.ds, vg);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(sg.item(0, 0)->text(), "<A href=\"st\" >Stanowisko</a>");
    EXPECT_EQ(sg.item(1, 1)->text(), "TAK");
}

TEST(DataObject, LookupsAndColumnSets)
{
    TVeltraDataObject o;
    o.ResetF();
    o.FasString(3, "Nazwa", "A", false, 10, 0, 0);
    o.FasString(9, "NAZWA", "B", false, 10, 0, 0);
    // Lookup ignores case; of two matching slots, 9 is returned; an unknown name gives -1.
    EXPECT_EQ(o.IndexByField("nazwa"), 9);
    EXPECT_EQ(o.IndexByField("brak"), -1);
    o.F[9].StringL = {"zero", "jeden"};
    // GetFSi indexes the slot's StringL; a negative or too large index, or an unknown field, gives
    // "?".
    EXPECT_EQ(o.GetFSi("nazwa", 1), "jeden");
    EXPECT_EQ(o.GetFSi("nazwa", -1), "?");
    EXPECT_EQ(o.GetFSi("nazwa", 2), "?");
    EXPECT_EQ(o.GetFSi("brak", 0), "?");

    // Only boolean exportable slots: nothing exported.
    TVeltraDataObject b;
    b.ResetF();
    b.FasBool(1, "ok", "OK", true, 0);
    b.PESet(1, true, true, true, 40, 0);
    TDS_Export_set dse;
    dse.c_fields = 5;
    // The boolean slot is not exported, so the preset count of 5 drops to 0.
    b.PrepareExport(dse);
    EXPECT_EQ(dse.c_fields, 0);

    // 17 printable slots print the first 16; the last fills the width.
    TVeltraDataObject p;
    p.ResetF();
    for (int i = 0; i < 17; ++i) {
        p.FasInteger(quint8(i), QStringLiteral("f%1").arg(i), QStringLiteral("K%1").arg(i), true, 10);
        p.PESet(i, true, false, true, 20, quint8(0x102));
    }
    TFRXCC cc;
    TReportVariableList vars;
    cc.frx = &vars;
    p.PreparePrint(cc);
    // Only the first 16 of 17 printable slots become print columns.
    EXPECT_EQ(cc.ccount, 16);
    EXPECT_EQ(cc.cc[15].field, "f15");
    // The last column takes what the other 15 leave: 692 - 15 * 20 = 392.
    EXPECT_EQ(cc.cc[15].width, 692 - 15 * 20);
    EXPECT_EQ(cc.cc[0].styl, 2);
    EXPECT_EQ(vars.Value("c_count"), "16");
    // k1 names the first print column, which is slot 0 with caption K0, quoted.
    EXPECT_EQ(vars.Value("k1_L"), "'K0'");
    p.PrepareExport(dse);
    EXPECT_EQ(dse.c_fields, 17);  // at most 21
    EXPECT_EQ(dse.f[16].mode, 1);

    // The find box gets the filterable fields in slot order; without any it is not opened.
    auto saved = TVeltraDataObject::FindBoxHook;
    QStringList seen;
    // The hook replaces the find box and records the start index, the captions, then the field
    // names.
    TVeltraDataObject::FindBoxHook = [&](int ini, TFibDataSet *, const QStringList &caps, const QStringList &fields) {
        seen << QString::number(ini) << caps << fields;
    };
    b.Find(5, nullptr);
    EXPECT_EQ(seen, (QStringList{"5", "OK", "ok"}));
    TVeltraDataObject none;
    none.ResetF();
    seen.clear();
    none.Find(5, nullptr);
    EXPECT_TRUE(seen.isEmpty());
    // Slots 2 and 0 are made filterable in that order, yet captions and fields come back in slot
    // order.
    p.PESet(2, true, true, true, 20, 0);
    p.PESet(0, true, true, true, 20, 0);
    p.Find(6, nullptr);
    EXPECT_EQ(seen, (QStringList{"6", "K0", "K2", "f0", "f2"}));
    TVeltraDataObject::FindBoxHook = saved;

    TFRXCC empty;
    empty.frx = &vars;
    empty.GenerateVariable();
    // Four variables are left in the shared list, with c_count at 0.
    EXPECT_EQ(vars.items.size(), 4);
    EXPECT_EQ(vars.Value("c_count"), "0");

    // Reset keeps the captions, the right alignment and the unit.
    o.F[3].Grid1.aRight = true;
    o.F[3].Editor.unit_name = "szt.";
    o.F[3].Grid1.width = 99;
    // ResetF clears FieldName and sets the width back to 30 and PrintColWidth to 50, while the
    // caption, aRight and unit name remain.
    o.ResetF();
    EXPECT_EQ(o.F[3].FieldName, "");
    EXPECT_EQ(o.F[3].FName, "A");
    EXPECT_TRUE(o.F[3].Grid1.aRight);
    EXPECT_EQ(o.F[3].Grid1.width, 30);
    EXPECT_EQ(o.F[3].Editor.unit_name, "szt.");
    EXPECT_EQ(o.F[3].PrintColWidth, 50);
}

TEST(GridParams, HelpRowAndClearing)
{
    TVeltraGridParams g;
    EXPECT_EQ(g.columnCount(), 4);
    EXPECT_EQ(g.rowCount(), 10);
    g.GP_Set.cbList[2] = QStringList{"a", "b", "c"};
    // Writes item 1 of cbList[2] ("b") into cell (1, 1) and remembers 1 as the chosen index.
    g.GP_CBListToCell(1, 1, 2, 1);
    EXPECT_EQ(g.Cells(1, 1), "b");
    EXPECT_EQ(g.GP_GetC(1, 1), 1);
    EXPECT_EQ(g.CellColor(1, 1), 13434828u);
    // 2.5 with 2 decimals is shown as "2.50".
    g.GP_AddFloat(1, 2, 2.5, 10, 0, 2);
    EXPECT_EQ(g.Cells(1, 2), "2.50");
    g.GP_CName(0, 2, "Nazwa", true);
    EXPECT_EQ(g.Cells(0, 2), "<b>Nazwa</b>");
    EXPECT_TRUE(g.CellReadOnly(0, 2));
    g.GP_AddCheckBox(2, 3, true, "tak");
    EXPECT_TRUE(g.GP_CheckState(2, 3));
    // The checkbox caption is stored with a leading space.
    EXPECT_EQ(g.Cells(2, 3), " tak");
    g.GP_BlokWarning(4, 2);
    EXPECT_EQ(g.rowHeight(4), 40);
    EXPECT_EQ(g.columnSpan(4, 0), 4);

    g.GP_SetHelpRow(5, 120);
    ASSERT_NE(g.HelpButton(), nullptr);
    EXPECT_EQ(g.HelpButton()->text(), "Pomoc");
    const int before = g.rowHeight(5);
    // The help button enlarges row 5 to 120; GP_ChangeHelpRow toggles it back to its earlier
    // height and then up again.
    g.HelpButton()->click();
    EXPECT_EQ(g.rowHeight(5), 120);
    g.GP_ChangeHelpRow();
    EXPECT_EQ(g.rowHeight(5), before);
    g.GP_ChangeHelpRow();
    int sum = 0;
    for (int r = 0; r < g.rowCount(); ++r)
        sum += g.rowHeight(r);
    // The widget height tracks the row heights: their sum plus 4.
    EXPECT_EQ(g.height(), sum + 4);

    // Clearing sets every row back to 20, drops the help row and resets spin limits, list use and
    // cell text.
    g.GP_ClearGrid();
    for (int r = 0; r < g.rowCount(); ++r)
        EXPECT_EQ(g.rowHeight(r), 20) << r;
    EXPECT_FALSE(g.fhelp);
    EXPECT_EQ(g.GP_Set.SpinMax[1][2], 9999999);
    EXPECT_EQ(g.GP_Set.useCb[1][1], 0);
    EXPECT_EQ(g.Cells(1, 1), "");
}
