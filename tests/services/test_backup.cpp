// Backup and restore through the server's backup service: the file names,
// a round trip through the embedded engine and through a real server, and
// the backup window.
#include "formstest.h"
#include "services/db/dbbackup.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "services/db/fibservice.h"
#include "services/db/structure.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/dbbackupform.h"
#include "support/fbserver.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// A fixed clock, so every backup name built from it is known in advance. Its seconds are not zero:
// the first backup of a minute leaves them out of the name, and a second run in that same minute
// adds them as an extra _41 part.
const QDateTime kNow(QDate(2026, 3, 5), QTime(7, 9, 41));

// Opens a database as SYSDBA. Callers that reach a server pass that server's password; embedded
// callers leave the default. The caller owns the returned object.
std::unique_ptr<TFibDatabase> openDb(const QString &name, const QString &password = QString())
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("backup"));
    db->DBName = name;
    // WIN1250 is the Central European code page, so the Polish letters written by fillCards and
    // read back by cardRows pass through the connection with the rest of the row.
    db->DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                               QStringLiteral("lc_ctype=WIN1250")};
    db->Open();
    return db;
}

// A workstation with three cards, one with a Polish note.
void fillCards(TFibDatabase &db)
{
    // The two values bind to :n and :k in order. The non-ASCII workstation name shows whether text
    // survives a backup and a restore.
    testdb::Exec(db, QStringLiteral("insert into stanowiska (id, nazwa, kopis) values (1, :n, :k)"),
                 {QStringLiteral("Prasa żółta"), QStringLiteral("hala 2")});
    // Each card's values come from its day, so all three rows differ. For example dz = 2 gives tpp
    // 478, la 1002 and cc 0.5. The card ids are not inserted; the database assigns them.
    for (int dz = 1; dz <= 3; ++dz)
        testdb::Exec(db,
                     QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, tpp, la, cc) values (1, 2026, 3, :dz, 1, :tpp, :la, :cc)"),
                     {dz, 480 - dz, 1000 + dz, 0.25 * dz});
}

// Every card as one text per row, in key order.
QStringList cardRows(TFibDatabase &db)
{
    // Each row becomes its ten columns joined by '|', so two databases can be compared as plain
    // string lists.
    QStringList rows;
    // Only reads are done, so the transaction is rolled back at the end and not committed.
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibQuery q(&db, &tr);
    // The join brings in the workstation name, and ordering by the assigned card id keeps the list
    // order stable. A restore must therefore keep the ids as well as the values.
    q.SQL = QStringList{QStringLiteral(
        "select k.id, k.id_sr, k.rok, k.mc, k.dz, k.zr, k.tpp, k.la, k.cc, s.nazwa from karty k join stanowiska s on "
        "s.id = k.id_sr order by k.id")};
    q.ExecQuery();
    while (!q.Eof()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row << q.Fields(i).toString();
        rows << row.join(QLatin1Char('|'));
        q.Next();
    }
    q.Close();
    tr.Rollback();
    return rows;
}

}  // namespace

// Checks how a database name splits into server and local path, and how the backup name is
// derived. A single-letter drive prefix is part of the path, not a server. In a name like
// "serwer1:C:\...", the server ends at the first colon. Only the last suffix is replaced:
// "zakład.v2.fdb" becomes "zakład.v2_" plus the timestamp plus ".gbk".
TEST(BackupTarget, TheTwoNameFormsAndThisSystemsPaths)
{
    // Each case gives the name the user typed and the expected server, database path and backup
    // path. An empty server means no server prefix.
    struct Case {
        QString name, server, database, backup;
    } cases[] = {
        // A drive path: this computer, the same folder.
        {"C:\\bazy\\ORBANTA_DB.FDB", "", "C:\\bazy\\ORBANTA_DB.FDB", "C:\\bazy\\ORBANTA_DB_2026_03_05_07_09.gbk"},
        // A server and a drive path on it.
        {"serwer1:C:\\bazy\\ORBANTA_DB.FDB", "serwer1", "C:\\bazy\\ORBANTA_DB.FDB",
         "C:\\bazy\\ORBANTA_DB_2026_03_05_07_09.gbk"},
        {"/var/lib/orbanta/ORBANTA_DB.FDB", "", "/var/lib/orbanta/ORBANTA_DB.FDB",
         "/var/lib/orbanta/ORBANTA_DB_2026_03_05_07_09.gbk"},
        {"localhost:/data/fotobase.fdb", "localhost", "/data/fotobase.fdb", "/data/fotobase_2026_03_05_07_09.gbk"},
        {"srv/3051:/data/zakład.v2.fdb", "srv/3051", "/data/zakład.v2.fdb", "/data/zakład.v2_2026_03_05_07_09.gbk"},
    };
    for (const Case &c : cases) {
        // All cases use kNow, so the timestamp part of every expected backup name is the same.
        const TBackupTarget t = BackupTargetFor(c.name, kNow);
        EXPECT_EQ(t.server, c.server) << c.name.toStdString();
        EXPECT_EQ(t.database, c.database) << c.name.toStdString();
        EXPECT_EQ(t.backupFile, c.backup) << c.name.toStdString();
    }
    // With no server in the name, ServerText shows "localhost" for display.
    EXPECT_EQ(BackupTargetFor("C:\\bazy\\X.FDB", kNow).ServerText(), "localhost");
    // ManagerName gives the bare service manager when there is no server and "server:service_mgr"
    // when there is one.
    EXPECT_EQ(TFibService::ManagerName(QString()), "service_mgr");
    EXPECT_EQ(TFibService::ManagerName("serwer1"), "serwer1:service_mgr");
    // FromParams splits each parameter only at its first '=', so a password that contains '='
    // ("a=b") comes through whole.
    const TFibServiceLogin l = TFibServiceLogin::FromParams("user_name=sysdba", "password=a=b");
    EXPECT_EQ(l.user, "sysdba");
    EXPECT_EQ(l.password, "a=b");
}

