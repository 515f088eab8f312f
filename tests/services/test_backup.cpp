// Backup and restore through the server's backup service: the file names,
// a round trip through the embedded engine and through a real server, and
// the backup window.
#include "formstest.h"
#include "services/db/dbbackup.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "services/db/fibservice.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/dbbackupform.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(7, 9, 41));

std::unique_ptr<TFibDatabase> openDb(const QString &name, const QString &password = QString())
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("backup"));
    db->DBName = name;
    db->DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                               QStringLiteral("lc_ctype=WIN1250")};
    db->Open();
    return db;
}

// A workstation with three cards, one with a Polish note.
void fillCards(TFibDatabase &db)
{
    testdb::Exec(db, QStringLiteral("insert into stanowiska (id, nazwa, kopis) values (1, :n, :k)"),
                 {QStringLiteral("Prasa żółta"), QStringLiteral("hala 2")});
    for (int dz = 1; dz <= 3; ++dz)
        testdb::Exec(db,
                     QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, tpp, la, cc) values (1, 2026, 3, :dz, 1, :tpp, :la, :cc)"),
                     {dz, 480 - dz, 1000 + dz, 0.25 * dz});
}

// Every card as one text per row, in key order.
QStringList cardRows(TFibDatabase &db)
{
    QStringList rows;
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibQuery q(&db, &tr);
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

TEST(BackupTarget, TheTwoNameFormsAndThisSystemsPaths)
{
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
        const TBackupTarget t = BackupTargetFor(c.name, kNow);
        EXPECT_EQ(t.server, c.server) << c.name.toStdString();
        EXPECT_EQ(t.database, c.database) << c.name.toStdString();
        EXPECT_EQ(t.backupFile, c.backup) << c.name.toStdString();
    }
    EXPECT_EQ(BackupTargetFor("C:\\bazy\\X.FDB", kNow).ServerText(), "localhost");
    EXPECT_EQ(TFibService::ManagerName(QString()), "service_mgr");
    EXPECT_EQ(TFibService::ManagerName("serwer1"), "serwer1:service_mgr");
    const TFibServiceLogin l = TFibServiceLogin::FromParams("user_name=sysdba", "password=a=b");
    EXPECT_EQ(l.user, "sysdba");
    EXPECT_EQ(l.password, "a=b");
}

TEST(Backup, EmbeddedRoundTripGivesTheSameCardsAndNeverOverwrites)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/backup-emb");
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", QString(), OrbantaSchemaScript()).ok);
    auto db = openDb(name);  // held open, as the program holds it while backing up
    fillCards(*db);
    const QStringList before = cardRows(*db);
    ASSERT_EQ(before.size(), 3);

    QStringList steps, lines;
    TDbBackupReport report;
    report.step = [&](const QString &s) { steps << s; };
    report.output = [&](const QString &s) { lines << s; };
    const TFibServiceLogin login;
    const QStringList made = RunDatabaseBackups({name}, login, kNow, report);
    ASSERT_EQ(made, QStringList{dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk")});
    EXPECT_TRUE(QFile::exists(made[0]));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Start generowania kopii bazy ORBANTA_DB.FDB"),
                                  QStringLiteral("Plik kopii :") + made[0] +
                                      QStringLiteral(" wygeneraowano w katalogu bazy")}));
    EXPECT_GT(lines.size(), 10);  // the server's verbose lines
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("KARTY"), Qt::CaseInsensitive));

    const QString restored = dir + QStringLiteral("/przywrócona.fdb");
    QStringList restoreLines;
    TFibService::Restore(QString(), login, made[0], restored, [&](const QString &s) { restoreLines << s; });
    EXPECT_FALSE(restoreLines.isEmpty());
    {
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

TEST(Backup, ServerRoundTripGivesTheSameCards)
{
    const QString host = qEnvironmentVariable("ORBANTA_FB_SERVER");
    if (host.isEmpty())
        GTEST_SKIP() << "ORBANTA_FB_SERVER not set";
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    QTemporaryDir dbDir(QDir::tempPath() + QStringLiteral("/orbanta-bkp-XXXXXX"));
    testdb::OpenToServer(dbDir.path());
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
    EXPECT_EQ(made[0], dbDir.path() + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk"));
    EXPECT_GT(lines.size(), 10);

    const QString restored = dbDir.path() + QStringLiteral("/restored.fdb");
    TFibService::Restore(host, login, made[0], restored, nullptr);
    {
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
        EXPECT_EQ(e.Message, QStringLiteral("Baza danych już istnieje: ") + restored);
    }
    // Every failure is said in Polish first, the server's text after it; a
    // wrong password is the server's refusal, not a silent success.
    TFibServiceLogin wrong;
    wrong.password = password + QStringLiteral("x");
    const QString db = dbDir.path() + QStringLiteral("/ORBANTA_DB.FDB");
    const QString junk = dbDir.path() + QStringLiteral("/junk.gbk");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("to nie jest kopia\n");
    }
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

TEST(BackupWindow, LinesScrollByWhileTheWindowStaysResponsive)
{
    const QString dir = testdb::TempDir() + QStringLiteral("/backup-win");
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", QString(), OrbantaSchemaScript()).ok);
    TScriptedDialog dialog;
    TZeph_DBTools_Backup w({name}, TFibServiceLogin(), &dialog);
    w.Now = [] { return kNow; };
    EXPECT_EQ(w.windowTitle(), "Kopia baz danych");
    w.show();
    QSignalSpy finished(&w, &TZeph_DBTools_Backup::backupFinished);
    formstest::Click(&w, "BtnWykonaj");
    EXPECT_TRUE(w.Running());
    EXPECT_FALSE(w.BtnZamknij->isEnabled());
    w.close();  // refused while the backup runs
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.BtnZamknij->isEnabled());
    EXPECT_TRUE(w.Memo2->toPlainText().startsWith(QStringLiteral("Start generowania kopii bazy ORBANTA_DB.FDB")));
    EXPECT_GT(w.Memo1->blockCount(), 10);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/ORBANTA_DB_2026_03_05_07_09.gbk")));
    EXPECT_TRUE(dialog.calls.isEmpty()) << dialog.calls.join('\n').toStdString();
    Shoot(&w, QStringLiteral("backup_window"));

    // A failure reaches the user as a stop message.
    TZeph_DBTools_Backup bad({dir + QStringLiteral("/brak.fdb")}, TFibServiceLogin(), &dialog);
    QSignalSpy badDone(&bad, &TZeph_DBTools_Backup::backupFinished);
    formstest::Click(&bad, "BtnWykonaj");
    ASSERT_TRUE(badDone.wait(60000));
    EXPECT_FALSE(badDone.at(0).at(0).toBool());
    ASSERT_EQ(dialog.calls.size(), 1);
    EXPECT_TRUE(dialog.calls[0].startsWith(QStringLiteral("OK_Stop"))) << dialog.calls[0].toStdString();
}
