// The library's GLib headers first: Qt's "signals" keyword must not meet them.
#include <libgcab.h>

#include "services/utils/cabfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Owns the GError that a libgcab or GIO call fills in and frees it at scope end. text() gives the
// error's message, or an empty string when no error was set.
struct GErrorHolder {
    GError *e = nullptr;
    ~GErrorHolder()
    {
        if (e)
            g_error_free(e);
    }
    QString text() const { return e ? QString::fromUtf8(e->message) : QString(); }
};

// The writer names each file as it starts on it: the bytes of the files
// before it are done.
struct Progress {
    // Points at the caller's callback; report does nothing when the pointer or the function is
    // empty.
    const std::function<void(qint64, qint64)> *fn;
    qint64 total = 0;
    qint64 done = 0;
    qint64 pending = 0;  // the size of the file being written
    void report()
    {
        if (fn && *fn)
            (*fn)(total, done);
    }
};

// The writer calls this as each file starts, so the previous file's size is added to done before
// the new one becomes pending. With files of 100 and 50 bytes the reports are 0 and then 100 out
// of 150.
gboolean onFile(GCabFile *file, gpointer user)
{
    auto *p = static_cast<Progress *>(user);
    p->done += p->pending;
    p->pending = qint64(gcab_file_get_size(file));
    p->report();
    // TRUE lets the writer go on to the next file.
    return TRUE;
}

// Byte-level progress is ignored; reports come once per file only.
void onProgress(goffset, goffset, gpointer)
{
}

}  // namespace

// The what() message and Text are built the same way: code 6 with detail "a.cab" gives "Could not
// create cabinet file: a.cab", and an empty detail leaves only the code's text.
ECabError::ECabError(int code, const QString &detail)
    : std::runtime_error((TCABFile::ErrorText(code) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail))
                             .toStdString()),
      Code(code), Text(TCABFile::ErrorText(code) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail))
{
}

QString TCABFile::ErrorText(int code)
{
    static const char *texts[] = {"No error",
                                  "Failure opening file to be stored in cabinet",
                                  "Failure reading file to be stored in cabinet",
                                  "Insufficient memory in FCI",
                                  "Could not create a temporary file",
                                  "Unknown compression type",
                                  "Could not create cabinet file",
                                  "Client requested abort",
                                  "Failure compressing data"};
    if (code >= 0 && code < int(std::size(texts)))
        return QString::fromLatin1(texts[code]);
    return QStringLiteral("Unknown error");
}