// An embedded round trip. The backup is made while the database is held open, restored under a new
// name, and compared row by row. Then a second restore onto that name must be refused and must
// leave the file byte for byte unchanged.
TEST(Backup, EmbeddedRoundTripGivesTheSameCardsAndNeverOverwrites)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/backup-emb");
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    // Creation reports success through .ok. The schema script gives the karty and stanowiska
    // tables that fillCards writes to.
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", QString(), OrbantaSchemaScript()).ok);
    auto db = openDb(name);  // held open, as the program holds it while backing up
    fillCards(*db);
    const QStringList before = cardRows(*db);
    ASSERT_EQ(before.size(), 3);

    // steps collects the short progress texts meant for the user, and lines collects the service's
    // own verbose output. The two are checked separately.
    QStringList steps, lines;
    TDbBackupReport report;
    report.step = [&](const QString &s) { steps << s; };
    report.output = [&](const QString &s) { lines << s; };
    const TFibServiceLogin login;
    // The call returns one path for each backup it made. The empty server part of the name makes
    // it run without a server, and the login holds default values.
    const QStringList made = RunDatabaseBackups({name}, login, kNow, report);
    // The backup is placed in the database's own folder, named by the database name and kNow.
    ASSERT_EQ(made, QStringList{dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk")});
    EXPECT_TRUE(QFile::exists(made[0]));
    // Four steps in this order: start, trial restore, check of the restored database, then the
    // final note with the backup's full path.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Start generowania kopii bazy ORBANTA_DB.FDB"),
                                  QStringLiteral("Sprawdzanie kopii: odtwarzanie do bazy próbnej"),
                                  QStringLiteral("Sprawdzanie odtworzonej bazy"),
                                  QStringLiteral("Plik kopii :") + made[0] +
                                      QStringLiteral(" wygeneraowano w katalogu bazy")}));
    EXPECT_GT(lines.size(), 10);  // the server's verbose lines
    // The verbose output names the tables it writes, so the cards table must appear in it.
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("KARTY"), Qt::CaseInsensitive));

    // A restored name with a Polish letter checks that non-ASCII paths reach the service.
    const QString restored = dir + QStringLiteral("/przywrócona.fdb");
    QStringList restoreLines;
    // An empty server makes the restore run without a server, matching how the backup was made.
    TFibService::Restore(QString(), login, made[0], restored, [&](const QString &s) { restoreLines << s; });
    EXPECT_FALSE(restoreLines.isEmpty());
    {
        // back is scoped so the restored database is closed before its file is read below.
        auto back = openDb(restored);
        EXPECT_EQ(cardRows(*back), before);
    }
    // An existing database is never overwritten.
    const QByteArray bytes = [&] {
        QFile f(restored);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        TFibService::Restore(QString(), login, made[0], restored, nullptr);
        ADD_FAILURE() << "restore over an existing database";
    } catch (const EFibError &e) {
        // The refusal must both start with the Polish "already exists" text and report
        // DatabaseExists, so callers can tell this case apart from other failures.
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Baza danych już istnieje"))) << e.Message.toStdString();
        EXPECT_TRUE(e.DatabaseExists());
    }
    QFile f(restored);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // A database that is not there: the server's failure is raised.
    EXPECT_THROW(TFibService::Backup(QString(), login, dir + QStringLiteral("/brak.fdb"), dir + QStringLiteral("/brak.gbk"),
                                     nullptr),
                 EFibError);
}

