// sql-update: runs a structure update script and prints its log.
#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "services/config/endrequest.h"
#include "services/db/dbbackup.h"
#include "services/db/fibdb.h"
#include "services/db/updatescript.h"

#include <QFile>

namespace {

// Everything that can be checked is checked before the database is touched. A missing script, an
// unreadable file, too many or no commands, unallowed destructive commands and a failed backup all
// return before any command runs. A kCliUsage return makes main print the usage.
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
    TFUpdateScript u;
    // compile puts commands into numbered slots and counts in dropped the ones that do not fit.
    u.compile(TFUpdateScript::ScriptLines(f.readAll()));
    // Refused whole before anything runs: half a script would be committed.
    if (u.dropped > 0) {
        // The reported total adds the dropped commands to those that fit, so a script three
        // commands too long shows UsedCount() + 3. The limit is kSlots - 1 because slot 0 is not
        // used for commands, as the report loop below shows.
        CliErr(QStringLiteral("Skrypt ma %1 poleceń, a jednym przebiegiem można wykonać najwyżej %2. Nie wykonano "
                              "żadnego; podziel skrypt na części.\n")
                   .arg(u.UsedCount() + u.dropped)
                   .arg(TFUpdateScript::kSlots - 1));
        return 1;
    }
    if (u.UsedCount() == 0) {
        CliErr(QStringLiteral("Skrypt nie zawiera poleceń (linii \"##\")\n"));
        return 1;
    }
    const QStringList destructive = u.DestructiveCommands();
    // Destructive commands run only with --allow-destructive. Without it the code returns
    // kCliUsage, so the usage naming the flag is shown.
    if (!destructive.isEmpty() && !a.has(QStringLiteral("allow-destructive"))) {
        CliErr(QStringLiteral("Skrypt usuwa dane albo zmienia konta lub prawa:\n  %1\nNie wykonano żadnego polecenia. "
                              "Jeśli tak ma być, uruchom go z opcją --allow-destructive.\n")
                   .arg(destructive.join(QStringLiteral("\n  "))));
        return kCliUsage;
    }
    // Every command is committed on its own: a checked backup first, so a
    // script that stops halfway can be undone.
    const QString name = a.value(QStringLiteral("database"));
    // The target is used only to name the server in the message. The backup file name comes
    // separately from PreUpdateBackupFile.
    const TBackupTarget t = BackupTargetFor(name, QDateTime::currentDateTime());
    const QString backupFile = PreUpdateBackupFile(name, QDateTime::currentDateTime());
    TEndRequest endRequest;
    TBackupRun run;
    run.login.user = a.value(QStringLiteral("user"), QStringLiteral("SYSDBA"));
    run.login.password = CliPassword(a);
    // With verify set, the backup is checked. MakeBackup reports failure by throwing EFibError,
    // and the command then stops with nothing executed.
    run.verify = true;
    try {
        const TBackupMade made = MakeBackup(name, backupFile, run);
        CliErr(QStringLiteral("Kopia przed aktualizacją (sprawdzona): %1%2\n")
                   .arg(made.file, t.server.isEmpty() ? QString() : QStringLiteral(" (serwer %1)").arg(t.server)));
    } catch (const EFibError &e) {
        CliErr(e.Message + QStringLiteral("\nNie wykonano żadnego polecenia skryptu.\n"));
        return 1;
    }
    // The database is opened only after the backup has succeeded.
    auto db = CliOpenDatabase(a);
    if (!db)
        return 1;
    QStringList log;
    // The log goes to stdout even when the run fails, and failed commands are then listed on
    // stderr.
    const bool ok = u.executeupd(*db, log);
    for (const QString &l : log)
        CliOut(l + QLatin1Char('\n'));
    // Slots 1 to kSlots - 1 are scanned. Each used slot that failed is reported with its slot
    // index, its nr and its error text.
    for (int i = 1; i < TFUpdateScript::kSlots; ++i)
        if (u.ucommands[i].use && u.ucommands[i].fail)
            CliErr(QStringLiteral("Polecenie %1 (nr %2) nie wykonane: %3\n").arg(i).arg(u.ucommands[i].nr).arg(u.ucommands[i].error));
    return ok ? 0 : 1;
}

// Registration happens at static initialisation. The spec accepts --database, the value --script
// and the flag --allow-destructive.
CliCommand reg("sql-update",
               "sql-update --database NAZWA --script PLIK [--allow-destructive]   aktualizacja struktury bazy skryptem "
               "(linie \"##\" zaczynają polecenia); najpierw sprawdzona kopia bazy",
               sqlUpdate,
               CliSpec().Database().Values({QStringLiteral("script")}).Flags({QStringLiteral("allow-destructive")}));

}  // namespace
