/*
 * Keeps the files that accompany a database backup and reads the gbak tool's progress output. A
 * TBackupManifest round-trips through JSON. WriteBackupSideFiles stores it beside the backup with
 * a checksum line, both written whole and owner-only through writePrivate, and ReadBackupSideFiles
 * reads them back, reporting the first unreadable one. Sha256OfFile hashes the backup in
 * cancellable chunks, and BackupsBeyond picks the oldest verified backups past a retention count.
 * TBackupLog::Feed is called once per output line, in order, and builds up tables, row counts,
 * indexes, triggers, errors and completion flags.
 */
#include "services/db/backupfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QJsonArray toArray(const QStringList &l)
{
    QJsonArray a;
    for (const QString &s : l)
        a.append(s);
    return a;
}

QStringList fromArray(const QJsonValue &v)
{
    QStringList l;
    for (const QJsonValue &x : v.toArray())
        l << x.toString();
    return l;
}

// Written whole under a temporary name, readable by the owner only, then
// put in place.
bool writePrivate(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString tmp = path + QStringLiteral(".tmp");
    QFile f(tmp);
    // Permissions are narrowed before any byte is written, so the data never sits in a file others
    // can read; a short write or failed flush counts as failure and removes the partial temporary
    // file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(bytes) != bytes.size()
        || !f.flush()) {
        *error = QStringLiteral("nie można zapisać pliku %1: %2").arg(path, f.errorString());
        f.close();
        QFile::remove(tmp);
        return false;
    }
    ::fsync(f.handle());
    f.close();
    // fsync runs first so the contents are on disk before rename replaces any existing file at
    // `path` in one step; a reader sees either the old file or the complete new one.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("nie można zapisać pliku %1").arg(path);
        QFile::remove(tmp);
        return false;
    }
    return true;
}

// The line without "gbak:"; `indented` tells an item of a section (a
// table, an index, a trigger) from the section's own line.
QString bare(const QString &line, bool *indented)
{
    // "gbak:    writing index IDX_A" loses the five-character prefix, counts as indented because
    // it then starts with a space, and comes back as "writing index IDX_A"; a line that is empty
    // after the prefix is never indented.
    QString s = line;
    if (s.startsWith(QLatin1String("gbak:")))
        s = s.mid(5);
    *indented = !s.isEmpty() && s.at(0).isSpace();
    return s.trimmed();
}

}  // namespace

QByteArray TBackupManifest::ToJson() const
{
    QJsonObject tables;
    // Row counts are stored as JSON doubles, which hold integers exactly up to 2^53.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        tables.insert(it.key(), double(it.value()));
    QJsonObject o;
    o.insert(QStringLiteral("plik"), file);
    o.insert(QStringLiteral("rozmiar"), double(size));
    o.insert(QStringLiteral("sha256"), sha256);
    o.insert(QStringLiteral("utworzono"), made.toUTC().toString(Qt::ISODate));
    o.insert(QStringLiteral("baza"), database);
    o.insert(QStringLiteral("wersja_struktury"), structureVersion);
    o.insert(QStringLiteral("tabele"), tables);
    o.insert(QStringLiteral("indeksy"), toArray(indexes));
    o.insert(QStringLiteral("indeksy_nieaktywne"), toArray(inactiveIndexes));
    o.insert(QStringLiteral("wyzwalacze"), toArray(triggers));
    o.insert(QStringLiteral("sprawdzona"), verified);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<TBackupManifest> TBackupManifest::FromJson(const QByteArray &json, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    const QJsonObject o = doc.object();
    // Only the table map and the size are required; every other key may be absent and then falls
    // back to an empty string or list, -1 for the structure version, false for verified, or an
    // invalid QDateTime.
    if (pe.error != QJsonParseError::NoError || !doc.isObject() || !o.value(QStringLiteral("tabele")).isObject()
        || !o.value(QStringLiteral("rozmiar")).isDouble()) {
        if (error)
            *error = QStringLiteral("plik opisu kopii jest nieczytelny");
        return std::nullopt;
    }
    TBackupManifest m;
    m.file = o.value(QStringLiteral("plik")).toString();
    m.size = qint64(o.value(QStringLiteral("rozmiar")).toDouble(-1));
    // Lowercased so it compares directly with the checksum read by ReadBackupSideFiles and with
    // Sha256OfFile's hex, both lowercase.
    m.sha256 = o.value(QStringLiteral("sha256")).toString().toLower();
    m.made = QDateTime::fromString(o.value(QStringLiteral("utworzono")).toString(), Qt::ISODate);
    m.database = o.value(QStringLiteral("baza")).toString();
    m.structureVersion = o.value(QStringLiteral("wersja_struktury")).toInt(-1);
    const QJsonObject tables = o.value(QStringLiteral("tabele")).toObject();
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        const double n = it.value().toDouble(-1);
        if (n < 0) {
            if (error)
                *error = QStringLiteral("plik opisu kopii jest nieczytelny");
            return std::nullopt;
        }
        m.rows.insert(it.key(), qint64(n));
    }
    m.indexes = fromArray(o.value(QStringLiteral("indeksy")));
    m.inactiveIndexes = fromArray(o.value(QStringLiteral("indeksy_nieaktywne")));
    m.triggers = fromArray(o.value(QStringLiteral("wyzwalacze")));
    m.verified = o.value(QStringLiteral("sprawdzona")).toBool();
    return m;
}

