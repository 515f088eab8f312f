/*
 * Keeps INI content as an ordered list of sections, each an ordered list of key/value entries.
 * Reload reads a file in checked chunks, decodes it as UTF-8 or else as Windows-1250, and passes
 * the text to SetText, the only parser. Text is the only writer and quotes values through
 * storedValue so that valueOf reads them back unchanged. Sections and keys stay unique regardless
 * of case, because only sectionFor adds sections and both SetText and WriteString look for an
 * existing key first. Every Write, Erase, Delete and Clear goes through changed, which rewrites a
 * file-backed instance at once in UTF-8; streams and BLOBs use Windows-1250.
 */
#include "services/config/zephini.h"

#include "services/db/myfibdatabase.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

TZephIniFile::TZephIniFile(const QString &fileName) : m_fileName(fileName)
{
    Reload();
}

namespace {

// UTF-16 with or without its byte-order mark: text of this kind has a zero
// byte beside most Latin letters.
bool looksUtf16(const QByteArray &head)
{
    // A byte-order mark in either byte order settles it at once.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    const qsizetype n = std::min<qsizetype>(head.size(), 512);
    qsizetype zeros = 0;
    for (qsizetype i = 0; i < n; ++i)
        zeros += head.at(i) == '\0' ? 1 : 0;
    // Otherwise up to the first 512 bytes are counted. With 128 zero bytes among 512 (a quarter),
    // 128*4 >= 512 holds and the text is taken as UTF-16. A head shorter than 4 bytes never
    // counts.
    return n >= 4 && zeros * 4 >= n;
}

// Reads the file in pieces and stops at the first line longer than the
// limit, so a file of one huge line costs neither time nor memory.
QString readChecked(QFile &f, QByteArray &raw)
{
    constexpr qsizetype kChunk = 64 * 1024;
    // line counts bytes since the last CR or LF and carries over from one chunk to the next, so a
    // long line split across chunks is still caught. lineNo counts LF only, so CR LF advances it
    // once.
    qsizetype line = 0, lineNo = 1;
    for (;;) {
        const QByteArray chunk = f.read(kChunk);
        if (chunk.isEmpty())
            break;
        // Only the first chunk is tested: raw is empty only until that chunk is appended.
        if (raw.isEmpty() && looksUtf16(chunk))
            return QStringLiteral("plik jest zapisany w UTF-16; zapisz go jako UTF-8");
        for (const char c : chunk) {
            if (c == '\n' || c == '\r') {
                if (c == '\n')
                    ++lineNo;
                line = 0;
            } else if (++line > TZephIniFile::kMaxLineBytes) {
                raw.clear();
                return QStringLiteral("wiersz %1 jest dłuższy niż 64 KB").arg(lineNo);
            }
        }
        raw += chunk;
    }
    return QString();
}

// A ';' after a blank starts a comment; one inside a value ("a;b", Base64
// keys) does not. A value in double quotes keeps what stands between them,
// comment marks and outer blanks included.
QString valueOf(const QString &afterEquals)
{
    // The quoted case below works on the trimmed text.
    const QString v = afterEquals.trimmed();
    const auto endsLine = [](QStringView rest) {
        rest = rest.trimmed();
        return rest.isEmpty() || rest.startsWith(QLatin1Char(';'));
    };
    // Scanning from the end, in '"x ; y" ;c' the quote at index 6 is followed only by a comment,
    // so 'x ; y' comes back with its ';' kept. A value that opens with a quote but has no such
    // closing quote falls through to the comment rule below.
    if (v.startsWith(QLatin1Char('"'))) {
        // The last quote that ends the line or stands before a comment: the
        // writer's quoted values end the line, whatever they hold.
        for (qsizetype q = v.size() - 1; q > 0; --q)
            if (v.at(q) == QLatin1Char('"') && endsLine(QStringView(v).mid(q + 1)))
                return v.mid(1, q - 1);
    }
    // The untrimmed text is scanned, so '= ;x' (blank then ';') gives an empty value. In '=;x' the
    // ';' is at index 0, is never checked, and the value is ';x'. ' abc ;note' gives 'abc', and
    // 'a;b' stays whole.
    for (qsizetype i = 1; i < afterEquals.size(); ++i)
        if (afterEquals.at(i) == QLatin1Char(';') && afterEquals.at(i - 1).isSpace())
            return afterEquals.left(i).trimmed();
    return v;
}

// The stored form of a value: quoted when the reader would otherwise cut a
// comment off it, take its own quotes away, trim its blanks (a quoted value
// may have them) or take the line for a section ("[a" and "b]", once a
// comment is cut off); anything else as it is, so the files stay as people
// write them.
QString storedValue(const QString &key, const QString &value)
{
    // A value with a leading blank such as ' x' is quoted because the reader trims blanks. 'a ;b'
    // is quoted because the reader would cut it at ';'. A key '[a' with value 'b]' is quoted
    // because the line [a=b] would read back as a section header. 'a;b' is written bare.
    bool quote = value.startsWith(QLatin1Char('"'))
                 || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()))
                 || (key.startsWith(QLatin1Char('[')) && value.endsWith(QLatin1Char(']')));
    // This is the same blank-then-';' test as valueOf, also starting at index 1, so writer and
    // reader agree on what starts a comment.
    for (qsizetype i = 1; i < value.size() && !quote; ++i)
        quote = value.at(i) == QLatin1Char(';') && value.at(i - 1).isSpace();
    return quote ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

}  // namespace