// Runs only against a real server named in ORBANTA_FB_SERVER, whose password comes from
// ISC_PASSWORD. The paths given to the service are the server's own paths.
TEST(Backup, ServerRoundTripGivesTheSameCards)
{
    const QString host = qEnvironmentVariable("ORBANTA_FB_SERVER");
    if (host.isEmpty())
        GTEST_SKIP() << "ORBANTA_FB_SERVER not set";
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    // The folder and everything in it are removed when dbDir goes out of scope.
    QTemporaryDir dbDir(QDir::tempPath() + QStringLiteral("/orbanta-bkp-XXXXXX"));
    // The folder is prepared with testdb::OpenToServer before the server is asked to create files
    // in it.
    testdb::OpenToServer(dbDir.path());
    // "host:path" is the server form that BackupTargetFor splits.
    const QString name = host + QLatin1Char(':') + dbDir.path() + QStringLiteral("/ORBANTA_DB.FDB");
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", password, OrbantaSchemaScript()).ok);
    QStringList before;
    {
        auto db = openDb(name, password);
        fillCards(*db);
        before = cardRows(*db);
    }
    TFibServiceLogin login;
    login.password = password;
    QStringList lines;
    TDbBackupReport report;
    report.output = [&](const QString &s) { lines << s; };
    const QStringList made = RunDatabaseBackups({name}, login, kNow, report);
    ASSERT_EQ(made.size(), 1);
    // The backup name is a path on the server, in the database's folder. The host prefix is not
    // part of it.
    EXPECT_EQ(made[0], dbDir.path() + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk"));
    EXPECT_GT(lines.size(), 10);

    const QString restored = dbDir.path() + QStringLiteral("/restored.fdb");
    TFibService::Restore(host, login, made[0], restored, nullptr);
    {
        // The restored database is opened through the server with the same host prefix.
        auto back = openDb(host + QLatin1Char(':') + restored, password);
        EXPECT_EQ(cardRows(*back), before);
    }
    // The server is asked to create, never to replace, and its refusal is
    // said as a local one is.
    try {
        TFibService::Restore(host, login, made[0], restored, nullptr);
        ADD_FAILURE() << "restore over an existing server database";
    } catch (const EFibError &e) {
        EXPECT_TRUE(e.DatabaseExists());
        // Unlike the embedded case, the whole message is compared: the Polish text followed by the
        // server-side path.
        EXPECT_EQ(e.Message, QStringLiteral("Baza danych już istnieje: ") + restored);
    }
    // Every failure is said in Polish first, the server's text after it; a
    // wrong password is the server's refusal, not a silent success.
    TFibServiceLogin wrong;
    // Adding one character makes the password wrong, whatever its value.
    wrong.password = password + QStringLiteral("x");
    const QString db = dbDir.path() + QStringLiteral("/ORBANTA_DB.FDB");
    // A small text file that exists but is not a backup. It separates "not a backup" from "no
    // backup file".
    const QString junk = dbDir.path() + QStringLiteral("/junk.gbk");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("to nie jest kopia\n");
    }
    // Each entry has a label, an action expected to throw EFibError, and the start its message
    // must have: the Polish operation failure, then the reason.
    const struct {
        const char *what;
        std::function<void()> run;
        QString starts;
    } failures[] = {
        {"wrong password", [&] { TFibService::Backup(host, wrong, db, dbDir.path() + QStringLiteral("/x.gbk"), nullptr); },
         QStringLiteral("Kopia bazy danych nie powiodła się: Serwer bazy danych nie przyjął użytkownika i hasła. (")},
        {"no such folder", [&] { TFibService::Backup(host, login, db, QStringLiteral("/brak/folderu/x.gbk"), nullptr); },
         QStringLiteral("Kopia bazy danych nie powiodła się: Serwer nie może zapisać pliku kopii")},
        {"no backup file", [&] { TFibService::Restore(host, login, dbDir.path() + QStringLiteral("/brak.gbk"),
                                                      dbDir.path() + QStringLiteral("/n1.fdb"), nullptr); },
         QStringLiteral("Odtworzenie bazy danych nie powiodło się: Serwer nie może otworzyć pliku kopii")},
        {"not a backup", [&] { TFibService::Restore(host, login, junk, dbDir.path() + QStringLiteral("/n2.fdb"), nullptr); },
         QStringLiteral("Odtworzenie bazy danych nie powiodło się: To nie jest plik kopii bazy danych")},
    };
    // SCOPED_TRACE tags any failure with the case label. A call that returns normally is recorded
    // as a failure. Each error here must not report DatabaseExists.
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        try {
            f.run();
            ADD_FAILURE() << "no error";
        } catch (const EFibError &e) {
            EXPECT_TRUE(e.Message.startsWith(f.starts)) << e.Message.toStdString();
            EXPECT_FALSE(e.DatabaseExists());
        }
    }
}

