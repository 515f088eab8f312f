/*
 * Converts between a stored card row and the values the card editor works with, checks them, and
 * stores new or edited cards with their events. ZKarty maps a row to values. Wiersz maps values
 * back onto a base row: it derives the working time by the stop mode and the defect total by the
 * defect mode, then fills the class sums through ZbudujWiersz. ZapiszNowa and ZapiszZmiany work
 * inside the caller's transaction. Each builds the row, refuses negative values with a Check error
 * before writing, writes through cardstore, and adds an event: type 0 for a new card, 1 for an
 * edit. The remaining functions build the summary line and the Polish messages.
 */
#include "cards/kartawartosci.h"

#include "cards/tkk.h"
#include "services/db/fibdb.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

#include <algorithm>

namespace kartawartosci {

TKartaWartosci ZKarty(const TKartaRec &k)
{
    TKartaWartosci w;
    w.status = k.status;
    w.id_u = k.id_u;
    for (int i = 1; i <= 20; ++i)
        w.minutyPostojow[size_t(i)] = k.minutyPostojow[size_t(i)];
    w.la = k.la;
    w.lpz = k.lpz;
    w.iw = k.iw;
    w.cp = k.tpracy;
    w.braki = k.braki;
    w.krotnosc = k.krotnosc;
    w.cc = k.cc;
    for (int i = 1; i <= 10; ++i) {
        w.kb[size_t(i)] = k.kb[size_t(i)];
        w.kb_np[size_t(i)] = k.kbn[size_t(i)];
        w.so[size_t(i)] = k.so[size_t(i)];
        // tpm keeps both check lists: lka in 1…10 and lkb shifted by 11, to 12…21. A stored
        // nonzero counts as ticked.
        w.tpm[size_t(i)] = k.lka[size_t(i)] != 0;
        w.tpm[size_t(i + 11)] = k.lkb[size_t(i)] != 0;
    }
    return w;
}

int CzasPracyZCykli(const TKK &kk, const TKartaWartosci &w)
{
    // The result of CzasCykli is taken as seconds and rounded, halves to even, to whole minutes.
    return int(MinutyZSekund(double(kk.CzasCykli(w.iw, w.krotnosc, float(w.cc)))));
}

namespace {

// The minutes of the summary line: the stops, the working time of the
// card's own method (from the cycle, as entered, or the unclassified rest
// of the shift) and the shift.
struct Minuty {
    qint64 s = 0, p = 0, z = 0;
};

Minuty minuty(const TKK &kk, const TKartaWartosci &w)
{
    Minuty m;
    const int n = kk.GetOeeLength();
    // Only the first GetOeeLength reasons count in the summary. Wiersz sums all 20.
    for (int i = 1; i <= n; ++i)
        m.s += w.minutyPostojow[size_t(i)];
    m.z = MinutyZmiany(kk.K);
    const int mode = kk.K.KSTOP.mode;
    // In the third mode the working time is the rest of the shift, floored at 0: with a shift of
    // 480 and stops of 500, p is 0.
    m.p = mode == 0 ? CzasPracyZCykli(kk, w) : mode == 1 ? qint64(w.cp) : std::max<qint64>(0, m.z - m.s);
    return m;
}

}  // namespace

bool CzasZmianyPrzekroczony(const TKK &kk, const TKartaWartosci &w)
{
    const Minuty m = minuty(kk, w);
    // Example: stops 100, work 400, shift 480 gives 500 > 480, so the shift is exceeded.
    return m.s + m.p > m.z;
}

QString Walidacja(const TKK &kk, const TKartaWartosci &w)
{
    const auto [s, p, z] = minuty(kk, w);
    QString line = QStringLiteral("  Suma czasów przyczyn : ") + QString::number(s) + QStringLiteral(" min.")
                   + QStringLiteral("  czas pracy: ") + QString::number(p) + QStringLiteral(" min.")
                   + QStringLiteral("    suma:") + QString::number(s + p) + QStringLiteral(" z ") + QString::number(z)
                   + QStringLiteral(" min.   ");
    // An exact fit (s+p equal to z) takes the else branch and reads "przekroczony o: 0".
    if (s + p < z)
        line += QStringLiteral("czas nioznaczony: ") + QString::number(z - (s + p));
    else
        line += QStringLiteral("czas zmiany przekroczony o: ") + QString::number((s + p) - z);
    return line;
}

TKartaRec Wiersz(const TKK &kk, const TKartaWartosci &w, const TKartaRec &base)
{
    const TKP &K = kk.K;
    // Starting from base keeps id, workstation, dating and approval as the caller set them.
    TKartaRec k = base;
    k.status = w.status;
    k.id_u = w.id_u;
    qint64 all = 0;
    for (int i = 1; i <= 20; ++i) {
        k.minutyPostojow[size_t(i)] = w.minutyPostojow[size_t(i)];
        all += w.minutyPostojow[size_t(i)];
    }
    k.la = w.la;
    k.lpz = w.lpz;
    k.iw = w.iw;
    k.cc = w.cc;
    k.krotnosc = w.krotnosc;
    switch (K.KSTOP.mode) {
    case 0:
        k.tpracy = CzasPracyZCykli(kk, w);
        break;
    case 1:
        k.tpracy = w.cp;
        break;
    default:
        // Whatever is not classified otherwise: may be negative when the
        // stop minutes exceed the shift.
        k.tpracy = int(MinutyZmiany(K) - all);
        break;
    }
    qint64 defects = 0;
    for (int i = 1; i <= 10; ++i) {
        k.kb[size_t(i)] = w.kb[size_t(i)];
        k.kbn[size_t(i)] = w.kb_np[size_t(i)];
        defects += w.kb[size_t(i)] + w.kb_np[size_t(i)];
        k.so[size_t(i)] = w.so[size_t(i)];
        k.lka[size_t(i)] = w.tpm[size_t(i)] ? 1 : 0;
        k.lkb[size_t(i)] = w.tpm[size_t(i + 11)] ? 1 : 0;
    }
    // In KBR mode 1 the entered total is kept. Otherwise it is the sum of both defect runs: kb
    // summing to 3 and kbn to 2 give braki 5.
    k.braki = K.KBR.mode == 1 ? w.braki : int(defects);
    // The class sums are filled last, from the stop minutes copied above.
    return ZbudujWiersz(K, k);
}

QString StanText(int status)
{
    // Any nonzero status reads as ready.
    return QStringLiteral("  stan: \"") + (status != 0 ? QStringLiteral("Gotowa") : QStringLiteral("Realizowana"))
           + QLatin1Char('"');
}

namespace {

void event(TFibTransaction &uow, int idk, int ids, int typ, const QString &text, int user, const QDateTime &czas)
{
    TKartaZdarzenie e;
    e.czas = czas;
    e.typ = typ;
    e.id_kk = idk;
    e.id_st = ids;
    e.id_user = user;
    e.ev = text;
    // The event is written in the caller's transaction, so it commits or rolls back with the card.
    cardstore::InsertZdarzenie(uow, e);
}

}  // namespace

QStringList Ujemne(const TKK &kk, const TKartaRec &k)
{
    QStringList out;
    // One line is collected for each negative value, naming the field by its configured name when
    // it has one.
    const auto check = [&](qint64 v, const QString &what, const QString &unit) {
        if (v < 0)
            out << what + QStringLiteral(": ") + QString::number(v) + unit;
    };
    const QString min = QStringLiteral(" min");
    for (int i = 1; i <= 20; ++i) {
        const QString name = kk.K.KSTOP.ppostoju[i].nazwa.trimmed();
        check(k.minutyPostojow[size_t(i)],
              name.isEmpty() ? QStringLiteral("czas postoju %1").arg(i)
                             : QStringLiteral("czas postoju „%1”").arg(name),
              min);
    }
    check(k.tpracy, QStringLiteral("czas pracy"), min);
    check(k.iw, QStringLiteral("ilość wykonana"), QString());
    check(k.la, QStringLiteral("ilość awarii"), QString());
    check(k.lpz, QStringLiteral("ilość przezbrojeń"), QString());
    check(k.krotnosc, QStringLiteral("krotność"), QString());
    for (int i = 1; i <= 10; ++i) {
        const QString name = kk.K.KBR.kb[i].trimmed();
        const QString what = name.isEmpty() ? QStringLiteral("braki %1").arg(i) : QStringLiteral("braki „%1”").arg(name);
        check(k.kb[size_t(i)], what, QString());
        check(k.kbn[size_t(i)], what + QStringLiteral(" (naprawialne)"), QString());
    }
    // The class sums and the defect total follow from the values above (or
    // the total was entered alone): said only when those did not say it.
    if (out.isEmpty())
        check(k.braki, QStringLiteral("braki"), QString());
    if (out.isEmpty())
        for (const auto &[v, what] : {std::pair{k.tpp, "suma postojów planowanych"}, {k.tpnp, "suma postojów nieplanowanych"},
                                      {k.tpz, "suma przezbrojeń"}, {k.tu, "suma ustawień"},
                                      {k.tawaria, "suma awarii"}, {k.tmp, "suma mikropostojów"}})
            check(v, QString::fromUtf8(what), min);
    if (k.cc < 0)
        out << QStringLiteral("czas cyklu: ") + QString::number(k.cc, 'g', 10) + QStringLiteral(" s");
    return out;
}

QString UjemneText(const QStringList &ujemne)
{
    return QStringLiteral("Karta ma wartości ujemne (") + ujemne.join(QStringLiteral("; "))
           + QStringLiteral("); czas, ilość, braki ani czas cyklu nie mogą być ujemne. Karty nie zapisano.");
}

int ZapiszNowa(TFibTransaction &uow, const TKK &kk, const TKartaWartosci &w, int eventUser, const QDateTime &czas)
{
    TKartaRec base;
    base.id_sr = kk.CS.id;
    base.rok = kk.DT.rok;
    base.mc = kk.DT.miesiac;
    base.dz = kk.DT.dzien;
    base.zr = kk.DT.zmiana;
    // A new card starts unapproved.
    base.ok = 0;
    base.id_u_ok = 0;
    // A card of a deleted workstation is refused by the database too (its
    // key); read first, the usual case is said before the card is built.
    {
        TFibQuery q(uow);
        q.SQL = {QStringLiteral("select id from stanowiska where id = :id")};
        q.SetParam(QStringLiteral("id"), kk.CS.id);
        q.ExecQuery();
        if (q.Eof())
            throw EFibError(StanowiskoUsunieteText());
    }
    const TKartaRec row = Wiersz(kk, w, base);
    // Checked before the insert, so a refused card leaves nothing written. The Check kind marks it
    // as a value error, not a database failure.
    if (const QStringList bad = Ujemne(kk, row); !bad.isEmpty())
        throw EFibError(UjemneText(bad), TFibErrorKind::Check);
    int id = 0;
    try {
        id = cardstore::InsertKarta(uow, row);
    } catch (const EFibError &e) {
        // Deleted on another computer after the read above.
        if (e.Kind == TFibErrorKind::ForeignKey)
            throw EFibError(StanowiskoUsunieteText(), e.Kind, e.SQLCode, e.GDSCode);
        throw;
    }
    // The event is tied to the new card's id returned by the insert.
    event(uow, id, kk.CS.id, 0, QStringLiteral("Dodano nową kartę") + StanText(w.status), eventUser, czas);
    return id;
}

bool ZapiszZmiany(TFibTransaction &uow, const TKK &kk, int id, const TKartaWartosci &w, int eventUser,
                  const QDateTime &czas)
{
    // The stored workstation, dating and approval stay as they are.
    TKartaRec base;
    base.id = id;
    // Only id is set in base, so the row carries the entered values and their derived sums.
    const TKartaRec row = Wiersz(kk, w, base);
    if (const QStringList bad = Ujemne(kk, row); !bad.isEmpty())
        throw EFibError(UjemneText(bad), TFibErrorKind::Check);
    // If UpdateKartaWartosci returns false, no event is written and the caller gets false.
    if (!cardstore::UpdateKartaWartosci(uow, row))
        return false;
    // Type 1 marks an edit, against type 0 for a new card.
    event(uow, id, kk.CS.id, 1, QStringLiteral("Edycja karty") + StanText(w.status), eventUser, czas);
    return true;
}

QString KartaUsunietaText()
{
    return QStringLiteral("Karta nie istnieje: została usunięta na innym stanowisku.");
}

QString StanowiskoUsunieteText()
{
    return QStringLiteral("Stanowisko tej karty zostało usunięte na innym komputerze; karty nie można zapisać.");
}

QString DatowanieText(int rok, int mc, int dz, int zr)
{
    // The year is padded to 4 digits, and the month and day to 2, with leading zeros: month 3
    // shows as "03".
    return QStringLiteral("%1-%2-%3, zmiana %4")
        .arg(rok, 4, 10, QLatin1Char('0'))
        .arg(mc, 2, 10, QLatin1Char('0'))
        .arg(dz, 2, 10, QLatin1Char('0'))
        .arg(zr);
}

QString DatowanieZajeteText(const QString &datowanie)
{
    // The dating is escaped because the message is rich text with its own bold and line-break
    // tags.
    return QStringLiteral("Karta z datowaniem <b>") + RichEscape(datowanie)
           + QStringLiteral("</b> jest już w systemie: zapisano ją w międzyczasie na innym stanowisku.<br>"
                            "Karta nie została zapisana; wpisane wartości pozostały w formularzu.");
}

}  // namespace kartawartosci
