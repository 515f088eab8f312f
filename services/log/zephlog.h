#pragma once
// The application log: rows of table log1 (event type, user, text), the
// local mini-log file (four logs of 501 entries beside the program or in
// the user folder) and the crash reporter's settings.
#include "services/utils/veltrax.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class TFibDatabase;
class TFreezeWatch;
class TZephConfig;
class TZephIniFile;
class TZeph_Dialog;
struct TOstatniBlad;

// Settings of the log1 viewer (types 1..20).
struct TLog1set {
    TLog1set()
    {
        for (int i = 0; i <= 20; ++i) {
            color[i] = RGBColor(255, 255, 255);
            colorf[i] = RGBColor(0, 0, 0);
        }
    }
    QString logname = QStringLiteral("Log zdarzeń");
    int pozycji = 0;
    QString name[21];
    TColor color[21] = {};
    TColor colorf[21] = {};
};

// Crash-reporter settings, section "EurekaSets" of the application settings.
struct TEurekaSet {
    quint8 PathMode = 1;   // 0 none, 1 user folder, 2 program folder, 3 documents, 4 UserPath
    QString UserPath;
    quint8 Mail_Mode = 0;  // 0 none, 1 the maker's address, 2 Mail_atarget through the SMTP settings
    QString Mail_atarget;
    QString Mail_adress;
    int Mail_port = 25;
    QString Mail_host;
    QString Mail_login;
    QString Mail_pass;     // only in memory: the keychain keeps it, never the settings file
    int time_close = 30;
    int time_freze = 20;   // seconds the user-interface thread may not answer
    bool freeze_on = false;
    QString maker_mail;    // the maker's report address (mode 1); empty: mode 1 cannot send
};

// One row of log1 as the viewer lists it.
struct TLog1Row {
    int id = 0;
    QDateTime czas;
    int te = 0;
    QString usr;
    QString ev;
};

// One mini-log entry.
struct TMiniLogEntry {
    double time = 0;  // days since 1899-12-30
    QString text;
};

class TZeph_Log {
public:
    explicit TZeph_Log(TFibDatabase *db = nullptr, TZephConfig *cfg = nullptr);
    ~TZeph_Log();
    TZeph_Log(const TZeph_Log &) = delete;
    TZeph_Log &operator=(const TZeph_Log &) = delete;

    TFibDatabase *DB;  // the main database
    TZephConfig *CFG;  // folders and the settings file

    bool mini_log_local = false;
    TLog1set Log1Set;
    TEurekaSet Eureka_Set;
    QString Eureka_log_Path;
    // The program's file name without extension (the executable's when empty).
    QString ProgramName;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    QString Version;                            // written into crash reports
    const QStringList *eureka_info = nullptr;  // the framework object's context lines
    // The last failing statement and the operation under way, given by a
    // crash report (the program's record; null: none given).
    const TOstatniBlad *Blad = nullptr;

    // Appends a row to log1 in a write of its own: `user` cut to 50
    // characters, `ev` to 200. A failure is rolled back and only returns
    // false (the log does not log about itself).
    bool DoLogu1(int typ, const QString &user, const QString &ev);
    // The newest `limit` rows, newest first (the viewer's list).
    QList<TLog1Row> ReadLog1(int limit = 5000) const;
    // The viewer's text of a type: its name, or the number when unnamed.
    QString TypeName(int te) const;

    // Mini-log. File errors are raised as std::runtime_error.
    static constexpr int kMiniEntries = 501;
    static constexpr int kMiniText = 150;
    static constexpr int kMiniLogSize = kMiniEntries * 8 + kMiniEntries * (kMiniText + 1) + 5;  // 79664
    static constexpr int kMiniFileSize = 4 * kMiniLogSize;                                       // 318656

    QString Minilog_File(bool ex) const;
    QString Minilog_File_TXT(int nr) const;
    void AddLocalMiniLog(int Nr, const QString &Ev);
    // Entries 0..500 of log `Nr` (entry 0 the newest; empty ones included).
    QList<TMiniLogEntry> ReadLocalMiniLog(int Nr) const;
    // Writes the non-empty entries as "time > text" lines; returns the file.
    QString LocalMiniLogAsTxt(int Nr, const QString &Fname);

    // Delphi date-time values of the file.
    static double ToDelphiTime(const QDateTime &t);
    static QDateTime FromDelphiTime(double d);

    // Crash-reporter settings from/to the application settings file (the
    // SMTP password is not kept there).
    void Eureka_LoadConfig(const TZephIniFile &ini);
    void Eureka_SaveConfig(TZephIniFile &ini) const;
    // The report file for the settings (empty for mode 0); sets Eureka_log_Path.
    QString Eureka_ReportPath();
    // The HTML summary of Eureka_ViewConfig.
    QString Eureka_ConfigText(bool installed, bool active) const;
    // Installs the crash handler for the settings: report file, the last
    // statement and comment, the context lines.
    void Eureka_Start();
    bool Eureka_Installed() const;
    bool Eureka_Active() const;
    bool Eureka_SetActive(bool s);
    // Freeze detection of the thread `ui` lives in (off: s false).
    void Eureka_AntiFreze(bool s, int time, QObject *ui);
    bool Eureka_FreezeWatching() const { return m_freeze != nullptr; }
    void Eureka_ViewConfig(TZeph_Dialog &D) const;
    // The report file in the text viewer (C++ names readable); nothing when
    // there is none.
    void Eureka_LogView(TZeph_Dialog &D) const;
    [[noreturn]] void Eureka_Error(const QString &ev) const;

    // Event types the program writes.
    static constexpr int kDatabaseError = 2;
    static constexpr int kSpecialLogin = 3;  // a login with a special password, accepted or not
    static constexpr int kBazaLokalna = 4;   // a start on the local database, serwer.ini there but unusable
    static constexpr int kStrukturaBazy = 5; // the database's structure brought up to the program's version

private:
    std::unique_ptr<TFreezeWatch> m_freeze;
    QString folder() const;
    QString programName() const;
    QByteArray readFile() const;
};
