#include "app/cli/cli.h"

CliArgs CliParse(const QStringList &words, const QStringList &flags)
{
    CliArgs a;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        if (w.startsWith(QLatin1String("--"))) {
            const QString name = w.mid(2);
            if (flags.contains(name) || i + 1 >= words.size())
                a.options.append({name, QString()});
            else
                a.options.append({name, words[++i]});
        } else {
            a.positional << w;
        }
    }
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
