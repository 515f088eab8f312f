// The maintenance commands as a plant uses them: a demo plant backed up,
// restored into a new file with every card, structure updates by script.
#include "services/db/backupfile.h"
#include "services/db/fibdb.h"
#include "support/testdb.h"

#include <csignal>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Seeds a demo plant with the fixed seed 3, backs it up to a named file and restores that file
// into a new database. It then compares every card of the two databases and checks the refusals: a
// restore over an existing file, a backup of a missing database and a restore without a backup.
TEST(MaintCli, BackupOfTheDemoPlantRestoresEveryCard)
{
    // Every test in this file drives the program named by ORBANTA_CLI and skips, rather than
    // fails, where that variable is empty.
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-cli";
    QDir().mkpath(dir);
    const QString plant = dir + "/ORBANTA_DB.FDB";
    // A fixed seed makes the demo plant the same on every run; the test stops here because nothing
    // after it has a database to work on.
    ASSERT_EQ(cli({"seed-demo", "--database", plant, "--seed", "3"}).code, 0);

    const QString gbk = dir + "/kopia.gbk";
    const CliRun b = cli({"backup", "--database", plant, "--to", gbk});
    // The program's error stream is put into the failure message, so a failed backup explains
    // itself in the test output.
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    // Counting newlines checks that the server's messages reach standard output one per line, not
    // just a closing summary.
    EXPECT_GT(b.out.count('\n'), 20);  // the server's lines
    // The program names the backup file it wrote on standard output.
    EXPECT_TRUE(b.out.contains("Plik kopii: " + gbk));
    EXPECT_TRUE(QFile::exists(gbk));

    const QString restored = dir + "/odtworzona.fdb";
    // The restore target is a new file name beside the plant; the restore only ever creates a
    // database.
    const CliRun r = cli({"restore", "--backup", gbk, "--database", restored});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    int before = 0, after = 0;
    // cards() opens each file on its own connection and writes the card count through the pointer.
    const QString a = cards(plant, &before);
    const QString c = cards(restored, &after);
    // More than 100 cards makes sure the comparison below is over real data: two empty lists would
    // also be equal.
    EXPECT_GT(before, 100);
    EXPECT_EQ(after, before);
    // Equal texts mean every card kept its key, dating and values, in the same key order.
    EXPECT_EQ(c, a);

    // Never over an existing database; a backup of nothing fails.
    const CliRun again = cli({"restore", "--backup", gbk, "--database", restored});
    // The exit codes these tests expect: 0 when the command did its work, 1 when the operation
    // failed, 2 when the command line is refused, and 3 when the restore target already exists.
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(again.err.contains("już istnieje"));
    // A backup of a database file that does not exist is a failed operation (1), not a refused
    // command line.
    EXPECT_EQ(cli({"backup", "--database", dir + "/brak.fdb", "--to", dir + "/brak.gbk"}).code, 1);
    // A restore without --backup is refused as a command line (2).
    EXPECT_EQ(cli({"restore", "--database", dir + "/x.fdb"}).code, 2);
}

