#pragma once
// A writer of cabinet (.cab) archives with MSZIP compression: files are
// added by a file name or pattern (wildcards allowed) under a folder name
// inside the archive and written in one go, with progress.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class ECabError : public std::runtime_error {
public:
    ECabError(int code, const QString &detail);
    int Code;
    QString Text;  // the writer's text for the code, with the detail
};

class TCABFile {
public:
    // The writer's texts by error code 0..8; any other code gives "Unknown error".
    static QString ErrorText(int code);

    void SetCabinetPath(const QString &path) { m_path = path; }
    QString CabinetPath() const { return m_path; }
    void Clear() { m_entries.clear(); }
    // Adds the files matching `fileSpec` ("folder/*.fdb", "folder/name")
    // as `archiveFolder`\name; sub-folders are added with their paths when
    // `recurse`. Returns how many files were added.
    int AddFiles(const QString &fileSpec, const QString &archiveFolder, bool recurse = true);
    // Names inside the archive, as added.
    QStringList Names() const;
    // Writes the archive; `progress(total, done)` follows the writer. Throws
    // ECabError on failure (the archive is then not left half-written).
    bool Compress(const std::function<void(qint64 total, qint64 done)> &progress = nullptr);

    // Names and sizes stored in an existing archive (reading it back).
    struct Stored {
        QString name;
        qint64 size = 0;
    };
    static QList<Stored> List(const QString &cabinet);

private:
    struct Entry {
        QString source;
        QString name;
    };
    QString m_path;
    QList<Entry> m_entries;
};
