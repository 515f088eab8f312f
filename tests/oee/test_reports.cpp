// The monthly and the shift report over a small real database: the one-read
// table against the per-day aggregation, empty days and shifts, skipped days,
// the chart values, the laid-out pages and their PDF.
#include "framework/report.h"
#include "oee/engine/oeejson.h"
#include "oee/reports/raportmiesiac.h"
#include "oee/reports/raportzmiany.h"
#include "support/testdb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <map>

namespace {

using Cols = std::map<QString, QVariant>;

// Fixture for the report tests: each test gets a database from DbFixture, and SetUp adds one
// workstation with a fixed configuration. Cards added later belong to that workstation.
class Reports : public ::testing::Test, public DbFixture {
protected:
    // Configuration and current workstation passed to every report builder and to THD_K below.
    TKK kk;

    // Sets eight-hour base, three shifts, three stop reasons keyed 1 to 3 and defect kinds 1 and
    // 2, then inserts the workstation. It keeps the new row's id in kk.CS.id, so addCard can tie
    // cards to it.
    void SetUp() override
    {
        kk.K.BazaH = 8;
        kk.K.IleZmian = 3;
        kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria prasy"), 5};
        kk.K.KSTOP.ppostoju[3] = {QStringLiteral("Zmiana formy"), 3};
        kk.K.KSTOP.klasyfikacja_p = 1;
        kk.K.KBR.kb[1] = QStringLiteral("Rysy");
        kk.K.KBR.kb[2] = QStringLiteral("Wymiar");
        kk.K.KBR.bnpn = true;
        kk.K.KBR.bnp_asb = true;
        kk.CS.nazwa = QStringLiteral("Prasa hydrauliczna");
        // "returning id" makes the insert itself yield the new key, read back as an int.
        kk.CS.id = testdb::Scalar(*db, QStringLiteral("insert into stanowiska (nazwa) values (:n) returning id"),
                                  {kk.CS.nazwa})
                       .toInt();
    }

    // Inserts one card for the fixture's workstation. The fixed columns id_sr, rok, mc, dz and zr
    // come first, then the keys of cols in the map's sorted order. names and values grow in step,
    // so each :name placeholder binds the value at the same index. A QVariant() value stores null.
    // A misspelt key becomes an SQL error rather than a silently ignored column.
    void addCard(int rok, int mc, int dz, int zr, const Cols &cols)
    {
        QStringList names{"id_sr", "rok", "mc", "dz", "zr"};
        QVariantList values{kk.CS.id, rok, mc, dz, zr};
        for (const auto &[k, v] : cols) {
            names << k;
            values << v;
        }
        // One named placeholder per column, e.g. ":rok", joined into the values list.
        QStringList marks;
        for (const QString &n : names)
            marks << QLatin1Char(':') + n;
        testdb::Exec(*db,
                     QStringLiteral("insert into karty (%1) values (%2)")
                         .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values);
    }

