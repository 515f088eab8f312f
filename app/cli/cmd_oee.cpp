/*
 * Registers the oee command, which prints OEE figures as JSON, either for one card or for every
 * card in a period of one workstation. The options are checked first: the two modes exclude each
 * other, and the day window must be a real period. Only then is the database opened, and one read
 * transaction serves both paths. A card is read through CliReadCard. A period is built by loading
 * the workstation's configuration, filling the filter and collecting all its cards and averages.
 * Either way the result goes through HDKToJson to standard output, and a database error ends with
 * exit code 1.
 */
#include "app/cli/cli.h"
#include "app/cli/clicard.h"
#include "app/cli/clidatabase.h"

#include "oee/aggregation/hdk.h"
#include "oee/aggregation/hdkjson.h"

#include <climits>

namespace {

// The period options are refused next to --card, because a card carries its own workstation and
// dating.
const QStringList kPeriod = {QStringLiteral("station"),  QStringLiteral("year"),   QStringLiteral("month"),
                             QStringLiteral("day-from"), QStringLiteral("day-to"), QStringLiteral("shift")};

int oee(const CliArgs &a)
{
    // The numbers and their ranges were checked before the command runs.
    const int card = int(a.number(QStringLiteral("card"), 0));
    const int station = int(a.number(QStringLiteral("station"), 0));
    const int year = int(a.number(QStringLiteral("year"), 0));
    const int month = int(a.number(QStringLiteral("month"), 0));
    const int dayFrom = int(a.number(QStringLiteral("day-from"), 0));
    const int dayTo = int(a.number(QStringLiteral("day-to"), 0));
    const int shift = int(a.number(QStringLiteral("shift"), 0));
    // Presence of the option picks the mode, not its value, because each number above reads 0 when
    // its option is absent.
    const bool byCard = a.has(QStringLiteral("card"));
    if (byCard) {
        for (const QString &p : kPeriod)
            if (a.has(p)) {
                CliErr(QStringLiteral("--card nie łączy się z --%1: karta ma swoje stanowisko i datowanie\n")
                           .arg(p));
                return kCliUsage;
            }
    } else if (!a.has(QStringLiteral("station")) || !a.has(QStringLiteral("year"))) {
        CliErr(QStringLiteral("Podaj --card ID albo --station ID --year R\n"));
        return kCliUsage;
    }
    // The analysis window passes over a "to" day without a "from" day; a
    // command that did so would give the whole month for a part of it.
    if (dayTo != 0 && dayFrom == 0) {
        CliErr(QStringLiteral("Dzień do (--day-to %1) wymaga dnia od (--day-from)\n").arg(dayTo));
        return kCliUsage;
    }
    // As the analysis window: a "to" day before the "from" day is no period.
    if (dayFrom != 0 && dayTo != 0 && dayTo < dayFrom) {
        CliErr(QStringLiteral("Dzień do (--day-to %1) jest wcześniejszy niż dzień od (--day-from %2): okres nie "
                              "obejmuje żadnego dnia\n")
                   .arg(dayTo)
                   .arg(dayFrom));
        return kCliUsage;
    }
    const auto db = CliOpenDatabase(a);
    if (!db)
        return 1;

    TKK kk;
    TAnalizaFiltr filtr;
    TFibTransaction tr(db.get(), TFibTrKind::Read);
    TFibQuery q(db.get(), &tr);
    try {
        THD_K hd(db.get(), kk, filtr);
        if (byCard) {
            if (!CliReadCard(db.get(), q, kk, hd, card))
                return 1;
            // In the card path the query is closed and the read transaction committed before the
            // JSON is built.
            q.Close();
            tr.Commit();
        } else {
            // The period path loads the workstation through the query's transaction and then fills
            // the filter. A month, day or shift of 0 is passed on as given, because 0 stands for
            // an option that was left out.
            kk.LoadFromDB(station, *q.Transaction);
            kk.CS.id = station;
            filtr.rok = std::uint16_t(year);
            filtr.mc = std::uint16_t(month);
            filtr.dz_od = std::uint16_t(dayFrom);
            filtr.dz_do = std::uint16_t(dayTo);
            filtr.zr = std::uint16_t(shift);
            hd.GetAllCard(false);
            // GetSOAvg runs only when the configuration has SO entries, so a workstation without
            // them gets no average.
            if (kk.GetSOLength() > 0)
                hd.GetSOAvg();
        }
        TJsonOut j;
        HDKToJson(j, hd);
        CliOut(j.text() + QLatin1Char('\n'));
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

// These ranges are what the body relies on. Card and station are at least 1, month and days accept
// 0 for not given, and shift runs from 0 to 3.
CliCommand reg("oee",
               "oee --database NAZWA (--card ID | --station ID --year R [--month M] [--day-from D] [--day-to D] "
               "[--shift Z])   wskaźniki OEE karty albo okresu (JSON, wszystkie karty okresu)",
               oee,
               CliSpec()
                   .Database()
                   .Number(QStringLiteral("card"), 1, INT_MAX)
                   .Number(QStringLiteral("station"), 1, INT_MAX)
                   .Number(QStringLiteral("year"), 1900, 9999)
                   .Number(QStringLiteral("month"), 0, 12)
                   .Number(QStringLiteral("day-from"), 0, 31)
                   .Number(QStringLiteral("day-to"), 0, 31)
                   .Number(QStringLiteral("shift"), 0, 3));

}  // namespace
