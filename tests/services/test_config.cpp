/*
 * Tests how the configuration object builds its folders and settings files at start, reads the
 * server settings file and marker files from the program folder, and passes database login data to
 * the database tools. Each test builds a ConfigEnv, which points the data-folder environment
 * variable at a temporary directory and wires config, tools and a scripted dialog together. Files
 * must be written into the program folder before start(), because Start reads them then. The
 * recorded dialog calls and the Terminate counter show what the user would have been told and
 * whether the program would have stopped. Later tests cover the ini reader's line limit, the
 * Base64 login key, local and unreachable connections, server time and the schema's delete
 * procedures.
 */
#include "services/config/xdorskplus.h"
#include "services/config/zephconfig.h"
#include "services/db/dbcreate.h"
#include "services/db/dbtools.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/db/structure.h"
#include "support/testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fails the calling test through ASSERT_TRUE if the file cannot be opened; the QFile closes when
// it goes out of scope, so the bytes are on disk before the next step reads them.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A program folder and an application-data folder of its own for each test.
struct ConfigEnv {
    // Two QTemporaryDir members, so each test gets empty folders that are removed with the
    // environment.
    QTemporaryDir data, program;
    TZephConfig cfg;
    TZeph_DBTools tools;
    TScriptedDialog dialog;
    // Counts calls to Terminate instead of ending the process, so a test can assert how many times
    // a failure would have stopped the program.
    int terminated = 0;
    ConfigEnv()
    {
        qputenv("ORBANTA_DATA_DIR", data.path().toUtf8());
        cfg.ProgramDir = program.path();
        cfg.S.AppName = QStringLiteral("Orbanta");
        cfg.S.w_sieciowa = true;
        cfg.S.path_user_folder = QStringLiteral("veltrasoft\\orbanta\\");
        tools.CFG = &cfg;
        tools.D = &dialog;
        tools.Terminate = [this] { ++terminated; };
    }
    // Unset so the next test does not inherit a data directory that is already deleted.
    ~ConfigEnv() { qunsetenv("ORBANTA_DATA_DIR"); }
    void start() { cfg.Start(&tools, &dialog); }
};

}  // namespace

TEST(Config, FoldersAndSettingsFiles)
{
    ConfigEnv e;
    e.start();
    // The expected user folder: the data directory plus the two subfolders from path_user_folder,
    // ending in a slash.
    const QString uf = e.data.path() + QStringLiteral("/veltrasoft/orbanta/");
    EXPECT_EQ(e.cfg.A.path_user_folder, uf);
    EXPECT_TRUE(QDir(uf).exists());
    EXPECT_EQ(e.cfg.DB.Local_Database_path, uf + QStringLiteral("bazy/"));
    EXPECT_EQ(e.cfg.A.SetIniFile, uf + QStringLiteral("OrbantaSets.ini"));
    EXPECT_EQ(e.cfg.A.SetLIniFile, uf + QStringLiteral("OrbantaSetsLSets.ini"));
    EXPECT_EQ(e.cfg.A.SetLIniFileEx, QStringLiteral("OrbantaSetsLSets.ini"));
    EXPECT_EQ(e.cfg.A.SerwerIniFileName, e.program.path() + QStringLiteral("/serwer.ini"));
    EXPECT_TRUE(e.cfg.A.path_temp_directory.endsWith(QStringLiteral("/veltra_temporary/")));
    EXPECT_EQ(e.cfg.A.Title, QStringLiteral("Orbanta"));
    EXPECT_FALSE(e.cfg.A.TestMode);
    EXPECT_FALSE(e.cfg.A.Use_Debug);
    // No server configured: the database is the local file.
    EXPECT_EQ(e.tools.NetworkDatabaseName(QStringLiteral("ORBANTA_DB.FDB")),
              uf + QStringLiteral("bazy/ORBANTA_DB.FDB"));
    EXPECT_EQ(e.tools.dbc_login, QStringLiteral("user_name=SYSDBA"));
    EXPECT_EQ(e.tools.dbc_password, QStringLiteral("password=fjordlamp"));
    // A normal start with no server file raises no dialog at all.
    EXPECT_EQ(e.dialog.calls.size(), 0);
    EXPECT_TRUE(e.cfg.config_info.contains(QStringLiteral("appname: Orbanta")));

    // Version number 4 gives "PID:4.0 c:0" in plain text and in the HTML form.
    e.cfg.S.nr_wersji_bazy = 4;
    e.cfg.StandardWersjonID();
    EXPECT_EQ(e.cfg.A.WersjaAsStr, QStringLiteral("PID:4.0 c:0"));
    EXPECT_EQ(e.cfg.A.WersjaAsStrHTML, QStringLiteral("PID:<b>4.0</b> c:0"));
}

