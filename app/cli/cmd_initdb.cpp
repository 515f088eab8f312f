/*
 * Registers the init-db command, which creates a new Firebird database from the schema script
 * under the name given by --database. The user defaults to SYSDBA, and an empty --password falls
 * back to ISC_PASSWORD from the environment.
 */
#include "app/cli/cli.h"

#include "services/db/dbcreate.h"

#include <QProcessEnvironment>

namespace {

int initDb(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    if (name.isEmpty()) {
        CliErr(QStringLiteral("Podaj bazę danych: --database NAZWA\n"));
        return kCliUsage;
    }
    const QString user = a.value(QStringLiteral("user"), QStringLiteral("SYSDBA"));
    QString password = a.value(QStringLiteral("password"));
    if (password.isEmpty())
        password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ISC_PASSWORD"));
    const TDbCreateResult r = CreateFirebirdDatabase(name, user, password, OrbantaSchemaScript());
    if (!r.ok) {
        CliErr(r.error + QLatin1Char('\n'));
        // Exit code 3 separates a database that already exists from every other failure, which
        // gives 1.
        return r.exists ? 3 : 1;
    }
    CliOut(QStringLiteral("Utworzono bazę danych %1\n").arg(name));
    return 0;
}

CliCommand reg("init-db", "init-db --database NAZWA [--user U] [--password P]   tworzy nową bazę danych", initDb,
                CliSpec().Database());

}  // namespace
