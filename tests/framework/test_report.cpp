// The report layer (pages, bands, page numbers, the same pages on any
// device), the tool's helpers, the window attachment and the date-range
// selector with its presets at month and year ends.
#include "framework/dtselect.h"
#include "framework/report.h"
#include "framework/ui/dtselector.h"
#include "framework/ui/reportpreview.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "support/testdb.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(ReportLayer, BandsBreakPagesAndPagesAreNumberedAtTheEnd)
{
    TReportDoc doc;
    TReportBuilder b(doc);
    int headers = 0;
    b.PageHeader = [&](TReportBuilder &b) {
        ++headers;
        b.Text(QRectF(b.Left(), b.Y(), 200, 20), QStringLiteral("nagłówek"));
        b.Skip(20);
    };
    b.FooterHeight = 20;
    b.PageFooter = [](TReportBuilder &b, qreal top) {
        b.PageNumbers(QRectF(b.Left(), top, b.Width(), 20), QStringLiteral("strona [Page] z [TotalPages#]"));
    };
    // Usable height per page is the page height less two margins of 37.8 units, the 20-unit footer
    // and the 20 units the header skips; if room came to 950, perPage would be 9.
    const qreal room = doc.PageSizeUnits().height() - 2 * 37.8 - 20 - 20;  // margins, footer, header
    const int perPage = int(room / 100);
    // Two full pages of 100-unit bands plus one more forces exactly a third page, hence three
    // pages and three header calls below.
    for (int i = 0; i < 2 * perPage + 1; ++i) {
        // Band returns the top of the strip it reserves and opens a new page when the strip would
        // reach into the footer; the 1e-6 allows for rounding.
        const qreal y = b.Band(100);
        EXPECT_LE(y + 100, b.FooterTop() + 1e-6);
        b.Text(QRectF(b.Left(), y, 100, 100), QStringLiteral("[Page] pasek %1").arg(i));
    }
    b.Finish();
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(headers, 3);
    // The first text on page 0 is the header, so the header is drawn before the first band of each
    // page.
    EXPECT_EQ(doc.PageTexts(0).first(), QStringLiteral("nagłówek"));
    EXPECT_TRUE(doc.PageTexts(1).contains(QStringLiteral("strona 2 z 3")));
    EXPECT_TRUE(doc.PageTexts(2).contains(QStringLiteral("strona 3 z 3")));
    // Only the page-number texts are filled in; a text that happens to hold
    // "[Page]" stays as it is.
    EXPECT_TRUE(doc.PageTexts(0).contains(QStringLiteral("[Page] pasek 0")));

    // A group kept together moves whole to the next page.
    TReportDoc d2;
    TReportBuilder b2(d2);
    b2.NewPage();
    // Room() is the height left above the footer; keeping all but 50 of it leaves too little for
    // the 80-unit group, so KeepTogether starts page 2 at once, before Finish.
    b2.Band(b2.Room() - 50);
    b2.KeepTogether(80);
    EXPECT_EQ(d2.PageCount(), 2);
    b2.Finish();
}