// Builds a folder of four earlier nightly backups, three of them marked as checked, then runs a
// folder backup that keeps two. It checks which files stay, then that a backup cut to nine tenths
// is not restored and leaves no database.
TEST(MaintCli, NightlyBackupKeepsTheNewestCheckedOnesAndACutOneIsNotRestored)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-nightly";
    const QString folder = dir + "/kopie";
    QDir().mkpath(folder);
    const QString plant = dir + "/ORBANTA_DB.FDB";
    // Seed 5 gives this test its own demo plant.
    ASSERT_EQ(cli({"seed-demo", "--database", plant, "--seed", "5"}).code, 0);
    // Three checked backups of earlier nights and one nobody checked.
    for (const QString day : {"01", "02", "03", "04"}) {
        // The names follow the pattern of the program's own dated backups, so the folder backup
        // counts them as earlier nights; in QDir::Name order they sort by their dating.
        const QString f = folder + "/ORBANTA_DB_2026_01_" + day + "_02_00.gbk";
        QFile g(f);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // The content is one byte, not a real backup: only the file, its name and its side files
        // take part in the retention.
        g.write("x");
        g.close();
        TBackupManifest m;
        m.file = QFileInfo(f).fileName();
        // The backup of day 04 is the one nobody checked.
        m.verified = day != "04";
        QString error;
        // WriteBackupSideFiles writes the side files next to f (the test later looks for the
        // .sha256 and .json ones); an assertion stops the test if they cannot be written.
        ASSERT_TRUE(WriteBackupSideFiles(f, m, &error));
    }
    // With --keep 2 the checked backups are 01, 02, 03 and the new one; the two newest, the new
    // one and 03, stay, while 01 and 02 are removed; 04 is unchecked and is neither counted nor
    // removed, so three .gbk files remain.
    const CliRun b = cli({"backup", "--database", plant, "--dir", folder, "--keep", "2"});
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    // The new backup is checked by restoring it into a trial database, and the output says so.
    EXPECT_TRUE(b.out.contains("Kopia sprawdzona: odtworzona do bazy próbnej")) << b.out.toStdString();
    // Each removal is named on standard output with the full path.
    EXPECT_TRUE(b.out.contains("Usunięto starą kopię: " + folder + "/ORBANTA_DB_2026_01_01_02_00.gbk"));
    QStringList left = QDir(folder).entryList({"*.gbk"}, QDir::Files, QDir::Name);
    // The file list is joined into the failure message, so an unexpected set of survivors is
    // shown.
    ASSERT_EQ(left.size(), 3) << left.join(' ').toStdString();
    EXPECT_EQ(left[0], "ORBANTA_DB_2026_01_03_02_00.gbk");  // the newest earlier checked one
    EXPECT_EQ(left[1], "ORBANTA_DB_2026_01_04_02_00.gbk");  // never counted, never removed
    // The new backup's name starts with the same prefix and a dating; the test expects it last in
    // name order.
    EXPECT_TRUE(left[2].startsWith("ORBANTA_DB_20"));
    // The new backup gets both side files, like the hand-made earlier ones.
    EXPECT_TRUE(QFile::exists(folder + "/" + left[2] + ".sha256"));
    EXPECT_TRUE(QFile::exists(folder + "/" + left[2] + ".json"));
    // Removing an old backup removes its side files as well.
    EXPECT_FALSE(QFile::exists(folder + "/ORBANTA_DB_2026_01_02_02_00.gbk.json"));
    // --to with --keep is refused (2): keeping only applies to a folder of dated backups.
    EXPECT_EQ(cli({"backup", "--database", plant, "--to", dir + "/a.gbk", "--keep", "2"}).code, 2);

    // The newest backup, cut short as a full disk or a killed copy leaves it.
    QFile whole(folder + "/" + left[2]);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = dir + "/ucieta.gbk";
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // Integer arithmetic keeps the first nine tenths; for example a backup of 800000 bytes is cut
    // to 720000 bytes.
    c.write(bytes.left(bytes.size() * 9 / 10));
    c.close();
    const CliRun r = cli({"restore", "--backup", cut, "--database", dir + "/z_ucietej.fdb"});
    // A cut backup fails the restore (1) with the server's own reason, not as a command line
    // error.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Odtworzenie bazy danych nie powiodło się: serwer nie zakończył odtwarzania"))
        << r.err.toStdString();
    // No success line may appear, even after part of the data was restored.
    EXPECT_FALSE(r.out.contains("Odtworzono"));
    // The failed restore leaves no partial database under the target name.
    EXPECT_FALSE(QFile::exists(dir + "/z_ucietej.fdb"));
}

