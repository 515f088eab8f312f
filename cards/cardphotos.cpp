/*
 * Stores, lists, reads and removes rows of the fotografie table, each keyed by an owner pair
 * (`idp` the owner kind, `id1` the owner's row id). Every function runs its own TFibQuery inside
 * the caller's transaction and closes it before returning. The workstation photo functions are
 * built from Usun, Dodaj and Lista: setting first clears all of the workstation's photos, and
 * reading takes the one with the highest id.
 */
#include "cards/cardphotos.h"

#include "services/db/fibdb.h"


namespace cardphotos {

int Dodaj(TFibTransaction &tr, int idp, int id1, const TZephZdjecie &z)
{
    // The bytes are checked before any query runs, so refused bytes throw without writing
    // anything; the message carries the file name and the reason.
    const QString why = ZephFotoNiepoprawne(z.jpeg);
    if (!why.isEmpty())
        throw EFibError(QStringLiteral("Zdjęcie %1: %2").arg(z.nazwa, why));
    TFibQuery q(tr);
    q.SQL = QStringList{QStringLiteral("insert into fotografie (foto, orgfilename, rozmiar, idp, id1) "
                                       "values (:foto, :nazwa, :rozmiar, :idp, :id1) returning id")};
    q.SetParam(QStringLiteral("foto"), z.jpeg);
    // The file name is cut to 255 characters, and rozmiar stores the byte count of the JPEG.
    q.SetParam(QStringLiteral("nazwa"), z.nazwa.left(255));
    q.SetParam(QStringLiteral("rozmiar"), int(z.jpeg.size()));
    q.SetParam(QStringLiteral("idp"), idp);
    q.SetParam(QStringLiteral("id1"), id1);
    q.ExecQuery();
    const int id = q.Fields(0).toInt();
    q.Close();
    return id;
}

QList<TZdjecie> Lista(TFibTransaction &tr, int idp, int id1, bool zBajtami)
{
    QList<TZdjecie> out;
    TFibQuery q(tr);
    // The blob column is selected only with `zBajtami`; without it each `jpeg` stays empty and
    // only ids and names are fetched.
    q.SQL = QStringList{zBajtami ? QStringLiteral("select id, orgfilename, foto from fotografie")
                                 : QStringLiteral("select id, orgfilename from fotografie"),
                        QStringLiteral("where idp = :idp and id1 = :id1 order by id")};
    q.SetParam(QStringLiteral("idp"), idp);
    q.SetParam(QStringLiteral("id1"), id1);
    q.ExecQuery();
    while (!q.Eof()) {
        TZdjecie z;
        z.id = q.Fields(0).toInt();
        z.nazwa = q.Fields(1).toString();
        if (zBajtami)
            z.jpeg = q.AsBytes(QStringLiteral("foto"));
        out << z;
        q.Next();
    }
    q.Close();
    return out;
}

QByteArray Bajty(TFibTransaction &tr, int id)
{
    TFibQuery q(tr);
    q.SQL = QStringList{QStringLiteral("select foto from fotografie where id = :id")};
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
    // An id with no row gives empty bytes rather than an error.
    const QByteArray b = q.Eof() ? QByteArray() : q.AsBytes(QStringLiteral("foto"));
    q.Close();
    return b;
}

void Usun(TFibTransaction &tr, int idp, int id1)
{
    TFibQuery q(tr);
    q.SQL = QStringList{QStringLiteral("delete from fotografie where idp = :idp and id1 = :id1")};
    q.SetParam(QStringLiteral("idp"), idp);
    q.SetParam(QStringLiteral("id1"), id1);
    q.ExecQuery();
    q.Close();
}

void UstawZdjecieStanowiska(TFibTransaction &tr, int idSt, const TZephZdjecie &z)
{
    // Clearing first leaves at most one photo after the call, or none when the bytes are empty.
    Usun(tr, kStanowisko, idSt);
    if (!z.jpeg.isEmpty())
        Dodaj(tr, kStanowisko, idSt, z);
}

TZdjecie ZdjecieStanowiska(TFibTransaction &tr, int idSt)
{
    const QList<TZdjecie> l = Lista(tr, kStanowisko, idSt, true);
    // Lista orders by id, so last() is the highest id; with no photo a default TZdjecie (id 0,
    // empty bytes) comes back.
    return l.isEmpty() ? TZdjecie{} : l.last();
}

}  // namespace cardphotos