// Drives the backup window as a user would. After the click, the backup runs while the window
// keeps handling events. Closing is refused until backupFinished is emitted, and on success no
// dialog is shown.
TEST(BackupWindow, LinesScrollByWhileTheWindowStaysResponsive)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/backup-win");
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", QString(), OrbantaSchemaScript()).ok);
    // The scripted dialog records each request in calls instead of showing it, so an empty list
    // means the user would have seen no message.
    TScriptedDialog dialog;
    TZeph_DBTools_Backup w({name}, TFibServiceLogin(), &dialog);
    // Now is replaced so the window's backup name is the same one BackupTargetFor gives for kNow.
    w.Now = [] { return kNow; };
    EXPECT_EQ(w.windowTitle(), "Kopia baz danych");
    w.show();
    // The spy is attached before the click so it cannot miss the signal.
    QSignalSpy finished(&w, &TZeph_DBTools_Backup::backupFinished);
    // Click finds the button by object name and records a failure if it is missing.
    formstest::Click(&w, "BtnWykonaj");
    // Running is true right after the click, so the click returned while the backup was still in
    // progress.
    EXPECT_TRUE(w.Running());
    EXPECT_FALSE(w.BtnZamknij->isEnabled());
    w.close();  // refused while the backup runs
    EXPECT_TRUE(w.isVisible());
    // wait runs the event loop for up to two minutes until the first emission. Its single argument
    // is the success flag.
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.BtnZamknij->isEnabled());
    // Memo2 holds the user-facing steps and Memo1 the service's verbose lines. The step log must
    // begin with the start text.
    EXPECT_TRUE(w.Memo2->toPlainText().startsWith(QStringLiteral("Start generowania kopii bazy ORBANTA_DB.FDB")));
    EXPECT_GT(w.Memo1->blockCount(), 10);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk")));
    EXPECT_TRUE(dialog.calls.isEmpty()) << dialog.calls.join('\n').toStdString();
    Shoot(&w, QStringLiteral("backup_window"));

    // A failure reaches the user as a stop message.
    TZeph_DBTools_Backup bad({dir + QStringLiteral("/brak.fdb")}, TFibServiceLogin(), &dialog);
    // A missing database must end with backupFinished(false) and exactly one dialog call, whose
    // text starts with "OK_Stop".
    QSignalSpy badDone(&bad, &TZeph_DBTools_Backup::backupFinished);
    formstest::Click(&bad, "BtnWykonaj");
    ASSERT_TRUE(badDone.wait(60000));
    EXPECT_FALSE(badDone.at(0).at(0).toBool());
    ASSERT_EQ(dialog.calls.size(), 1);
    EXPECT_TRUE(dialog.calls[0].startsWith(QStringLiteral("OK_Stop"))) << dialog.calls[0].toStdString();
}

namespace {

// Twelve workstations and `cards` cards a day apart, enough for a cut file
// to lose rows of the cards table.
void fillPlant(TFibDatabase &db, int cards)
{
    // Twelve workstations, ids 1 to 12, are inserted by one server-side block rather than twelve
    // round trips.
    testdb::Exec(db, QStringLiteral(
                         "execute block as declare i integer = 1; begin while (i <= 12) do begin "
                         "insert into stanowiska (id, nazwa, kopis) values (:i, 'Stanowisko ' || :i, 'hala'); "
                         "i = i + 1; end end"));
    // Card i goes to workstation 1 + i mod 12 and to day offset i / 12 (integer division), so
    // twelve cards share each day. For example, i = 25 gives day offset 2, workstation 2, tpp 425
    // and la 1025. With 3000 cards this spans 250 days.
    testdb::Exec(db, QStringLiteral(
                         "execute block as declare i integer = 0; declare d date; begin "
                         "while (i < %1) do begin d = dateadd(i / 12 day to date '2020-01-01'); "
                         "insert into karty (id_sr, rok, mc, dz, zr, tpp, la, cc) values (1 + mod(:i, 12), "
                         "extract(year from :d), extract(month from :d), extract(day from :d), 1, 400 + mod(:i, 80), "
                         "1000 + :i, 0.5); i = i + 1; end end")
                         .arg(cards));
}

// Uses EXPECT rather than ASSERT because it returns a value. It returns the local path of the
// filled database.
QString makePlant(const QString &dir, int cards)
{
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    EXPECT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", QString(), OrbantaSchemaScript()).ok);
    auto db = openDb(name);
    fillPlant(*db, cards);
    return name;
}

// Returns only the permission bits, or -1 when stat fails, so a missing file can never match 0600.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Returns the EFibError message, or "(no error)" when fn returns normally, so a missing failure
// shows up in the string checks. Other exception types are not caught.
QString messageOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const EFibError &e) {
        return e.Message;
    }
    return QStringLiteral("(no error)");
}

}  // namespace

// Feeds output lines, with and without the "gbak:" prefix, into the parser. A "records written"
// line sets the count of the table named last, so KARTY ends at 12345, not 10000. "writing trigger
// messages" adds no trigger name, and the final line gives the byte count.
TEST(BackupLog, ReadsTheServicesLinesWithOrWithoutItsPrefix)
{
    TBackupLog b;
    for (const char *l : {"gbak:readied database /x.fdb for backup", "gbak:    writing index RDB$PRIMARY1 ",
                          "gbak:    writing data for table KARTY ", "gbak:10000 records written ",
                          "gbak:12345 records written ", "    writing data for table KEV", "0 records written",
                          "gbak:writing triggers ", "gbak:    writing trigger KARTY_BI ", "gbak:writing trigger messages ",
                          "gbak:closing file, committing, and finishing. 1536 bytes written "})
        b.Feed(QString::fromLatin1(l));
    EXPECT_EQ(b.rows, (QMap<QString, qint64>{{"KARTY", 12345}, {"KEV", 0}}));
    EXPECT_EQ(b.indexes, QStringList{"RDB$PRIMARY1"});
    EXPECT_EQ(b.triggers, QStringList{"KARTY_BI"});
    EXPECT_TRUE(b.backupFinished);
    EXPECT_EQ(b.bytesWritten, 1536);
    EXPECT_TRUE(b.errors.isEmpty());

    // The restore parser counts rows and triggers the same way and keeps the ERROR line in errors.
    // The two closing lines set restoreFinished and online.
    TBackupLog r;
    for (const char *l : {"gbak:restoring data for table KARTY ", "gbak:   10000 records restored ",
                          "gbak:    restoring trigger KARTY_BI ", "gbak: ERROR:Unexpected end of file on backup file",
                          "gbak:finishing, closing, and going home ",
                          "gbak:adjusting the ONLINE and FORCED WRITES flags "})
        r.Feed(QString::fromLatin1(l));
    EXPECT_EQ(r.rows.value("KARTY"), 10000);
    EXPECT_EQ(r.triggers, QStringList{"KARTY_BI"});
    EXPECT_TRUE(r.restoreFinished);
    EXPECT_TRUE(r.online);
    EXPECT_EQ(r.errors.size(), 1);
}

