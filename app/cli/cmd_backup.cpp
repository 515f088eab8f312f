// backup and restore through the database server's backup service, each
// checked before it is called done.
#include "app/cli/clidatabase.h"
#include "app/cli/cli.h"

#include "services/config/endrequest.h"
#include "services/db/dbbackup.h"
#include "services/db/fibdb.h"
#include "services/db/fibservice.h"
#include "services/utils/veltrax.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

// The same user default and password source as CliOpenDatabase. CliPassword's static prompt means
// the user is not asked twice.
TFibServiceLogin login(const CliArgs &a)
{
    TFibServiceLogin l;
    l.user = a.value(QStringLiteral("user"), QStringLiteral("SYSDBA"));
    l.password = CliPassword(a);
    return l;
}

void printLine(const QString &line)
{
    CliOut(line + QLatin1Char('\n'));
}

// Step lines get a "-- " prefix to set them apart from the server's own output lines passed
// through printLine.
void printStep(const QString &line)
{
    CliOut(QStringLiteral("-- ") + line + QLatin1Char('\n'));
}

// Sums the row counts of all tables; an empty map gives 0.
qint64 totalRows(const QMap<QString, qint64> &rows)
{
    qint64 n = 0;
    for (qint64 r : rows)
        n += r;
    return n;
}

