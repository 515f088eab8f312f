/*
 * Holds the connection settings shared by the program's databases and opens those databases,
 * reporting a failure to the user and then asking the application to end. ReadServerSettings or
 * ChangeServerLogin fill the "user_name=" and "password=" strings. DB_Link and PodlaczBazeJS copy
 * these strings, together with the character set entry, into each database's parameters before
 * opening it, and take path prefixes from CFG. CFG, D, Fib and Blad are checked before each use,
 * so a missing one only skips its part.
 */
#include "services/db/dbtools.h"

#include "services/config/zephconfig.h"
#include "services/db/fibdb.h"
#include "services/db/myfibdatabase.h"
#include "services/dialogs/zephdialog.h"
#include "services/utils/ostatniblad.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {
// Built-in user name, used by the constructor and when the settings file has no "user" entry.
const char *kDefaultUser = "SYSDBA";
const char *kDefaultPassword = "fjordlamp";
}  // namespace

// Starts from the built-in login and the WIN1250 connection character set, so connecting works
// before any settings are read.
TZeph_DBTools::TZeph_DBTools()
    : dbc_login(QStringLiteral("user_name=") + QLatin1String(kDefaultUser)),
      dbc_password(QStringLiteral("password=") + QLatin1String(kDefaultPassword)),
      dbc_charset(QStringLiteral("lc_ctype=WIN1250"))
{
    // The default asks a running application's event loop to end with code 1 and does nothing when
    // no application object exists.
    Terminate = [] {
        if (QCoreApplication::instance())
            QCoreApplication::exit(1);
    };
}

void TZeph_DBTools::ReadServerSettings(const TZephIniFile &ini)
{
    const QString sql = QStringLiteral("sql");
    dbc_login = QStringLiteral("user_name=") + ini.ReadString(sql, QStringLiteral("user"), QLatin1String(kDefaultUser));
    dbc_password =
        QStringLiteral("password=") + ini.ReadString(sql, QStringLiteral("password"), QLatin1String(kDefaultPassword));
    // change_login and change_login_key are only stored here; ChangeServerLogin is what turns the
    // key into a login.
    change_login = ini.ReadBool(sql, QStringLiteral("use_key"), false);
    change_login_key = ini.ReadString(sql, QStringLiteral("key"), QString());
}

QString TZeph_DBTools::NetworkDatabaseName(const QString &filename) const
{
    // The server path is used as a plain prefix, so it must end with its own separator; without
    // CFG the file name is used as given.
    return (CFG ? CFG->A.path_SerwerDataBase : QString()) + filename;
}

QString TZeph_DBTools::LocalDatabaseName(const QString &fn, bool test) const
{
    const QString name = (CFG ? CFG->DB.Local_Database_path : QString()) + fn;
    // With test, the "localhost:" prefix gives the name a host part, so the file is reached
    // through a server on this computer instead of opened directly.
    return test ? QStringLiteral("localhost:") + name : name;
}

bool TZeph_DBTools::connect(TFibDatabase *db, const QString &name, const QString &title, const QString &ini)
{
    // Closing first lets the same object be pointed at a different name.
    db->Close();
    db->DBName = name;
    try {
        db->Open();
        return true;
    } catch (const EFibError &e) {
        // The embedded engine's lock: another copy of the program on this
        // computer holds the file. Said in the user's words, not the engine's.
        const QString why = e.DatabaseInUse()
                                ? QStringLiteral("Program %1 jest już uruchomiony na tym komputerze z tą bazą danych.\n"
                                                 "Przejdź do jego okna albo zamknij go i uruchom program ponownie.")
                                      .arg(CFG && !CFG->S.AppName.isEmpty() ? CFG->S.AppName
                                                                             : QStringLiteral("Orbanta"))
                                : e.ForUser();
        if (D)
            D->DBError(title, name, why, ini);
        // Terminate only asks for the end; the false return still reaches the caller.
        if (Terminate)
            Terminate();
        return false;
    }
}

