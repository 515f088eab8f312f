// The command line of orbanta-cli: any words give options and positional
// words in order, each word used once, and the option readers answer.
#include "app/cli/cli.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the command's flags; the rest are the words, one a line.
    static const QStringList flagSets[] = {{}, {QStringLiteral("demo-passwords")}, {QStringLiteral("only-unapproved")}};
    const QStringList &flags = flagSets[data[0] % 3];
    const QStringList words =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split(QLatin1Char('\n'));

    const CliArgs a = CliParse(words, flags);
    if (a.options.size() + a.positional.size() > words.size())
        std::abort();
    for (const auto &o : a.options) {
        if (!words.contains(QStringLiteral("--") + o.first) || !a.has(o.first))
            std::abort();
        if (flags.contains(o.first) && !o.second.isEmpty())
            std::abort();  // a flag never takes the next word
        bool ok = false;
        const int v = a.intValue(o.first, -7, &ok);
        if (!ok && v != -7)
            std::abort();
        (void)a.value(o.first);
    }
    // Positional words keep their order.
    qsizetype p = 0;
    for (const QString &w : words)
        if (p < a.positional.size() && a.positional[p] == w)
            ++p;
    if (p != a.positional.size())
        std::abort();
    return 0;
}
