// The report windows offscreen: the monthly report's controls and
// refresh, the shift report, the card prints, the button bar, the PDF
// export, the preview keys and the positions kept per window.
#include "cards/tkk.h"
#include "framework/dtselect.h"
#include "framework/ui/dtselector.h"
#include "framework/ui/reportpreview.h"
#include "framework/ui/zephwf.h"
#include "oee/reports/ui/raportokna.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/utils/veltrax.h"
#include "support/combotest.h"
#include "support/gallery.h"
#include "support/testdb.h"
#include "services/formstest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace formstest;

namespace {

// Fixture for the report windows: a database with March 2024 cards, a scripted dialog that records
// calls, a fresh ini file for window positions, and the framework object the windows use.
class ReportWindows : public ::testing::Test, public DbFixture {
protected:
    TKK kk;
    // Stands in for message and input dialogs; tests read its recorded calls and preset its
    // answers.
    TScriptedDialog dlg;
    QString iniFile;
    std::unique_ptr<TZephIniFile> ini;
    TZeph_WF wf;

    // Inserts twelve cards: days 1, 2, 3 and 15 of March 2024, shifts 1 to 3 each. t2 and tawaria
    // are 5 × shift and kb1 is day + shift; for example, day 15 shift 3 gets 15 and 18.
    void SetUp() override
    {
        kk.K.BazaH = 8;
        kk.K.IleZmian = 3;
        kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria"), 5};
        kk.K.KBR.kb[1] = QStringLiteral("Rysy");
        kk.CS.nazwa = QStringLiteral("Frezarka F-7");
        kk.CS.id = testdb::Scalar(*db, QStringLiteral("insert into stanowiska (nazwa) values (:n) returning id"),
                                  {kk.CS.nazwa})
                       .toInt();
        for (int d : {1, 2, 3, 15})
            for (int z = 1; z <= 3; ++z)
                testdb::Exec(*db,
                             QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, t1, tpp, t2, tawaria, tpracy, "
                                            "iw, kb1) values (:s, 2024, 3, :d, :z, 30, 30, :a, :a, 400, 1000, :b)"),
                             {kk.CS.id, d, z, 5 * z, d + z});
        // The old ini file is removed so positions saved by an earlier run cannot change sizes or
        // FormSize checks.
        iniFile = testdb::TempDir() + QStringLiteral("/raporty.ini");
        QFile::remove(iniFile);
        ini = std::make_unique<TZephIniFile>(iniFile);
        // Windows store and read their sizes through this ini, which the fixture owns for the
        // whole test.
        wf.LocalIni = ini.get();
        wf.Dialog = &dlg;
    }

    // Routes a window's dialogs to the scripted one and fixes today as 20 March 2024, so default
    // months are predictable. It also attaches the framework object. Every test calls it before
    // show.
    template <class W>
    void prepare(W &w)
    {
        w.Dialog = &dlg;
        w.Today = [] { return QDate(2024, 3, 20); };
        w.PR->SetWF(&wf);
    }
};

