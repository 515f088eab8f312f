/*
 * Makes and restores backups through the server's backup service and checks each result before
 * trusting it. MakeBackup registers its cancel object in a process-wide set and counts itself
 * busy, opens its own connection to record what the backup must hold, runs the service backup into
 * a part file, then checks the service's lines, the file's size and checksum. When asked, it
 * restores the part file into a scratch database through RestoreChecked, and only then writes the
 * side files and renames the part file. RestoreChecked checks a backup against its side files,
 * runs the service restore, compares the new database and drops it on any gap. RunDatabaseBackups
 * runs MakeBackup for each database in turn.
 */
#include "services/db/dbbackup.h"

#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <cstdio>
#include <set>

namespace {

// Every run that can be stopped, for a request to end the program.
std::mutex &runningMutex()
{
    // A function-local static exists from its first use, whatever order static objects of other
    // files are built in.
    static std::mutex m;
    return m;
}
// Holds the cancel object of each MakeBackup in progress, guarded by runningMutex(); each entry is
// erased by MakeBackup's Unregister before that object can go out of scope. RestoreChecked adds
// nothing here.
std::set<TBackupCancel *> &running()
{
    static std::set<TBackupCancel *> r;
    return r;
}
// Counts MakeBackup and RestoreChecked calls in progress. A verified backup counts twice while its
// scratch restore runs, because RestoreChecked is called from inside MakeBackup.
std::atomic<int> g_busy{0};

// The count drops when the function returns and also when it throws.
struct Busy {
    Busy() { ++g_busy; }
    ~Busy() { --g_busy; }
};

// Opens a connection named "kopia" as the login's user with the WIN1250 character set; an error
// from Open reaches the caller.
std::unique_ptr<TFibDatabase> attach(const QString &name, const TFibServiceLogin &login)
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("kopia"));
    db->DBName = name;
    db->DBParams = QStringList{QStringLiteral("user_name=") + login.user, QStringLiteral("password=") + login.password,
                               QStringLiteral("lc_ctype=WIN1250")};
    db->Open();
    return db;
}

// With no server (the embedded engine) the bare path is used; otherwise "srv" and "/d/a.fdb" give
// "srv:/d/a.fdb".
QString joinName(const QString &server, const QString &path)
{
    return server.isEmpty() ? path : server + QLatin1Char(':') + path;
}

// Takes what follows the last slash or backslash. With neither, both lastIndexOf calls give -1, so
// the whole string is kept: "a.gbk" stays "a.gbk", and "C:\k\a.gbk" gives "a.gbk".
QString fileNameOf(const QString &path)
{
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// Returns the first column of the first row, or -1 for no row or a null value, so a stored -1
// cannot be told apart from nothing.
qint64 scalar(TFibDatabase &db, const QString &sql)
{
    qint64 v = 0;
    FibInTransaction(&db, true, [&](TFibQuery &q) {
        q.SQL = QStringList{sql};
        q.ExecQuery();
        v = q.Eof() || q.FieldIsNull(0) ? -1 : q.Fields(0).toLongLong();
    });
    return v;
}

// Each name is trimmed so that the padded names of the system tables compare equal to names taken
// from the service's lines and from a manifest.
QStringList names(TFibDatabase &db, const QString &sql)
{
    QStringList r;
    FibInTransaction(&db, true, [&](TFibQuery &q) {
        q.SQL = QStringList{sql};
        q.ExecQuery();
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).toString().trimmed();
    });
    return r;
}

