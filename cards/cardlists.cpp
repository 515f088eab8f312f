/*
 * Builds the statements and parameters of the workstation, card and event lists, and fills the
 * calculated text fields of a card row. Each select function closes the data set, replaces its
 * statement and clears its parameters. It then binds only the parameters of the clauses it added;
 * opening the data set is left to the caller. KartyCalcFields works as a data set's per-row
 * OnCalcFields handler. It needs the status, ok, zr, rok, mc and dz columns in the select, and the
 * calculated fields cStan, cStatus and cCzas added beforehand.
 */
#include "cards/cardlists.h"

#include "cards/kartaschemat.h"
#include "cards/tkk.h"
#include "services/db/fibdataset.h"
#include "services/utils/veltrax.h"

#include <QDate>

namespace {

// The data set is closed before its statement is swapped, and old parameters are cleared, so a
// value bound for an earlier filter (such as mc) does not stay behind when that clause is dropped.
void reset(TFibDataSet &ds, const QStringList &sql)
{
    ds.Close();
    ds.SelectSQL = sql;
    ds.ClearParams();
}

}  // namespace

// For zr 2, 2025, month 6, day 15 the result is " Zm 2  2025  <month name>  15 (<day name>)". When
// the date is not valid, for example day 31 of month 2, the parentheses stay empty.
QString KartaCzasText(int zr, int rok, int mc, int dz)
{
    const QDate d(rok, mc, dz);
    return QStringLiteral(" Zm ") + QString::number(zr) + QStringLiteral("  ") + QString::number(rok)
           + QStringLiteral("  ") + Tmytime::MiesiacAsString(mc) + QStringLiteral("  ") + QString::number(dz)
           + QStringLiteral(" (") + (d.isValid() ? Tmytime::DateToDzienT(d) : QString()) + QLatin1Char(')');
}

void KartyCalcFields(TFibDataSet &ds, int row)
{
    // The column names are resolved once, on the first call, and reused for every row after that.
    static const QString kStatus = karty::status.Nazwa(), kOk = karty::ok.Nazwa(), kZr = karty::zr.Nazwa(),
                         kRok = karty::rok.Nazwa(), kMc = karty::mc.Nazwa(), kDz = karty::dz.Nazwa(),
                         kStan = QStringLiteral("cStan"), kStat = QStringLiteral("cStatus"), kCzas = QStringLiteral("cCzas");
    // The values go through toInt, so a null column reads as 0. Note the mapping: the status
    // column gives cStan and the ok column gives cStatus.
    const auto i = [&](const QString &name) { return ds.FieldValue(row, name).toInt(); };
    ds.SetFieldValue(row, kStan, TKK::GetStanName(i(kStatus), false));
    ds.SetFieldValue(row, kStat, TKK::GetStatusName(i(kOk), false));
    ds.SetFieldValue(row, kCzas, KartaCzasText(i(kZr), i(kRok), i(kMc), i(kDz)));
}

void StanowiskaSelect(TFibDataSet &ds, const TStanowiskaFiltr &f)
{
    // The fixed condition S.id > 0 drops rows with id 0 or below, and it lets every optional
    // clause below start with "and".
    QStringList sql{QStringLiteral("select S.*,SL.fraza as Grupa from stanowiska S"),
                    QStringLiteral("left join zeph_dict SL on sl.id = S.id_g "), QStringLiteral("where S.id >0")};
    if (!f.archiwalne)
        sql << QStringLiteral("and S.arch = 0");
    if (!f.nazwa.isEmpty())
        sql << QStringLiteral("and upper(S.nazwa) containing upper(:fnazwa)");
    if (f.grupa)
        sql << QStringLiteral("and S.id_g = :idg  ");
    sql << QStringLiteral("order by upper(nazwa)");
    reset(ds, sql);
    if (!f.nazwa.isEmpty())
        ds.SetParam(QStringLiteral("fnazwa"), f.nazwa);
    if (f.grupa)
        ds.SetParam(QStringLiteral("idg"), f.id_g);
}

void KartySelect(TFibDataSet &ds, const TKartyFiltr &f)
{
    // The columns the list shows and works with: a card has over a hundred,
    // and reading them all for a year of cards costs the server more than
    // everything else the list does.
    QStringList sql{
        QStringLiteral("select K.id, K.id_sr, K.status, K.rok, K.mc, K.dz, K.zr, K.id_u, K.ok, K.id_u_ok, "
                       "u1.nazwisko ||' '||  u1.imie as user_d, u2.nazwisko ||' '||  u2.imie as user_z "
                       "from karty K"),
        QStringLiteral("left join zeph_users U1 on u1.id = K.id_u"),
        QStringLiteral("left join zeph_users U2 on u2.id = K.id_u_ok"), QStringLiteral("where id_sr =:idsr")};
    if (f.tylko_realizowane)
        sql << QStringLiteral("and K.status=0");
    sql << QStringLiteral("and rok=:rok ");
    // mc 0 means the whole year: no month clause and no mc parameter, so all cards of f.rok are
    // read, newest first.
    if (f.mc != 0)
        sql << QStringLiteral(" and mc=:mc");
    sql << QStringLiteral("order by rok desc ,mc desc,dz desc, zr desc");
    reset(ds, sql);
    ds.SetParam(QStringLiteral("idsr"), f.id_sr);
    ds.SetParam(QStringLiteral("rok"), f.rok);
    if (f.mc != 0)
        ds.SetParam(QStringLiteral("mc"), f.mc);
}

void ZdarzeniaSelect(TFibDataSet &ds, const TZdarzeniaFiltr &f)
{
    // zdjecia: how many photos a note carries (null for none, an empty cell).
    QStringList sql{QStringLiteral("select E.* , u1.nazwisko ||' '||  u1.imie as dodal, "
                                   "nullif((select count(*) from fotografie F where F.idp = 1 and F.id1 = E.id), 0) "
                                   "as zdjecia from KEV E  "),
                    QStringLiteral("left join zeph_users U1 on u1.id = E.id_user"),
                    // Events of no card (id_kk null, older databases wrote 0) belong to
                    // their workstation: another one's are not shown beside its empty card list.
                    f.id_kk != 0 ? QStringLiteral("where e.id_kk =:idkk")
                                 : QStringLiteral("where e.id_kk is null and e.id_st =:idst")};
    // Only events with typ 4 are kept.
    if (f.tylko_notatki)
        sql << QStringLiteral("and e.typ=4");
    if (f.osoba)
        sql << QStringLiteral("and e.id_user=:idu");
    sql << QStringLiteral("order by czas desc");
    reset(ds, sql);
    // This uses the same test on id_kk as the where clause, so exactly the one parameter that the
    // statement names gets bound.
    if (f.id_kk != 0)
        ds.SetParam(QStringLiteral("idkk"), f.id_kk);
    else
        ds.SetParam(QStringLiteral("idst"), f.id_st);
    if (f.osoba)
        ds.SetParam(QStringLiteral("idu"), f.id_user);
}