// A verified backup of a held-open database. The test checks the manifest's counts and structure
// version, the owner-only modes of the backup and its .json and .sha256 side files, and a checked
// restore that matches the manifest. Then it checks that neither the backup name nor the restored
// database can be written over.
TEST(BackupChecked, NamedOnlyWhenCompleteOwnerOnlyAndRestoredWhole)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/checked-ok");
    const QString name = makePlant(dir, 3000);
    auto held = openDb(name);  // the program holds its database while backing up
    const QString gbk = dir + QStringLiteral("/kopia.gbk");
    QStringList steps;
    TBackupRun run;
    // verify asks MakeBackup for a trial restore. A successful one is what marks the manifest as
    // verified.
    run.verify = true;
    run.step = [&](const QString &s) { steps << s; };
    const TBackupMade made = MakeBackup(name, gbk, run);
    EXPECT_TRUE(made.local);
    EXPECT_TRUE(made.manifest.verified);
    EXPECT_EQ(made.manifest.rows.value("KARTY"), 3000);
    // fillPlant writes exactly twelve workstations, so the manifest must count twelve rows in
    // stanowiska.
    EXPECT_EQ(made.manifest.rows.value("STANOWISKA"), 12);
    EXPECT_EQ(made.manifest.structureVersion, OrbantaStructureVersion());
    EXPECT_FALSE(made.manifest.triggers.isEmpty());
    EXPECT_TRUE(steps.join('\n').contains(QStringLiteral("Sprawdzanie kopii")));
    // Nothing but the backup and its two side files, each owner-only.
    EXPECT_EQ(QDir(dir).entryList({"kopia*"}, QDir::Files, QDir::Name),
              (QStringList{"kopia.gbk", "kopia.gbk.json", "kopia.gbk.sha256"}));
    for (const QString &f : {gbk, BackupChecksumFile(gbk), BackupManifestFile(gbk)})
        EXPECT_EQ(modeOf(f), 0600) << f.toStdString();
    QString error;
    const QString sum = Sha256OfFile(gbk, &error);
    EXPECT_EQ(made.manifest.sha256, sum);
    QFile sumFile(BackupChecksumFile(gbk));
    ASSERT_TRUE(sumFile.open(QIODevice::ReadOnly));
    // The checksum file holds the hex digest, two spaces, the bare file name and a newline.
    EXPECT_EQ(sumFile.readAll(), sum.toLatin1() + "  kopia.gbk\n");  // as sha256sum -c reads it
    EXPECT_EQ(QFileInfo(gbk).size(), made.manifest.size);

    // A default run still checks the checksum and compares row counts with the manifest. notes
    // must stay empty when both agree.
    const TRestoreDone done = RestoreChecked(gbk, dir + QStringLiteral("/odtworzona.fdb"), TBackupRun());
    EXPECT_TRUE(done.checksumChecked);
    EXPECT_TRUE(done.comparedWithManifest);
    EXPECT_TRUE(done.notes.isEmpty()) << done.notes.join('\n').toStdString();
    EXPECT_EQ(done.rows.value("KARTY"), 3000);
    EXPECT_EQ(done.rows, made.manifest.rows);
    // The same name is never written over, and a restore never replaces a database.
    EXPECT_TRUE(messageOf([&] { MakeBackup(name, gbk, TBackupRun()); }).contains(QStringLiteral("już istnieje")));
    EXPECT_TRUE(messageOf([&] { RestoreChecked(gbk, dir + QStringLiteral("/odtworzona.fdb"), TBackupRun()); })
                    .startsWith(QStringLiteral("Baza danych już istnieje")));
}