// The lookup in rdb$relations comes first so that reading KVER never fails on a database without
// that table; a missing or null row id 1 also gives -1.
int structureVersion(TFibDatabase &db)
{
    if (scalar(db, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'KVER'")) <= 0)
        return -1;
    const qint64 v = scalar(db, QStringLiteral("select nrv from kver where id = 1"));
    return v < 0 ? -1 : int(v);
}

// User tables only: a null or zero system flag and no view definition.
const QString kUserTables = QStringLiteral(
    "select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null");
// Recorded at backup time so that a restore which leaves these same indexes inactive is not
// reported.
const QString kInactiveIndexes = QStringLiteral(
    "select rdb$index_name from rdb$indices where coalesce(rdb$system_flag, 0) = 0 and rdb$index_inactive = 1");

// The attachments of a database that the program did not make: the server's
// own backup runs as one of them, with no process name.
QSet<qint64> serviceAttachments(TFibDatabase &db)
{
    QSet<qint64> r;
    FibInTransaction(&db, true, [&](TFibQuery &q) {
        // Leaves out this connection and system attachments. Comparing two calls shows which
        // attachments began in between.
        q.SQL = QStringList{QStringLiteral(
            "select mon$attachment_id from mon$attachments where mon$attachment_id <> current_connection "
            "and coalesce(mon$system_flag, 0) = 0 and mon$remote_process is null")};
        q.ExecQuery();
        for (; !q.Eof(); q.Next())
            r.insert(q.Fields(0).toLongLong());
    });
    return r;
}

// Everything a restore check found missing, as one sentence part each.
QStringList compare(TFibDatabase &db, const TBackupManifest *expected, const TBackupLog &log,
                    QMap<QString, qint64> *rowsOut)
{
    QStringList missing;
    // Any non-zero shutdown mode counts as not brought back, and so does -1 when the row could not
    // be read.
    if (scalar(db, QStringLiteral("select mon$shutdown_mode from mon$database")) != 0)
        missing << QStringLiteral("baza nie została przywrócona do pracy (pozostała w trybie serwisowym)");
    const QStringList inactive = names(db, kInactiveIndexes);
    QStringList wrongInactive;
    // With no manifest, every inactive index is reported.
    for (const QString &i : inactive)
        if (!expected || !expected->inactiveIndexes.contains(i))
            wrongInactive << i;
    if (!wrongInactive.isEmpty())
        missing << QStringLiteral("nieaktywne indeksy: %1").arg(wrongInactive.join(QStringLiteral(", ")));
    const QStringList tables = names(db, kUserTables);
    // Every index and trigger the backup wrote, those of constraints
    // (CHECK_n, RDB$PRIMARYn) among them, whatever their flags.
    const QStringList indexes = names(db, QStringLiteral("select rdb$index_name from rdb$indices"));
    const QStringList triggers = names(db, QStringLiteral("select rdb$trigger_name from rdb$triggers"));
    // Without a manifest, the lists come from the lines of this restore's own log.
    const QStringList wantIndexes = expected ? expected->indexes : log.indexes;
    const QStringList wantTriggers = expected ? expected->triggers : log.triggers;
    QStringList lostIndexes, lostTriggers;
    for (const QString &i : wantIndexes)
        if (!indexes.contains(i))
            lostIndexes << i;
    for (const QString &t : wantTriggers)
        if (!triggers.contains(t))
            lostTriggers << t;
    if (!lostIndexes.isEmpty())
        missing << QStringLiteral("brak indeksów: %1").arg(lostIndexes.join(QStringLiteral(", ")));
    if (!lostTriggers.isEmpty())
        missing << QStringLiteral("brak wyzwalaczy: %1").arg(lostTriggers.join(QStringLiteral(", ")));
    // A manifest recording -1 (no KVER) skips the structure version check.
    if (expected && expected->structureVersion >= 0) {
        const int v = structureVersion(db);
        if (v != expected->structureVersion)
            missing << QStringLiteral("wersja struktury %1 zamiast %2").arg(v).arg(expected->structureVersion);
    }
    // The names come from the restored database's own list.
    QMap<QString, qint64> rows;
    // Double quotes inside a name are doubled so it stays one quoted identifier: A"B becomes
    // "A""B".
    for (const QString &t : tables) {
        QString quoted = t;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        rows.insert(t, scalar(db, QStringLiteral("select count(*) from \"%1\"").arg(quoted)));
    }
    // Only the manifest's tables are checked, so extra tables in the restored database go
    // unreported. With expected T:10 and a restored count of 9, the text is "T: 9 z 10".
    if (expected) {
        QStringList lostTables, shortTables;
        for (auto it = expected->rows.cbegin(); it != expected->rows.cend(); ++it) {
            if (!rows.contains(it.key()))
                lostTables << it.key();
            else if (rows.value(it.key()) != it.value())
                shortTables << QStringLiteral("%1: %2 z %3").arg(it.key()).arg(rows.value(it.key())).arg(it.value());
        }
        if (!lostTables.isEmpty())
            missing << QStringLiteral("brak tabel: %1").arg(lostTables.join(QStringLiteral(", ")));
        if (!shortTables.isEmpty())
            missing << QStringLiteral("inna liczba wierszy (%1)").arg(shortTables.join(QStringLiteral("; ")));
    }
    *rowsOut = rows;
    return missing;
}

// Removes a database a restore made, whatever state it was left in.
void dropRestored(const QString &server, const QString &path, const TFibServiceLogin &login)
{
    QString error;
    // The first attempt; if it fails, BringOnline is tried, its error is ignored, and the drop is
    // tried again.
    if (DropFirebirdDatabase(joinName(server, path), login.user, login.password, &error))
        return;
    try {
        TFibService::BringOnline(server, login, path);
    } catch (const EFibError &) {
    }
    if (DropFirebirdDatabase(joinName(server, path), login.user, login.password, &error))
        return;
    // The server that made it is gone (killed, stopped): the file is removed
    // where this computer holds it.
    if (IsThisComputer(server))
        QFile::remove(path);
}

// MakeBackup strips this exact prefix when a scratch restore fails, so the two texts must stay the
// same.
QString restoreFailed(const QString &why)
{
    return QStringLiteral("Odtworzenie bazy danych nie powiodło się: ") + why;
}

// The check at the start of MakeBackup's fail lambda relies on this text's opening words, so it
// keeps the prefix from being added twice.
QString backupFailed(const QString &why)
{
    return QStringLiteral("Kopia bazy danych nie powiodła się: ") + why;
}

// The step callback is optional.
void step(const TBackupRun &run, const QString &s)
{
    if (run.step)
        run.step(s);
}

}  // namespace

// The flag is set before the stop is called, so code that sees the server's work end also finds
// Cancelled() true. The stop is copied under the lock and called outside it, so a slow stop does
// not block Arm or Disarm.
void TBackupCancel::Cancel()
{
    m_cancelled = true;
    std::function<void()> stop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stop = m_stop;
    }
    if (stop)
        stop();
}

