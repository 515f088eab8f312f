// Bad calls of orbanta-cli, run as an administrator types them: every
// command refuses what it does not take (an unknown option, a stray word, an
// option without its value, a number that is none or out of range, a
// contradictory period) with status 2, the reason and the command's usage,
// before it touches a database; data and database errors keep 1 and 3.
#include "services/db/fibdb.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code = -1;
    QString out, err;
};

CliRun cli(const QStringList &args)
{
    CliRun r;
    QProcess p;
    p.start(qEnvironmentVariable("ORBANTA_CLI"), args);
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class CliUsage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
            GTEST_SKIP() << "ORBANTA_CLI not set";
    }
    static QString dir()
    {
        const QString d = testdb::TempDir() + QStringLiteral("/cli-usage");
        QDir().mkpath(d);
        return d;
    }
};

TEST_F(CliUsage, BadCallsAreRefusedBeforeAnythingRunsAndDataErrorsKeepTheirStatus)
{
    const QString db = dir() + "/zaklad.fdb";
    if (!QFile::exists(db)) {
        ASSERT_EQ(cli({"init-db", "--database", db}).code, 0);
    }
    const QString fresh = dir() + "/nowa.fdb";  // never made by these calls
    const QString folder = dir() + "/folder.fdb";
    QDir().mkpath(folder);
    const QString csv = dir() + "/karty.csv";
    const QString oldBackup = dir() + "/stara.gbk";
    for (const QString &f : {csv, oldBackup}) {
        QFile w(f);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("stanowisko;rok;mc;dz;zr;iw\n");
    }
    const auto bytes = [](const QString &f) {
        QFile r(f);
        return r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
    };
    const QStringList period{"--database", db, "--station", "1", "--year", "2025"};

    struct Case {
        QStringList args;
        int code;
        QString err;
    };
    const Case cases[] = {
        // Unknown options and stray words, in every kind of command.
        {QStringList{"oee"} + period + QStringList{"--monht", "12"}, 2, "Nieznana opcja --monht"},
        {QStringList{"oee"} + period + QStringList{"12"}, 2, "Nieoczekiwany argument: 12"},
        {{"init-db", "--database", fresh, "--page-size", "8192"}, 2, "Nieznana opcja --page-size"},
        {{"seed-demo", "--database", fresh, "--demo"}, 2, "Nieznana opcja --demo"},
        {{"card-import", "--database", db, "--file", csv, "dodatkowy"}, 2, "Nieoczekiwany argument: dodatkowy"},
        {{"report", "monthly", "weekly", "--database", db}, 2, "Nieoczekiwany argument: weekly"},
        {{"print-card", "--database", db, "--station", "1", "--pdf", "x.pdf", "--chart"}, 2, "Nieznana opcja --chart"},
        {{"restore", "--database", fresh, "--backup", "k.gbk", "--force"}, 2, "Nieznana opcja --force"},
        {{"sql-update", "--database", db, "--script", "s.sql", "--dry-run"}, 2, "Nieznana opcja --dry-run"},
        {{"engine", "--CPracy", "100"}, 2, "Nieznana opcja --CPracy"},
        // The figures of a period are of all its cards (as the analysis
        // summary); there is no switch for the unapproved ones.
        {QStringList{"oee"} + period + QStringList{"--only-unapproved"}, 2, "Nieznana opcja --only-unapproved"},
        {{"report", "shifts", "--database", db, "--station", "1", "--year", "2025", "--month", "3", "--skip-empty",
          "--json"},
         2, "--skip-empty dotyczy tylko raportu miesięcznego (monthly)"},
        // Values left out, given twice, not numbers or out of range.
        {QStringList{"oee", "--database", db, "--station", "1", "--year"}, 2, "Opcja --year wymaga wartości"},
        {{"oee", "--database", "--station", "1", "--year", "2025"}, 2, "Opcja --database wymaga wartości"},
        {{"backup", "--database", db, "--to"}, 2, "Opcja --to wymaga wartości"},
        {{"report", "monthly", "--database", db, "--station", "1", "--year", "2025", "--month", "3", "--pdf"}, 2,
         "Opcja --pdf wymaga wartości"},
        {QStringList{"oee"} + period + QStringList{"--year", "2026"}, 2, "Opcja --year podana więcej niż raz"},
        {{"oee", "--database", db, "--station", "jeden", "--year", "2025"}, 2, "Nieprawidłowa wartość --station: jeden"},
        {QStringList{"oee"} + period + QStringList{"--month", "13"}, 2, "Nieprawidłowa wartość --month: 13"},
        {QStringList{"oee"} + period + QStringList{"--shift", "4"}, 2, "Nieprawidłowa wartość --shift: 4"},
        {QStringList{"oee"} + period + QStringList{"--day-to", "32"}, 2, "Nieprawidłowa wartość --day-to: 32"},
        {{"seed-demo", "--database", fresh, "--seed", "x"}, 2, "Nieprawidłowa wartość --seed: x"},
        {{"card-import", "--database", db, "--file", csv, "--user", "abc"}, 2, "Nieprawidłowa wartość --user: abc"},
        {{"chart", "--database", db, "--card", "1", "--kind", "oee", "--png", "x.png", "--width", "0"}, 2,
         "Nieprawidłowa wartość --width: 0"},
        {{"oee", "--station", "1", "--year", "2025"}, 2, "Podaj opcję --database"},
        {{"engine", "CPracy=100", "CPracy=200"}, 2, "Pole CPracy podane więcej niż raz"},
        // A backup never writes over a file: a database named by a slip of
        // the hand, or an earlier backup.
        {{"backup", "--database", db, "--to", db}, 2, "Plik kopii musi mieć rozszerzenie .gbk: " + db},
        {{"backup", "--database", db, "--to", oldBackup}, 3, "Plik kopii już istnieje: " + oldBackup},
        // Contradictory periods.
        {QStringList{"oee"} + period + QStringList{"--day-from", "20", "--day-to", "3"}, 2,
         "Dzień do (--day-to 3) jest wcześniejszy niż dzień od (--day-from 20)"},
        {QStringList{"oee"} + period + QStringList{"--month", "3", "--day-to", "5"}, 2,
         "Dzień do (--day-to 5) wymaga dnia od (--day-from)"},
        {{"oee", "--database", db, "--card", "5", "--year", "2025"}, 2, "--card nie łączy się z --year"},
        {{"chart", "--database", db, "--card", "1", "--month", "3", "--kind", "oee", "--png", "x.png"}, 2,
         "--card nie łączy się z --month"},
        // Data and database errors keep their own status.
        {{"oee", "--database", db, "--card", "424242"}, 1, "Brak karty o numerze 424242"},
        {{"init-db", "--database", folder}, 1, "jest folderem, nie plikiem bazy danych"},
        {{"init-db", "--database", db}, 3, "Baza danych już istnieje"},
        {{"sql-update", "--database", db, "--script", dir() + "/brak.sql"}, 1,
         "Nie można odczytać skryptu " + dir() + "/brak.sql: nie ma takiego pliku"},
        {{"card-import", "--database", db, "--file", dir()}, 1,
         "Nie można odczytać pliku " + dir() + ": to jest folder, nie plik"},
        {{"card-import", "--database", db, "--file", csv, "--user", "999"}, 1,
         "Nie ma konta o numerze 999 (--user); nie zapisano żadnej karty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_EQ(r.err.contains("Użycie: orbanta-cli " + c.args.first() + " "), c.code == 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_FALSE(QFile::exists(folder + "/ORBANTA_DB.FDB"));
    EXPECT_EQ(cli({"stations", "--database", db}).code, 0);  // still a database
    EXPECT_EQ(bytes(oldBackup), QByteArray("stanowisko;rok;mc;dz;zr;iw\n"));
}

// Every command the program lists goes through the same check: an option it
// does not know never reaches it.
TEST_F(CliUsage, EveryCommandRefusesAnOptionItDoesNotTake)
{
    const CliRun help = cli({"--help"});
    ASSERT_EQ(help.code, 0);
    QStringList commands;
    const QRegularExpression line(QStringLiteral("^  ([a-z-]+) "), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(help.err); it.hasNext();)
        commands << it.next().captured(1);
    EXPECT_GE(commands.size(), 12) << help.err.toStdString();
    for (const QString &c : commands) {
        SCOPED_TRACE(c.toStdString());
        const CliRun r = cli({c, "--nie-ma-takiej", "1"});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("Nieznana opcja --nie-ma-takiej")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// seed-cards checks its sizes before it makes the database: an absurd
// number of workstations or cards leaves no file behind.
TEST_F(CliUsage, SeedCardsWithAbsurdSizesMakesNoDatabase)
{
    const QString name = dir() + "/pomiary.fdb";
    const struct {
        QStringList size;
        const char *err;
    } cases[] = {
        {{"--cards", "10", "--stations", "2000000000"}, "Nieprawidłowa wartość --stations: 2000000000"},
        {{"--cards", "100000000000", "--stations", "3"}, "100000000000 kart nie mieści się na 3 stanowiskach"},
        {{"--cards", "-5"}, "Nieprawidłowa wartość --cards: -5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.join(' ').toStdString());
        const CliRun r = cli(QStringList{"seed-cards", "--database", name} + c.size);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(name));
    }
}

// Its measuring workstations and cards go only into an empty database: a
// second run, like a run on a plant's database, adds nothing.
TEST_F(CliUsage, SeedCardsFillsOnlyAnEmptyDatabase)
{
    const QString name = dir() + "/pomiary-pusta.fdb";
    QFile::remove(name);
    const QStringList args{"seed-cards", "--database", name, "--cards", "4", "--stations", "2"};
    ASSERT_EQ(cli(args).code, 0);
    const QString stations = cli({"stations", "--database", name}).out;
    const CliRun again = cli(args);
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(again.err.contains("zawiera już stanowiska lub karty; seed-cards wypełnia tylko pustą bazę"))
        << again.err.toStdString();
    EXPECT_EQ(cli({"stations", "--database", name}).out, stations);
}

// A local file another process holds (here this test, as the program would)
// is said in Polish with what to do, not in the engine's English.
TEST_F(CliUsage, ADatabaseTheProgramHoldsIsSaidSo)
{
    const QString name = dir() + "/otwarta.fdb";
    if (!QFile::exists(name)) {
        ASSERT_EQ(cli({"init-db", "--database", name}).code, 0);
    }
    TFibDatabase held;
    held.DBName = name;
    held.DBParams = QStringList{"user_name=SYSDBA", "lc_ctype=WIN1250"};
    held.Open();
    const QString inUse = QStringLiteral("plik bazy ma otwarty inny program na tym komputerze (Orbanta albo inne "
                                         "polecenie orbanta-cli)");
    const struct {
        QStringList args;
        QStringList err;
    } cases[] = {
        {{"stations", "--database", name}, {"Nie można otworzyć bazy danych " + name + ": " + inUse}},
        {{"backup", "--database", name, "--to", dir() + "/otwarta.gbk"},
         {"Kopia bazy danych " + name + " nie powiodła się: " + inUse,
          "Kopię bazy otwartej w programie robi jego pozycja menu \"Kopia zapasowa bazy danych\"."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, 1);
        for (const QString &part : c.err)
            EXPECT_TRUE(r.err.contains(part)) << r.err.toStdString();
    }
}

}  // namespace
