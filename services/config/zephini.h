#pragma once
// Settings in INI form: files on disk and INI texts kept in database BLOBs.
// Sections and keys are matched without regard to letter case; their order
// is kept; lines are written with CR LF. A ';' at the start of a line, or
// after a blank in a value, begins a comment; a value the reader would cut
// that way (or one that begins with a double quote) is written in double
// quotes, which the reader takes off.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class TFibQuery;
class TmyFibDataBase;

class TZephIniFile {
public:
    TZephIniFile() = default;
    // A file-backed settings file: read now (missing file = empty), and every
    // Write*/Erase* writes the file back at once.
    explicit TZephIniFile(const QString &fileName);

    QString FileName() const { return m_fileName; }
    bool IsFileBacked() const { return !m_fileName.isEmpty(); }

    // Longest line a settings file may have; a longer one is garbage, and the
    // file is refused before it is parsed.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    // Why the file was read as empty (UTF-16, a line over kMaxLineBytes, a
    // file that is there but cannot be read), in Polish; empty when it was
    // read or is not there.
    QString LoadProblem() const { return m_loadProblem; }
    // Keys standing before the first section (ignored by every Read*).
    QStringList KeysOutsideSections() const { return m_outsideKeys; }

    // INI text in memory (for the copy kept in the database).
    void SetText(const QString &text);
    QString Text() const;  // lines joined with CR LF
    void SetWin1250(const QByteArray &bytes);
    QByteArray ToWin1250Bytes() const;

    // The INI text as a stream or a BLOB: Windows-1250, CR LF, no byte-order mark.
    // LoadFromStream rewinds the stream and replaces the content with its text.
    void LoadFromStream(QIODevice &stream);
    bool SaveToStream(QIODevice &stream) const;
    // Reads the BLOB `column` of row `id` of `table` (GetBlob); a missing row or
    // a failed read gives an empty INI.
    void LoadFromBlob(TmyFibDataBase &fib, TFibQuery &q, int id, const QString &column, const QString &table);
    // Stores the content as the BLOB `column` of row `id` of `table`, inserting
    // the row first when it is missing; false when the update failed (rolled
    // back, the old BLOB stays). Table and column names are the program's own.
    bool SaveToBlob(TmyFibDataBase &fib, TFibQuery &q, int id, const QString &column, const QString &table);

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;
    QDateTime ReadDateTime(const QString &section, const QString &key, const QDateTime &def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteFloat(const QString &section, const QString &key, double value);
    void WriteDateTime(const QString &section, const QString &key, const QDateTime &value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;        // keys
    QStringList ReadSectionValues(const QString &section) const;  // "key=value" lines
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);
    void Clear();

    // Writes a file-backed settings file; returns false when it cannot be written.
    bool UpdateFile();
    // Re-reads a file-backed settings file.
    void Reload();

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; QList<Entry> entries; };
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionFor(const QString &name);
    void changed();

    QString m_fileName;
    QList<Section> m_sections;
    QString m_loadProblem;
    QStringList m_outsideKeys;
};