TEST_F(ReportWindows, MonthlyReport)
{
    TRaport_miesiac w(db.get(), kk, QStringLiteral("Stopka zakładu"));
    prepare(w);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Raport miesięczny dla Frezarka F-7"));
    EXPECT_EQ(w.SpinEdit1->value(), 2024);
    EXPECT_EQ(w.SpinEdit2->value(), 3);
    EXPECT_EQ(w.CheckBox1->text(), QStringLiteral("pomiń dni bez kart"));
    EXPECT_EQ(w.CheckBox2->text(), QStringLiteral("Bez wykresu"));
    EXPECT_EQ(w.XiButton1->text(), QStringLiteral("Odśwież"));
    // The wait panel counted the days.
    EXPECT_EQ(Find<QLabel>(&w, "Label_wait")->text(), QStringLiteral("dzień 31"));
    EXPECT_FALSE(Find<QWidget>(&w, "Panel_wait")->isVisible());

    // Four pages, the same layout as the monthly report built without the window.
    const int full = w.Doc().PageCount();
    EXPECT_EQ(full, 4);
    const QString text = w.Doc().AllText();
    EXPECT_TRUE(text.contains(QStringLiteral("rok: 2024 miesiąc: Marzec")));
    EXPECT_TRUE(text.contains(QStringLiteral("Stopka zakładu")));
    EXPECT_EQ(w.Preview()->pageCount(), full);
    Shoot(&w, QStringLiteral("oee_raport_miesiac"));

    // Skipping empty days and the chart, refreshed.
    w.CheckBox1->setChecked(true);
    w.CheckBox2->setChecked(true);
    // The checkboxes are applied by clicking "Odśwież", which rebuilds the document.
    Click(&w, "XiButton1");
    EXPECT_EQ(w.Doc().PageCount(), 1);
    EXPECT_FALSE(w.Doc().AllText().contains(QStringLiteral("OEE [%]")));
    EXPECT_TRUE(w.Doc().AllText().contains(QStringLiteral("Dzień: 15")));

    // Another month takes effect on "Odśwież".
    w.SpinEdit2->setValue(4);
    EXPECT_TRUE(w.Doc().AllText().contains(QStringLiteral("Marzec")));
    Click(&w, "XiButton1");
    EXPECT_TRUE(w.Doc().AllText().contains(QStringLiteral("Kwiecień")));
    // No message or input dialog was shown at any point.
    EXPECT_TRUE(dlg.calls.isEmpty()) << dlg.calls.join('\n').toStdString();
}

// The reports open on the month the analysis gives them (a whole year: its
// latest month up to today), and the framework's date-range selector chooses
// the month: a year item that year's latest month, a month item or a free
// range the month they start in; the selector shows the month reported.
TEST_F(ReportWindows, OpenOnTheGivenMonthAndTheSelectorChoosesIt)
{
    // The year and month currently in the two spin boxes.
    const auto shown = [](TRaportZaMiesiac &w) { return QList<int>{w.SpinEdit1->value(), w.SpinEdit2->value()}; };
    const auto reported = [](TRaportOkno &w, int rok, int mc) {
        return w.Doc().AllText().contains(QStringLiteral("rok: %1 miesiąc: %2").arg(rok).arg(Tmytime::MiesiacAsString(mc)));
    };
    // Month 0 asks for a whole year. 2023 opens on December, and 2024 on March as today is 20
    // March 2024. 2025 opens on January, and year 0 on today's month.
    const struct {
        int rok, mc;
        QList<int> opens;
    } opening[] = {{2023, 7, {2023, 7}}, {2023, 0, {2023, 12}}, {2024, 0, {2024, 3}}, {2025, 0, {2025, 1}}, {0, 0, {2024, 3}}};
    for (const auto &o : opening) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(o.rok).arg(o.mc).toStdString());
        TRaport_Zmiany w(db.get(), kk, QStringLiteral("stopka"));
        prepare(w);
        w.UstawMiesiac(o.rok, o.mc);
        w.show();
        EXPECT_EQ(shown(w), o.opens);
        EXPECT_TRUE(reported(w, o.opens[0], o.opens[1]));
        auto *cb = Find<THTMLComboBox>(&w, "HTMLComboBox_dt");
        // Month items follow kStyczen in order, e.g. March is kStyczen + 2.
        EXPECT_EQ(cb->currentIndex(), dtsel::kStyczen + o.opens[1] - 1);
        EXPECT_TRUE(cb->currentText().contains(QStringLiteral("(%1)").arg(o.opens[0])));
        // Closes the window before the next case builds a fresh one.
        w.reject();
    }

    TRaport_miesiac w(db.get(), kk, QStringLiteral("stopka"));
    prepare(w);
    w.UstawMiesiac(2023, 7);
    w.show();
    auto *cb = Find<THTMLComboBox>(&w, "HTMLComboBox_dt");
    ASSERT_NE(w.PR->dtSelect1, nullptr);
    EXPECT_EQ(cb->count(), 17) << "no entry switching the filter off";
    // Choices run in order and each starts from the month left by the one before. "A month of the
    // year shown" therefore uses 2023 from "last year" and gives March 2023.
    const struct {
        const char *what;
        int item;
        QVariant range;  // the range dialog's answer
        QList<int> month;
    } choices[] = {
        {"this year", dtsel::kRok, {}, {2024, 3}},
        {"last year", dtsel::kMinionyRok, {}, {2023, 12}},
        {"a month of the year shown", dtsel::kStyczen + 2, {}, {2023, 3}},
        {"a range", dtsel::kOdDo, QVariantList{QDate(2024, 3, 10), QDate(2024, 4, 5)}, {2024, 3}},
    };
    for (const auto &c : choices) {
        SCOPED_TRACE(c.what);
        dlg.calls.clear();
        // The range dialog's answer; a range from 10 March to 5 April reports March, the month it
        // starts in.
        if (c.range.isValid())
            dlg.answers = {c.range};
        combotest::ChooseItem(cb, c.item);
        EXPECT_EQ(shown(w), c.month);
        EXPECT_TRUE(reported(w, c.month[0], c.month[1]));
        EXPECT_EQ(cb->currentIndex(), dtsel::kStyczen + c.month[1] - 1);
        EXPECT_TRUE(cb->currentText().contains(QStringLiteral("(%1)").arg(c.month[0])));
        // Only the free range opens the date dialog; the other items ask nothing.
        EXPECT_EQ(dlg.calls, c.range.isValid() ? QStringList{"GetDateZ: Podaj zakres czasu"} : QStringList{});
    }
    EXPECT_TRUE(w.Doc().AllText().contains(QStringLiteral("Dzień: 15")));

    // The fields and "Odśwież": the selector follows.
    w.SpinEdit2->setValue(4);
    // After the fields move to April and "Odśwież" is clicked, the selector shows April, kStyczen
    // + 3.
    Click(&w, "XiButton1");
    EXPECT_EQ(cb->currentIndex(), dtsel::kStyczen + 3);
}