TEST(Config, ServerSettingsAndMarkerFiles)
{
    ConfigEnv e;
    // A usable [SQL] section with server path, user, password and a login key turned on.
    writeFile(e.program.filePath("serwer.ini"),
              "[SQL]\r\nbaza=serwer1:/dane/bazy\r\nuser=ORBANTA\r\npassword=tajne\r\nuse_key=1\r\nkey=QUJDJHh5eg==\r\n");
    // Its presence alone, even empty, sets TestMode and the "[CM!]" title prefix seen below.
    writeFile(e.program.filePath("testemode.txt"), "");
    // use=0 keeps Use_Debug off; the second start below turns it on with use=1.
    writeFile(e.program.filePath("_debug.ini"), "[set]\r\nuse=0\r\n");
    writeFile(e.program.filePath("__projekt_info.ini"), "");
    e.start();
    // The "baza" value is joined to the file name as it stands.
    EXPECT_EQ(e.tools.NetworkDatabaseName(QStringLiteral("ORBANTA_DB.FDB")),
              QStringLiteral("serwer1:/dane/bazyORBANTA_DB.FDB"));
    EXPECT_EQ(e.tools.dbc_login, QStringLiteral("user_name=ORBANTA"));
    EXPECT_EQ(e.tools.dbc_password, QStringLiteral("password=tajne"));
    // Set because use_key=1 comes with a key.
    EXPECT_TRUE(e.tools.change_login);
    EXPECT_EQ(e.cfg.A.Title, QStringLiteral("[CM!]Orbanta"));
    EXPECT_TRUE(e.cfg.A.TestMode);
    EXPECT_FALSE(e.cfg.A.Use_Debug);
    TZephIniFile info(e.program.filePath("__projekt_info.ini"));
    EXPECT_EQ(info.ReadString("dane", "appname", ""), QStringLiteral("Orbanta"));
    EXPECT_EQ(info.ReadString("path", "localdb", ""), e.cfg.DB.Local_Database_path);

    // Start runs a second time on the same config and reads the marker files again.
    writeFile(e.program.filePath("_debug.ini"), "[set]\r\nuse=1\r\n");
    e.cfg.DB.set_serwer_path = QStringLiteral("inny:/x/");
    e.start();
    EXPECT_TRUE(e.cfg.A.Use_Debug);
    EXPECT_EQ(e.cfg.A.path_SerwerDataBase, QStringLiteral("inny:/x/"));
}

