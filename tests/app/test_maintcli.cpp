// The maintenance commands as a plant uses them: a demo plant backed up,
// restored into a new file with every card, structure updates by script.
#include "services/db/fibdb.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
    if (!p.waitForFinished(600000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every card's key, dating and values, in key order, as one text.
QString cards(const QString &name, int *count)
{
    TFibDatabase db;
    db.DBName = name;
    db.DBParams = QStringList{"user_name=SYSDBA", "lc_ctype=WIN1250"};
    db.Open();
    *count = testdb::Scalar(db, "select count(*) from karty").toInt();
    return testdb::Scalar(db, "select list(id || ':' || id_sr || ':' || rok || ':' || mc || ':' || dz || ':' || zr || ':' "
                              "|| tpp || ':' || la || ':' || braki, ',') from (select * from karty order by id)")
        .toString();
}

}  // namespace

TEST(MaintCli, BackupOfTheDemoPlantRestoresEveryCard)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-cli";
    QDir().mkpath(dir);
    const QString plant = dir + "/ORBANTA_DB.FDB";
    ASSERT_EQ(cli({"seed-demo", "--database", plant, "--seed", "3"}).code, 0);

    const QString gbk = dir + "/kopia.gbk";
    const CliRun b = cli({"backup", "--database", plant, "--to", gbk});
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    EXPECT_GT(b.out.count('\n'), 20);  // the server's lines
    EXPECT_TRUE(b.out.contains("Plik kopii: " + gbk));
    EXPECT_TRUE(QFile::exists(gbk));

    const QString restored = dir + "/odtworzona.fdb";
    const CliRun r = cli({"restore", "--backup", gbk, "--database", restored});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    int before = 0, after = 0;
    const QString a = cards(plant, &before);
    const QString c = cards(restored, &after);
    EXPECT_GT(before, 100);
    EXPECT_EQ(after, before);
    EXPECT_EQ(c, a);

    // Never over an existing database; a backup of nothing fails.
    const CliRun again = cli({"restore", "--backup", gbk, "--database", restored});
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(again.err.contains("już istnieje"));
    EXPECT_EQ(cli({"backup", "--database", dir + "/brak.fdb", "--to", dir + "/brak.gbk"}).code, 1);
    EXPECT_EQ(cli({"restore", "--database", dir + "/x.fdb"}).code, 2);
}

TEST(MaintCli, SqlUpdatePrintsTheLogAndFailsWhenACommandFailed)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-upd";
    QDir().mkpath(dir);
    const QString db = dir + "/upd.fdb";
    ASSERT_EQ(cli({"init-db", "--database", db}).code, 0);
    const QString script = dir + "/skrypt.sql";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("// aktualizacja 5\n## nr 001\nalter table stanowiska add nowe_pole integer\n## nr 002\n"
            "update brak_tabeli set x = 1\n## nr 003\nupdate stanowiska set nowe_pole = 1\n");
    f.close();
    const CliRun r = cli({"sql-update", "--database", db, "--script", script});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "-------------\nalter table stanowiska add nowe_pole integer\n>Ok\n-------------\n"
                     "update brak_tabeli set x = 1\n>Nie wykonano\n-------------\nupdate stanowiska set nowe_pole = 1\n>Ok\n");
    EXPECT_TRUE(r.err.contains("Polecenie 2 (nr 2)")) << r.err.toStdString();

    QFile ok(dir + "/dobry.sql");
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly));
    ok.write("##\r\nalter table stanowiska add drugie_pole integer\r\n");
    ok.close();
    const CliRun good = cli({"sql-update", "--database", db, "--script", ok.fileName()});
    EXPECT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.endsWith(">Ok\n"));
}