// Writes damaged copies of a good backup, each with its own side files or none, and restores each
// one. Every restore must fail with the Polish restore prefix and the expected reason, and must
// leave no database file behind.
TEST(BackupChecked, CutFlippedOrMisdescribedBackupsAreRefusedAndLeaveNoDatabase)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/checked-bad");
    const QString name = makePlant(dir, 3000);
    const QString gbk = dir + QStringLiteral("/dobra.gbk");
    MakeBackup(name, gbk, TBackupRun());
    QFile src(gbk);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    const QByteArray good = src.readAll();
    QFile man(BackupManifestFile(gbk));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    // FromJson's result is dereferenced directly, which relies on the good backup's manifest
    // always parsing.
    const TBackupManifest manifest = *TBackupManifest::FromJson(man.readAll(), nullptr);

    // None writes no side files, so only the server can notice damage. Both copies the manifest
    // with its original checksum. LyingManifest recomputes the checksum over the intact file but
    // claims one more card, so only the row comparison can refuse it.
    enum Side { None, Both, LyingManifest };
    const struct {
        const char *what;
        std::function<QByteArray()> bytes;
        Side side;
        QString reason;
    } cases[] = {
        {"cut to 90 %, with its side files", [&] { return good.left(good.size() * 9 / 10); }, Both,
         QStringLiteral("suma kontrolna SHA-256 nie zgadza się")},
        {"cut to 90 %, alone", [&] { return good.left(good.size() * 9 / 10); }, None,
         QStringLiteral("serwer nie zakończył odtwarzania")},
        {"cut to 10 %, alone", [&] { return good.left(good.size() / 10); }, None,
         QStringLiteral("serwer nie zakończył odtwarzania")},
        {"16 bytes flipped in a data page", [&] {
             // Sixteen bytes at 60 % of the file are flipped with a fixed mask. The size stays the
             // same, so only the checksum can show the change.
             QByteArray b = good;
             for (int i = 0; i < 16; ++i)
                 b[b.size() * 6 / 10 + i] = char(b[b.size() * 6 / 10 + i] ^ 0x5A);
             return b;
         }, Both, QStringLiteral("suma kontrolna SHA-256 nie zgadza się")},
        {"whole, but its description holds more cards", [&] { return good; }, LyingManifest,
         QStringLiteral("inna liczba wierszy (KARTY: 3000 z 3001)")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered file and restored name, so no case can find a file left
        // by another.
        const QString file = dir + QStringLiteral("/zla%1.gbk").arg(++n);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes());
        }
        if (c.side != None) {
            TBackupManifest m = manifest;
            // The manifest is renamed to the damaged file so the checks use it and not the good
            // backup's description.
            m.file = QFileInfo(file).fileName();
            if (c.side == LyingManifest) {
                m.rows["KARTY"] = 3001;
                m.sha256 = Sha256OfFile(file, nullptr);
            }
            QString error;
            ASSERT_TRUE(WriteBackupSideFiles(file, m, &error)) << error.toStdString();
        }
        const QString restored = dir + QStringLiteral("/z%1.fdb").arg(n);
        const QString message = messageOf([&] { RestoreChecked(file, restored, TBackupRun()); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Odtworzenie bazy danych nie powiodło się: ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        // Every refusal, including the one that happens inside the server's restore, must leave no
        // restored database.
        EXPECT_FALSE(QFile::exists(restored)) << message.toStdString();
    }
}

// Cancelling from the output callback, at the first table data line, must stop the backup.
// MakeBackup then throws the exact cancel message and leaves no file with the backup's prefix,
// side files included.
TEST(BackupChecked, ACancelledBackupLeavesNoFile)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/checked-cancel");
    const QString name = makePlant(dir, 3000);
    const QString gbk = dir + QStringLiteral("/przerwana.gbk");
    TBackupCancel cancel;
    TBackupRun run;
    run.cancel = &cancel;
    run.output = [&](const QString &line) {
        if (line.contains(QStringLiteral("writing data for table")))
            cancel.Cancel();  // stops the server's backup at once
    };
    const QString message = messageOf([&] { MakeBackup(name, gbk, run); });
    EXPECT_EQ(message, QStringLiteral("Kopia bazy danych nie powiodła się: przerwano na żądanie; plik kopii usunięto."));
    EXPECT_TRUE(QDir(dir).entryList({"przerwana*"}, QDir::Files).isEmpty());
}

// Builds one-byte dummy backups with hand-written manifests to check which files BackupsBeyond
// would drop.
TEST(BackupChecked, RotationCountsOnlyCheckedBackupsOfTheSameDatabase)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/rotation");
    QDir().mkpath(dir);
    // A file with no manifest gets no side files at all. With a manifest, verified decides whether
    // it counts.
    const auto put = [&](const QString &file, bool withManifest, bool verified) {
        QFile f(dir + '/' + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (withManifest) {
            TBackupManifest m;
            m.file = file;
            m.size = 1;
            m.verified = verified;
            QString error;
            ASSERT_TRUE(WriteBackupSideFiles(dir + '/' + file, m, &error));
        }
    };
    put("ORBANTA_DB_2026_12_01_02_00.gbk", true, true);
    put("ORBANTA_DB_2026_12_02_02_00.gbk", true, false);   // not checked: kept, not counted
    put("ORBANTA_DB_2026_12_03_02_00.gbk", false, false);  // no description: kept
    put("ORBANTA_DB_2026_12_04_02_00.gbk", true, true);
    put("ORBANTA_DB_2026_12_05_02_00.gbk", true, true);
    put("ORBANTA_DB_2026_12_06_02_00.gbk", true, true);
    put("ORBANTA_DB_2026_12_06_02_00_30.gbk", true, true);    // a second one within that minute
    put("FOTO_DB_2026_12_01_02_00.gbk", true, true);       // another database
    put("ORBANTA_DB_reczna.gbk", true, true);              // not named by date
    // Counted are verified, date-named ORBANTA_DB backups: the 01, 04, 05 and 06 ones plus the one
    // with seconds. Keeping the two newest (06 with seconds, and 06) leaves 01, 04 and 05,
    // returned oldest first. With a limit of 5, nothing is beyond.
    EXPECT_EQ(BackupsBeyond(dir, "ORBANTA_DB", 2),
              (QStringList{dir + "/ORBANTA_DB_2026_12_01_02_00.gbk", dir + "/ORBANTA_DB_2026_12_04_02_00.gbk",
                           dir + "/ORBANTA_DB_2026_12_05_02_00.gbk"}));
    EXPECT_TRUE(BackupsBeyond(dir, "ORBANTA_DB", 5).isEmpty());
    // RemoveBackupFiles takes the side files with the backup, so nothing with that prefix is left.
    RemoveBackupFiles(dir + "/ORBANTA_DB_2026_12_01_02_00.gbk");
    EXPECT_TRUE(QDir(dir).entryList({"ORBANTA_DB_2026_12_01*"}, QDir::Files).isEmpty());
}