    // March 2024: day 1 all three shifts, day 2 only shift 2, day 5 shifts 1
    // and 3, day 31 shift 3 with nulls in some columns; other days empty.
    void addMarch()
    {
        // Day 1 totals 1000 + 1200 + 800 = 3000 produced and 5 + 2 + 3 + 10 + 4 = 24 defects
        // across the kb and kbn columns. MonthlyTableRows expects 2 976 from these figures.
        addCard(2024, 3, 1, 1,
                {{"t1", 30}, {"t2", 20}, {"t3", 15}, {"tpp", 30}, {"tawaria", 20}, {"tpz", 15}, {"tpracy", 300},
                 {"iw", 1000}, {"kb1", 5}, {"kbn1", 2}, {"kb2", 3}, {"la", 1}});
        addCard(2024, 3, 1, 2, {{"t1", 60}, {"tpp", 60}, {"tpracy", 360}, {"iw", 1200}, {"kb1", 10}, {"la", 2}});
        addCard(2024, 3, 1, 3, {{"t2", 40}, {"tawaria", 40}, {"tpracy", 400}, {"iw", 800}, {"kbn2", 4}, {"la", 1}});
        addCard(2024, 3, 2, 2, {{"t1", 45}, {"tpp", 45}, {"tpracy", 390}, {"iw", 900}, {"kb2", 9}});
        addCard(2024, 3, 5, 1, {{"t3", 25}, {"tpz", 25}, {"tpracy", 420}, {"iw", 1400}, {"kb1", 7}, {"kbn2", 3}});
        addCard(2024, 3, 5, 3, {{"t2", 90}, {"tawaria", 90}, {"tpracy", 350}, {"iw", 700}, {"la", 3}});
        // Null kb1 and t1 let both report readers meet null columns. Day 31 still counts as a day
        // with a card when days are skipped.
        addCard(2024, 3, 31, 3, {{"tpracy", 440}, {"iw", 2000}, {"kb1", QVariant()}, {"t1", QVariant()}});
        // Other months and workstations stay out.
        addCard(2024, 4, 1, 1, {{"tpracy", 100}, {"iw", 100}});
        // February and April cards frame March, so a month condition that leaked would change
        // March's sums.
        addCard(2024, 2, 1, 1, {{"tpracy", 100}, {"iw", 100}});
    }