TEST(ReportLayer, TheSamePagesOnAnyDevice)
{
    TReportDoc doc;
    TReportBuilder b(doc);
    b.NewPage();
    const qreal y = b.Band(40);
    // A line of Polish diacritic letters on a yellow fill across the whole band, so the ink
    // measured below lies on a known background.
    b.Text(QRectF(b.Left(), y, b.Width(), 40), QStringLiteral("Zażółć gęślą jaźń"), TRepFont{20, true},
           Qt::AlignLeft | Qt::AlignVCenter, Qt::black, QColor(255, 255, 0));
    b.Box(QRectF(b.Left(), y + 50, 100, 100), QColor(0, 0, 255), QColor());
    b.Finish();

    // At 96 and at 192 dpi the same picture, twice as large.
    auto render = [&](int dpi) {
        // Page pixels scale with dpi over TReportDoc::Dpi, and the image's dots per metre (dpi /
        // 0.0254) are set to match; at 192 dpi every coordinate doubles.
        const QSizeF page = doc.PageSizeUnits() * dpi / TReportDoc::Dpi;
        QImage img(page.toSize(), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::white);
        QPainter p(&img);
        doc.DrawPage(p, 0, dpi, dpi);
        return img;
    };
    const QImage a = render(96), c = render(192);
    // Left+50, y+100 is the centre of the 100x100 blue box; at 192 dpi the same spot lies at twice
    // those coordinates.
    const QPointF blue(b.Left() + 50, y + 100);
    EXPECT_EQ(a.pixelColor((blue).toPoint()), QColor(0, 0, 255));
    EXPECT_EQ(c.pixelColor((blue * 2).toPoint()), QColor(0, 0, 255));
    // The text's ink covers a comparable share of the yellow band on both.
    auto ink = [](const QImage &img, const QRect &r) {
        int n = 0;
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            for (int xx = r.left(); xx <= r.right(); ++xx)
                n += qGray(img.pixel(xx, yy)) < 100;
        return double(n) / (r.width() * r.height());
    };
    const QRect band(int(b.Left()), int(y), int(b.Width()), 40);
    // At 192 dpi the band is the same rectangle with its corner and size doubled.
    const double ia = ink(a, band), ic = ink(c, QRect(band.topLeft() * 2, band.size() * 2));
    EXPECT_GT(ia, 0.01);
    // Over 1% ink shows the text was drawn at all; the two shares may differ by up to 35% of the
    // 96-dpi share, for rasterising differences between resolutions.
    EXPECT_NEAR(ia, ic, ia * 0.35);

    // And into a PDF file; an unwritable file is a failure, not a success.
    const QString file = testdb::TempDir() + QStringLiteral("/warstwa.pdf");
    // More than 1000 bytes shows a real document was written; a path in a directory that does not
    // exist must make SavePdf return false.
    EXPECT_TRUE(doc.SavePdf(file));
    EXPECT_GT(QFile(file).size(), 1000);
    EXPECT_FALSE(doc.SavePdf(QStringLiteral("/nie/ma/katalogu/x.pdf")));
}

TEST(ReportTool, VariablesAndExportFileNames)
{
    TReportVars v;
    // The header is stored in items wrapped in single quotes, while Value of the footer gives back
    // the text with its own apostrophe intact.
    frtool::SetStdVariable(v, QStringLiteral("Nagłówek"), QStringLiteral("drugi"), QStringLiteral("O'Brien"));
    frtool::VAdd(v, QStringLiteral("v_tpm_g1"), QStringLiteral("Grupa"));
    EXPECT_EQ(v.items.value(QStringLiteral("v_header")), QStringLiteral("'Nagłówek'"));
    EXPECT_EQ(v.Value(QStringLiteral("v_stopka")), QStringLiteral("O'Brien"));
    EXPECT_EQ(v.Value(QStringLiteral("v_tpm_g1")), QStringLiteral("Grupa"));

    // Without a timestamp, dots, slashes, backslashes, braces and each of -*%#@!+=? become one
    // underscore, while letters, digits, spaces and Polish letters stay: "{x}-*%#@!+=?" turns into
    // "_x" and ten underscores.
    EXPECT_EQ(frtool::ExportFileNameEx(QStringLiteral("Raport 3.7/a\\b {x}-*%#@!+=? Łódź 12"), false),
              QStringLiteral("Raport 3_7_a_b _x__________ Łódź 12"));
    // With the flag and a date-time the name gets the stamp year_month_day_hour_minute and an
    // underscore in front, and "a.b" becomes "a_b".
    EXPECT_EQ(frtool::ExportFileNameEx(QStringLiteral("a.b"), true, QDateTime(QDate(2024, 2, 9), QTime(7, 5))),
              QStringLiteral("2024_02_09_07_05_a_b"));

    // A proposed PDF name holds only what Windows and Linux file names can.
    const struct {
        const char *name, *pdf;
    } names[] = {
        {"karta kontrolna dla stanowiska : Wtryskarka W_7 \"Łódź\"",
         "karta kontrolna dla stanowiska Wtryskarka W_7 Łódź.pdf"},
        {"a\\b/c:d*e?f\"g<h>i|j", "abcdefghij.pdf"},
        {"wiersz\tpierwszy\ndrugi\x01\x1f\x7f", "wierszpierwszydrugi.pdf"},
        {"Raport.  . ", "Raport.pdf"},
        {"Zestawienie.PDF", "Zestawienie.PDF"},
        {" :?* ", "raport.pdf"},
    };
    for (const auto &n : names)
        EXPECT_EQ(frtool::PdfFileName(QString::fromUtf8(n.name)), QString::fromUtf8(n.pdf)) << n.name;
    // Unlike the symbols above, a colon and double quotes are removed rather than turned into
    // underscores, and the doubled space closes up.
    EXPECT_EQ(frtool::ExportFileNameEx(QStringLiteral("karta kontrolna dla stanowiska : Tokarka \"A\""), false),
              QStringLiteral("karta kontrolna dla stanowiska Tokarka A"));
}