void TZephIniFile::Reload()
{
    m_sections.clear();
    m_outsideKeys.clear();
    m_loadProblem.clear();
    // Content and problem are cleared first, so every early return below leaves an empty settings
    // set.
    if (m_fileName.isEmpty())
        return;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // There but unreadable is not the same as no file at all.
        const QFileInfo fi(m_fileName);
        // A missing file is no problem: both the content and LoadProblem stay empty.
        if (fi.exists())
            m_loadProblem = fi.isDir() ? QStringLiteral("to jest folder, nie plik")
                                       : QStringLiteral("brak prawa do odczytu pliku");
        return;
    }
    QByteArray raw;
    m_loadProblem = readChecked(f, raw);
    if (!m_loadProblem.isEmpty())
        return;
    // Files are written as UTF-8; an older file in Windows-1250 is still read right.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(raw);
    // The stateless decoder flags any invalid UTF-8 byte. The whole file is then decoded again as
    // Windows-1250, never as a mix of both.
    if (utf8.hasError())
        text = FromWin1250(raw);
    // A decoded byte-order mark is dropped so it cannot stand before the first line's '[' and hide
    // the first section header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    SetText(text);
}

void TZephIniFile::SetText(const QString &text)
{
    m_sections.clear();
    m_outsideKeys.clear();
    Section *cur = nullptr;
    // CR LF, a lone CR and LF all end a line. SetText never calls changed and leaves LoadProblem
    // as it is, so loading text rewrites no file.
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // A repeated header such as [sql] after [SQL] reopens the existing section through
        // sectionFor, so its keys join the earlier ones.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            cur = &sectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=' becomes a key with an empty value.
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : valueOf(line.mid(eq + 1));
        if (key.isEmpty())
            continue;
        // Keys before any section are only remembered for KeysOutsideSections; Text does not write
        // them out.
        if (!cur) {
            m_outsideKeys << key;
            continue;
        }
        bool found = false;
        for (Entry &e : cur->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                found = true;  // the first occurrence wins, as with the system's INI reader
                break;
            }
        }
        if (!found)
            cur->entries.append({key, value});
    }
}

QString TZephIniFile::Text() const
{
    QString out;
    for (const Section &s : m_sections) {
        // Each section ends with an empty line. The output uses CR LF and carries no byte-order
        // mark.
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry &e : s.entries)
            out += e.key + QLatin1Char('=') + storedValue(e.key, e.value) + QLatin1String("\r\n");
        out += QLatin1String("\r\n");
    }
    return out;
}

void TZephIniFile::SetWin1250(const QByteArray &bytes)
{
    SetText(FromWin1250(bytes));
}

QByteArray TZephIniFile::ToWin1250Bytes() const
{
    return ToWin1250(Text());
}

void TZephIniFile::LoadFromStream(QIODevice &stream)
{
    // A sequential device cannot seek, so its text is read from where it stands.
    if (!stream.isSequential())
        stream.seek(0);
    SetWin1250(stream.readAll());
}

bool TZephIniFile::SaveToStream(QIODevice &stream) const
{
    const QByteArray b = ToWin1250Bytes();
    // True only when every byte was written.
    return stream.write(b) == b.size();
}

