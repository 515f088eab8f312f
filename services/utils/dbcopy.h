#pragma once
// Copying or packing the database files named in the copy slots into a
// chosen folder.
#include <QDateTime>
#include <QStringList>

#include <functional>

struct TDbCopyOutcome {
    QStringList copied;  // target files
    QStringList failed;  // "name: reason" for each file that could not be copied
};

// The folder a database name's files are in ("localhost:" removed, case
// ignored), ending with "/".
QString DatabaseFolderOf(const QString &databaseName);

// Copies each non-empty name (wildcards allowed) from `databasePath` into
// `folder`, overwriting. A name that matches nothing is a failure too.
TDbCopyOutcome CopyDatabaseFiles(const QString &databasePath, const QStringList &names, const QString &folder);

// The archive's file name: base name, then the date-time stamp without
// seconds when `stamp`, then ".cab".
QString PackArchiveName(const QString &baseName, bool stamp, const QDateTime &now);

// Packs the files of the non-empty names into folder/archiveName under the
// archive folder "baza". Throws ECabError. Returns the archive path.
QString PackDatabaseFiles(const QString &databasePath, const QStringList &names, const QString &folder,
                          const QString &archiveName, const std::function<void(qint64, qint64)> &progress = nullptr);
