// The report commands of orbanta-cli, run as a plant administrator would,
// without a display: the monthly table agrees with `oee` for every day and
// shift, the PDFs carry what the preview prints, bad calls are refused.
#include "app/ksettings.h"
#include "cards/tkp.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "services/db/myfibdatabase.h"
#include "support/testdb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Exit status and captured output of one CLI run; code stays -1 when the run did not finish in
// time, so a hung command fails the exit-code assertions instead of blocking the suite.
struct CliRun {
    int code = -1;
    QByteArray out, err;
};

// Runs orbanta-cli with no display at all.
CliRun cli(const QStringList &args)
{
    CliRun r;
    QProcess p;
    // A copy of the caller's environment with the display variables taken out, so the child sees
    // no X11 or Wayland display and no forced Qt platform, and must make its reports headless.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    // The program path comes from ORBANTA_CLI; SetUp skips every test when that variable is empty,
    // so start is never given an empty program here.
    p.start(qEnvironmentVariable("ORBANTA_CLI"), args);
    // Waits at most 120000 ms (two minutes); on timeout r comes back untouched, with code -1 and
    // empty output.
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Looks the tool up on PATH; an empty result means it is not installed, which
// PdfFilesWithoutADisplay checks before calling pdfText or pdfPages.
QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QString pdfText(const QString &file)
{
    QProcess p;
    // -layout keeps each table row on one text line, and "-" sends the text to standard output,
    // which is what gets returned; a failed run gives an empty string, so the contains checks then
    // fail.
    p.start(tool("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &file)
{
    QProcess p;
    p.start(tool("pdfinfo"), {file});
    p.waitForFinished(60000);
    // Scans pdfinfo's report for the line that begins "Pages:"; mid(6) drops those six characters,
    // so "Pages:          4" gives 4.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    // -1 when no Pages line was printed, for instance when pdfinfo could not read the file; it is
    // never a real page count.
    return -1;
}

class ReportCli : public ::testing::Test {
protected:
    // One database file in the test temp dir, shared by every test of the suite; the CLI gets its
    // path through base().
    static QString name() { return testdb::TempDir() + QStringLiteral("/raporty-cli.fdb"); }
    // Id of the seeded workstation; it is nonzero once SetUpTestSuite has filled the database,
    // which is what the early return checks.
    static inline int station = 0;
    // Id of the last card inserted, the day 9 shift 3 row, which the print-card --card check
    // prints.
    static inline int card = 0;

    static void SetUpTestSuite()
    {
        // Guard against seeding twice: station is set only after the schema has been created and
        // the workstation stored.
        if (station)
            return;
        const TDbCreateResult r =
            CreateFirebirdDatabase(name(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), OrbantaSchemaScript());
        // ASSERT in a static void function only returns from it; seeding stops there, and the
        // tests then run against a missing or empty database.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        TFibDatabase db(QStringLiteral("seed"));
        db.DBName = name();
        db.DBParams = QStringList{"user_name=SYSDBA", "password=masterkey", "lc_ctype=WIN1250"};
        db.Open();
        // Workstation configuration kept as bytes in stanowiska.karta: three shifts, three named
        // stop reasons, two defect names and one assessment name; print-card shows "Awaria
        // głowicy" from it.
        TKP k;
        k.BazaH = 8;
        k.IleZmian = 3;
        k.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        k.KSTOP.ppostoju[2] = {QStringLiteral("Awaria głowicy"), 5};
        k.KSTOP.ppostoju[3] = {QStringLiteral("Przezbrojenie"), 3};
        k.KBR.kb[1] = QStringLiteral("Rysy");
        k.KBR.kb[2] = QStringLiteral("Wymiar");
        k.KSO.names[1] = QStringLiteral("Porządek");
        station = testdb::Scalar(db, QStringLiteral("insert into stanowiska (nazwa, zmian, karta) values (:n, 3, :k) "
                                                    "returning id"),
                                 {QStringLiteral("Centrum obróbcze C-3"), k.ToBytes()})
                      .toInt();
        TmyFibDataBase fib;
        // The first string must show on the printed card and the second must come back as the
        // monthly report's stopka.
        ASSERT_TRUE(StoreSetup(db, fib, QStringLiteral("Zakład Pomiarowy"), QStringLiteral("Tablica wydziału P2"),
                               QString()));
        // March 2025: day 3 all shifts, day 4 only shift 2, day 9 shifts 1 and 3.
        struct C {
            // Per card: day, shift, three times, tpracy, iw and the two defect counts kb1 and kb2.
            int dz, zr, t1, t2, t3, tpracy, iw, kb1, kb2;
        };
        // Day 3 is the figure the PDF check reads: iw 1200 + 1300 + 1100 = 3600 and defects 4 + 1
        // + 2 + 0 + 0 + 6 = 13, giving 3 587.
        const C cards[] = {{3, 1, 30, 10, 15, 380, 1200, 4, 1}, {3, 2, 0, 45, 0, 400, 1300, 2, 0},
                           {3, 3, 60, 0, 20, 360, 1100, 0, 6}, {4, 2, 20, 20, 20, 390, 1250, 3, 3},
                           {9, 1, 10, 0, 0, 450, 1500, 1, 0},  {9, 3, 0, 90, 30, 300, 900, 9, 2}};
        // Each card binds t1, t2 and t3 twice, the second time into tpp, tawaria and tpz, and
        // fixes la, so1 and ok; after the loop card holds the id returned for the last element.
        for (const C &c : cards)
            card = testdb::Scalar(db,
                                  QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, t1, t2, t3, tpp, tawaria, "
                                                 "tpz, tpracy, iw, kb1, kb2, la, so1, ok) values (:s, 2025, 3, :d, :z, "
                                                 ":t1, :t2, :t3, :t1b, :t2b, :t3b, :p, :iw, :b1, :b2, 1, 4, 1) "
                                                 "returning id"),
                                  {station, c.dz, c.zr, c.t1, c.t2, c.t3, c.t1, c.t2, c.t3, c.tpracy, c.iw, c.kb1,
                                   c.kb2})
                       .toInt();
        db.Close();  // the embedded engine lets one process hold the file
    }

    void SetUp() override
    {
        // Only the tests are skipped; SetUpTestSuite has already built the database by then.
        if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
            GTEST_SKIP() << "ORBANTA_CLI not set";
    }

    // Splits the command on spaces, so "report monthly" becomes two arguments, then appends the
    // database option every call needs.
    QStringList base(const char *cmd) const
    {
        return QString::fromLatin1(cmd).split(QLatin1Char(' ')) + QStringList{"--database", name()};
    }
    QStringList month() const
    {
        return {"--station", QString::number(station), "--year", "2025", "--month", "3"};
    }
};

TEST_F(ReportCli, MonthlyJsonAgreesWithOeeForEveryDayAndShift)
{
    const CliRun r = cli(base("report monthly") + month() + QStringList{"--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o.value("naglowek").toString(), QStringLiteral("Raport miesięczny dla Centrum obróbcze C-3"));
    EXPECT_EQ(o.value("stopka").toString(), QStringLiteral("Tablica wydziału P2"));
    const QJsonArray rows = o.value("wiersze").toArray();
    // Every day of March (31) gives four rows: shifts 1 to 3 and one more row, which the loop
    // treats as the whole day because its zmiana is above 3.
    ASSERT_EQ(rows.size(), 31 * 4);
    for (const QJsonValue &v : rows) {
        const QJsonObject w = v.toObject();
        const int dz = w.value("dzien").toInt(), zr = w.value("zmiana").toInt();
        // Only the days with cards (3, 4, 9) and day 10, which has none, are compared, at one oee
        // run per row.
        if (dz != 3 && dz != 4 && dz != 9 && dz != 10)
            continue;
        SCOPED_TRACE(QStringLiteral("dzień %1 zmiana %2").arg(dz).arg(zr).toStdString());
        QStringList args = base("oee") + QStringList{"--station", QString::number(station), "--year", "2025",
                                                     "--month", "3", "--day-from", QString::number(dz)};
        // Without --shift oee covers every shift of the day, matching the whole-day row.
        if (zr <= 3)
            args << "--shift" << QString::number(zr);
        const CliRun e = cli(args);
        ASSERT_EQ(e.code, 0) << e.err.toStdString();
        const QJsonObject hd = QJsonDocument::fromJson(e.out).object();
        const QJsonObject oee = hd.value("OEE").toObject();
        // No card in the range: the table must show "---" for OEE and an empty availability; day
        // 10, shifts 1 and 3 of day 4 and shift 2 of day 9 take this branch.
        if (hd.value("ile_kart").toInt() == 0) {
            EXPECT_EQ(w.value("soee").toString(), QStringLiteral("---"));
            EXPECT_EQ(w.value("soeed").toString(), QString());
            continue;
        }
        // Each cell must be the very string oee prints, so rounding and formatting must agree as
        // well as the figures.
        EXPECT_EQ(w.value("soee").toString(), oee.value("OEE").toObject().value("AsString").toString());
        EXPECT_EQ(w.value("stotaloee").toString(), oee.value("OEE").toObject().value("TotalAsString").toString());
        EXPECT_EQ(w.value("soeed").toString(), oee.value("Dostepnosc").toObject().value("ProcentTXT").toString());
        EXPECT_EQ(w.value("stotald").toString(),
                  oee.value("Dostepnosc").toObject().value("total_procent_txt").toString());
        EXPECT_EQ(w.value("soeew").toString(), oee.value("Wykorzystanie").toObject().value("ProcentTXT").toString());
        EXPECT_EQ(w.value("soeej").toString(), oee.value("Jakosc").toObject().value("ProcentStr").toString());
        EXPECT_EQ(w.value("brakiprocent_s").toString(), hd.value("KB_BrakiProcentStr").toString());
    }

    // Skipping the days without cards.
    const CliRun s = cli(base("report monthly") + month() + QStringList{"--json", "--skip-empty", "--no-chart"});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    const QJsonObject so = QJsonDocument::fromJson(s.out).object();
    // With --skip-empty only days 3, 4 and 9 remain, four rows each, and --no-chart leaves out the
    // wykres key.
    EXPECT_EQ(so.value("wiersze").toArray().size(), 3 * 4);
    EXPECT_FALSE(so.contains("wykres"));
}

TEST_F(ReportCli, PdfFilesWithoutADisplay)
{
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    const QString m = testdb::TempDir() + QStringLiteral("/cli-miesiac.pdf");
    CliRun r = cli(base("report monthly") + month() + QStringList{"--pdf", m});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Four pages for the 31 days of four rows each.
    EXPECT_EQ(pdfPages(m), 4);
    QString text = pdfText(m);
    EXPECT_TRUE(text.contains(QStringLiteral("Raport miesięczny dla Centrum obróbcze C-3")));
    EXPECT_TRUE(text.contains(QStringLiteral("rok: 2025 miesiąc: Marzec")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tablica wydziału P2")));
    EXPECT_TRUE(text.contains(QStringLiteral("suma zmian")));
    // A figure of the table: the net quantity of day 3 (3600 − 13).
    EXPECT_TRUE(text.contains(QStringLiteral("3 587")));

    const QString z = testdb::TempDir() + QStringLiteral("/cli-zmiany.pdf");
    r = cli(base("report shifts") + month() + QStringList{"--pdf", z});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The shifts report fits on one page.
    EXPECT_EQ(pdfPages(z), 1);
    text = pdfText(z);
    EXPECT_TRUE(text.contains(QStringLiteral("Raport zmianowy OEE Centrum obróbcze C-3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Wszystkie zmiany")));

    const QString k = testdb::TempDir() + QStringLiteral("/cli-karta.pdf");
    // With --station print-card prints the workstation's blank card, built from its configuration
    // and the plant setup, hence the stop name and the plant name.
    r = cli(base("print-card") + QStringList{"--station", QString::number(station), "--pdf", k});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    text = pdfText(k);
    EXPECT_TRUE(text.contains(QStringLiteral("karta kontrolna dla stanowiska : Centrum obróbcze C-3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Awaria głowicy")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zakład Pomiarowy")));

    const QString g = testdb::TempDir() + QStringLiteral("/cli-karta-gotowa.pdf");
    // card is the day 9 shift 3 row; 9 March 2025 is a Sunday.
    r = cli(base("print-card") + QStringList{"--card", QString::number(card), "--pdf", g});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    text = pdfText(g);
    // (pdftotext gives runs of blanks as it sees fit)
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Datowanie: Zmiana 3 2025 Marzec 9 (Niedziela)")));
    // That card has 90 in t2 and tawaria, and 90 minutes print as 01:30:00.
    EXPECT_TRUE(text.contains(QStringLiteral("01:30:00 [ 90 min. ]")));
}

TEST_F(ReportCli, BadCallsAreRefused)
{
    struct Case {
        QStringList args;
        int code;
        const char *err;
    };
    const QString st = QString::number(station);
    // Each case gives the arguments, the exit code and a piece of the message: 2 for a call
    // refused as given (no output chosen, both chosen, an unknown report kind, month 13, both
    // ids), 1 when the workstation or card named does not exist.
    const Case cases[] = {
        {base("report monthly") + month(), 2, "Podaj --pdf PLIK albo --json"},
        {base("report monthly") + month() + QStringList{"--json", "--pdf", "x.pdf"}, 2, "Podaj --pdf PLIK albo --json"},
        {base("report weekly") + month() + QStringList{"--json"}, 2, "Podaj rodzaj raportu"},
        {base("report shifts") + QStringList{"--station", st, "--year", "2025", "--month", "13", "--json"}, 2,
         "Nieprawidłowa wartość --month: 13"},
        {base("report monthly") + QStringList{"--station", "9999", "--year", "2025", "--month", "3", "--json"}, 1,
         "9999"},
        {base("print-card") + QStringList{"--station", st, "--card", "1", "--pdf", "x.pdf"}, 2,
         "Podaj --station ID albo --card ID"},
        {base("print-card") + QStringList{"--card", "424242", "--pdf", "x.pdf"}, 1, "Brak karty o numerze 424242"},
        {base("print-card") + QStringList{"--station", st, "--json"}, 2, "Podaj --pdf PLIK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.err))) << r.err.toStdString();
        // stdout must stay empty, so nothing partial is printed before a refusal.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

}  // namespace
