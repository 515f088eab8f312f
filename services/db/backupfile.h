#pragma once
// What is known of a backup file, kept beside it: "X.gbk.sha256" (its
// SHA-256, in the form sha256sum -c reads) and "X.gbk.json" (its size, the
// checksum, every table's rows, the indexes and triggers, the structure
// version). A restore checks the file against the first and its result
// against the second. Also the reading of the backup service's verbose
// lines those facts come from.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

struct TBackupManifest {
    QString file;                 // the backup's own name, no folder
    qint64 size = -1;             // bytes
    QString sha256;               // lower-case hex
    QDateTime made;               // UTC
    QString database;             // the database as its server names it
    int structureVersion = -1;    // the structure version row; -1: the database has none
    QMap<QString, qint64> rows;   // table → rows in the backup
    QStringList indexes;          // user indexes in the backup
    QStringList inactiveIndexes;  // of those, the ones inactive in the database backed up
    QStringList triggers;         // user triggers in the backup
    bool verified = false;        // restored into a scratch database and compared

    QByteArray ToJson() const;
    // Null with `error` set for a text that is not such a description.
    static std::optional<TBackupManifest> FromJson(const QByteArray &json, QString *error);
};

// The side files' names.
QString BackupChecksumFile(const QString &backupFile);
QString BackupManifestFile(const QString &backupFile);
// The name a backup is written under until it is complete and checked.
QString BackupPartFile(const QString &backupFile);

// SHA-256 of a file in lower-case hex, read in pieces; empty with `error`
// set when it cannot be read or `cancel` is raised meanwhile.
QString Sha256OfFile(const QString &path, QString *error, const std::atomic<bool> *cancel = nullptr);

// Writes both side files of `backupFile` (each under a temporary name first,
// readable by its owner only). False with `error` set when one cannot be
// written; then neither is left.
bool WriteBackupSideFiles(const QString &backupFile, const TBackupManifest &m, QString *error);

// The side files of a backup as found: what is missing stays empty.
struct TBackupSideFiles {
    bool hasChecksum = false;
    QString checksum;   // from the .sha256 file, lower case; empty when it holds none
    bool hasManifest = false;
    std::optional<TBackupManifest> manifest;
    QString problem;    // a side file that exists but cannot be read or understood
};
TBackupSideFiles ReadBackupSideFiles(const QString &backupFile);

// Removes a backup and its side files (what exists of them).
void RemoveBackupFiles(const QString &backupFile);

// The backups of `baseName` in `folder` ("BASE_YYYY_MM_DD_HH_NN.gbk") that
// rotation removes when the newest `keep` checked ones stay: every checked
// backup older than those. A backup without a description that says it was
// checked is never counted and never removed.
QStringList BackupsBeyond(const QString &folder, const QString &baseName, int keep);

// The backup service's verbose lines, read as they come (the backup's and
// the restore's).
class TBackupLog {
public:
    void Feed(const QString &line);

    QMap<QString, qint64> rows;  // table → the last count said for it
    QStringList indexes, triggers;
    QStringList tables;          // in the order their data began
    qint64 bytesWritten = -1;    // the backup's closing line
    bool backupFinished = false; // "closing file, committing, and finishing"
    bool restoreFinished = false;  // "finishing, closing, and going home"
    bool online = false;           // "adjusting the ONLINE and FORCED WRITES flags"
    QStringList errors;            // lines the service marked as errors or warnings

private:
    QString m_table;
};
