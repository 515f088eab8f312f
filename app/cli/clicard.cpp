/*
 * Reads one card row by id, refuses it when it belongs to another workstation, then loads that
 * workstation's configuration and fills the card data from the same query row.
 */
#include "app/cli/clicard.h"

#include "app/cli/cli.h"

bool CliReadCard(TFibDatabase *db, TFibQuery &q, TKK &kk, THD_K &hd, int card, int station)
{
    q.SQL = QStringList{QStringLiteral("select * from karty where id = :id")};
    q.SetParam(QStringLiteral("id"), card);
    q.ExecQuery();
    if (q.Eof()) {
        CliErr(QStringLiteral("Brak karty o numerze %1\n").arg(card));
        return false;
    }
    const int idsr = q.AsInteger(QStringLiteral("id_sr"));
    if (station != 0 && idsr != station) {
        CliErr(QStringLiteral("Karta %1 nie należy do stanowiska %2\n").arg(card).arg(station));
        return false;
    }
    // A read transaction of its own loads the configuration, and `q` stays on the card row for
    // DataFromDS below.
    TFibTransaction ktr(db, TFibTrKind::Read);
    kk.LoadFromDB(idsr, ktr);
    kk.CS.id = idsr;
    hd.Reset();
    hd.DataFromDS(q);
    return true;
}
