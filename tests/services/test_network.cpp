// Against a real Firebird server on this machine. The test run of the
// project starts one and sets ORBANTA_FB_SERVER (host) and ISC_PASSWORD
// (its administrator password); without them the test is skipped.
#include "services/config/zephconfig.h"
#include "services/db/dbcreate.h"
#include "services/db/dbtools.h"
#include "services/db/fibdb.h"
#include "services/db/myfibdatabase.h"
#include "services/dialogs/zephdialog.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Network, ProgramDatabaseThroughTheServer)
{
    const QString host = qEnvironmentVariable("ORBANTA_FB_SERVER");
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    if (host.isEmpty())
        GTEST_SKIP() << "ORBANTA_FB_SERVER not set";

    QTemporaryDir data, program;
    // The database directory is made under the system temp path, and testdb::OpenToServer is
    // called on it before the server is asked to create a file there.
    QTemporaryDir dbDir(QDir::tempPath() + QStringLiteral("/orbanta-net-XXXXXX"));
    testdb::OpenToServer(dbDir.path());
    // The prefix has the form host:dir/. For host "srv" and directory /tmp/orbanta-net-ab12 it is
    // "srv:/tmp/orbanta-net-ab12/".
    const QString prefix = host + QLatin1Char(':') + dbDir.path() + QLatin1Char('/');
    const TDbCreateResult made =
        CreateFirebirdDatabase(prefix + QStringLiteral("ORBANTA_DB.FDB"), "SYSDBA", password, OrbantaSchemaScript());
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    // Creating the same name a second time, with no script, reports that the database already
    // exists.
    EXPECT_TRUE(CreateFirebirdDatabase(prefix + QStringLiteral("ORBANTA_DB.FDB"), "SYSDBA", password, QString()).exists);

    QFile ini(program.filePath("serwer.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The [sql] section names the database by the full prefix and gives the administrator login
    // that the link will use.
    ini.write(QStringLiteral("[sql]\r\nbaza=%1\r\nuser=SYSDBA\r\npassword=%2\r\n").arg(prefix, password).toUtf8());
    ini.close();

    // The variable is set only around cfg.Start and removed right after, so it cannot affect later
    // tests.
    qputenv("ORBANTA_DATA_DIR", data.path().toUtf8());
    TZephConfig cfg;
    cfg.ProgramDir = program.path();
    cfg.S.AppName = QStringLiteral("Orbanta");
    cfg.S.w_sieciowa = true;
    cfg.S.path_user_folder = QStringLiteral("veltrasoft\\orbanta\\");
    TZeph_DBTools tools;
    TScriptedDialog dialog;
    tools.CFG = &cfg;
    tools.D = &dialog;
    cfg.Start(&tools, &dialog);
    qunsetenv("ORBANTA_DATA_DIR");

    TFibDatabase db;
    // On failure, the calls recorded by the scripted dialog are printed to show what the link
    // asked or reported.
    ASSERT_TRUE(tools.DB_Link(&db, QStringLiteral("ORBANTA_DB.FDB"), QString())) << dialog.calls.join("\n").toStdString();
    // The bare file name given to DB_Link is resolved to the server prefix taken from serwer.ini.
    EXPECT_EQ(db.DBName, prefix + QStringLiteral("ORBANTA_DB.FDB"));

    TFibTransaction tr(&db);
    TFibQuery q(&db, &tr);
    TmyFibDataBase fib;
    const QString polish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
    ASSERT_TRUE(fib.InsertStringAndInteger(q, 1, polish, "zeph_dict", "fraza", "typ"));
    const int id = fib.FindID(q, polish, "zeph_dict", "fraza");
    EXPECT_GT(id, 0);
    EXPECT_EQ(fib.GetString(q, id, "zeph_dict", "fraza"), polish);
    cfg.DB.TOOLIBQ = &q;
    // The server time is read through the query that has just worked, which is handed to the
    // config as TOOLIBQ.
    EXPECT_TRUE(tools.GetServerDateTime().isValid());
    // The whole start, link and use of the database must pass without a single dialog being
    // raised.
    EXPECT_EQ(dialog.calls.size(), 0);
}

// A connection that cannot be made for a common reason is said in Polish,
// the engine's text after it: a login the server refuses, a server that
// does not answer, no database file of that name.
TEST(Network, ConnectionsThatCannotBeMadeAreSaidInPolish)
{
    const QString host = qEnvironmentVariable("ORBANTA_FB_SERVER");
    if (host.isEmpty())
        GTEST_SKIP() << "ORBANTA_FB_SERVER not set";
    QTemporaryDir dbDir(QDir::tempPath() + QStringLiteral("/orbanta-net-XXXXXX"));
    testdb::OpenToServer(dbDir.path());
    const QString name = host + QLatin1Char(':') + dbDir.filePath(QStringLiteral("ORBANTA_DB.FDB"));
    ASSERT_TRUE(CreateFirebirdDatabase(name, "SYSDBA", qEnvironmentVariable("ISC_PASSWORD"), QString()).ok);

    // The cases are a wrong password for an existing database, port 1 on localhost in Firebird's
    // host/port form where no server should answer, and a local path to a file that does not
    // exist.
    const struct {
        QString database, password, said;
    } cases[] = {
        {name, QStringLiteral("nie-to-haslo"), QStringLiteral("Serwer bazy danych nie przyjął użytkownika i hasła. (")},
        {QStringLiteral("localhost/1:") + dbDir.filePath(QStringLiteral("ORBANTA_DB.FDB")), QString(),
         QStringLiteral("Serwer bazy danych nie odpowiada: nie działa, jego nazwa jest błędna albo sieć nie "
                        "przepuszcza połączenia. (")},
        {dbDir.filePath(QStringLiteral("NIE_MA.FDB")), QString(),
         QStringLiteral("Nie ma pliku bazy danych o tej nazwie. (")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        TFibDatabase db;
        db.DBName = c.database;
        // The connection parameters are given as a list of name=value strings, with WIN1250 as the
        // character set.
        db.DBParams = QStringList{"user_name=SYSDBA", "password=" + c.password, "lc_ctype=WIN1250"};
        try {
            db.Open();
            // Reaching this line means the database opened, which is itself the failure.
            ADD_FAILURE() << "opened";
        } catch (const EFibError &e) {
            EXPECT_TRUE(e.ForUser().startsWith(c.said)) << e.ForUser().toStdString();
            // The user text ends with the engine's own message in parentheses, after the Polish
            // sentence.
            EXPECT_TRUE(e.ForUser().endsWith(e.Message + ")"));
        }
    }

    // The start-up dialog of a station says the same.
    TZephConfig cfg;
    TZeph_DBTools tools;
    TScriptedDialog dialog;
    tools.CFG = &cfg;
    tools.D = &dialog;
    // Terminate becomes a no-op, so whatever DB_Link does through it on a failed link has no
    // effect on the test process.
    tools.Terminate = [] {};
    cfg.A.path_SerwerDataBase = host + QLatin1Char(':') + dbDir.path() + QLatin1Char('/');
    // The server path is set directly in cfg.A and the password parameter is a wrong one, so the
    // link must fail on the login.
    tools.dbc_password = QStringLiteral("password=nie-to-haslo");
    TFibDatabase db;
    EXPECT_FALSE(tools.DB_Link(&db, QStringLiteral("ORBANTA_DB.FDB"), QStringLiteral("serwer.ini")));
    ASSERT_EQ(dialog.calls.size(), 1);
    // The single recorded dialog call must carry the same Polish login message as the direct Open
    // above.
    EXPECT_TRUE(dialog.calls.first().contains("|Serwer bazy danych nie przyjął użytkownika i hasła. ("))
        << dialog.calls.first().toStdString();
}