QString BackupChecksumFile(const QString &backupFile)
{
    return backupFile + QStringLiteral(".sha256");
}

QString BackupManifestFile(const QString &backupFile)
{
    return backupFile + QStringLiteral(".json");
}

QString BackupPartFile(const QString &backupFile)
{
    return backupFile + QStringLiteral(".part");
}

QString Sha256OfFile(const QString &path, QString *error, const std::atomic<bool> *cancel)
{
    // A null `error` is pointed at a local so the error paths below need no null checks.
    QString ignored;
    if (!error)
        error = &ignored;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("nie można odczytać pliku %1: %2").arg(path, f.errorString());
        return QString();
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Reads in 1 MiB chunks and checks `cancel` before each read, so a cancel takes effect within
    // one chunk; an empty file yields the hash of empty input, not an error.
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (cancel && cancel->load()) {
            *error = QStringLiteral("przerwano");
            return QString();
        }
        const qint64 n = f.read(buf.data(), buf.size());
        if (n < 0) {
            *error = QStringLiteral("nie można odczytać pliku %1: %2").arg(path, f.errorString());
            return QString();
        }
        if (n == 0)
            break;
        h.addData(QByteArrayView(buf.constData(), n));
    }
    return QString::fromLatin1(h.result().toHex());
}

bool WriteBackupSideFiles(const QString &backupFile, const TBackupManifest &m, QString *error)
{
    // The line layout of the sha256sum tool: hash, two spaces, then the bare file name, so the
    // check works from inside the backup's folder.
    const QByteArray sum = m.sha256.toLatin1() + "  " + QFile::encodeName(QFileInfo(backupFile).fileName()) + '\n';
    // The manifest goes first; if the checksum then fails, the new manifest is removed again, so a
    // failed call leaves no fresh manifest without its checksum.
    if (!writePrivate(BackupManifestFile(backupFile), m.ToJson(), error))
        return false;
    if (!writePrivate(BackupChecksumFile(backupFile), sum, error)) {
        QFile::remove(BackupManifestFile(backupFile));
        return false;
    }
    return true;
}

TBackupSideFiles ReadBackupSideFiles(const QString &backupFile)
{
    TBackupSideFiles r;
    QFile sum(BackupChecksumFile(backupFile));
    if (sum.exists()) {
        // hasChecksum is set whenever the file exists, even if it cannot be opened or parsed; only
        // its first line is read, at most 4096 bytes, and it must begin with 64 hex digits.
        r.hasChecksum = true;
        if (sum.open(QIODevice::ReadOnly)) {
            const QByteArray first = sum.readLine(4096).trimmed();
            static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{64})\\b"));
            const auto m = hex.match(QString::fromLatin1(first));
            if (m.hasMatch())
                r.checksum = m.captured(1).toLower();
        }
        if (r.checksum.isEmpty())
            r.problem = QStringLiteral("plik sumy kontrolnej %1 jest nieczytelny").arg(sum.fileName());
    }
    QFile man(BackupManifestFile(backupFile));
    if (man.exists()) {
        r.hasManifest = true;
        QString error;
        // A manifest of 16 MiB or more is not read and counts as unreadable; a checksum problem
        // found earlier takes precedence, since only the first problem is kept.
        if (man.open(QIODevice::ReadOnly) && man.size() < 16 * 1024 * 1024)
            r.manifest = TBackupManifest::FromJson(man.readAll(), &error);
        if (!r.manifest && r.problem.isEmpty())
            r.problem = QStringLiteral("plik opisu kopii %1 jest nieczytelny").arg(man.fileName());
    }
    return r;
}

void RemoveBackupFiles(const QString &backupFile)
{
    // Each removal's result is ignored, so missing side files are no error; the .part file is not
    // touched.
    QFile::remove(BackupChecksumFile(backupFile));
    QFile::remove(BackupManifestFile(backupFile));
    QFile::remove(backupFile);
}

