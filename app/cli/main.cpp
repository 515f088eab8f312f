#include "app/cli/cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <cstdio>
#include <memory>

#include <ibase.h>

namespace {
struct Entry {
    QString usage;
    CliFunction fn;
    QStringList flags;
    bool paints = false;
};
QMap<QString, Entry> &registry()
{
    static QMap<QString, Entry> r;
    return r;
}
}  // namespace

CliCommand::CliCommand(const char *name, const char *usage, CliFunction fn, QStringList flags, bool paints)
{
    registry().insert(QString::fromUtf8(name),
                      Entry{QString::fromUtf8(usage), std::move(fn), std::move(flags), paints});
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
    // A drawing command paints off screen: no display is needed or used.
    const auto named = argc > 1 ? registry().constFind(QString::fromLocal8Bit(argv[1])) : registry().cend();
    const bool paints = named != registry().cend() && named.value().paints;
    if (paints)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(paints ? new QGuiApplication(argc, argv)
                                                 : new QCoreApplication(argc, argv));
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
    const int code = it.value().fn(CliParse(args.mid(1), it.value().flags));
    // The client library's own end: the embedded engine's threads (a
    // service that failed may still be winding down) stop before exit.
    fb_shutdown(0, fb_shutrsn_app_stopped);
    return code;
}