// Kills a private server in the middle of a backup and then in the middle of a restore. Neither
// may leave a file behind. After a restart, restoring again to the same name must succeed, not be
// refused as existing.
TEST(BackupChecked, AServerKilledMidBackupOrMidRestoreLeavesNoBackupAndNoDatabase)
{
    if (const QString why = TestFbServer::Unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    testdb::OpenToServer(server.Dir());
    const QString name = server.DatabaseName(QStringLiteral("zaklad.fdb"));
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", server.Password(), OrbantaSchemaScript()).ok);
    {
        TFibDatabase db;
        db.DBName = name;
        db.DBParams = server.DBParams();
        db.Open();
        // 30000 cards make the backup and restore long enough for the kill to land before they
        // finish.
        fillPlant(db, 30000);
    }
    TBackupRun run;
    run.login.password = server.Password();
    const QString gbk = server.Dir() + QStringLiteral("/zabita.gbk");
    // Kill is called on every output line. It is called first at the first line, which is before
    // any backup is complete.
    run.output = [&](const QString &) { server.Kill(); };  // at the server's first line
    const QString message = messageOf([&] { MakeBackup(name, gbk, run); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Kopia bazy danych nie powiodła się: "))) << message.toStdString();
    EXPECT_TRUE(QDir(server.Dir()).entryList({"zabita*"}, QDir::Files).isEmpty());

    // A whole backup; the server dies while restoring it.
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    run.output = nullptr;
    const QString good = server.Dir() + QStringLiteral("/dobra.gbk");
    MakeBackup(name, good, run);
    const QString restored = server.Dir() + QStringLiteral("/odtworzona.fdb");
    // restoredName is the server form passed to RestoreChecked, and restored is the same file's
    // local path checked on disk.
    const QString restoredName = server.DatabaseName(QStringLiteral("odtworzona.fdb"));
    run.output = [&](const QString &line) {
        if (line.contains(QStringLiteral("restoring data for table KARTY")))
            server.Kill();
    };
    const QString restoreMessage = messageOf([&] { RestoreChecked(good, restoredName, run); });
    EXPECT_TRUE(restoreMessage.startsWith(QStringLiteral("Odtworzenie bazy danych nie powiodło się: ")))
        << restoreMessage.toStdString();
    EXPECT_FALSE(QFile::exists(restored));
    // The retry is not refused and restores everything.
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    run.output = nullptr;
    // The restarted server restores all 30000 cards, so the killed attempt left nothing that
    // blocks the name.
    EXPECT_EQ(RestoreChecked(good, restoredName, run).rows.value("KARTY"), 30000);
}

// Stops a running backup with BtnPrzerwij. Then the window runs to completion twice in the same
// minute. Last, a second window is destroyed while its backup is running.
TEST(BackupWindow, ProgressCountsTablesAndPrzerwijStopsAndRemovesTheFile)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/backup-win-stop");
    const QString name = makePlant(dir, 3000);
    TScriptedDialog dialog;
    TZeph_DBTools_Backup w({name}, TFibServiceLogin(), &dialog);
    w.Now = [] { return kNow; };
    EXPECT_TRUE(w.CheckSprawdz->isChecked());  // a trial restore unless unticked
    // BtnPrzerwij is enabled only while a backup runs.
    EXPECT_FALSE(w.BtnPrzerwij->isEnabled());
    w.show();
    QSignalSpy finished(&w, &TZeph_DBTools_Backup::backupFinished);
    formstest::Click(&w, "BtnWykonaj");
    EXPECT_TRUE(w.BtnPrzerwij->isEnabled());
    formstest::Click(&w, "BtnPrzerwij");
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(w.Memo2->toPlainText().endsWith(QStringLiteral("Kopię przerwano; plik kopii usunięto.")))
        << w.Memo2->toPlainText().toStdString();
    // A stop the user asked for ends with backupFinished(false) and a note in Memo2, not a dialog.
    EXPECT_TRUE(dialog.calls.isEmpty()) << dialog.calls.join('\n').toStdString();  // asked for, not a failure
    // "*.gbk*" also matches the .json and .sha256 side files, so the stop must remove all three.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.gbk*")}, QDir::Files), QStringList());

    // Done to the end, the bar is full; the window closed under a running
    // backup (the program ending) stops it and removes the file.
    formstest::Click(&w, "BtnWykonaj");
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    // A completed run leaves the bar at its maximum. The maximum must be above 10, so the bar
    // counts more steps than a few fixed ones.
    EXPECT_EQ(w.ProgressBar1->value(), w.ProgressBar1->maximum());
    EXPECT_GT(w.ProgressBar1->maximum(), 10);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk")));
    // Again within the same minute: a file of its own, the first one kept.
    const QByteArray first = Sha256OfFile(dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk"), nullptr).toLatin1();
    formstest::Click(&w, "BtnWykonaj");
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(finished.at(2).at(0).toBool());
    // The second run in kNow's minute gets a name with the seconds added. BackupFiles lists only
    // that run's file, and the first file's checksum is unchanged.
    EXPECT_EQ(w.BackupFiles(), QStringList{dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09_41.gbk")});
    EXPECT_EQ(Sha256OfFile(dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk"), nullptr).toLatin1(), first);
    {
        // ending is destroyed at the end of this scope while its backup is still running. Its
        // later clock gives its file a name no earlier run used, so the check below finds only
        // what it left.
        TZeph_DBTools_Backup ending({name}, TFibServiceLogin(), &dialog);
        ending.Now = [] { return QDateTime(QDate(2026, 3, 6), QTime(7, 0)); };
        formstest::Click(&ending, "BtnWykonaj");
    }
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*_2026_03_06_*")}, QDir::Files), QStringList());
}

TEST(Structure, AnOldDatabaseIsBackedUpAndBroughtUpStepByStepANewerOneRefused)
{
    // A database as the releases before the steps made it: the base
    // structure (version 4), with a card of a negative minute it allowed.
    const QString dir = testdb::TempDir() + QStringLiteral("/struktura");
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    // The base script builds the older structure, version 4, which still accepts the negative t1
    // and tu values inserted below.
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", QString(), OrbantaBaseSchemaScript()).ok);
    auto db = openDb(name);
    testdb::Exec(*db, QStringLiteral("insert into stanowiska (id, nazwa) values (1, 'Prasa')"));
    testdb::Exec(*db, QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, t1, tu) values (1, 2026, 3, 2, 1, -15, -15)"));
    EXPECT_EQ(ReadStructureVersion(*db), 4);
    QStringList steps;
    // BringStructureUp must first make a checked backup, then step the version up to
    // OrbantaStructureVersion. It reports the from and to versions, the backup path and the step
    // texts.
    const TStructureCheck r = BringStructureUp(*db, TFibServiceLogin(), [&](const QString &s) { steps << s; });
    ASSERT_EQ(r.kind, TStructureCheck::Upgraded) << r.error.toStdString();
    EXPECT_EQ(r.from, 4);
    EXPECT_EQ(r.to, OrbantaStructureVersion());
    EXPECT_EQ(ReadStructureVersion(*db), OrbantaStructureVersion());
    // The checked backup came first, beside the database, with its side files.
    EXPECT_TRUE(r.backupFile.startsWith(dir + QStringLiteral("/ORBANTA_DB_przed_aktualizacja_")));
    EXPECT_TRUE(QFile::exists(r.backupFile));
    // The pre-upgrade backup's manifest must exist and be marked verified by its trial restore.
    EXPECT_TRUE(ReadBackupSideFiles(r.backupFile).manifest->verified);
    EXPECT_EQ(steps.first(), QStringLiteral("Kopia bazy danych przed aktualizacją struktury"));
    // The card stored before stays; the database now refuses a negative value.
    EXPECT_EQ(testdb::Scalar(*db, QStringLiteral("select count(*) from karty")).toInt(), 1);
    try {
        // After the upgrade a negative iw must be refused with error kind Check. The older
        // negative card is still there.
        testdb::Exec(*db, QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, iw) values (1, 2026, 3, 2, 2, -1)"));
        ADD_FAILURE() << "a negative quantity was stored";
    } catch (const EFibError &e) {
        EXPECT_EQ(e.Kind, TFibErrorKind::Check) << e.Message.toStdString();
    }
    // Once up to date, nothing more is done.
    EXPECT_EQ(BringStructureUp(*db, TFibServiceLogin()).kind, TStructureCheck::Current);
    // A database of a later program is refused, not used.
    testdb::Exec(*db, QStringLiteral("update kver set nrv = 99 where id = 1"));
    const TStructureCheck newer = BringStructureUp(*db, TFibServiceLogin());
    EXPECT_EQ(newer.kind, TStructureCheck::Newer);
    EXPECT_EQ(newer.error, QStringLiteral("Baza danych ma strukturę w wersji 99, nowszej niż ta, którą zna ten program "
                                          "(%1). Zainstaluj nowszą wersję programu.")
                               .arg(OrbantaStructureVersion()));
}
