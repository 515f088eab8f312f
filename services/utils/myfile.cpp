// Files, folders and one-value access to settings files.
#include "services/config/zephini.h"
#include "services/utils/veltrax.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Appends "/", Qt's separator, when it is missing: "C:/data" gives "C:/data/".
QString Tmyfile::ForceBackslash(const QString &path)
{
    // An empty path stays empty: "/" + name would point at the root folder.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString Tmyfile::GetSpecialFolderPath(QStandardPaths::StandardLocation loc)
{
    return ForceBackslash(QStandardPaths::writableLocation(loc));
}

QString Tmyfile::f_MojeDokumenty() { return GetSpecialFolderPath(QStandardPaths::DocumentsLocation); }

QString Tmyfile::f_DaneAplikacji()
{
    // When set and non-empty, this environment variable replaces the standard data folder.
    const QString env = qEnvironmentVariable("ORBANTA_DATA_DIR");
    if (!env.isEmpty())
        return ForceBackslash(env);
    return GetSpecialFolderPath(QStandardPaths::GenericDataLocation);
}

QString Tmyfile::f_FolderTemp() { return ForceBackslash(QDir::tempPath()); }

QString Tmyfile::WymienPlikWSciezce(const QString &path, const QString &newfile)
{
    // A path without "/" gives -1, so left(0) is empty and the result is newfile alone.
    // "a/b/old.txt" with "new.txt" gives "a/b/new.txt".
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    return path.left(i + 1) + newfile;
}

QString Tmyfile::MakeValidFileName(const QString &s)
{
    QString r = s;
    // Every character other than an ASCII letter, a digit, '.', '_' or '~' becomes '_'. "Raport
    // 1/2" gives "Raport_1_2", and each non-ASCII letter also becomes '_'.
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                        || u == '_' || u == '~';
        if (!ok)
            c = QLatin1Char('_');
    }
    if (r.isEmpty())
        r = QStringLiteral("-");
    // A leading dot marks a hidden file on Unix-like systems, so '_' goes before it: ".cfg" gives
    // "_.cfg".
    if (r.startsWith(QLatin1Char('.')))
        r.prepend(QLatin1Char('_'));
    // 255 characters is the usual limit for a file name.
    r.truncate(255);
    return r;
}

qint64 Tmyfile::RozmiarPliku(const QString &fn)
{
    const QFileInfo fi(fn);
    // A missing path and a folder both give zero, the same as an empty file.
    return fi.isFile() ? fi.size() : 0;
}

qint64 Tmyfile::RozmiarKatalogu(const QString &dir, bool subdir)
{
    if (dir.isEmpty())
        return 0;
    qint64 sum = 0;
    // Symbolic links to folders are not followed, so a link loop cannot recurse forever.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System,
                    subdir ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        // Hidden and system files are counted; folders themselves add nothing.
        sum += it.fileInfo().size();
    }
    return sum;
}

void Tmyfile::KasujzKatalogu(const QString &dir)
{
    if (dir.isEmpty())  // QDir("") would be the current folder
        return;
    QDir d(dir);
    if (!d.exists())
        return;
    // Only the folder's direct entries are handled. Files inside sub-folders are not removed, so a
    // sub-folder with content stays.
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir() && !fi.isSymLink())
            d.rmdir(fi.fileName());  // only succeeds when empty
        else
            QFile::remove(fi.absoluteFilePath());  // a link itself, never its target
    }
}

QString Tmyfile::BajtyToStr(qint64 b) { return TmyStr::MyFormatFloat(QStringLiteral("#,###,##0"), double(b)); }

bool Tmyfile::SetFileDate(const QString &fn, const QDateTime &dt)
{
    QFile f(fn);
    // An invalid date or a file that cannot be opened gives false with nothing changed; the time
    // is set on the opened file.
    if (!dt.isValid() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.setFileTime(dt, QFileDevice::FileModificationTime);
}

bool Tmyfile::IniReadBool(const QString &file, const QString &section, const QString &key, bool def)
{
    // Each Ini helper builds a TZephIniFile for the file on every call and uses it for one value
    // only.
    return TZephIniFile(file).ReadBool(section, key, def);
}

int Tmyfile::IniReadInteger(const QString &file, const QString &section, const QString &key, int def)
{
    return TZephIniFile(file).ReadInteger(section, key, def);
}

QString Tmyfile::IniReadString(const QString &file, const QString &section, const QString &key, const QString &def)
{
    return TZephIniFile(file).ReadString(section, key, def);
}

void Tmyfile::IniWriteBool(const QString &file, const QString &section, const QString &key, bool v)
{
    TZephIniFile(file).WriteBool(section, key, v);
}

void Tmyfile::IniWriteInteger(const QString &file, const QString &section, const QString &key, int v)
{
    TZephIniFile(file).WriteInteger(section, key, v);
}

void Tmyfile::IniWriteString(const QString &file, const QString &section, const QString &key, const QString &v)
{
    TZephIniFile(file).WriteString(section, key, v);
}
