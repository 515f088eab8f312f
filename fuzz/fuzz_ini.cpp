// Settings in INI form, read from a file (UTF-8, or Windows-1250 for an
// older file) and from a database BLOB (Windows-1250): whatever the bytes,
// every section and key reads back, and the text written out reads in to
// the same text.
#include "services/config/zephini.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Every key of every section is found again; the first 16 keys are also
// read in every form (each read is a search, so all of them would make an
// input cost quadratic time without reaching more code; the date parser
// alone took a third of the time at 64 keys).
void readEverything(const TZephIniFile &ini)
{
    int typed = 0;
    for (const QString &section : ini.ReadSections()) {
        if (!ini.SectionExists(section))
            std::abort();
        (void)ini.ReadSectionValues(section);
        for (const QString &key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key))
                std::abort();
            if (++typed > 16)
                continue;
            (void)ini.ReadString(section, key, QString());
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ReadBool(section, key, false);
            (void)ini.ReadFloat(section, key, 0.5);
            (void)ini.ReadDateTime(section, key, QDateTime());
        }
    }
}

void stable(const TZephIniFile &ini)
{
    const QString text = ini.Text();
    TZephIniFile again;
    again.SetText(text);
    if (again.Text() != text)
        std::abort();
}

}  // namespace

// With no TZ, every local-time conversion of a date read looks at
// /etc/localtime again; the fuzzer runs in the plant's zone.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Europe/Warsaw");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The BLOB form, as a stream.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TZephIniFile blob;
    blob.LoadFromStream(buffer);
    readEverything(blob);
    stable(blob);

    // The file form.
    // In memory where the system has such a folder: a file per input.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orbanta-fuzz-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/orbanta-fuzz-XXXXXX"));
    const QString name = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(bytes);
    }
    const TZephIniFile file(name);
    readEverything(file);
    stable(file);
    return 0;
}