QStringList BackupsBeyond(const QString &folder, const QString &baseName, int keep)
{
    const QRegularExpression stamp(QStringLiteral("^") + QRegularExpression::escape(baseName)
                                   + QStringLiteral("_\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}(_\\d{2}(_\\d+)?)?\\.gbk$"));
    QStringList checked;
    const QDir dir(folder);
    // Candidates are only names of the form baseName_YYYY_MM_DD_HH_MM, optionally followed by _SS
    // and then a _N counter, whose manifest says verified; unverified or manifest-less backups are
    // never returned and never count against `keep`.
    for (const QString &name : dir.entryList({QStringLiteral("*.gbk")}, QDir::Files, QDir::Name)) {
        if (!stamp.match(name).hasMatch())
            continue;
        const TBackupSideFiles side = ReadBackupSideFiles(dir.filePath(name));
        if (side.manifest && side.manifest->verified)
            checked << dir.filePath(name);
    }
    // The names sort as their times do, the newest last (a second backup
    // of a minute carries its seconds, and a counter after them).
    std::sort(checked.begin(), checked.end(), [](const QString &a, const QString &b) {
        // The key is (minute text, seconds or -1, counter or 1), so a name without seconds sorts
        // before any name with seconds in the same minute. Seconds 07 with no counter gives (…, 7,
        // 1), ranking with counter 1 and before counter 2, and counters compare as integers, so 10
        // follows 9.
        const auto key = [](const QString &f) {
            static const QRegularExpression parts(QStringLiteral("_(\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2})(?:_(\\d{2})(?:_(\\d+))?)?\\.gbk$"));
            const auto m = parts.match(f);
            return std::make_tuple(m.captured(1), m.captured(2).isEmpty() ? -1 : m.captured(2).toInt(),
                                   m.captured(3).isEmpty() ? 1 : m.captured(3).toInt());
        };
        return key(a) < key(b);
    });
    // Returns the oldest entries beyond the newest `keep`: five verified backups with keep 3 give
    // the two oldest, and three or fewer give an empty list.
    return checked.size() > keep ? checked.mid(0, checked.size() - keep) : QStringList();
}

void TBackupLog::Feed(const QString &line)
{
    bool item = false;
    const QString s = bare(line, &item);
    if (s.isEmpty())
        return;
    static const QRegularExpression records(QStringLiteral("^(\\d+) records (written|restored)$"));
    static const QRegularExpression bytes(
        QStringLiteral("^closing file, committing, and finishing\\. (\\d+) bytes written$"));
    // Problems are checked before anything else; the word incomplete counts only on section lines,
    // so an indented item whose name contains it is not taken for an error.
    if (s.contains(QLatin1String("ERROR:")) || s.contains(QLatin1String("WARNING:"))
        || (!item && s.contains(QLatin1String("incomplete"), Qt::CaseInsensitive))) {
        errors << s;
        return;
    }
    if (s.startsWith(QLatin1String("writing data for table ")) || s.startsWith(QLatin1String("restoring data for table "))) {
        m_table = s.section(QLatin1String(" table "), 1).trimmed();
        // The count starts at 0, so a table with no records line still shows zero rows; a table
        // met twice appears twice in `tables` but keeps only its last count in `rows`.
        tables << m_table;
        rows.insert(m_table, 0);
        return;
    }
    const auto r = records.match(s);
    if (r.hasMatch()) {
        // A records line counts only while a table's data is open, that is, right after its start
        // line or another records line.
        if (!m_table.isEmpty())
            rows.insert(m_table, r.captured(1).toLongLong());
        return;
    }
    // Anything else ends the table's data.
    m_table.clear();
    // Index and trigger names are taken only from indented item lines, as the text after " index "
    // or " trigger ".
    if (item && (s.startsWith(QLatin1String("writing index ")) || s.startsWith(QLatin1String("restoring index "))))
        indexes << s.section(QLatin1String(" index "), 1).trimmed();
    else if (item
             && (s.startsWith(QLatin1String("writing trigger ")) || s.startsWith(QLatin1String("restoring trigger "))))
        triggers << s.section(QLatin1String(" trigger "), 1).trimmed();
    else if (const auto b = bytes.match(s); b.hasMatch()) {
        // The backup's closing line gives its byte count and marks the backup finished;
        // restoreFinished and online are set only by their own exact lines.
        bytesWritten = b.captured(1).toLongLong();
        backupFinished = true;
    } else if (s == QLatin1String("finishing, closing, and going home"))
        restoreFinished = true;
    else if (s == QLatin1String("adjusting the ONLINE and FORCED WRITES flags"))
        online = true;
}
