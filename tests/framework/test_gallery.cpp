// Gallery: the framework's composite widgets rendered to
// <build>/gallery/framework_*.png, so their look can be checked by eye.
#include "framework/ui/dsexporter.h"
#include "framework/ui/filtry.h"
#include "framework/ui/gridparams.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/veltragrid.h"
#include "framework/ui/vgrid.h"
#include "framework/ui/zephwf.h"
#include "framework/veltradataobject.h"
#include "services/config/zephini.h"
#include "services/richlabel/richtext.h"
#include "support/testdb.h"
#include "support/gallery.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds the shared test data and renders each composite widget of the framework to a PNG named
// after it, so its look can be checked by eye. machines() returns an open in-memory dataset of
// five machine rows, and one TVeltraDataObject describes its columns. That description drives the
// data grid, the vertical grid, the find and filter boxes and the exporter. Each widget is built
// in its own block, so it is destroyed before the next is made, while the dataset, the data object
// and the icon list live to the end.
std::unique_ptr<TFibDataSet> machines()
{
    auto ds = std::make_unique<TFibDataSet>();
    // All fields are added before OpenEmpty, which opens the set with no rows; SetFieldValue below
    // addresses values by these names.
    for (const char *f : {"ID", "NAZWA", "GRUPA", "WAGA", "DATA", "OK", "STATUS"})
        ds->AddField(f);
    ds->OpenEmpty();
    const QStringList names = {"Tokarka CNC", "Frezarka", "Prasa krawędziowa", "Piła taśmowa", "Żuraw"};
    for (int i = 0; i < names.size(); ++i) {
        const int r = ds->Append();
        ds->SetFieldValue(r, "ID", i + 1);
        ds->SetFieldValue(r, "NAZWA", names[i]);
        // The values vary by row so each column shows more than one value: GRUPA alternates
        // between two groups, OK between 0 and 1, STATUS runs 0 to 3, and WAGA steps by 1.25
        // (1.25, 2.50 … 6.25).
        ds->SetFieldValue(r, "GRUPA", i % 2 ? QStringLiteral("Obróbka") : QStringLiteral("Montaż"));
        ds->SetFieldValue(r, "WAGA", 1.25 * (i + 1));
        // Row 3 gets a null QDateTime, so the pictures also show how an empty date is drawn.
        ds->SetFieldValue(r, "DATA", i == 3 ? QDateTime() : QDateTime(QDate(2024, 5, i + 1), QTime(6, 0)));
        ds->SetFieldValue(r, "OK", i % 2);
        ds->SetFieldValue(r, "STATUS", i % 4);
    }
    // The current record is set before returning, so every widget below starts from the same
    // current row.
    ds->MoveTo(1);
    return ds;
}

}  // namespace

