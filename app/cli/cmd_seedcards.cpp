#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "cards/cardseed.h"
#include "services/db/dbcreate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <limits>

namespace {

// The earliest day a seeded card may have: the first year the main window's
// year box offers. Cards go back from today one day per shift, so the
// number of cards a workstation can take is bounded.
const QDate kEarliestDay(1900, 1, 1);
constexpr int kMaxStations = 10000;

int seedCards(const CliArgs &a)
{
    if (!a.has(QStringLiteral("cards"))) {
        CliErr(QStringLiteral("Podaj liczbę kart: --cards N\n"));
        return kCliUsage;
    }
    TCardSeedOptions o;  // the numbers' ranges were checked before the command runs
    o.cards = a.number(QStringLiteral("cards"), 0);
    o.stations = int(a.number(QStringLiteral("stations"), 100));
    o.seed = quint32(a.number(QStringLiteral("seed"), 1));
    // Checked before anything is made: each workstation's cards must fit
    // between the earliest day and today with one card a day.
    const qint64 days = kEarliestDay.daysTo(o.lastDay) + 1;
    if (o.cards > qint64(o.stations) * days) {
        CliErr(QStringLiteral("%1 kart nie mieści się na %2 stanowiskach: najwyżej %3 (jedna karta dziennie na "
                              "stanowisko od %4)\n")
                   .arg(o.cards)
                   .arg(o.stations)
                   .arg(qint64(o.stations) * days)
                   .arg(kEarliestDay.toString(Qt::ISODate)));
        return kCliUsage;
    }

    // A local database that does not exist yet is created first.
    const QString name = a.value(QStringLiteral("database"));
    if (IsLocalDatabaseName(name) && (!QFile::exists(name) || QFileInfo(name).isDir())) {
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
    // Its workstations "Stanowisko 001"… and their cards are for measuring:
    // a plant's database is never filled with them.
    try {
        TFibTransaction tr(db.get(), TFibTrKind::Read);
        TFibQuery q(db.get(), &tr);
        q.SQL = QStringList{QStringLiteral("select 1 from rdb$database where exists (select 1 from stanowiska) "
                                           "or exists (select 1 from karty)")};
        q.ExecQuery();
        if (!q.Eof()) {
            CliErr(QStringLiteral("Baza danych %1 zawiera już stanowiska lub karty; seed-cards wypełnia tylko pustą "
                                  "bazę (do pomiarów wydajności).\n")
                       .arg(name));
            return 3;
        }
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }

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
               seedCards,
               CliSpec()
                   .Database()
                   .Number(QStringLiteral("cards"), 0, std::numeric_limits<qint64>::max())
                   .Number(QStringLiteral("stations"), 1, kMaxStations)
                   .Number(QStringLiteral("seed"), 0, std::numeric_limits<quint32>::max()));

}  // namespace