// A server settings file the program cannot use is said once at start,
// naming the file and what is wrong, and the station goes on with its local
// database; a usable one is read without a word.
TEST(Config, UnusableServerSettingsAreSaidOnce)
{
    const QByteArray good = "[sql]\r\nbaza=serwer1:/dane/\r\n";
    QString utf16Text = QStringLiteral("[sql]\r\nbaza=serwer1:/dane/\r\n");
    // A UTF-16 LE byte-order mark, followed by each character low byte first.
    QByteArray utf16le("\xFF\xFE");
    for (const QChar c : utf16Text)
        utf16le += char(c.unicode() & 0xFF), utf16le += char(c.unicode() >> 8);
    QByteArray utf16be;  // without a byte-order mark
    for (const QChar c : utf16Text)
        utf16be += char(c.unicode() >> 8), utf16be += char(c.unicode() & 0xFF);
    struct Case {
        const char *what;
        QByteArray file;
        const char *problem;  // empty: used
    } cases[] = {
        {"UTF-8", good, ""},
        {"[sql] among comments, other letter case", "; serwer\r\n[Sql]\r\nBAZA=serwer1:/dane/\r\n", ""},
        {"UTF-16 LE", utf16le, "plik jest zapisany w UTF-16; zapisz go jako UTF-8"},
        {"UTF-16 BE without a mark", utf16be, "plik jest zapisany w UTF-16; zapisz go jako UTF-8"},
        {"no section", "baza=serwer1:/dane/\r\nuser=ORBANTA\r\n",
         "klucze poza sekcją [sql] są pomijane: baza, user"},
        {"another section", "[serwer]\r\nbaza=serwer1:/dane/\r\n",
         "klucze poza sekcją [sql] są pomijane: [serwer] baza"},
        {"a line over 64 KB", "[sql]\r\nuser=" + QByteArray(70 * 1024, 'x') + "\r\nbaza=serwer1:/dane/\r\n",
         "wiersz 2 jest dłuższy niż 64 KB"},
        {"a folder of that name", QByteArray(), "to jest folder, nie plik"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConfigEnv e;
        // Only the folder case uses a null QByteArray; every other case has file content.
        if (c.file.isNull())
            ASSERT_TRUE(QDir(e.program.path()).mkdir("serwer.ini"));
        else
            writeFile(e.program.filePath("serwer.ini"), c.file);
        e.start();
        const QString local = e.cfg.DB.Local_Database_path;
        // What the main window keeps saying while the station is on its local database.
        EXPECT_EQ(e.cfg.A.SerwerIniNieczytelny, QString::fromUtf8(c.problem));
        // An empty problem means the file was used: no dialog and the server path taken from it.
        if (*c.problem == 0) {
            EXPECT_EQ(e.dialog.calls, QStringList());
            EXPECT_EQ(e.cfg.A.path_SerwerDataBase, QStringLiteral("serwer1:/dane/"));
            continue;
        }
        const QString problem = QString::fromUtf8(c.problem);
        // Exactly one dialog per start, whatever the problem.
        ASSERT_EQ(e.dialog.calls.size(), 1);
        // The message names the file in bold, then the problem, then says the local database is
        // used.
        EXPECT_EQ(e.dialog.calls[0], QStringLiteral("OK_Stop: Plik ustawień serwera <b>") + e.cfg.A.SerwerIniFileName
                                         + QStringLiteral("</b> nie jest używany:<br>") + problem
                                         + QStringLiteral("<br><br>Program łączy się z lokalną bazą danych."));
        // The problem is also kept in config_info after a "serwerini: " prefix.
        EXPECT_TRUE(e.cfg.config_info.contains(QStringLiteral("serwerini: ") + problem));
        EXPECT_EQ(e.cfg.A.path_SerwerDataBase, local);  // as before: the local database
    }

    // Keys the program skips beside a usable [sql] section: the server is
    // used, so the station is not on its local database.
    ConfigEnv e;
    // A usable [sql] section next to another section: the extra keys are skipped without a
    // message.
    writeFile(e.program.filePath("serwer.ini"), "[sql]\r\nbaza=serwer1:/dane/\r\n[inne]\r\nx=1\r\n");
    e.start();
    EXPECT_EQ(e.cfg.A.path_SerwerDataBase, QStringLiteral("serwer1:/dane/"));
    EXPECT_TRUE(e.cfg.A.SerwerIniNieczytelny.isEmpty());
}

// A file of one line of many megabytes is refused after its first 64 KB:
// at once and without reading it all.
TEST(Ini, HugeLineIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("serwer.ini");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[sql]\r\nbaza=");
        const QByteArray block(1024 * 1024, 'a');
        for (int i = 0; i < 20; ++i)
            f.write(block);
    }
    QElapsedTimer t;
    t.start();
    TZephIniFile ini(name);
    // Under 2 seconds shows the loader stops after the limit instead of reading all 20 MB.
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(ini.LoadProblem(), QStringLiteral("wiersz 2 jest dłuższy niż 64 KB"));
    // A refused file gives no sections at all, not even the [sql] before the long line.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // SerwerIniProblem passes the loader's problem through unchanged.
    EXPECT_EQ(TZephConfig::SerwerIniProblem(ini), ini.LoadProblem());

    // Exactly 64 KB is still a line.
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "key=" is 4 bytes, so this line is exactly kMaxLineBytes long without its newline, which
        // is still accepted.
        f.write("[sql]\nkey=" + QByteArray(TZephIniFile::kMaxLineBytes - 4, 'b') + "\nbaza=x\n");
    }
    // Reload reads the same path again and clears the earlier problem.
    ini.Reload();
    EXPECT_EQ(ini.LoadProblem(), QString());
    EXPECT_EQ(ini.ReadString("sql", "baza", ""), QStringLiteral("x"));
    // The whole value is kept, none of it cut off.
    EXPECT_EQ(ini.ReadString("sql", "key", "").size(), TZephIniFile::kMaxLineBytes - 4);
}

