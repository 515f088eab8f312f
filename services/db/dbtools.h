#pragma once
// Connecting the program's databases.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TFibDatabase;
class TmyFibDataBase;
class TZephConfig;
class TZeph_Dialog;
class TZephIniFile;
struct TOstatniBlad;

class TZeph_DBTools {
public:
    TZeph_DBTools();

    QString dbc_login;
    QString dbc_password;
    QString dbc_charset;
    bool change_login = false;
    QString change_login_key;
    QString bazy_do_kopiowania[10];
    QString bazy_do_kopiowania_aFileName;

    TZephConfig *CFG = nullptr;
    TZeph_Dialog *D = nullptr;
    TmyFibDataBase *Fib = nullptr;  // the statement routines (the data module's)
    TOstatniBlad *Blad = nullptr;   // the operation under way, for a crash report (the log's)
    // Asks the application to end (after a failed connection).
    std::function<void()> Terminate;

    // Section "sql" of the server settings file: connection user and password
    // ("user", "password"; built-in values when missing) and the alternative
    // login ("use_key", "key").
    void ReadServerSettings(const TZephIniFile &serwerIni);

    bool DB_Link(TFibDatabase *idb, const QString &filename, const QString &inifile);
    bool PodlaczBazeJS(const QString &fn, bool test);
    // Throws std::runtime_error("Base64: Incorrect string format") for a bad key.
    void ChangeServerLogin();
    QDateTime GetServerDateTime();

    // The database name DB_Link forms for a file name.
    QString NetworkDatabaseName(const QString &filename) const;
    QString LocalDatabaseName(const QString &fn, bool test) const;

private:
    bool connect(TFibDatabase *db, const QString &name, const QString &title, const QString &ini);
};