bool TZeph_DBTools::DB_Link(TFibDatabase *idb, const QString &filename, const QString &inifile)
{
    // DBParams is replaced on each link, so the latest values from ReadServerSettings or
    // ChangeServerLogin apply.
    idb->DBParams = QStringList{dbc_login, dbc_password, dbc_charset};
    // Blad's note records which database was being linked, for a crash report.
    if (Blad)
        Blad->ecmt = QStringLiteral("Podłaczenie bazy ") + filename;
    // An empty inifile falls back to the server settings file named in CFG, when CFG exists.
    const QString ini = inifile.isEmpty() && CFG ? CFG->A.SerwerIniFileName : inifile;
    return connect(idb, NetworkDatabaseName(filename), QStringLiteral("Brak połączenia z bazą danych"), ini);
}

// Opens the base database, then the picture and file databases when the configuration uses them,
// stopping at the first failure; all three get the same login list.
bool TZeph_DBTools::PodlaczBazeJS(const QString &fn, bool test)
{
    if (!CFG || !CFG->DB.BaseDataBase)
        return false;
    const QStringList params{dbc_login, dbc_password, dbc_charset};
    CFG->DB.BaseDataBase->DBParams = params;
    if (!connect(CFG->DB.BaseDataBase, LocalDatabaseName(fn, test), QStringLiteral("Brak połączenia z bazą danych"),
                 QString()))
        return false;
    if (CFG->DB.Use_DataBase_Foto && CFG->DB.FOTODataBase) {
        CFG->DB.FOTODataBase->DBParams = params;
        if (!connect(CFG->DB.FOTODataBase, LocalDatabaseName(QStringLiteral("fotobase.fdb"), test),
                     QStringLiteral("Brak połączenia z bazą grafik"), QString()))
            return false;
        // The database version number is read only on this path, where the picture database is in
        // use.
        if (CFG->DB.TOOLIBQ && Fib)
            CFG->A.nr_wersji_bazy = Fib->GetInteger(*CFG->DB.TOOLIBQ, 1, QStringLiteral("Kver"), QStringLiteral("nrv"));
    }
    if (CFG->DB.Use_DataBase_Files && CFG->DB.FileDataBase) {
        CFG->DB.FileDataBase->DBParams = params;
        // The file database always gets the "localhost:" prefix, whether test is set or not.
        if (!connect(CFG->DB.FileDataBase,
                     QStringLiteral("localhost:") + CFG->DB.Local_Database_path + QStringLiteral("bazaplikow.fdb"),
                     QStringLiteral("Brak połączenia z bazą plików"), QString()))
            return false;
    }
    return true;
}

void TZeph_DBTools::ChangeServerLogin()
{
    const QByteArray key = change_login_key.toLatin1();
    // A key whose length is not a multiple of 4, such as 5 characters, is refused before decoding;
    // AbortOnBase64DecodingErrors refuses invalid characters.
    if (key.size() % 4 != 0)
        throw std::runtime_error("Base64: Incorrect string format");
    const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("Base64: Incorrect string format");
    // The bytes are read as WIN1250 and split at the first "$": "USR$p q" gives user "USR" and
    // password "pq", and text with no "$" becomes the user with an empty password.
    const QString text = FromWin1250(*decoded);
    const qsizetype dollar = text.indexOf(QLatin1Char('$'));
    QString user = dollar < 0 ? text : text.left(dollar);
    QString pass = dollar < 0 ? QString() : text.mid(dollar + 1);
    user.remove(QLatin1Char(' '));
    pass.remove(QLatin1Char(' '));
    dbc_login = QStringLiteral("user_name=") + user;
    dbc_password = QStringLiteral("password=") + pass;
}

QDateTime TZeph_DBTools::GetServerDateTime()
{
    if (!CFG || !CFG->DB.TOOLIBQ)
        return QDateTime();
    TFibQuery &q = *CFG->DB.TOOLIBQ;
    try {
        // Runs in a read transaction; an empty result rolls it back and gives a null date and
        // time, as does a missing CFG or query.
        q.Restart({QStringLiteral("select * from czas_serwera ")}, TFibTrKind::Read);
        q.ExecQuery();
        if (q.Eof()) {
            q.Transaction->Rollback();
            return QDateTime();
        }
        // Only the first column of the first row is used.
        return q.Fields(0).toDateTime();
    } catch (const EFibError &e) {
        // Errors are traced and turned into a null result; the query's transaction is rolled back
        // only when it has one.
        if (q.Transaction)
            q.Transaction->Rollback();
        FibTrace(QStringLiteral("GetServerDateTime"), e);
        return QDateTime();
    }
}
