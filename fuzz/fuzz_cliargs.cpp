// The command line of orbanta-cli: any words are either refused with a
// reason or give only the options the command takes, each once, with whole
// numbers in their ranges, the required ones present and positional words
// in order.
#include "app/cli/cli.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Commands of different shapes: numbers with ranges, flags, a positional
// word, any positional words.
const CliSpec &spec(std::uint8_t pick)
{
    static const CliSpec specs[] = {
        CliSpec()
            .Database()
            .Number(QStringLiteral("card"), 1, std::numeric_limits<int>::max())
            .Number(QStringLiteral("year"), 1900, 9999)
            .Number(QStringLiteral("month"), 0, 12)
            .Number(QStringLiteral("day-from"), 0, 31)
            .Number(QStringLiteral("day-to"), 0, 31)
            .Flags({QStringLiteral("only-unapproved")}),
        CliSpec()
            .Database()
            .Values({QStringLiteral("pdf")})
            .Number(QStringLiteral("month"), 1, 12)
            .Flags({QStringLiteral("json"), QStringLiteral("skip-empty")})
            .Positional(1),
        CliSpec()
            .Database()
            .Number(QStringLiteral("cards"), 0, std::numeric_limits<qint64>::max())
            .Number(QStringLiteral("seed"), 0, std::numeric_limits<quint32>::max())
            .Flags({QStringLiteral("demo-passwords")}),
        CliSpec().Positional(CliSpec::kCliAny),
    };
    return specs[pick % 4];
}

const CliNumber *number(const CliSpec &s, const QString &name)
{
    for (const CliNumber &n : s.numbers)
        if (n.name == name)
            return &n;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the command; the rest are the words, one a line.
    const CliSpec &s = spec(data[0]);
    const QStringList words =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split(QLatin1Char('\n'));

    QString error;
    const CliArgs a = CliParse(words, s, &error);
    if (a.options.size() + a.positional.size() > words.size())
        std::abort();
    // Positional words keep their order.
    qsizetype p = 0;
    for (const QString &w : words)
        if (p < a.positional.size() && a.positional[p] == w)
            ++p;
    if (p != a.positional.size())
        std::abort();
    if (!error.isEmpty())
        return 0;  // refused: the command never runs

    if (s.positional != CliSpec::kCliAny && a.positional.size() > s.positional)
        std::abort();
    for (const QString &r : s.required)
        if (!a.has(r))
            std::abort();
    QStringList seen;
    for (const auto &o : a.options) {
        if (seen.contains(o.first) || !words.contains(QStringLiteral("--") + o.first))
            std::abort();
        seen << o.first;
        if (s.flags.contains(o.first)) {
            if (!o.second.isEmpty())
                std::abort();  // a flag never takes the next word
        } else if (const CliNumber *n = number(s, o.first)) {
            const qint64 v = a.number(o.first, n->min - 1);
            if (v < n->min || v > n->max)
                std::abort();
        } else if (!s.values.contains(o.first)) {
            std::abort();  // an option the command does not take
        }
    }
    return 0;
}