// Starts a long backup of a large database and sends SIGTERM once the server reports writing table
// data. It expects the program to end normally and to leave nothing under the backup's names.
TEST(MaintCli, SigtermDuringABackupLeavesNoFileUnderABackupsName)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-sigterm";
    QDir().mkpath(dir);
    const QString plant = dir + "/duza.fdb";
    // 20000 cards make the backup run long enough for the signal to arrive while the data is being
    // written.
    ASSERT_EQ(cli({"seed-cards", "--database", plant, "--cards", "20000"}).code, 0);
    const QString gbk = dir + "/przerwana.gbk";
    // A QProcess of its own instead of cli(), because the output must be read while the program
    // runs.
    QProcess p;
    QByteArray out;
    bool sent = false;
    // Output is collected into one buffer because the marker text can arrive split across two
    // reads; sent makes sure the signal is sent only once.
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        out += p.readAllStandardOutput();
        if (!sent && out.contains("writing data for table")) {
            sent = true;
            ::kill(pid_t(p.processId()), SIGTERM);
        }
    });
    // waitForFinished emits readyReadStandardOutput while it waits, so the handler runs without an
    // event loop.
    p.start(qEnvironmentVariable("ORBANTA_CLI"), {"backup", "--database", plant, "--to", gbk});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Without the marker the signal was never sent and the checks below would prove nothing.
    ASSERT_TRUE(sent);
    // A process ended by SIGTERM's default action would be reported as a crash; a normal exit
    // means the program caught the signal and ended itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);  // it ended itself, after removing the file
    // Whichever way the run ended, no in-progress .part file may remain.
    EXPECT_FALSE(QFile::exists(gbk + ".part"));
    // The backup can finish before the signal is handled; then exit code 0 and a whole backup with
    // its checksum file are expected.
    if (p.exitCode() == 0) {
        // The backup was done before the signal came: then it is whole.
        EXPECT_TRUE(QFile::exists(gbk + ".sha256"));
    } else {
        EXPECT_EQ(p.exitCode(), 1);
        // Standard error is never read by the handler, so all of it is still there after the
        // process ends.
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("przerwano na żądanie; plik kopii usunięto"));
        // Neither the backup nor any side file starting with its name remains.
        EXPECT_TRUE(QDir(dir).entryList({"przerwana*"}, QDir::Files).isEmpty());
    }
}

// Backs up the demo plant onto a tmpfs of 300 KB, too small for its backup. It expects the failure
// to be named as a full disk and nothing to be left on that file system.
TEST(MaintCli, ABackupOntoAFullDiskSaysSoAndLeavesNoFile)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-full";
    const QString small = dir + "/maly-dysk";
    QDir().mkpath(small);
    // A disk of 300 KB: the demo plant's backup needs about 800 KB.
    if (::geteuid() != 0 || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=300k", "tmpfs", small}) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    // The destructor unmounts the tmpfs on every way out of the test, assertions included; it is
    // declared only after the mount succeeded.
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute("umount", {path}); }
    } unmount{small};
    const QString plant = dir + "/ORBANTA_DB.FDB";
    // Seed 2 gives a plant whose backup does not fit into the 300 KB.
    ASSERT_EQ(cli({"seed-demo", "--database", plant, "--seed", "2"}).code, 0);
    const CliRun b = cli({"backup", "--database", plant, "--to", small + "/kopia.gbk"});
    EXPECT_EQ(b.code, 1);
    // The message starts with a fixed text and carries the server's detail after the opening
    // parenthesis.
    EXPECT_TRUE(b.err.startsWith("Kopia bazy danych nie powiodła się: Brak miejsca na dysku. (")) << b.err.toStdString();
    // Neither a partial backup nor a side file is left on the small disk.
    EXPECT_TRUE(QDir(small).entryList(QDir::Files).isEmpty());
}