int backup(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    const bool keep = a.has(QStringLiteral("keep"));
    // --to names a single file, while rotation works on dated copies in a folder. The combination
    // is refused with status 2 before the server is contacted.
    if (a.has(QStringLiteral("to")) && (a.has(QStringLiteral("dir")) || keep)) {
        CliErr(QStringLiteral("--to nie łączy się z --dir ani z --keep: rotacja dotyczy kopii nazwanych datą w "
                              "folderze kopii (--dir)\n"));
        return kCliUsage;
    }
    // The default target comes from the database name and the current time. --to or --dir replace
    // only backupFile, so t.server and t.database stay as derived.
    TBackupTarget t = BackupTargetFor(name, QDateTime::currentDateTime());
    if (a.has(QStringLiteral("to"))) {
        t.backupFile = a.value(QStringLiteral("to"));
        // The server writes over whatever file it is given: a slip of the
        // hand must not name a database.
        if (!t.backupFile.endsWith(QLatin1String(".gbk"), Qt::CaseInsensitive)) {
            // The test ignores case, so "KOPIA.GBK" passes and a name such as "baza.fdb" is
            // refused with status 2.
            CliErr(QStringLiteral("Plik kopii musi mieć rozszerzenie .gbk: %1\n").arg(t.backupFile));
            return kCliUsage;
        }
    } else if (a.has(QStringLiteral("dir"))) {
        QString dir = a.value(QStringLiteral("dir"));
        // Adds a separator so the file name can be joined to the folder; either slash counts.
        if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
            dir += QLatin1Char('/');
        // Keeps the default file name after its last / or \. lastIndexOf gives -1 when neither is
        // present, so +1 keeps the whole name. Example: "C:\kopie\b.gbk" with --dir /mnt/k gives
        // "/mnt/k/b.gbk".
        t.backupFile = dir + t.backupFile.mid(std::max(t.backupFile.lastIndexOf(QLatin1Char('/')),
                                                       t.backupFile.lastIndexOf(QLatin1Char('\\')))
                                              + 1);
    }
    // A file of this computer that exists already is kept (a server on
    // another computer writes a path of its own, which cannot be seen here).
    if (IsThisComputer(t.server) && QFileInfo::exists(t.backupFile)) {
        CliErr(QStringLiteral("Plik kopii już istnieje: %1. Kopia nie nadpisuje pliku: podaj inny plik (--to).\n")
                   .arg(t.backupFile));
        // Status 3 sets an existing file apart from a bad call (2) and a failure (1).
        return 3;
    }
    // The folder is used both for the rotation check and for finding old copies after the backup.
    const QString folder = QFileInfo(t.backupFile).absolutePath();
    // Checked before the backup, so a long backup is not made only to fail at rotation.
    if (keep && !BackupFolderReachable(t.server, t.backupFile)) {
        CliErr(QStringLiteral("Rotacja kopii (--keep) działa tylko na komputerze, na którym leżą kopie, w folderze "
                              "z prawem zapisu: %1. Uruchom polecenie na serwerze bazy danych.\n")
                   .arg(folder));
        return 1;
    }
    TEndRequest endRequest;  // SIGTERM and Ctrl+C stop the backup and remove its file
    TBackupRun run;
    run.login = login(a);
    // --keep forces verification, so rotation keeps verified copies.
    run.verify = a.has(QStringLiteral("verify")) || keep;
    run.output = printLine;
    run.step = printStep;
    TBackupMade made;
    try {
        made = MakeBackup(name, t.backupFile, run);
    } catch (const EFibError &e) {
        // A database in use gets the hint to use the program's own menu; any other error prints
        // the engine's message.
        if (e.DatabaseInUse())
            CliErr(QStringLiteral("Kopia bazy danych %1 nie powiodła się: %2 Kopię bazy otwartej w programie robi "
                                  "jego pozycja menu \"Kopia zapasowa bazy danych\".\n")
                       .arg(name, CliDatabaseError(e)));
        else
            CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
    if (t.server.isEmpty())
        CliOut(QStringLiteral("Plik kopii: %1\n").arg(t.backupFile));
    else
        CliOut(QStringLiteral("Plik kopii: %1 (serwer %2)\n").arg(t.backupFile, t.server));
    const TBackupManifest &m = made.manifest;
    CliOut(QStringLiteral("Tabele: %1, wiersze: %2, bajty: %3\n").arg(m.rows.size()).arg(totalRows(m.rows)).arg(m.size));
    if (m.verified)
        CliOut(QStringLiteral("Kopia sprawdzona: odtworzona do bazy próbnej, liczba wierszy każdej tabeli zgodna.\n"));
    // The checksum and description files are written only for a backup file on this computer.
    if (made.local)
        CliOut(QStringLiteral("Suma kontrolna SHA-256: %1 (%2)\n").arg(m.sha256, BackupChecksumFile(t.backupFile)));
    else
        CliOut(QStringLiteral("Plik kopii leży na innym komputerze: pliku sumy kontrolnej i opisu kopii nie "
                              "zapisano.\n"));
    if (keep) {
        // The parser limited --keep to 1..1000; the default 1 is not reached when --keep is given.
        const int n = int(a.number(QStringLiteral("keep"), 1));
        // Takes the part of the database path after the last backslash, without its extension,
        // e.g. "C:\dane\z.fdb" gives "z". BackupsBeyond uses it to find this database's copies
        // older than the newest n.
        QString base = QFileInfo(t.database.section(QLatin1Char('\\'), -1)).completeBaseName();
        for (const QString &old : BackupsBeyond(folder, base, n)) {
            // Each old copy's files are removed and reported one per line.
            RemoveBackupFiles(old);
            CliOut(QStringLiteral("Usunięto starą kopię: %1\n").arg(old));
        }
    }
    return 0;
}

int restore(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    const QString file = a.value(QStringLiteral("backup"));
    // --backup is not declared as required, so this message names both options when one is
    // missing.
    if (name.isEmpty() || file.isEmpty()) {
        CliErr(QStringLiteral("Podaj plik kopii i nową bazę danych: --backup PLIK.gbk --database NAZWA\n"));
        return kCliUsage;
    }
    TEndRequest endRequest;  // the restore ends and its database is removed
    TBackupRun run;
    run.login = login(a);
    run.output = printLine;
    run.step = printStep;
    TRestoreDone done;
    try {
        done = RestoreChecked(file, name, run);
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        // Status 3 when the target database already exists, because restore never overwrites.
        return e.DatabaseExists() ? 3 : 1;
    }
    // Notes are warnings on standard error and do not change the exit status.
    for (const QString &n : done.notes)
        CliErr(QStringLiteral("Uwaga: ") + n + QLatin1Char('\n'));
    CliOut(QStringLiteral("Odtworzono bazę danych %1\n").arg(name));
    CliOut(QStringLiteral("Tabele: %1, wiersze: %2%3\n")
               .arg(done.rows.size())
               .arg(totalRows(done.rows))
               .arg(done.comparedWithManifest ? QStringLiteral(" (zgodnie z opisem kopii)") : QString()));
    return 0;
}

// Registered at static initialisation. --keep is declared as a number from 1 to 1000, so "--keep
// 0" is refused before backup() runs.
CliCommand regBackup("backup",
                     "backup --database NAZWA [--to PLIK.gbk | --dir FOLDER] [--verify] [--keep N] [--user U] "
                     "[--password P]   kopia bazy przez serwer (plik obok bazy, na serwerze); --verify odtwarza ją "
                     "próbnie, --keep N zostawia N najnowszych sprawdzonych kopii",
                     backup,
                     CliSpec()
                         .Database()
                         .Values({QStringLiteral("to"), QStringLiteral("dir")})
                         .Flags({QStringLiteral("verify")})
                         .Number(QStringLiteral("keep"), 1, 1000));
// Restore takes only the database options and --backup: no flags and no positional words.
CliCommand regRestore("restore",
                      "restore --backup PLIK.gbk --database NOWA [--user U] [--password P]   odtwarza kopię do nowej "
                      "bazy (nigdy nie nadpisuje) i sprawdza ją",
                      restore,
                      CliSpec().Database().Values({QStringLiteral("backup")}));

}  // namespace