    // Finds the row of a day and shift; shift 4 is the day's sum row. On a miss it records a
    // non-fatal failure and returns a static default row, so the caller's checks fail on empty
    // values instead of crashing.
    static const TRaportMiesiacWiersz &row(const TRaportMiesiac &r, int dz, int zr)
    {
        for (const auto &w : r.wiersze)
            if (w.dzien == dz && w.zmiana == zr)
                return w;
        static TRaportMiesiacWiersz none;
        ADD_FAILURE() << "no row " << dz << "/" << zr;
        return none;
    }
};

// Compares two monthly reports row by row in order, on their formatted strings and chart values.
// Both builders must emit rows in the same order. ASSERT_EQ on the size returns from this helper
// only; the calling test goes on.
void expectSameRows(const TRaportMiesiac &a, const TRaportMiesiac &b)
{
    ASSERT_EQ(a.wiersze.size(), b.wiersze.size());
    for (int i = 0; i < a.wiersze.size(); ++i) {
        const TRaportMiesiacWiersz &x = a.wiersze[i], &y = b.wiersze[i];
        // Labels any failure below with the day and shift of the row compared.
        SCOPED_TRACE(QStringLiteral("dzień %1 zmiana %2").arg(x.dzien).arg(x.zmiana).toStdString());
        EXPECT_EQ(x.dzien, y.dzien);
        EXPECT_EQ(x.zmiana, y.zmiana);
        EXPECT_EQ(x.zmianastr, y.zmianastr);
        EXPECT_EQ(x.produkt_s, y.produkt_s);
        EXPECT_EQ(x.soee, y.soee);
        EXPECT_EQ(x.soeed, y.soeed);
        EXPECT_EQ(x.soeew, y.soeew);
        EXPECT_EQ(x.soeej, y.soeej);
        EXPECT_EQ(x.braki_s, y.braki_s);
        EXPECT_EQ(x.brakiprocent_s, y.brakiprocent_s);
        EXPECT_EQ(x.stotald, y.stotald);
        EXPECT_EQ(x.stotaloee, y.stotaloee);
    }
    EXPECT_EQ(a.chart_oee, b.chart_oee);
}

// RaportMiesiacTabela reads the month once; RaportMiesiacHRaport aggregates day by day. Both must
// agree with and without skipping empty days. dni stays 31 even when skipped days drop rows.
TEST_F(Reports, MonthlyTableFromOneReadEqualsTheDailyAggregations)
{
    addMarch();
    for (bool pomin : {false, true}) {
        SCOPED_TRACE(pomin ? "pomiń dni bez kart" : "wszystkie dni");
        const TRaportMiesiac one = RaportMiesiacTabela(db.get(), kk, 2024, 3, pomin);
        const TRaportMiesiac each = RaportMiesiacHRaport(db.get(), kk, 2024, 3, pomin);
        expectSameRows(one, each);
        EXPECT_EQ(one.dni, 31);
    }
}

TEST_F(Reports, MonthlyTableRows)
{
    addMarch();
    const TRaportMiesiac r = RaportMiesiacTabela(db.get(), kk, 2024, 3, false);
    // Four rows per day: shifts 1 to 3 and the day's sum, for all 31 days when nothing is skipped.
    ASSERT_EQ(r.wiersze.size(), 31 * 4);
    EXPECT_EQ(r.wiersze[0].zmianastr, QStringLiteral("Zmiana 1"));
    EXPECT_EQ(r.wiersze[3].zmianastr, QStringLiteral("suma zmian"));

    // A day with a card only on shift 2: shifts 1 and 3 "---" and empty,
    // the sum of the day shows the figures of shift 2.
    for (int zr : {1, 3}) {
        const TRaportMiesiacWiersz &w = row(r, 2, zr);
        EXPECT_EQ(w.soee, QStringLiteral("---"));
        EXPECT_TRUE(w.soeed.isEmpty() && w.soeew.isEmpty() && w.soeej.isEmpty() && w.stotald.isEmpty());
        EXPECT_TRUE(w.produkt_s.isEmpty() && w.braki_s.isEmpty() && w.brakiprocent_s.isEmpty());
    }
    // Day 2 has a single card on shift 2, so its sum row must repeat that shift's figures field
    // for field.
    const TRaportMiesiacWiersz &s2 = row(r, 2, 2), &sum = row(r, 2, 4);
    EXPECT_NE(s2.soee, QStringLiteral("---"));
    // Pointers to members let one loop compare several string fields of the two rows.
    for (auto f : {&TRaportMiesiacWiersz::soee, &TRaportMiesiacWiersz::soeed, &TRaportMiesiacWiersz::soeew,
                   &TRaportMiesiacWiersz::soeej, &TRaportMiesiacWiersz::produkt_s, &TRaportMiesiacWiersz::braki_s,
                   &TRaportMiesiacWiersz::stotaloee})
        EXPECT_EQ(sum.*f, s2.*f);
    EXPECT_EQ(s2.produkt_s, QStringLiteral("891"));  // net: 900 − 9
    EXPECT_EQ(s2.braki_s, QStringLiteral("9"));
    // 9 defects of the 900 produced give 1.00%; against the net 891 it would read 1.01%.
    EXPECT_EQ(s2.brakiprocent_s, QStringLiteral("1.00%"));

    // Repairable defects count as defects here: 5 + 2 + 3 on shift 1 of day 1.
    EXPECT_EQ(row(r, 1, 1).braki_s, QStringLiteral("10"));
    EXPECT_EQ(row(r, 1, 4).produkt_s, QStringLiteral("2 976"));  // 3000 − 24
    // An empty day: four rows of "---".
    EXPECT_EQ(row(r, 10, 4).soee, QStringLiteral("---"));

    // The day's sum against an aggregation of the day without a shift condition.
    TAnalizaFiltr f;
    // An empty filter and shift 0 aggregate all of day 5's cards, the reference for the day's sum
    // row.
    THD_K hd(db.get(), kk, f);
    hd.HRaport(2024, 3, 5, 0);
    EXPECT_EQ(row(r, 5, 4).soee, hd.OEE.OEE.AsString);
    // Chart series 0, 1 and 2 hold OEE, availability and utilization per day, rounded half to
    // even. A day with no cards, like day 10, charts 0.
    EXPECT_EQ(r.chart_oee[0][5], RoundHalfEven(double(hd.OEE.OEE.AsSingle)));
    EXPECT_EQ(r.chart_oee[1][5], RoundHalfEven(double(hd.OEE.Dostepnosc.Procent)));
    EXPECT_EQ(r.chart_oee[2][5], RoundHalfEven(double(hd.OEE.Wykorzystanie.Procent)));
    EXPECT_EQ(r.chart_oee[0][10], 0);
}

// With skipping, only days 1, 2, 5 and 31 remain. Each keeps all four rows, so 4 × 4 = 16 rows.
TEST_F(Reports, SkippingDaysWithoutCards)
{
    addMarch();
    const TRaportMiesiac r = RaportMiesiacTabela(db.get(), kk, 2024, 3, true);
    QList<int> days;
    for (const auto &w : r.wiersze)
        if (w.zmiana == 1)
            days << w.dzien;
    EXPECT_EQ(days, (QList<int>{1, 2, 5, 31}));
    EXPECT_EQ(r.wiersze.size(), 16);  // a day with one card keeps all four rows
    // Day 31 has a card on shift 3 only, so its shift 1 row is still "---".
    EXPECT_EQ(row(r, 31, 1).soee, QStringLiteral("---"));
}

// 2024 is a leap year, so February gets 29 day groups. 2023 gives 28 even without any cards.
TEST_F(Reports, LeapFebruaryHas29DayGroups)
{
    addCard(2024, 2, 29, 1, {{"tpracy", 400}, {"iw", 500}});
    const TRaportMiesiac r = RaportMiesiacTabela(db.get(), kk, 2024, 2, false);
    EXPECT_EQ(r.dni, 29);
    EXPECT_EQ(r.wiersze.size(), 29 * 4);
    EXPECT_EQ(r.wiersze.last().dzien, 29);
    EXPECT_NE(row(r, 29, 4).soee, QStringLiteral("---"));
    EXPECT_EQ(RaportMiesiacTabela(db.get(), kk, 2023, 2, false).dni, 28);
}

// Builds the month's sums directly, without the database, so each day's quality loss can be set
// exactly.
TEST_F(Reports, ChartValuesRoundHalvesToEvenAndTheQualityLossStopsAtZero)
{
    // Quality loss of each day: defects per 200 produced.
    TMiesiacSumy m;
    m.rok = 2024;
    m.mc = 4;
    // Each case gives a day, its defects out of 200 produced, and the expected charted loss. For
    // example, 5 of 200 is 2.5%, which rounds half to even to 2.
    const struct {
        int day;
        qint64 braki;
        int loss;
    } cases[] = {
        {1, 1, 0},   // 0.5 % → 0
        {2, 3, 2},   // 1.5 % → 2
        {3, 5, 2},   // 2.5 % → 2
        {4, 7, 4},   // 3.5 % → 4
        {5, 0, 0},   // quality 100 %: no loss
        {6, 9, 4},   // 4.5 % → 4
    };
    // Cleared before RaportMiesiacZSum runs, so the report is built with this setting off.
    kk.K.KBR.bnpn = false;
    for (const auto &c : cases) {
        // Each day gets identical sums apart from its defects; the same sums go into the day and
        // its shift 1.
        THD_Sumy s;
        s.lk = 1;
        s.wykonano = 200;
        s.b[0] = c.braki;
        s.ccp = 400;
        m.dzien[c.day] += s;
        m.zmiana[c.day][1] += s;
    }
    const TRaportMiesiac r = RaportMiesiacZSum(m, kk, false);
    for (const auto &c : cases)
        EXPECT_EQ(r.chart_oee[3][c.day], c.loss) << "dzień " << c.day;
    // The largest loss charted, 4 from days 4 and 6, is appended to the quality pane's title.
    EXPECT_EQ(RaportMiesiacJakoscTytul(r), QStringLiteral("Jakość [100-%]     max: 4%"));

    // Quality 100 % every day: no "max" part; an empty day charts zeros.
    TMiesiacSumy clean;
    clean.rok = 2024;
    clean.mc = 4;
    THD_Sumy s;
    s.lk = 1;
    s.wykonano = 300;
    s.ccp = 400;
    clean.dzien[3] += s;
    const TRaportMiesiac r2 = RaportMiesiacZSum(clean, kk, false);
    EXPECT_EQ(RaportMiesiacJakoscTytul(r2), QStringLiteral("Jakość [100-%]"));
    EXPECT_EQ(r2.chart_oee[3][3], 0);
    EXPECT_GT(r2.chart_oee[0][3], 0);

    // Lays the chart out into five panes. The height adds 110 for the first pane and 80 for each
    // further visible one.
    TTMSChView view;
    RaportMiesiacWykres(view, r, TTMSCh());
    ASSERT_EQ(view.panes.size(), 5);
    EXPECT_EQ(view.height, 110 + 80 + 80 + 80);  // the hidden fifth pane does not count
    EXPECT_EQ(view.panes[3].title, QStringLiteral("Jakość [100-%]     max: 4%"));
    EXPECT_EQ(view.panes[1].colorTo, TmyGraph::Darker(RGBColor(0, 128, 128), 35));
    // 32 values let each day sit at its own index, as chart_oee is indexed by day number.
    EXPECT_EQ(view.panes[0].values.size(), 32);
    // Day 2's loss of 1.5% rounded to 2 appears in pane 3 at index 2.
    EXPECT_EQ(view.panes[3].values[2], 2);
    EXPECT_EQ(view.panes[0].xFrom, 1);
    EXPECT_EQ(view.panes[0].xTo, 31);
    EXPECT_FALSE(view.panes[4].visible);
}

TEST_F(Reports, ShiftReportBlocks)
{
    // Cards only on shifts 1 and 2; shift 2 of day 3 made nothing but defects.
    addCard(2024, 5, 1, 1, {{"t1", 30}, {"tpp", 30}, {"tpracy", 400}, {"iw", 1000}, {"kb1", 10}});
    addCard(2024, 5, 2, 1, {{"t2", 20}, {"tawaria", 20}, {"tpracy", 420}, {"iw", 1100}});
    addCard(2024, 5, 2, 2, {{"tpracy", 380}, {"iw", 900}, {"kb2", 30}});
    addCard(2024, 5, 3, 2, {{"tpracy", 10}, {"iw", 10}, {"kb1", 10}});
    const TRaportZmiany r = RaportZmianyTabela(db.get(), kk, 2024, 5);
    // Three shift blocks and the month's total block.
    ASSERT_EQ(r.wiersze.size(), 4);
    EXPECT_EQ(r.wiersze[0].nzr, QStringLiteral("Zmiana 1"));
    EXPECT_EQ(r.wiersze[3].nzr, QStringLiteral("Wszystkie zmiany"));

    // Shift 3 has no cards, so OEE reads "---". Its quantities read "0" and "0.00%", not empty as
    // in the monthly table.
    const TRaportZmianyWiersz &z3 = r.wiersze[2];
    EXPECT_EQ(z3.oee, QStringLiteral("---"));
    EXPECT_TRUE(z3.oeed.isEmpty() && z3.oeew.isEmpty() && z3.oeej.isEmpty());
    EXPECT_EQ(z3.produkt, QStringLiteral("0"));
    EXPECT_EQ(z3.braki, QStringLiteral("0"));
    EXPECT_EQ(z3.brakip, QStringLiteral("0.00%"));

    // "Wszystkie zmiany" is the aggregation of the whole month, not an average.
    TAnalizaFiltr f;
    // For each block, the month (day 0) is aggregated with shift k. The total block passes shift
    // 0, which applies no shift condition.
    THD_K hd(db.get(), kk, f);
    for (int k = 1; k <= 4; ++k) {
        hd.HRaport(2024, 5, 0, std::uint16_t(k == 4 ? 0 : k));
        const TRaportZmianyWiersz &w = r.wiersze[k - 1];
        // Shift 3 is skipped here because its "---" block was checked above.
        if (k == 3)
            continue;
        EXPECT_EQ(w.oee, hd.OEE.OEE.AsString) << k;
        EXPECT_EQ(w.oeed, hd.OEE.Dostepnosc.ProcentTXT) << k;
        EXPECT_EQ(w.oeew, hd.OEE.Wykorzystanie.ProcentTXT) << k;
        EXPECT_EQ(w.oeej, hd.OEE.Jakosc.ProcentStr) << k;
    }
    // Defect percentage of the net quantity: 10 of 2090 (2100 − 10).
    EXPECT_EQ(r.wiersze[0].produkt, QStringLiteral("2 090"));
    // 10 / 2090 = 0.478%, shown as 0.48%.
    EXPECT_EQ(r.wiersze[0].brakip, QStringLiteral("0.48%"));
    EXPECT_EQ(r.wiersze[3].braki, QStringLiteral("50"));

    // A net quantity of 0 with defects: the percentage is 0.
    addCard(2024, 6, 1, 1, {{"tpracy", 10}, {"iw", 10}, {"kb1", 10}});
    const TRaportZmiany june = RaportZmianyTabela(db.get(), kk, 2024, 6);
    EXPECT_EQ(june.wiersze[0].produkt, QStringLiteral("0"));
    EXPECT_EQ(june.wiersze[0].braki, QStringLiteral("10"));
    EXPECT_EQ(june.wiersze[0].brakip, QStringLiteral("0.00%"));

    // A month without cards: four blocks of "---" and zeros.
    for (const auto &w : RaportZmianyTabela(db.get(), kk, 2020, 1).wiersze) {
        EXPECT_EQ(w.oee, QStringLiteral("---"));
        EXPECT_EQ(w.produkt, QStringLiteral("0"));
    }
}

// Searches the PATH; an empty string means the tool is not installed.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Runs a program, waits up to 60 s and returns its standard output decoded as UTF-8. The exit code
// and standard error are not looked at. A program that cannot start yields an empty string.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line. mid(6) skips those six characters. Returns -1
// if no such line appears.
int pdfPages(const QString &file)
{
    const QString info = run(tool("pdfinfo"), {file});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

TEST_F(Reports, MonthlyReportPdf)
{
    // The PDF checks need poppler's pdftotext and pdfinfo; without them the test is skipped, not
    // failed.
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    addMarch();
    const TRaportMiesiac r = RaportMiesiacTabela(db.get(), kk, 2024, 3, false);
    const TRaportNaglowki n = RaportMiesiacNaglowki(kk.CS.nazwa, 2024, 3, QStringLiteral("Zakład Łódź — tablica"));
    EXPECT_EQ(n.header, QStringLiteral("Raport miesięczny dla Prasa hydrauliczna"));
    EXPECT_EQ(n.header2, QStringLiteral("rok: 2024 miesiąc: Marzec"));

    TReportDoc doc;
    // The chart is kept (false) and all 31 days are present. 6 groups on page 1 plus 9 per page
    // need 6 + 9 + 9 + 9 ≥ 31, so 4 pages.
    RaportMiesiacDoc(doc, r, n, false);
    // The chart and 6 day groups on the first page, 9 on each further page.
    EXPECT_EQ(doc.PageCount(), 4);
    const QString file = testdb::TempDir() + QStringLiteral("/miesiac.pdf");
    ASSERT_TRUE(doc.SavePdf(file));
    EXPECT_EQ(pdfPages(file), doc.PageCount());
    // -layout keeps the table columns on one line, and "-" sends the text to standard output.
    const QString text = run(tool("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(n.header)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Marzec")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zakład Łódź — tablica")));
    EXPECT_TRUE(text.contains(QStringLiteral("strona 1 z 4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dzień: 31")));
    EXPECT_TRUE(text.contains(QStringLiteral("OEE [%]")));  // the chart
    EXPECT_TRUE(text.contains(row(r, 5, 4).soee)) << row(r, 5, 4).soee.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 976")));

    // Skipping days without cards and the chart: four groups on one page.
    TReportDoc small;
    // Skipped days leave four day groups. The true last argument drops the chart, as the next
    // check confirms.
    RaportMiesiacDoc(small, RaportMiesiacTabela(db.get(), kk, 2024, 3, true), n, true);
    EXPECT_EQ(small.PageCount(), 1);
    EXPECT_FALSE(small.AllText().contains(QStringLiteral("OEE [%]")));
    EXPECT_FALSE(small.AllText().contains(QStringLiteral("Dzień: 10\n")));
}

TEST_F(Reports, ShiftReportPdfAndJson)
{
    addMarch();
    const TRaportZmiany r = RaportZmianyTabela(db.get(), kk, 2024, 3);
    const TRaportNaglowki n = RaportZmianyNaglowki(kk.CS.nazwa, 2024, 3, QStringLiteral("stopka"));
    EXPECT_EQ(n.header, QStringLiteral("Raport zmianowy OEE Prasa hydrauliczna"));
    TReportDoc doc;
    RaportZmianyDoc(doc, r, n);
    // The shift report fits its four blocks on a single page.
    EXPECT_EQ(doc.PageCount(), 1);
    const QString all = doc.AllText();
    for (const char *t : {"Zmiana 1", "Zmiana 2", "Zmiana 3", "Wszystkie zmiany", "Dostępność", "Wykorzystanie",
                          "Jakość", "OEE", "1 z 1"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
    // The total block's defect count and percentage appear together in one "Braki" line.
    EXPECT_TRUE(all.contains(QStringLiteral("Braki: ") + r.wiersze[3].braki + QStringLiteral(" ( ")
                             + r.wiersze[3].brakip + QStringLiteral(" )")));

    TJsonOut j;
    RaportZmianyJson(j, r, n);
    // Invalid JSON would parse to an empty object, making the size assertion below fail.
    const QJsonObject o = QJsonDocument::fromJson(j.text().toUtf8()).object();
    const QJsonArray bloki = o.value("bloki").toArray();
    ASSERT_EQ(bloki.size(), 4);
    EXPECT_EQ(bloki[3].toObject().value("nzr").toString(), QStringLiteral("Wszystkie zmiany"));
    EXPECT_EQ(bloki[0].toObject().value("oee").toString(), r.wiersze[0].oee);
    EXPECT_TRUE(bloki[0].toObject().contains("kwh"));
}

TEST_F(Reports, MonthlyJsonCarriesTheTableFieldNames)
{
    addMarch();
    // Skipping empty days, so the JSON holds the same 16 rows as the table.
    const TRaportMiesiac r = RaportMiesiacTabela(db.get(), kk, 2024, 3, true);
    TJsonOut j;
    RaportMiesiacJson(j, r, RaportMiesiacNaglowki(kk.CS.nazwa, 2024, 3, QString()), false);
    const QJsonObject o = QJsonDocument::fromJson(j.text().toUtf8()).object();
    const QJsonArray rows = o.value("wiersze").toArray();
    ASSERT_EQ(rows.size(), 16);
    const QJsonObject first = rows[0].toObject();
    for (const char *k : {"dzien", "zmiana", "zmianastr", "czasp_s", "czasawarii_s", "czaspostojunp_s", "produktw_s",
                          "produkt_s", "soee", "soeed", "soeew", "soeej", "braki_s", "brakiprocent_s", "stotald",
                          "stotaloee"})
        EXPECT_TRUE(first.contains(k)) << k;
    // The chart's OEE series carries one entry per day of March.
    EXPECT_EQ(o.value("wykres").toObject().value("oee").toArray().size(), 31);
}

}  // namespace