// A cancel raised before the stop is armed still takes effect: the new stop runs at once.
void TBackupCancel::Arm(std::function<void()> stop)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = std::move(stop);
    }
    if (m_cancelled && m_stop)
        m_stop();
}

// After this, a Cancel only sets the flag.
void TBackupCancel::Disarm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = nullptr;
}

void CancelRunningBackups()
{
    // The set is copied under the lock and the stops run outside it, so a stop that waits on a
    // connection does not hold up MakeBackup's Unregister.
    std::vector<TBackupCancel *> all;
    {
        std::lock_guard<std::mutex> lock(runningMutex());
        all.assign(running().begin(), running().end());
    }
    for (TBackupCancel *c : all)
        c->Cancel();
}

int RunningBackups()
{
    return g_busy;
}

// Only the part before the first '/' is compared, so "Host/3050" gives "Host". An empty part (the
// embedded engine) counts as this computer, and host names compare without regard to case.
bool IsThisComputer(const QString &server)
{
    const QString host = server.section(QLatin1Char('/'), 0, 0);
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
           || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// A server on another computer gives false even when its path would resolve here.
bool BackupFolderReachable(const QString &server, const QString &backupFile)
{
    if (!IsThisComputer(server))
        return false;
    const QFileInfo folder(QFileInfo(backupFile).absolutePath());
    return folder.isDir() && folder.isWritable();
}

// The name is the database's path without its extension (a dot at position 0 is kept), with
// "_przed_aktualizacja_" and the time to the second added. Free names are probed with "_2", "_3" …
// only when the server is this computer.
QString PreUpdateBackupFile(const QString &databaseName, const QDateTime &now)
{
    const TBackupTarget t = BackupTargetFor(databaseName, now);
    const qsizetype cut = std::max(t.database.lastIndexOf(QLatin1Char('/')), t.database.lastIndexOf(QLatin1Char('\\')));
    QString base = t.database.mid(cut + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    const QString stem = t.database.left(cut + 1) + base + QStringLiteral("_przed_aktualizacja_")
                         + now.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    QString file = stem + QStringLiteral(".gbk");
    for (int n = 2; IsThisComputer(t.server) && QFileInfo::exists(file); ++n)
        file = stem + QStringLiteral("_%1.gbk").arg(n);
    return file;
}

TBackupMade MakeBackup(const QString &databaseName, const QString &backupFile, const TBackupRun &run)
{
    Busy busy;
    TBackupCancel ownCancel;
    // Without a caller's cancel object a local one is still registered, so CancelRunningBackups
    // can stop this run.
    TBackupCancel &cancel = run.cancel ? *run.cancel : ownCancel;
    {
        std::lock_guard<std::mutex> lock(runningMutex());
        running().insert(&cancel);
    }
    // Declared after ownCancel, so it is destroyed first and the set never keeps a pointer to a
    // dead object.
    struct Unregister {
        TBackupCancel *c;
        ~Unregister()
        {
            std::lock_guard<std::mutex> lock(runningMutex());
            running().erase(c);
        }
    } unregister{&cancel};

    TBackupMade made;
    made.file = backupFile;
    const QString server = DatabaseServerOf(databaseName);
    const QString database = DatabaseFileOf(databaseName);
    made.local = BackupFolderReachable(server, backupFile);
    // Locally the server writes the part file; on another computer it writes the final name
    // directly.
    const QString target = made.local ? BackupPartFile(backupFile) : backupFile;
    if (made.local) {
        // The existence check is on the final name, because the part file is a leftover and is
        // always removed.
        if (QFileInfo::exists(backupFile) && !run.replace)
            throw EFibError(backupFailed(QStringLiteral("plik kopii już istnieje: %1").arg(backupFile)));
        QFile::remove(target);  // left by a run that was killed
        if (server.isEmpty()) {
            // The embedded engine writes as this process: the file is made
            // owner-only before the first byte of it is written.
            QFile f(target);
            if (f.open(QIODevice::WriteOnly))
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    // A connection of its own to the database: what the backup must hold,
    // and the way to stop the server's backup.
    std::unique_ptr<TFibDatabase> db;
    try {
        // A failed connection removes the empty part file and keeps the error's kind and codes.
        db = attach(databaseName, run.login);
    } catch (const EFibError &e) {
        QFile::remove(target);
        throw EFibError(backupFailed(e.ForUser()), e.Kind, e.SQLCode, e.GDSCode);
    }
    TBackupManifest m;
    m.file = fileNameOf(backupFile);
    m.database = database;
    m.structureVersion = structureVersion(*db);
    m.inactiveIndexes = names(*db, kInactiveIndexes);
    const int tableCount = int(names(*db, kUserTables).size());
    // Attachments that exist before the backup starts; the stop ends only ones that appear later.
    const QSet<qint64> before = serviceAttachments(*db);
    std::mutex dbMutex;  // the connection is used by the stop alone while the backup runs

    TBackupLog log;
    int tablesDone = 0;
    if (run.progress)
        run.progress(0, tableCount);
    // Progress moves when a new table's data begins. The count is clamped to the tables counted
    // before the backup.
    const auto onLine = [&](const QString &line) {
        log.Feed(line);
        if (log.tables.size() != tablesDone) {
            tablesDone = int(log.tables.size());
            if (run.progress)
                run.progress(std::min(tablesDone, tableCount), tableCount);
        }
        if (run.output)
            run.output(line);
    };
    // Runs on the canceller's thread, under dbMutex, and ends every service attachment that was
    // not there before the backup began.
    cancel.Arm([&] {
        std::lock_guard<std::mutex> lock(dbMutex);
        try {
            for (qint64 id : serviceAttachments(*db))
                if (!before.contains(id))
                    FibInTransaction(db.get(), true, [&](TFibQuery &q) {
                        q.SQL = QStringList{QStringLiteral("delete from mon$attachments where mon$attachment_id = :id")};
                        q.SetParam(QStringLiteral("id"), id);
                        q.ExecQuery();
                    });
        } catch (const EFibError &) {
            // The backup may have ended meanwhile.
        }
    });
    QString serviceError;
    // Starts empty, so a failure not raised by the service carries the default kind and codes.
    EFibError failure(QString{});
    try {
        TFibService::Backup(server, run.login, database, target, onLine);
    } catch (const EFibError &e) {
        serviceError = e.Message;
        failure = e;
    }
    // Disarmed first so no new stop can begin. The lock is then held to the end of the function,
    // so a stop already running finishes before the connection is closed.
    cancel.Disarm();
    std::lock_guard<std::mutex> lock(dbMutex);

    // Removes the part file of a local run. A message that already begins with the backup prefix
    // is kept as it is.
    const auto fail = [&](const QString &why) {
        if (made.local)
            QFile::remove(target);
        return EFibError(why.startsWith(QLatin1String("Kopia bazy danych")) ? why : backupFailed(why), failure.Kind,
                         failure.SQLCode, failure.GDSCode);
    };
    // Cancellation is checked first, so a stopped backup is reported as stopped and not as the
    // service error the stop caused.
    if (cancel.Cancelled())
        throw fail(QStringLiteral("przerwano na żądanie; plik kopii usunięto."));
    if (!serviceError.isEmpty())
        throw fail(serviceError);
    // A backup needs both the closing line and no error or warning lines.
    if (!log.backupFinished || !log.errors.isEmpty())
        throw fail(QStringLiteral("serwer nie zakończył kopii%1")
                       .arg(log.errors.isEmpty() ? QString() : QStringLiteral(" (") + log.errors.join(QStringLiteral("; ")) + QLatin1Char(')')));
    if (run.progress)
        run.progress(tableCount, tableCount);
    m.rows = log.rows;
    m.indexes = log.indexes;
    m.triggers = log.triggers;
    m.made = QDateTime::currentDateTimeUtc();
    if (made.local) {
        m.size = QFileInfo(target).size();
        // Both counts must match: a file of 1048576 bytes after a closing line of 1048576 passes,
        // and any other size fails.
        if (m.size != log.bytesWritten)
            throw fail(QStringLiteral("plik kopii ma %1 bajtów, serwer zapisał %2").arg(m.size).arg(log.bytesWritten));
        QString error;
        m.sha256 = Sha256OfFile(target, &error, nullptr);
        if (m.sha256.isEmpty())
            throw fail(error);
    } else {
        // On another computer only the service's own count is recorded, and no checksum is taken.
        m.size = log.bytesWritten;
    }
    // The connection is closed before the scratch restore.
    db.reset();

    if (run.verify) {
        step(run, QStringLiteral("Sprawdzanie kopii: odtwarzanie do bazy próbnej"));
        // The scratch database sits beside the part file, on the path as the server sees it.
        const QString scratch = target + QStringLiteral(".sprawdzenie.fdb");
        if (made.local)
            QFile::remove(scratch);
        TBackupRun inner = run;
        // The scratch restore is not made stoppable; the outer cancel is checked once it has
        // finished.
        inner.cancel = nullptr;
        try {
            // Passing the manifest makes RestoreChecked compare against it instead of side files,
            // which do not exist yet.
            RestoreChecked(target, joinName(server, scratch), inner, &m);
        } catch (const EFibError &e) {
            QString why = e.Message;
            // The restore prefix is removed so the text reads as one backup failure.
            why.remove(QStringLiteral("Odtworzenie bazy danych nie powiodło się: "));
            throw fail(QStringLiteral("sprawdzenie kopii wykazało błąd: ") + why);
        }
        // Reached only on success; RestoreChecked removes the scratch database itself when it
        // fails.
        dropRestored(server, scratch, run.login);
        if (cancel.Cancelled())
            throw fail(QStringLiteral("przerwano na żądanie; plik kopii usunięto."));
        m.verified = true;
    }

    if (made.local) {
        // The owner-only rights are set again after the engine has written the file.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QString error;
        if (!WriteBackupSideFiles(backupFile, m, &error))
            throw fail(error);
        // The backup's name appears last: a file of that name is complete.
        if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(backupFile).constData()) != 0) {
            // A failed rename removes the side files, so none describe a backup that does not
            // exist.
            QFile::remove(BackupChecksumFile(backupFile));
            QFile::remove(BackupManifestFile(backupFile));
            throw fail(QStringLiteral("nie można nadać plikowi kopii nazwy %1").arg(backupFile));
        }
    }
    made.manifest = m;
    return made;
}

TRestoreDone RestoreChecked(const QString &backupFile, const QString &databaseName, const TBackupRun &run,
                            const TBackupManifest *expected)
{
    Busy busy;
    TRestoreDone done;
    const QString server = DatabaseServerOf(databaseName);
    const QString database = DatabaseFileOf(databaseName);
    std::optional<TBackupManifest> side;
    // Side files are read only when no manifest is passed in and the file is readable here;
    // otherwise the user gets a note.
    if (!expected) {
        if (IsThisComputer(server) && QFileInfo(backupFile).isReadable()) {
            const TBackupSideFiles sf = ReadBackupSideFiles(backupFile);
            if (!sf.problem.isEmpty())
                throw EFibError(restoreFailed(sf.problem + QStringLiteral(". Nie odtworzono bazy.")));
            if (sf.hasChecksum) {
                step(run, QStringLiteral("Sprawdzanie sumy kontrolnej pliku kopii"));
                QString error;
                const QString sum = Sha256OfFile(backupFile, &error, nullptr);
                if (sum.isEmpty())
                    throw EFibError(restoreFailed(error));
                if (sum != sf.checksum)
                    throw EFibError(restoreFailed(
                        QStringLiteral("plik kopii jest uszkodzony: jego suma kontrolna SHA-256 nie zgadza się z "
                                       "zapisaną w pliku %1. Nie odtworzono bazy.")
                            .arg(BackupChecksumFile(backupFile))));
                done.checksumChecked = true;
            } else {
                done.notes << QStringLiteral("Brak pliku sumy kontrolnej %1: nie sprawdzono, czy plik kopii jest "
                                             "nieuszkodzony.")
                                  .arg(BackupChecksumFile(backupFile));
            }
            if (sf.manifest) {
                side = sf.manifest;
                // The size is checked before anything is restored; a recorded size of -1 skips
                // this check.
                if (side->size >= 0 && QFileInfo(backupFile).size() != side->size)
                    throw EFibError(restoreFailed(QStringLiteral("plik kopii ma %1 bajtów, a powinien %2. Nie "
                                                                 "odtworzono bazy.")
                                                      .arg(QFileInfo(backupFile).size())
                                                      .arg(side->size)));
                expected = &*side;
            } else {
                done.notes << QStringLiteral("Brak pliku opisu kopii %1: nie porównano liczby wierszy tabel.")
                                  .arg(BackupManifestFile(backupFile));
            }
        } else {
            done.notes << QStringLiteral("Plik kopii leży na innym komputerze: nie sprawdzono sumy kontrolnej ani "
                                         "liczby wierszy tabel.");
        }
    }

    TBackupLog log;
    // Progress is reported only when a manifest gives the number of tables.
    const int tableCount = expected ? int(expected->rows.size()) : 0;
    int tablesDone = 0;
    if (run.progress && tableCount > 0)
        run.progress(0, tableCount);
    const auto onLine = [&](const QString &line) {
        log.Feed(line);
        if (log.tables.size() != tablesDone) {
            tablesDone = int(log.tables.size());
            if (run.progress && tableCount > 0)
                run.progress(std::min(tablesDone, tableCount), tableCount);
        }
        if (run.output)
            run.output(line);
    };
    try {
        TFibService::Restore(server, run.login, backupFile, database, onLine);
    } catch (const EFibError &e) {
        // A database the server began is removed; one that existed before is not ours.
        if (!e.DatabaseExists())
            dropRestored(server, database, run.login);
        throw;
    }
    QStringList missing;
    // The restore must have finished, brought the database online and reported no errors.
    if (!log.restoreFinished || !log.online || !log.errors.isEmpty())
        missing << QStringLiteral("serwer nie zakończył odtwarzania (plik kopii jest niepełny albo uszkodzony%1)")
                       .arg(log.errors.isEmpty() ? QString() : QStringLiteral(": ") + log.errors.join(QStringLiteral("; ")));
    if (missing.isEmpty()) {
        step(run, QStringLiteral("Sprawdzanie odtworzonej bazy"));
        try {
            auto db = attach(databaseName, run.login);
            // Its own connection; an error there becomes one of the missing entries.
            missing = compare(*db, expected, log, &done.rows);
        } catch (const EFibError &e) {
            missing << e.ForUser();
        }
    }
    // A cancel raised during the restore drops the database made, as any other gap does.
    if (run.cancel && run.cancel->Cancelled())
        missing.prepend(QStringLiteral("przerwano na żądanie"));
    if (!missing.isEmpty()) {
        dropRestored(server, database, run.login);
        throw EFibError(restoreFailed(missing.join(QStringLiteral("; ")) + QStringLiteral(". Niepełną bazę usunięto.")));
    }
    // True both for a manifest passed in and for one read from the side file.
    done.comparedWithManifest = expected != nullptr;
    if (run.progress && tableCount > 0)
        run.progress(tableCount, tableCount);
    return done;
}

// Each database is attempted in order; an exception from MakeBackup ends the loop, and the list of
// files already made is not returned.
QStringList RunDatabaseBackups(const QStringList &databases, const TFibServiceLogin &login, const QDateTime &now,
                               const TDbBackupReport &report, TBackupCancel *cancel, bool verify)
{
    QStringList made;
    bool first = true;
    for (const QString &name : databases) {
        if (name.isEmpty())
            continue;
        // The server's lines are cleared before each database except the first.
        if (!first && report.clearOutput)
            report.clearOutput();
        first = false;
        TBackupTarget t = BackupTargetFor(name, now);
        // A second backup within the minute gets the seconds, then a
        // counter: an earlier backup is never replaced.
        if (IsThisComputer(t.server) && QFileInfo::exists(t.backupFile)) {
            // chopped(4) drops ".gbk": at second 42, "baza_X.gbk" becomes "baza_X_42.gbk", then
            // "baza_X_42_2.gbk" and onward while such a file exists.
            const QString stem = t.backupFile.chopped(4) + now.toString(QStringLiteral("_ss"));
            t.backupFile = stem + QStringLiteral(".gbk");
            for (int n = 2; QFileInfo::exists(t.backupFile); ++n)
                t.backupFile = stem + QStringLiteral("_%1.gbk").arg(n);
        }
        if (report.step)
            report.step(QStringLiteral("Start generowania kopii bazy ") + fileNameOf(t.database));
        TBackupRun run;
        run.login = login;
        run.verify = verify;
        run.output = report.output;
        run.step = report.step;
        run.progress = report.progress;
        run.cancel = cancel;
        // run.replace stays false, so a name that exists by now makes MakeBackup fail instead of
        // writing over it.
        MakeBackup(name, t.backupFile, run);
        if (report.step)
            report.step(QStringLiteral("Plik kopii :") + t.backupFile + QStringLiteral(" wygeneraowano w katalogu bazy"));
        made << t.backupFile;
    }
    return made;
}
