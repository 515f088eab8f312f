#include "services/db/dbbackup.h"

#include <QFileInfo>

QStringList RunDatabaseBackups(const QStringList &databases, const TFibServiceLogin &login, const QDateTime &now,
                               const TDbBackupReport &report)
{
    QStringList made;
    bool first = true;
    for (const QString &name : databases) {
        if (name.isEmpty())
            continue;
        if (!first && report.clearOutput)
            report.clearOutput();
        first = false;
        const TBackupTarget t = BackupTargetFor(name, now);
        const QString fileName = t.database.mid(
            std::max(t.database.lastIndexOf(QLatin1Char('/')), t.database.lastIndexOf(QLatin1Char('\\'))) + 1);
        if (report.step)
            report.step(QStringLiteral("Start generowania kopii bazy ") + fileName);
        TFibService::Backup(t.server, login, t.database, t.backupFile, report.output);
        if (report.step)
            report.step(QStringLiteral("Plik kopii :") + t.backupFile + QStringLiteral(" wygeneraowano w katalogu bazy"));
        made << t.backupFile;
    }
    return made;
}
