#include "app/cli/cli.h"

#include <QCoreApplication>
#include <QMap>
#include <cstdio>

namespace {
struct Entry {
    QString usage;
    CliFunction fn;
    QStringList flags;
};
QMap<QString, Entry> &registry()
{
    static QMap<QString, Entry> r;
    return r;
}
}  // namespace

CliCommand::CliCommand(const char *name, const char *usage, CliFunction fn, QStringList flags)
{
    registry().insert(QString::fromUtf8(name), Entry{QString::fromUtf8(usage), std::move(fn), std::move(flags)});
}

void CliOut(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

void CliErr(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

static void usage()
{
    QString u = QStringLiteral("Użycie: orbanta-cli POLECENIE [opcje]\n\nPolecenia:\n");
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        u += QStringLiteral("  ") + it.value().usage + QLatin1Char('\n');
    CliErr(u);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orbanta"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        usage();
        return args.isEmpty() ? 2 : 0;
    }
    const auto it = registry().constFind(args.first());
    if (it == registry().cend()) {
        CliErr(QStringLiteral("Nieznane polecenie: %1\n").arg(args.first()));
        usage();
        return 2;
    }
    return it.value().fn(CliParse(args.mid(1), it.value().flags));
}
