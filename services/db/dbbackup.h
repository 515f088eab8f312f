#pragma once
// Backups and restores a plant can rely on. A backup is written under a
// temporary name, checked (the engine finished it, every byte is there,
// optionally restored into a scratch database and compared) and only then
// given its name, with its checksum and description beside it. A restore
// checks the file first and the database it made afterwards, and removes
// that database when anything is missing. Runs on any thread; what it
// reports goes to the callbacks.
#include "services/db/backupfile.h"
#include "services/db/fibservice.h"

#include <QDateTime>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

// Raised from any thread (a button, a signal's watchdog) to stop a running
// backup: the server's backup is ended at once and its file removed. A
// restore that runs cannot be stopped midway; it is ended after it and its
// database removed.
class TBackupCancel {
public:
    void Cancel();
    bool Cancelled() const { return m_cancelled; }

    // The running operation's way to end the server's work; empty between runs.
    void Arm(std::function<void()> stop);
    void Disarm();

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::function<void()> m_stop;
};

// Stops every backup of the process (a request to end the program), and
// how many backups and restores run now (the program waits for them to
// clean up before it ends).
void CancelRunningBackups();
int RunningBackups();

struct TBackupRun {
    TFibServiceLogin login;
    bool verify = false;   // restore into a scratch database and compare before the backup is named
    bool replace = false;  // an existing backup of that name is replaced (the window's second backup in a minute)
    TFibServiceLine output;                             // the server's lines
    std::function<void(const QString &)> step;          // the program's steps
    std::function<void(int done, int total)> progress;  // tables of the current phase
    TBackupCancel *cancel = nullptr;
};

struct TBackupMade {
    QString file;              // as the server names it
    TBackupManifest manifest;
    // The file lies where this process can reach it: it was written under a
    // temporary name, checked, named, and has its side files and owner-only
    // rights. Otherwise (a server on another computer) the server wrote it
    // under its name and only the service's own report was checked.
    bool local = false;
};

// The folder of `backupFile` on `server` is one this process can write
// (the embedded engine, or a server that is this computer).
bool BackupFolderReachable(const QString &server, const QString &backupFile);
bool IsThisComputer(const QString &server);

// The backup taken before a structure update: beside the database, named
// by the second ("BASE_przed_aktualizacja_YYYY_MM_DD_HH_NN_SS.gbk"), with
// "_2", "_3" … added when such a file of this computer exists.
QString PreUpdateBackupFile(const QString &databaseName, const QDateTime &now);

// Backs up `databaseName` (a connection name) into `backupFile` (the path as
// its server sees it). Throws EFibError with the reason in Polish.
TBackupMade MakeBackup(const QString &databaseName, const QString &backupFile, const TBackupRun &run);

struct TRestoreDone {
    QMap<QString, qint64> rows;  // what the restored database holds
    bool comparedWithManifest = false;
    bool checksumChecked = false;
    QStringList notes;           // what could not be checked, said to the user
};

// Restores `backupFile` (as the server sees it) into the new database
// `databaseName` and checks the result: the file's checksum first, then the
// engine's completion and the database against the backup's description
// (`expected`, or the side file when null). Anything missing removes the
// database and throws EFibError with the reason in Polish.
TRestoreDone RestoreChecked(const QString &backupFile, const QString &databaseName, const TBackupRun &run,
                            const TBackupManifest *expected = nullptr);

// The backup window's run: each of `databases` (connection names) in turn,
// checked by a scratch restore, into the file BackupTargetFor names for
// `now` (replacing one of the same minute). Stops at the first failure and
// throws its EFibError. Returns the backup files made.
struct TDbBackupReport {
    std::function<void(const QString &)> step;    // the step list
    std::function<void(const QString &)> output;  // the server's lines
    std::function<void()> clearOutput;            // before the next database
    std::function<void(int done, int total)> progress;
};
QStringList RunDatabaseBackups(const QStringList &databases, const TFibServiceLogin &login, const QDateTime &now,
                               const TDbBackupReport &report, TBackupCancel *cancel = nullptr, bool verify = true);