TEST(Config, ChangeServerLoginDecodesTheKey)
{
    TZeph_DBTools t;
    // The decoded text splits at '$' into user and password, and spaces are dropped from both: the
    // user loses its space and "ha slo" becomes "haslo".
    t.change_login_key = QString::fromLatin1(QByteArray("Jan Kowal$ha slo").toBase64());
    t.ChangeServerLogin();
    EXPECT_EQ(t.dbc_login, QStringLiteral("user_name=JanKowal"));
    EXPECT_EQ(t.dbc_password, QStringLiteral("password=haslo"));

    // Without '$' the whole decoded text is the user and the password is left empty.
    t.change_login_key = QString::fromLatin1(QByteArray("tylkouzytkownik").toBase64());
    t.ChangeServerLogin();
    EXPECT_EQ(t.dbc_login, QStringLiteral("user_name=tylkouzytkownik"));
    EXPECT_EQ(t.dbc_password, QStringLiteral("password="));

    // A five-character key is refused with a std::exception carrying the message checked below.
    t.change_login_key = QStringLiteral("abcde");
    try {
        t.ChangeServerLogin();
        FAIL() << "a key of 5 characters must be refused";
    } catch (const std::exception &ex) {
        EXPECT_STREQ(ex.what(), "Base64: Incorrect string format");
    }
}

TEST(Connection, LocalDatabaseConnects)
{
    ConfigEnv e;
    e.start();
    const QString local = e.cfg.DB.Local_Database_path + QStringLiteral("ORBANTA_DB.FDB");
    // The database file goes into the local folder that Start created, built from the schema
    // script.
    ASSERT_TRUE(CreateFirebirdDatabase(local, "SYSDBA", "x", OrbantaSchemaScript()).ok);
    TFibDatabase db;
    EXPECT_TRUE(e.tools.DB_Link(&db, QStringLiteral("ORBANTA_DB.FDB"), QString()));
    EXPECT_TRUE(db.Connected());
    // Login, password and the WIN1250 character set, in that order.
    EXPECT_EQ(db.DBParams, (QStringList{"user_name=SYSDBA", "password=fjordlamp", "lc_ctype=WIN1250"}));
    EXPECT_EQ(e.dialog.calls.size(), 0);
    // A good connection neither raises a dialog nor calls Terminate.
    EXPECT_EQ(e.terminated, 0);
}