TEST(ReportTool, AttachmentWithoutSelectorOrPanel)
{
    QDialog form;
    // On a dialog without the expected combo, no selector, controller or preview is attached, yet
    // the form's font is still set to Arial.
    TFRPreviewForm pf(&form, QStringLiteral("klucz"));
    EXPECT_EQ(pf.dtSelect1, nullptr);
    EXPECT_EQ(pf.aPVController, nullptr);
    EXPECT_EQ(pf.aPV, nullptr);
    EXPECT_EQ(form.font().family(), QStringLiteral("Arial"));
    pf.ShowReport(TReportDoc(), true);  // nothing to show it in: no harm

    // With a combo "HTMLComboBox_dt" of tag 11: dates only, no reset entry.
    QDialog f2;
    // The combo is picked up by this object name, and its "tag" property of 11 yields a dates-only
    // selector without the reset item: 17 items, icons 26 and 27.
    auto *cb = new THTMLComboBox(&f2);
    cb->setObjectName(QStringLiteral("HTMLComboBox_dt"));
    cb->setProperty("tag", 11);
    TFRPreviewForm pf2(&f2, QStringLiteral("k2"));
    ASSERT_NE(pf2.dtSelect1, nullptr);
    EXPECT_TRUE(pf2.dtSelect1->DateOnly);
    EXPECT_TRUE(pf2.dtSelect1->hideRes);
    EXPECT_EQ(cb->count(), 17);
    EXPECT_EQ(pf2.dtSelect1->iconid, 26);
    EXPECT_EQ(pf2.dtSelect1->iconc, 27);
}

// ---- Date-range selector

