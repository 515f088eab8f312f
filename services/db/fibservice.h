#pragma once
// Backup and restore through the database server's service manager (the
// client library's service interface; no external tool is run). A server
// name that is empty means this computer's embedded engine.
#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

// Where a database's backup goes: the server that runs it, the database as
// that server names it, and the backup file beside the database on that
// server (base name, "_", the date-time stamp without seconds, ".gbk").
struct TBackupTarget {
    QString server;      // empty: the embedded engine of this process
    QString database;    // the file as the server sees it
    QString backupFile;  // in the database's folder on that server
    QString ServerText() const;  // "localhost" for the embedded engine
};

// Splits a connection name ("host:path", "host/port:path", a drive path or
// a plain path) into server and file and names the backup file for `now`.
TBackupTarget BackupTargetFor(const QString &databaseName, const QDateTime &now);

// The file part of a "host:path" name (the name itself for a local one).
QString DatabaseFileOf(const QString &databaseName);
// The host part ("" for a local name).
QString DatabaseServerOf(const QString &databaseName);

struct TFibServiceLogin {
    QString user = QStringLiteral("SYSDBA");
    QString password;  // never logged or shown
    // From the connection lines "user_name=…" and "password=…".
    static TFibServiceLogin FromParams(const QString &userLine, const QString &passwordLine);
};

// Output lines of a running service, handed over as they come.
using TFibServiceLine = std::function<void(const QString &line)>;

class TFibService {
public:
    // Service manager name: "service_mgr" or "host:service_mgr".
    static QString ManagerName(const QString &server);

    // Backs up `database` into `backupFile` on `server` with verbose output
    // and ignore-limbo. Every output line goes to `onLine` on the calling
    // thread while the service runs; the service is detached in every case.
    // Throws EFibError when the server refuses or the backup fails.
    static void Backup(const QString &server, const TFibServiceLogin &login, const QString &database,
                       const QString &backupFile, const TFibServiceLine &onLine);

    // Restores `backupFile` into the new database `database` on `server`.
    // Never overwrites: an existing local file is refused before the server
    // is asked, and the server itself is asked to create, not replace.
    // Throws EFibError.
    static void Restore(const QString &server, const TFibServiceLogin &login, const QString &backupFile,
                        const QString &database, const TFibServiceLine &onLine);

    // Brings a database left in a shutdown state (a restore that did not
    // end) back online. Throws EFibError.
    static void BringOnline(const QString &server, const TFibServiceLogin &login, const QString &database);
};
