// The structure-update script compiler (no database): any text gives
// commands made only of the lines after their "##" line, in order, without
// comments or empty lines, at most 200 of them with the rest counted as
// dropped, and the text before the first "##" in slot 0 (never run); the
// destructive-command check names only kept commands.
#include "services/db/updatescript.h"
#include "services/utils/win1250.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // As orbanta-cli reads a script: UTF-8, else Windows-1250; CR LF or LF.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromWin1250(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));

    static auto u = std::make_unique<TFUpdateScript>();  // large: kept off the stack
    u->compile(lines);

    // What each line should have become.
    QList<QStringList> expected(1);
    int headers = 0;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("//")))
            continue;
        if (l.startsWith(QLatin1String("##"))) {
            ++headers;
            expected.append(QStringList());
            continue;
        }
        if (!l.isEmpty())
            expected.last() << l;
    }
    const int kept = std::min(headers, TFUpdateScript::kSlots - 1);
    if (u->dropped != headers - kept)
        std::abort();
    for (int i = 0; i < TFUpdateScript::kSlots; ++i) {
        const TUpdateCommand &c = u->ucommands[i];
        const QStringList want = i <= kept ? expected[i] : QStringList();
        if (c.sql != want || c.use != !want.isEmpty() || c.fail || !c.error.isEmpty())
            std::abort();
        if (i == 0 || i > kept) {
            if (c.nr != 0)
                std::abort();
        }
    }
    if (u->UsedCount() > kept || u->FailedCount() != 0)
        std::abort();

    // The check for commands that destroy data reads every kept command,
    // their comments and quoted texts left out; each finding names one.
    for (const QString &d : u->DestructiveCommands()) {
        bool ok = false;
        const int n = d.section(QLatin1Char(' '), 1, 1).chopped(1).toInt(&ok);
        if (!d.startsWith(QLatin1String("polecenie ")) || !ok || n < 1 || n > kept || !u->ucommands[n].use)
            std::abort();
    }
    return 0;
}