void TZephIniFile::LoadFromBlob(TmyFibDataBase &fib, TFibQuery &q, int id, const QString &column,
                                const QString &table)
{
    QByteArray b;
    fib.GetBlob(q, id, table, column, b);
    SetWin1250(b);
}

bool TZephIniFile::SaveToBlob(TmyFibDataBase &fib, TFibQuery &q, int id, const QString &column,
                              const QString &table)
{
    // The update needs an existing row, so a missing one is inserted first.
    if (!fib.IsIDinTable(q, id, table))
        fib.InsertStringAndInteger(q, id, QString(), table, column, QStringLiteral("id"));
    return fib.UpdateBlob(q, id, table, column, ToWin1250Bytes());
}

const TZephIniFile::Section *TZephIniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TZephIniFile::Section *TZephIniFile::findSection(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TZephIniFile::Section &TZephIniFile::sectionFor(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    // New sections go at the end. Sections read from text keep their file order, and sections
    // created by writes come last.
    m_sections.append({name, {}});
    return m_sections.last();
}

QString TZephIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

int TZephIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const QString v = ReadString(section, key, QString());
    if (v.isEmpty())
        return def;
    bool ok = false;
    int r;
    // Examples: '$1F' and '0x1F' both give 31 and '42' gives 42. '12abc', an empty value or a
    // missing key gives def.
    if (v.startsWith(QLatin1Char('$')))
        r = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else
        r = v.toInt(&ok, 10);
    return ok ? r : def;
}

bool TZephIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const QString v = ReadString(section, key, QString());
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text goes through ReadInteger: '2' is true and '0' is false. Unparsable text such as
    // 'yes' gives def, since def is passed as 1 or 0 and compared with 0.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TZephIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const QString v = ReadString(section, key, QString());
    bool ok = false;
    // A decimal comma is accepted, so '3,5' gives 3.5. '1,234.5' becomes '1.234.5', fails and
    // gives def, as does a missing key.
    const double r = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? r : def;
}

QDateTime TZephIniFile::ReadDateTime(const QString &section, const QString &key, const QDateTime &def) const
{
    const QString v = ReadString(section, key, QString());
    QDateTime dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A value holding only a date is read as that day's midnight.
    if (!dt.isValid())
        dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd"));
    return dt.isValid() ? dt : def;
}

void TZephIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    // Values are single lines: line breaks would split them into new keys.
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool found = false;
    for (Entry &e : s.entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            // The stored key keeps its existing spelling; only the value changes.
            e.value = v;
            found = true;
            break;
        }
    }
    if (!found)
        s.entries.append({key, v});
    changed();
}

void TZephIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TZephIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TZephIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits: 0.1 is written as '0.1', not as its full binary expansion.
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TZephIniFile::WriteDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    WriteString(section, key, value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

bool TZephIniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TZephIniFile::ValueExists(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList TZephIniFile::ReadSections() const
{
    QStringList r;
    for (const Section &s : m_sections)
        r << s.name;
    return r;
}

QStringList TZephIniFile::ReadSection(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            r << e.key;
    return r;
}

QStringList TZephIniFile::ReadSectionValues(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            r << e.key + QLatin1Char('=') + e.value;
    return r;
}

void TZephIniFile::EraseSection(const QString &section)
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            // Section names are unique (see sectionFor), so removing the first match removes the
            // section. When nothing matches, no write happens.
            m_sections.removeAt(i);
            changed();
            return;
        }
    }
}

void TZephIniFile::DeleteKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        for (qsizetype i = 0; i < s->entries.size(); ++i) {
            if (s->entries[i].key.compare(key, Qt::CaseInsensitive) == 0) {
                s->entries.removeAt(i);
                changed();
                return;
            }
        }
    }
}

void TZephIniFile::Clear()
{
    // On a file-backed instance this rewrites the file as empty.
    m_sections.clear();
    changed();
}

void TZephIniFile::changed()
{
    // Instances without a file name change only in memory; their content reaches a stream or BLOB
    // when the caller saves it.
    if (IsFileBacked())
        UpdateFile();
}

bool TZephIniFile::UpdateFile()
{
    if (m_fileName.isEmpty())
        return false;
    // The folder is created first so a settings file in a new folder can be written.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // UTF-8 without a byte-order mark, which Reload decodes as UTF-8.
    f.write(Text().toUtf8());
    return f.commit();
}