QDateTime at(int y, int m, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

TEST(DateRange, PresetsAtMonthAndYearEnds)
{
    // One preset choice: the day taken as today, the item index, the range start before the choice
    // (read by the month items) and the expected first and last day.
    struct Case {
        const char *what;
        QDate today;
        int index;
        QDateTime start;  // the range's start before the choice
        QDate from, to;
    };
    // Month items take the year of the current start, so 2022 and 2024 here rather than today's
    // year; with no start, today's year is used.
    const Case cases[] = {
        {"current month, leap February", {2024, 2, 29}, dtsel::kMiesiac, {}, {2024, 2, 1}, {2024, 2, 29}},
        {"current month, February", {2023, 2, 28}, dtsel::kMiesiac, {}, {2023, 2, 1}, {2023, 2, 28}},
        {"current month on the 31st", {2024, 1, 31}, dtsel::kMiesiac, {}, {2024, 1, 1}, {2024, 1, 31}},
        {"current year on New Year's Eve", {2023, 12, 31}, dtsel::kRok, {}, {2023, 1, 1}, {2023, 12, 31}},
        {"previous year on New Year's Day", {2024, 1, 1}, dtsel::kMinionyRok, {}, {2023, 1, 1}, {2023, 12, 31}},
        {"today on the last day", {2023, 12, 31}, dtsel::kDoba, {}, {2023, 12, 31}, {2023, 12, 31}},
        {"December of the start's year", {2024, 6, 10}, dtsel::kGrudzien, at(2022, 3, 1), {2022, 12, 1},
         {2022, 12, 31}},
        {"February of a leap start year", {2023, 6, 10}, dtsel::kStyczen + 1, at(2024, 1, 1), {2024, 2, 1},
         {2024, 2, 29}},
        {"a month with no range yet: this year", {2024, 6, 10}, dtsel::kStyczen + 3, {}, {2024, 4, 1},
         {2024, 4, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDateTime from, to;
        ASSERT_TRUE(dtsel::PresetRange(c.index, c.today, c.start, from, to));
        EXPECT_EQ(from, QDateTime(c.from, QTime(0, 0)));
        // 0.99999 of a day is 0.99999 × 86 400 000 ms = 86 399 136 ms, which is 23:59:59.136.
        EXPECT_EQ(to, QDateTime(c.to, QTime(23, 59, 59, 136)));  // end + 0.99999 of a day
    }
    QDateTime from, to;
    // The custom range and the off item choose no dates by themselves, so PresetRange returns
    // false for them.
    EXPECT_FALSE(dtsel::PresetRange(dtsel::kOdDo, QDate(2024, 1, 1), QDateTime(), from, to));
    EXPECT_FALSE(dtsel::PresetRange(dtsel::kWylaczony, QDate(2024, 1, 1), QDateTime(), from, to));
}

TEST(DateRange, ItemTextsShowTheConcreteDates)
{
    const QDate today(2024, 2, 29);
    // With the first flag set, the custom item shows dates with weekday but no times; the second
    // flag left false keeps the reset item; 26 and 27 are the icon indexes.
    const QStringList items = dtsel::Items(today, at(2023, 5, 1), at(2023, 5, 31, 23, 59), true, false, 26, 27);
    // 18 items: year, month, day, the twelve months at 3 to 14, the custom range at 15, the
    // previous year at 16 and the off item at 17, the only one using icon 27.
    ASSERT_EQ(items.size(), 18);
    const QString img = QStringLiteral("<IMG src=\"idx:26\" align=\"top\">  ");
    // Year, month and day items show values for today, the leap day 2024-02-29, while the month
    // items show the year of the range start, 2023.
    EXPECT_EQ(items[0], img + QStringLiteral("Bieżący <b>rok</b><IND x=\"130\">(2024)"));
    EXPECT_EQ(items[1], img + QStringLiteral("Bieżący <b>miesiac</b><IND x=\"130\">(Luty 2024)"));
    EXPECT_EQ(items[2], img + QStringLiteral("Bieżąca <b>doba</b><IND x=\"130\">(2024-02-29)"));
    EXPECT_EQ(items[3], img + QStringLiteral("<b>01</b>  <i>Styczeń</i><IND x=\"130\">(2023)"));
    EXPECT_EQ(items[14], img + QStringLiteral("<b>12</b>  <i>Grudzień</i><IND x=\"130\">(2023)"));
    EXPECT_EQ(items[15], img + QStringLiteral("<b>OdDo</b>  <b>od </b><font color=\"clgreen\">2023-05-01(Pn)</font>  "
                                              "<b>do</b> <font color=\"clred\">2023-05-31(Śr)</font>"));
    EXPECT_EQ(items[16], img + QStringLiteral("<b>Miniony Rok</b><IND x=\"130\">(2023)"));
    EXPECT_EQ(items[17], QStringLiteral("<IMG src=\"idx:27\" align=\"top\">  <b><font color=\"clred\">Filtr czasu "
                                        "wyłączony</font></b>"));
    // Hiding the reset item drops the last entry, leaving 17.
    EXPECT_EQ(dtsel::Items(today, QDateTime(), QDateTime(), true, true, 26, 27).size(), 17);

    // With true only dates and weekday abbreviations are shown; with false the times are added.
    EXPECT_EQ(dtsel::RangeAsStr(at(2024, 1, 1), dtsel::EndOfDay(QDate(2024, 1, 31)), true),
              QStringLiteral("Zakres czasu od 2024-01-01(Pn) do 2024-01-31(Śr)"));
    EXPECT_EQ(dtsel::RangeAsStr(at(2024, 1, 1, 6, 30), at(2024, 1, 2, 14, 0), false),
              QStringLiteral("Zakres czasu od 2024-01-01(Pn) 06:30:00 do 2024-01-02(Wt) 14:00:00"));
}

TEST(DateRange, RangeInSeconds)
{
    const QDateTime now = at(2024, 3, 15, 12, 0);
    // A month that is over counts all its days.
    EXPECT_EQ(dtsel::RangeAsSec(at(2024, 1, 1), dtsel::EndOfDay(QDate(2024, 1, 31)), now), 31 * 86400);
    // A range still running counts to now.
    EXPECT_EQ(dtsel::RangeAsSec(at(2024, 3, 1), dtsel::EndOfDay(QDate(2024, 3, 31)), now), 14 * 86400 + 12 * 3600);
    // Not begun yet, or not set: nothing.
    EXPECT_EQ(dtsel::RangeAsSec(at(2024, 4, 1), dtsel::EndOfDay(QDate(2024, 4, 30)), now), 0);
    EXPECT_EQ(dtsel::RangeAsSec(QDateTime(), QDateTime(), now), 0);
}

// A selector on a combo, with a clock fixed at 10:00 on the leap day 2024-02-29, a scripted dialog
// and an ini object; told counts the changes the selector reports.
class Selector : public ::testing::Test {
protected:
    QWidget owner;
    // owner is declared first, so it exists before the combo is parented to it and deletes the
    // combo on teardown.
    THTMLComboBox *cb = new THTMLComboBox(&owner);
    TDTSelector sel;
    TScriptedDialog dlg;
    TZephIniFile ini;
    QDateTime now = at(2024, 2, 29, 10, 0);
    int told = 0;

    void SetUp() override
    {
        // Now reads the fixture's field through this, so a test moves the clock by assigning now.
        sel.Now = [this] { return now; };
        sel.Dialog = &dlg;
        sel.LocalIni = &ini;
        // txe receives the combo that changed; each report must name this selector's combo.
        sel.txe = [this](QWidget *w) {
            EXPECT_EQ(w, cb);
            ++told;
        };
        sel.Setup(cb, 26, 27);
    }
    // setCurrentIndex alone does not emit QComboBox::activated, so the signal is emitted by hand,
    // as a user's pick would emit it.
    void user(int index)
    {
        cb->setCurrentIndex(index);
        emit cb->activated(index);
    }
};

TEST_F(Selector, ProgramChoicesAreNotReportedUserChoicesAre)
{
    // 18 items, since hideRes is left off here.
    EXPECT_EQ(cb->count(), 18);
    // SetBR and SetBM are program choices: they change the range and item without calling txe.
    sel.SetBR();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(cb->currentIndex(), 0);
    EXPECT_EQ(sel.DTStart, at(2024, 1, 1));
    EXPECT_TRUE(sel.FActive());
    sel.SetBM();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(sel.DTStop, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 136)));

    // Each user pick is reported exactly once.
    user(dtsel::kMinionyRok);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(sel.DTStart, at(2023, 1, 1));
    // After the previous year the month items refer to it.
    EXPECT_TRUE(cb->itemText(dtsel::kStyczen + 2).endsWith(QStringLiteral("(2023)")));
    // kStyczen + 2 is March, taken in 2023, the year of the range just chosen.
    user(dtsel::kStyczen + 2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(sel.DTStart, at(2023, 3, 1));
    EXPECT_EQ(sel.DTStop.date(), QDate(2023, 3, 31));

    // SetOff is a program choice too, so told stays at 2.
    sel.SetOff();
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(sel.FActive());
    EXPECT_EQ(sel.DTStart, at(2023, 3, 1));  // switching off keeps the last range
}

TEST_F(Selector, FreeRangeFromTheDialog)
{
    // The queued answer for the range dialog is a list of two dates, consumed by the next dialog
    // call.
    dlg.answers << QVariant(QVariantList{QDate(2024, 2, 3), QDate(2024, 2, 10)});
    user(dtsel::kOdDo);
    // Without DateOnly the date-time variant of the dialog is called; the custom item's text is
    // then rebuilt to show the chosen start.
    EXPECT_EQ(dlg.calls, QStringList{"GetDateTimeZ: Podaj zakres czasu"});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(sel.DTStart.date(), QDate(2024, 2, 3));
    EXPECT_TRUE(cb->itemText(dtsel::kOdDo).contains(QStringLiteral("2024-02-03")));

    // Dates only: the date dialog, the end moved to the end of its day.
    sel.DateOnly = true;
    dlg.calls.clear();
    dlg.answers << QVariant(QVariantList{QDate(2024, 2, 5), QDate(2024, 2, 6)});
    user(dtsel::kOdDo);
    EXPECT_EQ(dlg.calls, QStringList{"GetDateZ: Podaj zakres czasu"});
    EXPECT_EQ(sel.DTStop, QDateTime(QDate(2024, 2, 6), QTime(23, 59, 59, 136)));

    // A cancelled dialog keeps the range.
    user(dtsel::kOdDo);
    // No answer is queued this time, so the start of 5 February from the previous pick must stay.
    EXPECT_EQ(sel.DTStart.date(), QDate(2024, 2, 5));
}

TEST_F(Selector, StoredAndReloaded)
{
    sel.DateOnly = true;
    sel.SetBM();
    // Values go to section "okno" with keys suffixed by the slot number 2; the start is written as
    // yyyyMMddhhmm, and index 1 is the current month.
    sel.DTSave(QStringLiteral("okno"), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("okno"), QStringLiteral("dts_dtstart2"), QString()),
              QStringLiteral("202402010000"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("okno"), QStringLiteral("dt_index2"), -1), 1);

    // A second selector with the same clock and ini but no dialog reads them back onto a fresh
    // combo.
    TDTSelector again;
    again.Now = sel.Now;
    again.LocalIni = &ini;
    THTMLComboBox cb2;
    again.Setup(&cb2, 26, 27);
    ASSERT_TRUE(again.DTLoad(QStringLiteral("okno"), 2));
    EXPECT_EQ(cb2.currentIndex(), 1);
    EXPECT_EQ(again.DTStart, at(2024, 2, 1));
    // The stored minutes come back as the end of the day.
    EXPECT_EQ(again.DTStop, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 136)));

    // A range stored in an earlier year, or nothing stored, is not loaded.
    now = at(2025, 1, 2, 8, 0);
    EXPECT_FALSE(again.DTLoad(QStringLiteral("okno"), 2));
    EXPECT_FALSE(again.DTLoad(QStringLiteral("okno"), 3));

    // Without the reset entry there are 17 items.
    TDTSelector hidden;
    // hideRes is set before Setup, so the combo is filled without the off item.
    hidden.hideRes = true;
    THTMLComboBox cb3;
    hidden.Setup(&cb3, 1, 0);
    EXPECT_EQ(cb3.count(), 17);
    EXPECT_EQ(hidden.iconc, 1);
    // With no off item, SetOff leaves the filter active.
    hidden.SetOff();
    EXPECT_TRUE(hidden.FActive());
}

}  // namespace
