/*
 * Finds the folder of a database name and works on a list of file names in two ways. It can copy
 * each match into a target folder, collecting the copies and the failures, or pack all matches
 * into one cabinet archive through TCABFile. A "localhost:" prefix is stripped so a server-style
 * name becomes a local path. A trailing "/" is added before names are appended.
 */
#include "services/utils/dbcopy.h"

#include "services/utils/cabfile.h"
#include "services/utils/veltrax.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString withoutLocalhost(QString s)
{
    // Removes every occurrence regardless of case: "LOCALHOST:c:/db/a.fdb" gives "c:/db/a.fdb".
    s.remove(QStringLiteral("localhost:"), Qt::CaseInsensitive);
    return s;
}

QString slash(QString dir)
{
    // An empty folder stays empty, so a name appended to it is used as given.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

}  // namespace

QString DatabaseFolderOf(const QString &databaseName)
{
    const QString name = withoutLocalhost(databaseName);
    return slash(QFileInfo(name).path());
}

TDbCopyOutcome CopyDatabaseFiles(const QString &databasePath, const QStringList &names, const QString &folder)
{
    TDbCopyOutcome r;
    const QString src = slash(withoutLocalhost(databasePath));
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QFileInfo spec(src + withoutLocalhost(name));
        // The name may be a wildcard, matched among the files of the name's own folder and sorted
        // by name.
        const QStringList matches = QDir(spec.path()).entryList(QStringList{spec.fileName()}, QDir::Files, QDir::Name);
        if (matches.isEmpty()) {
            r.failed << name + QStringLiteral(": nie ma takiego pliku");
            continue;
        }
        for (const QString &m : matches) {
            const QString from = spec.path() + QLatin1Char('/') + m;
            const QString to = slash(folder) + m;
            // Removed first because QFile::copy does not overwrite an existing file.
            QFile::remove(to);
            QFile f(from);
            if (f.copy(to))
                r.copied << to;
            else
                r.failed << m + QStringLiteral(": ") + f.errorString();
        }
    }
    return r;
}

QString PackArchiveName(const QString &baseName, bool stamp, const QDateTime &now)
{
    return baseName + (stamp ? Tmytime::DateFileName(now, false) : QString()) + QStringLiteral(".cab");
}

QString PackDatabaseFiles(const QString &databasePath, const QStringList &names, const QString &folder,
                          const QString &archiveName, const std::function<void(qint64, qint64)> &progress)
{
    const QString src = slash(withoutLocalhost(databasePath));
    TCABFile cab;
    cab.SetCabinetPath(slash(folder) + archiveName);
    cab.Clear();
    // A name that matches nothing adds nothing to the archive and raises nothing here.
    for (const QString &name : names)
        if (!name.isEmpty())
            cab.AddFiles(src + name, QStringLiteral("baza"));
    cab.Compress(progress);
    return cab.CabinetPath();
}
