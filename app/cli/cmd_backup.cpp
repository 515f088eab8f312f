// backup and restore through the database server's backup service.
#include "app/cli/clidatabase.h"
#include "app/cli/cli.h"

#include "services/db/fibdb.h"
#include "services/db/fibservice.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSysInfo>

namespace {

TFibServiceLogin login(const CliArgs &a)
{
    TFibServiceLogin l;
    l.user = a.value(QStringLiteral("user"), QStringLiteral("SYSDBA"));
    l.password = a.value(QStringLiteral("password"));
    if (l.password.isEmpty())
        l.password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ISC_PASSWORD"));
    return l;
}

// The embedded engine, or a server name that is this computer.
bool isThisComputer(const QString &server)
{
    const QString host = server.section(QLatin1Char('/'), 0, 0);
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
           || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

void printLine(const QString &line)
{
    CliOut(line + QLatin1Char('\n'));
}

int backup(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    if (name.isEmpty()) {
        CliErr(QStringLiteral("Podaj bazę danych: --database NAZWA\n"));
        return kCliUsage;
    }
    TBackupTarget t = BackupTargetFor(name, QDateTime::currentDateTime());
    if (a.has(QStringLiteral("to"))) {
        t.backupFile = a.value(QStringLiteral("to"));
        // The server writes over whatever file it is given: a slip of the
        // hand must not name a database.
        if (!t.backupFile.endsWith(QLatin1String(".gbk"), Qt::CaseInsensitive)) {
            CliErr(QStringLiteral("Plik kopii musi mieć rozszerzenie .gbk: %1\n").arg(t.backupFile));
            return kCliUsage;
        }
    }
    // A file of this computer that exists already is kept (a server on
    // another computer writes a path of its own, which cannot be seen here).
    if (isThisComputer(t.server) && QFileInfo::exists(t.backupFile)) {
        CliErr(QStringLiteral("Plik kopii już istnieje: %1. Kopia nie nadpisuje pliku: podaj inny plik (--to).\n")
                   .arg(t.backupFile));
        return 3;
    }
    try {
        TFibService::Backup(t.server, login(a), t.database, t.backupFile, printLine);
    } catch (const EFibError &e) {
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
    return 0;
}

int restore(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    const QString file = a.value(QStringLiteral("backup"));
    if (name.isEmpty() || file.isEmpty()) {
        CliErr(QStringLiteral("Podaj plik kopii i nową bazę danych: --backup PLIK.gbk --database NAZWA\n"));
        return kCliUsage;
    }
    const QString server = DatabaseServerOf(name);
    try {
        TFibService::Restore(server, login(a), file, DatabaseFileOf(name), printLine);
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return e.DatabaseExists() ? 3 : 1;
    }
    CliOut(QStringLiteral("Odtworzono bazę danych %1\n").arg(name));
    return 0;
}

CliCommand regBackup("backup",
                     "backup --database NAZWA [--to PLIK.gbk] [--user U] [--password P]   kopia bazy przez serwer "
                     "(plik obok bazy, na serwerze)",
                     backup,
                     CliSpec().Database().Values({QStringLiteral("to")}));
CliCommand regRestore("restore",
                      "restore --backup PLIK.gbk --database NOWA [--user U] [--password P]   odtwarza kopię do nowej "
                      "bazy (nigdy nie nadpisuje)",
                      restore,
                      CliSpec().Database().Values({QStringLiteral("backup")}));

}  // namespace