TEST_F(ReportWindows, ShiftReportAndPositionsPerWindow)
{
    {
        TRaport_Zmiany w(db.get(), kk, QStringLiteral("stopka"));
        prepare(w);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Raport zmianowy OEE Frezarka F-7"));
        EXPECT_EQ(w.Doc().PageCount(), 1);
        EXPECT_TRUE(w.Doc().AllText().contains(QStringLiteral("Wszystkie zmiany")));
        Shoot(&w, QStringLiteral("oee_raport_zmiany"));
        // The geometry set before closing is what the window stores under its own FormSize key.
        w.setGeometry(40, 50, 700, 500);
        w.reject();
    }
    {
        TRaport_miesiac w(db.get(), kk, QStringLiteral("stopka"));
        prepare(w);
        w.show();
        w.setGeometry(60, 70, 760, 520);
        w.reject();
    }
    // Each window under its own key.
    const QString zr = ini->ReadString(QStringLiteral("raport_zr"), QStringLiteral("FormSize"), QString());
    const QString m = ini->ReadString(QStringLiteral("raport_m"), QStringLiteral("FormSize"), QString());
    EXPECT_FALSE(zr.isEmpty());
    EXPECT_FALSE(m.isEmpty());
    EXPECT_NE(zr, m);
    {
        TRaport_Zmiany w(db.get(), kk, QStringLiteral("stopka"));
        prepare(w);
        w.show();
        // The reopened shift report takes back the size stored under "raport_zr".
        EXPECT_EQ(w.size(), QSize(700, 500));  // sizes within the test screen (800 × 600)
        w.reject();
    }
}