// Runs update scripts against an empty database: one script with a failing command, one that drops
// a table, one that is too long and one with CRLF line ends. It checks the log on standard output,
// the exit codes and the checked backup made before an update.
TEST(MaintCli, SqlUpdatePrintsTheLogAndFailsWhenACommandFailed)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString dir = testdb::TempDir() + "/maint-upd";
    QDir().mkpath(dir);
    const QString db = dir + "/upd.fdb";
    // init-db creates the database with the program's structure and no data.
    ASSERT_EQ(cli({"init-db", "--database", db}).code, 0);
    const QString script = dir + "/skrypt.sql";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each "##" line starts a command and the text after it is the command's number; the "//" line
    // before the first marker is not a command. Command 2 names a table that does not exist, and
    // command 3 still runs after it.
    f.write("// aktualizacja 5\n## nr 001\nalter table stanowiska add nowe_pole integer\n## nr 002\n"
            "update brak_tabeli set x = 1\n## nr 003\nupdate stanowiska set nowe_pole = 1\n");
    f.close();
    const CliRun r = cli({"sql-update", "--database", db, "--script", script});
    EXPECT_EQ(r.code, 1);
    // For each command the log prints a separator line, the command text and then ">Ok" or ">Nie
    // wykonano".
    EXPECT_EQ(r.out, "-------------\nalter table stanowiska add nowe_pole integer\n>Ok\n-------------\n"
                     "update brak_tabeli set x = 1\n>Nie wykonano\n-------------\nupdate stanowiska set nowe_pole = 1\n>Ok\n");
    // The error names the command's position and its number from the script, 002 read as 2.
    EXPECT_TRUE(r.err.contains("Polecenie 2 (nr 2) nie wykonane: nieznana tabela (")) << r.err.toStdString();
    // A checked backup came first, named on the error stream.
    EXPECT_TRUE(r.err.startsWith("Kopia przed aktualizacją (sprawdzona): " + dir + "/upd_przed_aktualizacja_20"))
        << r.err.toStdString();
    // Exactly one backup, named after the database file "upd" with a suffix and its dating.
    const QStringList backups = QDir(dir).entryList({"upd_przed_aktualizacja_*.gbk"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // The backup made before the update has its checksum side file.
    EXPECT_TRUE(QFile::exists(dir + "/" + backups[0] + ".sha256"));

    // Dropping a table needs to be meant; nothing runs without it.
    QFile drop(dir + "/usun.sql");
    ASSERT_TRUE(drop.open(QIODevice::WriteOnly));
    // The first command alone would be allowed; the drop in command 2 refuses the whole script.
    drop.write("## 1\nalter table stanowiska add trzecie_pole integer\n## 2\ndrop table spl\n");
    drop.close();
    const CliRun refused = cli({"sql-update", "--database", db, "--script", drop.fileName()});
    // A refused drop is a refused command line (2), named by command number and table.
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("polecenie 2: usuwa tabelę SPL")) << refused.err.toStdString();
    // Empty output shows that not even the first command ran.
    EXPECT_TRUE(refused.out.isEmpty());
    // More than 200 commands: refused whole.
    QFile longer(dir + "/dlugi.sql");
    ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
    // One command here and 200 in the loop make 201, one over the limit of 200.
    longer.write("##\nalter table stanowiska add czwarte_pole integer\n");
    for (int i = 0; i < 200; ++i)
        longer.write("##\nselect 1 from rdb$database\n");
    longer.close();
    const CliRun tooLong = cli({"sql-update", "--database", db, "--script", longer.fileName()});
    // A script that is too long fails with 1, unlike the refused drop's 2.
    EXPECT_EQ(tooLong.code, 1);
    EXPECT_TRUE(tooLong.err.startsWith("Skrypt ma 201 poleceń")) << tooLong.err.toStdString();
    EXPECT_TRUE(tooLong.out.isEmpty());

    QFile ok(dir + "/dobry.sql");
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly));
    // CRLF line ends are read like LF ones.
    ok.write("##\r\nalter table stanowiska add drugie_pole integer\r\n");
    ok.close();
    const CliRun good = cli({"sql-update", "--database", db, "--script", ok.fileName()});
    EXPECT_EQ(good.code, 0) << good.err.toStdString();
    // The last line of the log is the result of the only command.
    EXPECT_TRUE(good.out.endsWith(">Ok\n"));
    // Only the first and the last script made a backup: the two refused scripts added none, so the
    // count goes from one to two.
    EXPECT_EQ(QDir(dir).entryList({"upd_przed_aktualizacja_*.gbk"}, QDir::Files).size(), 2);  // the same second too
}
