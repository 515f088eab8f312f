#include "app/cli/cli.h"
#include "services/db/fibdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Entry {
    QString usage;
    CliFunction fn;
    CliSpec spec;
    bool paints = false;
};
QMap<QString, Entry> &registry()
{
    static QMap<QString, Entry> r;
    return r;
}
}  // namespace

CliCommand::CliCommand(const char *name, const char *usage, CliFunction fn, CliSpec spec, bool paints)
{
    registry().insert(QString::fromUtf8(name), Entry{QString::fromUtf8(usage), std::move(fn), std::move(spec), paints});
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

QString CliReadError(const QString &path, const QString &qtError)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("nie ma takiego pliku");
    if (fi.isDir())
        return QStringLiteral("to jest folder, nie plik");
    if (!fi.isReadable())
        return QStringLiteral("brak prawa do odczytu pliku");
    return qtError;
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
    if (paints && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Runs from cron or a service have no session folder: the one Qt
        // would make, made here, so a report run prints nothing but its own.
        const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::getuid());
        if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", dir);
    }
    std::unique_ptr<QCoreApplication> app(paints ? new QGuiApplication(argc, argv)
                                                 : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Orbanta"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        usage();
        return args.isEmpty() ? kCliUsage : 0;
    }
    const auto it = registry().constFind(args.first());
    if (it == registry().cend()) {
        CliErr(QStringLiteral("Nieznane polecenie: %1\n").arg(args.first()));
        usage();
        return kCliUsage;
    }
    if (args.size() == 2 && args[1] == QLatin1String("--help")) {
        CliErr(QStringLiteral("Użycie: orbanta-cli ") + it.value().usage + QLatin1Char('\n'));
        return 0;
    }
    // Every call is checked against what the command takes before it runs;
    // a bad call (here or found by the command) shows the command's usage.
    QString error;
    const CliArgs parsed = CliParse(args.mid(1), it.value().spec, &error);
    int code = kCliUsage;
    if (error.isEmpty())
        code = it.value().fn(parsed);
    else
        CliErr(QStringLiteral("orbanta-cli %1: %2\n").arg(args.first(), error));
    if (code == kCliUsage)
        CliErr(QStringLiteral("Użycie: orbanta-cli ") + it.value().usage + QLatin1Char('\n'));
    // The application object goes first (the window system's fonts with
    // it), then the client library's own end: the embedded engine's threads
    // (a service that failed may still be winding down) stop before exit.
    app.reset();
    FibEndProcess();
    return code;
}