TEST_F(ReportWindows, ButtonBarExportAndKeys)
{
    TRaport_miesiac w(db.get(), kk, QStringLiteral("stopka"));
    prepare(w);
    w.show();
    QWidget *panel = Find<QWidget>(&w, "Panel_preview");
    QStringList hints;
    // Direct children only, in layout order, so the tooltips list the bar from left to right.
    for (auto *b : panel->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        hints << b->toolTip();
    EXPECT_EQ(hints, (QStringList{"Następna strona", "Poprzednia strona", "Szerokość strony", "Cała strona",
                                  "Pomniejsz", "Powiększ", "Ustawienia wydruku", "Eksport do PDF", "Drukuj"}));
    // Sum of the nine button widths, 290.
    EXPECT_EQ(panel->width(), 25 + 25 + 35 + 30 + 30 + 30 + 25 + 30 + 60);
    EXPECT_EQ(Find<QPushButton>(&w, "BtnDrukuj")->text(), QStringLiteral("Drukuj"));

    // The simple bar has no print, page setup and PDF buttons.
    QWidget simplePanel;
    // With true the controller builds the simple bar: six buttons, without print, page setup and
    // PDF.
    TPreviewController simple(w.Preview(), &simplePanel, true);
    EXPECT_EQ(simplePanel.findChildren<QPushButton *>().size(), 6);

    // PDF export to the file asked for; a file that cannot be written is said.
    TPreviewController *pc = w.PR->aPVController;
    pc->Dialog = &dlg;
    const QString file = testdb::TempDir() + QStringLiteral("/eksport.pdf");
    QString suggested;
    // Replaces the file dialog; records the proposed name and answers with a file in the temp
    // directory.
    pc->AskPdfFile = [&](const QString &s) {
        suggested = s;
        return file;
    };
    Click(&w, "BtnPDF");
    EXPECT_TRUE(QFile::exists(file));
    // The proposed name has "-" turned into "_" and the year and month appended.
    EXPECT_EQ(suggested, QStringLiteral("Raport miesięczny dla Frezarka F_7 2024 3.pdf"));
    // A path in a directory that does not exist cannot be written, so one OK_Stop message is
    // expected.
    pc->AskPdfFile = [](const QString &) { return QStringLiteral("/nie/ma/takiego/katalogu/x.pdf"); };
    Click(&w, "BtnPDF");
    EXPECT_EQ(dlg.calls, QStringList{"OK_Stop: Nie można zapisać pliku - prawdopodobnie jest używany przez inny "
                                     "program !  "});
    pc->AskPdfFile = [](const QString &) { return QString(); };  // cancelled: nothing happens
    Click(&w, "BtnPDF");
    EXPECT_EQ(dlg.calls.size(), 1);

    // Printing goes to the printer chosen (a PDF file here).
    const QString printed = testdb::TempDir() + QStringLiteral("/druk.pdf");
    // Replaces the printer dialog and directs the print to a PDF file.
    pc->AskPrinter = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(printed);
        return true;
    };
    Click(&w, "BtnDrukuj");
    EXPECT_TRUE(QFile::exists(printed));

    // Pages and zoom.
    TFrxPreview *pv = w.Preview();
    Click(&w, "BtnNastepna");
    EXPECT_EQ(pv->currentPage(), 2);
    Click(&w, "BtnPoprzednia");
    // Two steps back from page 2 stop at page 1.
    Click(&w, "BtnPoprzednia");
    EXPECT_EQ(pv->currentPage(), 1);
    Click(&w, "BtnCala");
    const qreal z = pv->zoomFactor();
    Click(&w, "BtnPowieksz");
    // Each zoom step changes the factor by 0.25.
    EXPECT_NEAR(pv->zoomFactor(), z + 0.25, 1e-6);
    Click(&w, "BtnPomniejsz");
    EXPECT_NEAR(pv->zoomFactor(), z, 1e-6);

    // Keys: Ctrl+End the last page, Ctrl+Home the first.
    EXPECT_TRUE(TFR_Tool::PreviewKeyHandler(pv, Qt::Key_End, Qt::ControlModifier));
    EXPECT_EQ(pv->currentPage(), pv->pageCount());
    EXPECT_TRUE(TFR_Tool::PreviewKeyHandler(pv, Qt::Key_Home, Qt::ControlModifier));
    EXPECT_EQ(pv->currentPage(), 1);
    EXPECT_TRUE(TFR_Tool::PreviewKeyHandler(pv, Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_FALSE(TFR_Tool::PreviewKeyHandler(pv, Qt::Key_A, Qt::NoModifier));

    // The default-size button.
    w.resize(500, 400);
    // The default-size button sets 1010 × 710 regardless of the current size.
    Click(&w, "XiButton_wdefault");
    EXPECT_EQ(w.size(), QSize(1010, 710));
}

// The PDF name the file dialog proposes for a card print of a workstation
// named with quotes and a colon: Enter in the real dialog writes that file,
// under the name the dialog showed.
TEST_F(ReportWindows, PdfExportWritesTheNameTheFileDialogShows)
{
    // The name's quotes, angle brackets, pipe and hyphen test how the proposed PDF name is
    // cleaned: "W-7" becomes "W_7" and the symbols are dropped.
    kk.CS.nazwa = QStringLiteral("Wtryskarka W-7 \"Łódź\" <A|B>");
    TKarta_print w(kk, QStringLiteral("Zakład"), QStringLiteral("stopka"));
    prepare(w);
    w.show();
    const QString dir = testdb::TempDir() + QStringLiteral("/pdf-nazwa");
    QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString cwd = QDir::currentPath();
    // A bare proposed name is resolved against the current directory, so the file is expected
    // there. The previous directory is restored after the click.
    QDir::setCurrent(dir);  // where the dialog opens for a bare name
    QString shown;
    // When the real file dialog opens, reads the name it shows and presses Return to accept it.
    WhenModal([&](QDialog *d) {
        if (auto *e = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shown = e->text();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
    });
    Click(&w, "BtnPDF");
    QDir::setCurrent(cwd);
    const QString name = QStringLiteral("karta kontrolna dla stanowiska Wtryskarka W_7 Łódź AB.pdf");
    EXPECT_EQ(shown, name);
    // Exactly one file was written, under the name the dialog showed.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{name});
    EXPECT_TRUE(dlg.calls.isEmpty()) << dlg.calls.join('|').toStdString();
    w.reject();
}

TEST_F(ReportWindows, CardPrints)
{
    {
        TKarta_print w(kk, QStringLiteral("Zakład"), QStringLiteral("stopka"));
        prepare(w);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Karta kontrolna"));
        EXPECT_TRUE(w.Doc().AllText().contains(QStringLiteral("karta kontrolna dla stanowiska : Frezarka F-7")));
        EXPECT_GE(w.Preview()->pageCount(), 1);
        Shoot(&w, QStringLiteral("oee_karta_print"));
        w.reject();
    }
    // Stores the serialized configuration in the workstation row, which the ready-card print then
    // reads.
    testdb::Exec(*db, QStringLiteral("update stanowiska set karta = :k where id = :id"), {kk.K.ToBytes(), kk.CS.id});
    // The first card of the workstation, dated day 1 shift 1 of March 2024.
    const int idk = testdb::Scalar(*db, QStringLiteral("select min(id) from karty where id_sr = :s"), {kk.CS.id}).toInt();
    {
        TKarta_print_gotowa w;
        prepare(w);
        ASSERT_TRUE(w.CreateCard(db.get(), idk, QStringLiteral("Zakład"), QStringLiteral("stopka")));
        w.show();
        const QString text = w.Doc().AllText();
        // 1 March 2024 was a Friday.
        EXPECT_TRUE(text.contains(QStringLiteral("Datowanie: Zmiana 1  2024  Marzec  1 (Piątek)")));
        EXPECT_TRUE(text.contains(QStringLiteral("odręczne")));
        Shoot(&w, QStringLiteral("oee_karta_print_gotowa"));
        w.reject();
    }
    // A card that is not there is said, and no window is shown.
    EXPECT_FALSE(TKarta_print_gotowa::Run(db.get(), 987654, QString(), QString(), nullptr, &dlg));
    EXPECT_EQ(dlg.calls, QStringList{"OK_Stop: Nie można przygotować raportu<br>Brak karty o numerze 987654"});
    // Each print window saved its size under its own section, "printform" and "printformg".
    EXPECT_FALSE(ini->ReadString(QStringLiteral("printform"), QStringLiteral("FormSize"), QString()).isEmpty());
    EXPECT_FALSE(ini->ReadString(QStringLiteral("printformg"), QStringLiteral("FormSize"), QString()).isEmpty());
}

}  // namespace
