#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "oee/aggregation/hdk.h"
#include "oee/aggregation/hdkjson.h"

#include <climits>

namespace {

// A non-negative whole number option; false (with a message) when malformed.
bool number(const CliArgs &a, const char *name, int max, int &out)
{
    const QString key = QString::fromLatin1(name);
    if (!a.has(key))
        return true;
    bool ok = false;
    const int v = a.value(key).toInt(&ok);
    if (!ok || v < 0 || v > max) {
        CliErr(QStringLiteral("Nieprawidłowa wartość --%1: %2\n").arg(key, a.value(key)));
        return false;
    }
    out = v;
    return true;
}

int oee(const CliArgs &a)
{
    int card = 0, station = 0, year = 0, month = 0, dayFrom = 0, dayTo = 0, shift = 0;
    if (!number(a, "card", INT_MAX, card) || !number(a, "station", INT_MAX, station) || !number(a, "year", 65535, year)
        || !number(a, "month", 12, month) || !number(a, "day-from", 31, dayFrom) || !number(a, "day-to", 31, dayTo)
        || !number(a, "shift", 3, shift))
        return 2;
    const bool byCard = a.has(QStringLiteral("card"));
    if (!byCard && (!a.has(QStringLiteral("station")) || !a.has(QStringLiteral("year")))) {
        CliErr(QStringLiteral("Podaj --card ID albo --station ID --year R\n"));
        return 2;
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
            q.SQL = QStringList{QStringLiteral("select * from karty where id = :id")};
            q.SetParam(QStringLiteral("id"), card);
            q.ExecQuery();
            if (q.Eof()) {
                CliErr(QStringLiteral("Brak karty o numerze %1\n").arg(card));
                return 1;
            }
            const int idsr = q.AsInteger(QStringLiteral("id_sr"));
            TFibTransaction ktr(db.get(), TFibTrKind::Read);
            TFibQuery kq(db.get(), &ktr);
            kk.LoadFromDB(idsr, kq);
            kk.CS.id = idsr;
            hd.DataFromDS(q);
            q.Close();
            tr.Commit();
        } else {
            kk.LoadFromDB(station, q);
            kk.CS.id = station;
            filtr.rok = std::uint16_t(year);
            filtr.mc = std::uint16_t(month);
            filtr.dz_od = std::uint16_t(dayFrom);
            filtr.dz_do = std::uint16_t(dayTo);
            filtr.zr = std::uint16_t(shift);
            filtr.tylko_niezatwierdzone = a.has(QStringLiteral("only-unapproved"));
            hd.GetAllCard(false);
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

CliCommand reg("oee",
               "oee --database NAZWA (--card ID | --station ID --year R [--month M] [--day-from D] [--day-to D] "
               "[--shift Z] [--only-unapproved])   wskaźniki OEE karty albo okresu (JSON)",
               oee, {QStringLiteral("only-unapproved")});

}  // namespace