TEST(Gallery, FrameworkWidgets)
{
    {
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        // One edit per mode; meStringList takes no value in the switch and shows only the two
        // VList entries set just below.
        const QList<TMultiEditTyp> modes = {meString, meStringList, meInteger, meFloat, meDate, meDateTime, meBool};
        for (TMultiEditTyp m : modes) {
            auto *e = new TMultiEdit(&w);
            e->VList = {"pierwsza", "druga"};
            e->setMeMode(m);
            switch (m) {
            case meString: e->setVString("tekst"); break;
            case meInteger: e->setVInt(12); break;
            case meFloat: e->setVFloat(3.5f); break;
            // A null QDate shows how an empty date edit looks.
            case meDate: e->setVDate(QDate()); break;
            case meDateTime: e->setVDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))); break;
            case meBool: e->setVBool(true); break;
            default: break;
            }
            l->addWidget(e);
        }
        auto *req = new TMultiEdit(&w);
        // The required edit is left without a value, so the shot shows the not-null look on an
        // empty field.
        req->setDbi_notnull(true);
        l->addWidget(req);
        auto *f1 = new TMultiFiltr(&w);
        f1->setFCaption("Grupa");
        l->addWidget(f1);
        auto *f2 = new TMultiFiltr(&w);
        f2->setFCaption("Operator");
        // The second filter carries rich text and an id of 3 to show an active filter; the first
        // stays empty for contrast.
        f2->set_filtr("<b>K1</b> Kowalski Jan", 3);
        l->addWidget(f2);
        w.resize(260, 280);
        Shoot(&w, QStringLiteral("framework_multiedit"));
    }

    auto ds = machines();
    TVeltraDataObject o;
    // The field descriptions are cleared before slots 0 to 5 are filled.
    o.ResetF();
    TImageList imgs = RichStandardImages();
    o.FasInteger(0, "STATUS", "", true, 22);
    o.F[0].Grid1.column_as_ico = true;
    // Img is stored as a pointer, so imgs must outlive every grid that draws this column; it is
    // declared at test scope for that reason.
    o.F[0].Grid1.Img = &imgs;
    o.FasString(1, "NAZWA", "Stanowisko", true, 150, 0, 0);
    o.F[1].Grid1.use_as_order = true;
    o.F[1].Grid1.font_boold = true;
    o.FasString(2, "GRUPA", "Grupa", true, 90, 0, 0);
    o.FasFloat(3, "WAGA", "Waga", true, 50, "0.00");
    o.F[3].Grid1.aRight = true;
    o.FasDateTime(4, "DATA", "Przegląd", true);
    o.FasBool(5, "OK", "OK", true, 0);
    // Called after every Fas* call, so the formats it derives come from the finished descriptions.
    o.AfterOpenSetFormat(*ds);
    {
        TVeltraXDBGrid grid;
        grid.SetStyl(1, true);
        // The columns are created and configured before the dataset is attached, the same order
        // used by the Machines fixture in the grid menu tests.
        o.GridCreateColumns(grid);
        o.GridSetColumns(grid);
        grid.SetDataSet(ds.get());
        // Clicks the title of the column marked use_as_order, so the shot shows the grid after a
        // title click.
        grid.TitleClick(1);
        grid.resize(560, 170);
        Shoot(&grid, QStringLiteral("framework_xdbgrid"));
    }
    {
        QTableWidget sg;
        TZeph_WF wf;
        wf.WC_VGrid(&sg, "Maszyna");
        for (int i : {1, 2, 3, 4, 5})
            o.F[i].VGrid.Use = true;
        o.F[3].VGrid.AddSeparator = true;
        o.F[1].VGrid.NameLink = "nazwa";
        TStringGridVG vg(&sg);
        o.VGridSetAll(*ds, vg);
        sg.resize(300, 140);
        Shoot(&sg, QStringLiteral("framework_vgrid"));
    }
    {
        TVeltraGridParams g;
        g.GP_BlokName(0, "Parametry karty", 1);
        g.GP_CName(0, 1, "Liczba zmian", true);
        g.GP_AddSpin(1, 1, 3, 3, 1);
        g.GP_CName(0, 2, "Norma", false);
        g.GP_AddFloat(1, 2, 12.5, 1000, 0, 2);
        // List 1 must hold its items before GP_CBListToCell refers to it below.
        g.GP_Set.cbList[1] = QStringList{"dzienna", "nocna"};
        g.GP_CName(0, 3, "Zmiana", false);
        g.GP_CBListToCell(1, 3, 1, 0);
        g.GP_CName(0, 4, "Opis", false);
        g.GP_TxtEdit(1, 4, 1);
        g.GP_AddCheckBox(1, 5, true, "aktywny");
        g.GP_Rozdzielacz(6);
        g.GP_BlokWarning(7, 1);
        g.SetCells(0, 7, "Uwaga: zmiana normy dotyczy nowych kart");
        g.GP_SetHelpRow(8, 60);
        g.GP_BlokHelp(9, 1);
        g.SetCells(0, 9, "<i>Pomoc do parametrów</i>");
        // Runs last, once every row exists.
        g.GP_SetHeight();
        Shoot(&g, QStringLiteral("framework_gridparams"));
    }
    {
        // The filter settings go to a file in the test's temporary directory.
        TZephIniFile ini(testdb::TempDir() + "/gallery_fw.ini");
        TZeph_Filtry filtry;
        filtry.LocalIni = &ini;
        filtry.Findbox()->Setup(1, ds.get(), 1, {"Stanowisko", "Grupa"}, {"NAZWA", "GRUPA"});
        filtry.Findbox()->Phrase()->setText("pra");
        filtry.Findbox()->Go(3);
        Shoot(filtry.Findbox(), QStringLiteral("framework_findbox"));
        filtry.Filtrbox()->Setup(1, ds.get(), {0, 1, 0}, {"S", "S", "F"}, {"Stanowisko", "Grupa", "Waga"},
                                 {"NAZWA", "GRUPA", "WAGA"});
        filtry.Filtrbox()->Filtruj();
        Shoot(filtry.Filtrbox(), QStringLiteral("framework_filtrbox"));
        // Removes the filter after the shot, so the exporter below gets the dataset unfiltered.
        filtry.Filtrbox()->UsunFiltr();
    }
    {
        TDS_Export_set dse;
        dse.DS = ds.get();
        dse.w_name = "Lista stanowisk";
        // Export settings are set for fields 1 to 3 before PrepareExport copies them into dse.
        o.PESet(1, true, true, true, 100, 0);
        o.PESet(2, true, true, true, 80, 0);
        o.PESet(3, true, true, true, 40, 0);
        o.PrepareExport(dse);
        TDS_ExporterForm f(dse);
        f.resize(700, 300);
        Shoot(&f, QStringLiteral("framework_exporter"));
    }
    {
        QMainWindow mw;
        TZeph_WF wf;
        wf.WC_StatusBarCreate(mw.statusBar(), "Kowalski Jan", "Produkcja");
        wf.WC_StatusBarAdd(mw.statusBar(), 0, true, 80);
        mw.resize(500, 80);
        Shoot(&mw, QStringLiteral("framework_statusbar"));
    }
}
