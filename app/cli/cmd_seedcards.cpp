#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "cards/cardseed.h"
#include "services/db/dbcreate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

namespace {

int seedCards(const CliArgs &a)
{
    bool ok = true;
    const int cards = a.intValue(QStringLiteral("cards"), -1, &ok);
    if (!ok || cards < 0) {
        CliErr(QStringLiteral("Podaj liczbę kart: --cards N\n"));
        return 2;
    }
    TCardSeedOptions o;
    o.cards = cards;
    o.stations = a.intValue(QStringLiteral("stations"), 100, &ok);
    if (!ok || o.stations < 1) {
        CliErr(QStringLiteral("Nieprawidłowa liczba stanowisk: %1\n").arg(a.value(QStringLiteral("stations"))));
        return 2;
    }
    o.seed = quint32(a.intValue(QStringLiteral("seed"), 1, &ok));
    if (!ok) {
        CliErr(QStringLiteral("Nieprawidłowe ziarno: %1\n").arg(a.value(QStringLiteral("seed"))));
        return 2;
    }

    // A local database that does not exist yet is created first.
    const QString name = a.value(QStringLiteral("database"));
    if (!name.isEmpty() && IsLocalDatabaseName(name) && !QFile::exists(name)) {
        QString password = a.value(QStringLiteral("password"));
        if (password.isEmpty())
            password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ISC_PASSWORD"));
        const TDbCreateResult r = CreateFirebirdDatabase(name, a.value(QStringLiteral("user"), QStringLiteral("SYSDBA")),
                                                         password, OrbantaSchemaScript());
        if (!r.ok) {
            CliErr(r.error + QLatin1Char('\n'));
            return 1;
        }
    }
    const auto db = CliOpenDatabase(a);
    if (!db)
        return 1;

    QElapsedTimer timer;
    timer.start();
    o.progress = [&](qint64 n) {
        CliErr(QStringLiteral("%1 kart (%2 s)\n").arg(n).arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    };
    try {
        const TCardSeedResult r = SeedCards(*db, o);
        CliOut(QStringLiteral("Dodano %1 kart na %2 stanowiskach w %3 s\n")
                   .arg(r.cards)
                   .arg(r.stationIds.size())
                   .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

CliCommand reg("seed-cards",
               "seed-cards --database NAZWA --cards N [--stations S] [--seed N]   karty do pomiarów wydajności",
               seedCards);

}  // namespace