TEST(Connection, UnreachableServerGivesOneReportAndFalse)
{
    ConfigEnv e;
    // A port nobody listens on.
    e.cfg.DB.set_serwer_path = QStringLiteral("127.0.0.1/1:/nigdzie/");
    e.start();
    TFibDatabase db;
    EXPECT_FALSE(e.tools.DB_Link(&db, QStringLiteral("ORBANTA_DB.FDB"), QString()));
    EXPECT_FALSE(db.Connected());
    ASSERT_EQ(e.dialog.calls.size(), 1);
    // The recorded call has four '|'-separated fields: message, full database name, error text,
    // server settings file name.
    const QStringList parts = e.dialog.calls.first().split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("DBError: Brak połączenia z bazą danych"));
    // The server path and the file name are joined with nothing between them.
    EXPECT_EQ(parts[1], QStringLiteral("127.0.0.1/1:/nigdzie/ORBANTA_DB.FDB"));
    EXPECT_FALSE(parts[2].isEmpty());
    EXPECT_EQ(parts[3], e.cfg.A.SerwerIniFileName);
    // Terminate is asked for once, and DB_Link still returns false to its caller.
    EXPECT_EQ(e.terminated, 1);
}

TEST(Connection, ServerTimeAndItsAbsence)
{
    DbFixture f;
    TZephConfig cfg;
    TZeph_DBTools t;
    t.CFG = &cfg;
    // GetServerDateTime runs its query through TOOLIBQ, so pointing TOOLIBQ elsewhere changes
    // which database is asked.
    cfg.DB.TOOLIBQ = f.q.get();
    const QDateTime now = t.GetServerDateTime();
    EXPECT_TRUE(now.isValid());
    // Server and test share one machine, so two minutes covers any gap between the clocks.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);

    // A database without the relation: 0, no message.
    const QString bare = testdb::TempDir() + QStringLiteral("/bare.fdb");
    // An empty schema script makes a database without the application's relations.
    ASSERT_TRUE(CreateFirebirdDatabase(bare, "SYSDBA", "x", QString()).ok);
    TFibDatabase db;
    db.DBName = bare;
    db.Open();
    TFibTransaction tr(&db);
    TFibQuery q(&db, &tr);
    cfg.DB.TOOLIBQ = &q;
    // The missing relation gives an invalid QDateTime instead of an exception or a dialog.
    EXPECT_FALSE(t.GetServerDateTime().isValid());
    // Even on failure, no transaction is left open.
    EXPECT_FALSE(tr.InTransaction());
}

TEST(Schema, DeletingProceduresAndTheUniqueDating)
{
    DbFixture f;
    auto &db = *f.db;
    const int sr = testdb::Scalar(db, "insert into stanowiska (nazwa) values ('do usunięcia') returning id").toInt();
    // Two cards that differ only in zr.
    const int k1 = testdb::Scalar(db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2023, 5, 1, 1) returning id", {sr}).toInt();
    const int k2 = testdb::Scalar(db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2023, 5, 1, 2) returning id", {sr}).toInt();
    testdb::Exec(db, "insert into kev (id_kk, id_st, ev) values (:k, :s, 'a')", {k1, sr});
    testdb::Exec(db, "insert into kev (id_kk, id_st, ev) values (:k, :s, 'b')", {k2, sr});
    // Repeating k1's five values is refused, so id_sr, rok, mc, dz and zr together must be unique.
    EXPECT_THROW(testdb::Exec(db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2023, 5, 1, 1)", {sr}), EFibError);

    // Removes k1 and its kev rows and leaves k2.
    testdb::Exec(db, "execute procedure karta_delete(:p)", {k1});
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from karty where id_sr = :s", {sr}).toInt(), 1);
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from kev where id_kk = :k", {k1}).toInt(), 0);
    // Mixed case still finds the procedure. It removes the station together with its other cards
    // and their kev rows.
    testdb::Exec(db, "Execute Procedure STANOWISKO_DELETE(:p)", {sr});
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from stanowiska where id = :s", {sr}).toInt(), 0);
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from karty where id_sr = :s", {sr}).toInt(), 0);
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from kev where id_st = :s", {sr}).toInt(), 0);
    // The stored structure version in row 1 matches the one the program expects.
    EXPECT_EQ(testdb::Scalar(db, "select nrv from Kver where id = 1").toInt(), OrbantaStructureVersion());
    // Rows 1 to 4 of spl exist in a new database.
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from spl where id between 1 and 4").toInt(), 4);
}