int TCABFile::AddFiles(const QString &fileSpec, const QString &archiveFolder, bool recurse)
{
    // The spec splits into a folder and a file-name pattern. The pattern is matched in that folder
    // and, with recurse, in every sub-folder below it.
    const QFileInfo spec(fileSpec);
    const QString dir = spec.path();
    const QString pattern = spec.fileName();
    int added = 0;
    QDirIterator it(dir, QStringList{pattern}, QDir::Files | QDir::Hidden,
                    recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList found;
    while (it.hasNext())
        found << it.next();
    // Sorting makes the order of entries in the archive independent of the order in which the file
    // system lists files.
    found.sort();
    for (const QString &f : found) {
        QString rel = QDir(dir).relativeFilePath(f);
        // Archive names use backslashes, so "sub/a.fdb" added under "baza" becomes
        // "baza\sub\a.fdb".
        rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
        m_entries.append(Entry{f, archiveFolder.isEmpty() ? rel : archiveFolder + QLatin1Char('\\') + rel});
        ++added;
    }
    // Returns zero when nothing matches, without an error. Entries are appended, so adding the
    // same spec twice stores the files twice.
    return added;
}

QStringList TCABFile::Names() const
{
    QStringList r;
    for (const Entry &e : m_entries)
        r << e.name;
    return r;
}

bool TCABFile::Compress(const std::function<void(qint64, qint64)> &progress)
{
    // Each source is opened once before anything is built, so an unreadable file fails with code 1
    // before a temporary file exists.
    for (const Entry &e : m_entries) {
        QFile f(e.source);
        if (!f.open(QIODevice::ReadOnly))
            throw ECabError(1, e.source + QStringLiteral(" (") + f.errorString() + QLatin1Char(')'));
    }
    GCabCabinet *cab = gcab_cabinet_new();
    // All entries go into a single folder compressed with MSZIP.
    GCabFolder *folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    int failCode = 0;
    QString detail;
    for (const Entry &e : m_entries) {
        GFile *src = g_file_new_for_path(QFile::encodeName(e.source).constData());
        GCabFile *cf = gcab_file_new_with_file(e.name.toUtf8().constData(), src);
        GErrorHolder err;
        // FALSE: the call does not recurse, because each entry is a single file found by AddFiles.
        if (!gcab_folder_add_file(folder, cf, FALSE, nullptr, &err.e)) {
            failCode = 1;
            detail = e.source + QStringLiteral(" (") + err.text() + QLatin1Char(')');
        }
        g_object_unref(cf);
        g_object_unref(src);
        // The local references are dropped on success and failure alike, and the loop stops at the
        // first file that cannot be added.
        if (failCode)
            break;
    }
    if (!failCode) {
        GErrorHolder err;
        if (!gcab_cabinet_add_folder(cab, folder, &err.e)) {
            failCode = 9;
            detail = err.text();
        }
    }
    // Written beside the target and renamed: a failed write leaves no broken archive.
    const QString tmp = m_path + QStringLiteral(".part");
    if (!failCode) {
        GFile *out = g_file_new_for_path(QFile::encodeName(tmp).constData());
        GErrorHolder err;
        GFileOutputStream *stream = g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &err.e);
        if (!stream) {
            failCode = 6;
            detail = m_path + QStringLiteral(" (") + err.text() + QLatin1Char(')');
        } else {
            Progress p{&progress};
            for (const Entry &e : m_entries)
                p.total += QFileInfo(e.source).size();
            GErrorHolder werr;
            if (!gcab_cabinet_write(cab, G_OUTPUT_STREAM(stream), onFile, onProgress, &p, nullptr, &werr.e)) {
                // A GIO error during the write is reported as a read failure (code 2); any other
                // writer error is reported as a compression failure (code 8).
                failCode = werr.e && werr.e->domain == G_IO_ERROR ? 2 : 8;
                detail = werr.text();
            }
            else {
                // onFile counts a file only when the next one starts, so the last file's bytes are
                // added here and the final report shows done equal to total.
                p.done = p.total;
                p.report();
            }
            GErrorHolder cerr;
            // The stream is closed even after a failed write; a close error is reported only when
            // nothing failed before it.
            if (!g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, &cerr.e) && !failCode) {
                failCode = 6;
                detail = cerr.text();
            }
            g_object_unref(stream);
        }
        g_object_unref(out);
    }
    g_object_unref(folder);
    g_object_unref(cab);
    if (!failCode) {
        // The old archive is removed first, because QFile::rename does not replace an existing
        // file.
        QFile::remove(m_path);
        if (!QFile::rename(tmp, m_path)) {
            failCode = 6;
            detail = m_path;
        }
    }
    if (failCode) {
        // The .part file is removed on every failure, so only a completely written archive ever
        // carries the target name.
        QFile::remove(tmp);
        throw ECabError(failCode, detail);
    }
    return true;
}

// Reads an archive with libgcab and lists each file of each folder. A missing, unreadable or
// invalid archive gives an empty list and raises no error.
QList<TCABFile::Stored> TCABFile::List(const QString &cabinet)
{
    QList<Stored> r;
    GFile *in = g_file_new_for_path(QFile::encodeName(cabinet).constData());
    GErrorHolder err;
    GFileInputStream *stream = g_file_read(in, nullptr, &err.e);
    if (stream) {
        GCabCabinet *cab = gcab_cabinet_new();
        GErrorHolder lerr;
        if (gcab_cabinet_load(cab, G_INPUT_STREAM(stream), nullptr, &lerr.e)) {
            GPtrArray *folders = gcab_cabinet_get_folders(cab);
            for (guint i = 0; i < folders->len; ++i) {
                GSList *files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
                for (GSList *l = files; l; l = l->next) {
                    auto *f = GCAB_FILE(l->data);
                    r.append(Stored{QString::fromUtf8(gcab_file_get_name(f)), qint64(gcab_file_get_size(f))});
                }
                g_slist_free(files);
            }
        }
        g_object_unref(cab);
        g_object_unref(stream);
    }
    g_object_unref(in);
    return r;
}
