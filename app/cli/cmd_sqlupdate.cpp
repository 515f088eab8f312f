// sql-update: runs a structure update script and prints its log.
#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "services/db/updatescript.h"
#include "services/utils/win1250.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// UTF-8, or Windows-1250 for a script that is not valid UTF-8.
QStringList readScript(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromWin1250(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int sqlUpdate(const CliArgs &a)
{
    const QString script = a.value(QStringLiteral("script"));
    if (script.isEmpty()) {
        CliErr(QStringLiteral("Podaj skrypt: --script PLIK\n"));
        return kCliUsage;
    }
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly)) {
        CliErr(QStringLiteral("Nie można odczytać skryptu %1: %2\n").arg(script, CliReadError(script, f.errorString())));
        return 1;
    }
    const QStringList lines = readScript(f.readAll());
    auto db = CliOpenDatabase(a);
    if (!db)
        return 1;
    TFUpdateScript u;
    u.compile(lines);
    QStringList log;
    const bool ok = u.executeupd(*db, log);
    for (const QString &l : log)
        CliOut(l + QLatin1Char('\n'));
    for (int i = 1; i < TFUpdateScript::kSlots; ++i)
        if (u.ucommands[i].use && u.ucommands[i].fail)
            CliErr(QStringLiteral("Polecenie %1 (nr %2): %3\n").arg(i).arg(u.ucommands[i].nr).arg(u.ucommands[i].error));
    return ok ? 0 : 1;
}

CliCommand reg("sql-update",
               "sql-update --database NAZWA --script PLIK   aktualizacja struktury bazy skryptem (linie \"##\" "
               "zaczynają polecenia)",
               sqlUpdate,
               CliSpec().Database().Values({QStringLiteral("script")}));

}  // namespace
