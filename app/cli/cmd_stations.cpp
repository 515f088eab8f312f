// stations: the workstations with the numbers the other commands take
// (--station ID, the column "stanowisko" of card-import); the program's
// lists do not show them.
#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "oee/engine/oeejson.h"

namespace {

// Prints each station with id above 0 as one JSON array ordered by id. Nothing is printed to
// stdout unless the whole query succeeds.
int stations(const CliArgs &a)
{
    const auto db = CliOpenDatabase(a);
    if (!db)
        return 1;
    // A read transaction, committed once the query is closed.
    TFibTransaction tr(db.get(), TFibTrKind::Read);
    TFibQuery q(db.get(), &tr);
    TJsonOut j;
    try {
        // The left join keeps stations whose id_g matches no dictionary row.
        q.SQL = QStringList{QStringLiteral("select S.id, S.nazwa, SL.fraza as grupa, S.zmian, S.arch from stanowiska S"),
                            QStringLiteral("left join zeph_dict SL on SL.id = S.id_g"),
                            QStringLiteral("where S.id > 0 order by S.id")};
        q.ExecQuery();
        j.beginArray(nullptr);
        for (; !q.Eof(); q.Next())
            j.beginObject()
                .value("id", q.AsInteger(QStringLiteral("id")))
                .value("nazwa", q.AsString(QStringLiteral("nazwa")))
                .value("grupa", q.AsString(QStringLiteral("grupa")))
                .value("zmian", q.AsInteger(QStringLiteral("zmian")))
                .value("archiwalne", q.AsInteger(QStringLiteral("arch")) != 0)
                .endObject();
        j.endArray();
        q.Close();
        tr.Commit();
    } catch (const EFibError &e) {
        CliErr(e.Message + QLatin1Char('\n'));
        return 1;
    }
    CliOut(j.text() + QLatin1Char('\n'));
    return 0;
}

CliCommand reg("stations",
               "stations --database NAZWA [--user U] [--password P]   stanowiska z ich numerami (--station ID) (JSON)",
               stations, CliSpec().Database());

}  // namespace
