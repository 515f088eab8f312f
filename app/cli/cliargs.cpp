/*
 * Parses the words after a command against its CliSpec and answers lookups on the result. The
 * CliSpec builders append to the spec's lists and return the spec, so calls chain. CliParse walks
 * the words once, stops at the first reason to refuse, and only then checks required options.
 * CliArgs lookups scan the ordered pairs, and the first pair with the name wins. Number options
 * are range-checked while parsing, so number() later only converts.
 */
#include "app/cli/cli.h"

namespace {

// Returns a pointer into spec.numbers, valid while the spec is unchanged; null when the name is
// not a number option.
const CliNumber *findNumber(const CliSpec &spec, const QString &name)
{
    for (const CliNumber &n : spec.numbers)
        if (n.name == name)
            return &n;
    return nullptr;
}

// A name declared as a text value, a flag or a number is known; CliParse tests flags before the
// other kinds.
bool knows(const CliSpec &spec, const QString &name)
{
    return spec.values.contains(name) || spec.flags.contains(name) || findNumber(spec, name);
}

}  // namespace

CliSpec &CliSpec::Values(const QStringList &names)
{
    values += names;
    return *this;
}

CliSpec &CliSpec::Number(const QString &name, qint64 min, qint64 max)
{
    numbers.append(CliNumber{name, min, max});
    return *this;
}

CliSpec &CliSpec::Flags(const QStringList &names)
{
    flags += names;
    return *this;
}

CliSpec &CliSpec::Required(const QStringList &names)
{
    required += names;
    return *this;
}

CliSpec &CliSpec::Positional(int n)
{
    positional = n;
    return *this;
}

CliSpec &CliSpec::Database()
{
    return Values({QStringLiteral("database"), QStringLiteral("user"), QStringLiteral("password")})
        .Required({QStringLiteral("database")});
}

CliArgs CliParse(const QStringList &words, const CliSpec &spec, QString *error)
{
    CliArgs a;
    QString why;
    // Setting `why` ends the loop at the next test, so only the first error is reported.
    for (qsizetype i = 0; i < words.size() && why.isEmpty(); ++i) {
        const QString &w = words[i];
        if (!w.startsWith(QLatin1String("--"))) {
            // kCliAny (-1) skips the limit. Example: with Positional(1), the words "a b" refuse
            // "b"; with the default 0, the first bare word is refused.
            if (spec.positional != CliSpec::kCliAny && a.positional.size() >= spec.positional)
                why = QStringLiteral("Nieoczekiwany argument: %1").arg(w);
            else
                a.positional << w;
            continue;
        }
        const QString name = w.mid(2);
        if (!knows(spec, name)) {
            why = QStringLiteral("Nieznana opcja %1").arg(w);
            continue;
        }
        // has() looks at the pairs already collected, so a repeat is refused even with the same
        // value.
        if (a.has(name)) {
            why = QStringLiteral("Opcja %1 podana więcej niż raz").arg(w);
            continue;
        }
        if (spec.flags.contains(name)) {
            a.options.append({name, QString()});
            continue;
        }
        // The next word is the value, unless there is none or it is another
        // option of the command (the value was left out).
        if (i + 1 >= words.size()
            || (words[i + 1].startsWith(QLatin1String("--")) && knows(spec, words[i + 1].mid(2)))) {
            // Example: "--png --pareto", with pareto declared, is refused; "--png --foo", with foo
            // unknown, takes "--foo" as the value.
            why = QStringLiteral("Opcja %1 wymaga wartości").arg(w);
            continue;
        }
        // The pre-increment consumes the value word, so it is not read again as a positional word
        // or an option.
        const QString value = words[++i];
        if (const CliNumber *n = findNumber(spec, name)) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            // Example: Number("year", 1900, 9999) refuses "--year 1899" by range and "--year 12.5"
            // by conversion.
            if (!ok || v < n->min || v > n->max) {
                why = QStringLiteral("Nieprawidłowa wartość %1: %2 (liczba całkowita od %3 do %4)")
                          .arg(w, value)
                          .arg(n->min)
                          .arg(n->max);
                continue;
            }
        }
        a.options.append({name, value});
    }
    // Checked only when nothing failed earlier; the first missing option in spec order is named.
    for (const QString &r : spec.required)
        if (why.isEmpty() && !a.has(r))
            why = QStringLiteral("Podaj opcję --%1").arg(r);
    // The arguments are returned even after a refusal, so callers must look at `error`.
    if (error)
        *error = why;
    return a;
}

bool CliArgs::has(const QString &name) const
{
    for (const auto &o : options)
        if (o.first == name)
            return true;
    return false;
}

QString CliArgs::value(const QString &name, const QString &def) const
{
    for (const auto &o : options)
        if (o.first == name)
            return o.second;
    return def;
}

// `ok` stays true when the option is absent. A value outside int, e.g. "3000000000", gives ok
// false and `def`.
int CliArgs::intValue(const QString &name, int def, bool *ok) const
{
    if (ok)
        *ok = true;
    if (!has(name))
        return def;
    bool good = false;
    const int v = value(name).toInt(&good);
    if (ok)
        *ok = good;
    return good ? v : def;
}

// Reports no failure: a declared number was already range-checked by CliParse, so the fallback
// only covers undeclared names.
qint64 CliArgs::number(const QString &name, qint64 def) const
{
    if (!has(name))
        return def;
    bool ok = false;
    const qint64 v = value(name).toLongLong(&ok);
    return ok ? v : def;
}
