/*
 * Checks a card's figures for plausibility and phrases each doubt as a Polish sentence. KartaUwagi
 * first gathers every negative value into one finding, then compares marked time with the shift,
 * working time with available time, and defects and working time with the produced quantity.
 * KartaUwagiWartosci runs the same check on editor values by turning them into a stored-style row
 * loaded into a fresh THD_K. KartaUwagiPytanie wraps the findings into the approval question.
 */
#include "oee/analysis/kartauwagi.h"

#include "cards/kartawartosci.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

namespace {

// Integer division truncates toward zero: 119 s reads "1 min" and -90 s reads "-1 min".
QString minuty(qint64 sec) { return QString::number(sec / 60) + QStringLiteral(" min"); }


QString sztuk(qint64 n) { return TmyStr::MyFormatFloat(QStringLiteral("# ### ##0"), double(n)) + QStringLiteral(" szt."); }

}  // namespace

QStringList KartaUwagi(const THD_K &hd, const TKP &K)
{
    QStringList out;
    // Values no card may have (one stored before the database refused them).
    QStringList ujemne;
    for (int i = 1; i <= hd.PS_pozycji; ++i)
        if (hd.PS[i].czas < 0)
            ujemne << QStringLiteral("czas postoju „%1”: %2").arg(hd.PS[i].nazwa.trimmed(), minuty(hd.PS[i].czas));
    if (hd.produkt_brutto < 0)
        ujemne << QStringLiteral("ilość wykonana: %1").arg(hd.produkt_brutto);
    for (int i = 1; i <= hd.KB_pozycji; ++i) {
        // The smaller of the two counts is shown, so the more negative one is reported.
        if (hd.KB[i].braki < 0 || hd.KB[i].nie_naprawialne < 0)
            ujemne << QStringLiteral("braki „%1”: %2").arg(hd.KB[i].nazwa.trimmed()).arg(std::min(hd.KB[i].braki, hd.KB[i].nie_naprawialne));
        if (hd.KB[i].naprawialne < 0)
            ujemne << QStringLiteral("braki „%1” (naprawialne): %2").arg(hd.KB[i].nazwa.trimmed()).arg(hd.KB[i].naprawialne);
    }
    // The total is only checked in mode 1 of KBR.
    if (K.KBR.mode == 1 && hd.KB_Suma < 0)
        ujemne << QStringLiteral("braki: %1").arg(hd.KB_Suma);
    if (hd.czas_cyklu < 0)
        ujemne << QStringLiteral("czas cyklu: %1 s").arg(double(hd.czas_cyklu));
    if (hd.ile_awarii < 0)
        ujemne << QStringLiteral("ilość awarii: %1").arg(hd.ile_awarii);
    if (hd.ile_pz < 0)
        ujemne << QStringLiteral("ilość przezbrojeń: %1").arg(hd.ile_pz);
    if (!ujemne.isEmpty())
        out << QStringLiteral("Karta ma wartości ujemne (") + ujemne.join(QStringLiteral("; ")) + QStringLiteral(").");
    const qint64 shift = SekundyZMinut(MinutyZmiany(K));
    const bool ilosc = !K.KSTOP.pomin_iw;  // the card has a produced quantity
    const qint64 work = hd.OEE.dwe.CPracy;  // the card's working time
    const qint64 marked = hd.PS_Suma + work;
    // Example: stops of 3000 s plus work of 27000 s make 500 min against a 480 min shift, over by
    // 20 min.
    if (marked > shift)
        out << QStringLiteral("Czas oznaczony (postoje ") + minuty(hd.PS_Suma) + QStringLiteral(" + czas pracy ")
                   + minuty(work) + QStringLiteral(" = ") + minuty(marked) + QStringLiteral(") przekracza czas zmiany (")
                   + minuty(shift) + QStringLiteral(") o ") + minuty(marked - shift) + QLatin1Char('.');
    const qint64 available = hd.OEE.Dostepnosc.Sec;
    if (work > 0 && work > available) {
        // With no available time the share cannot be divided out and is written as over 100%;
        // otherwise work of 3000 s against 2400 s gives 125.00%.
        QString share = available > 0 ? TmyStr::MyFormatFloat(QStringLiteral("0.00"), 100.0 * double(work) / double(available))
                                            + QLatin1Char('%')
                                      : QStringLiteral("ponad 100%");
        out << QStringLiteral("Wykorzystanie ") + share + QStringLiteral(" przekracza 100% (czas pracy ") + minuty(work)
                   + QStringLiteral(" przy czasie dostępnym ") + minuty(available) + QStringLiteral(").");
    }
    if (ilosc && hd.KB_Suma > hd.produkt_brutto)
        out << QStringLiteral("Braki (") + sztuk(hd.KB_Suma) + QStringLiteral(") przekraczają ilość wykonaną (")
                   + sztuk(hd.produkt_brutto) + QStringLiteral(").");
    if (work < 0)
        out << QStringLiteral("Czas pracy jest ujemny (") + minuty(work) + QStringLiteral(").");
    if (ilosc && hd.produkt_brutto == 0 && work > 0)
        out << QStringLiteral("Brak ilości wykonanej przy czasie pracy ") + minuty(work) + QLatin1Char('.');
    return out;
}

QString KartaUwagiPytanie(const QStringList &uwagi)
{
    QString s = QStringLiteral("<b>Dane karty budzą wątpliwości:</b><br><br>");
    for (const QString &u : uwagi)
        s += QStringLiteral("- ") + RichEscape(u) + QStringLiteral("<br>");
    return s + QStringLiteral("<br>Czy mimo to zatwierdzić kartę ?");
}

QStringList KartaUwagiWartosci(TKK &kk, const TKartaWartosci &w)
{
    // The card as it would be stored, read as a stored one is.
    const QHash<QString, QVariant> row = cardstore::KartaKolumny(kartawartosci::Wiersz(kk, w, TKartaRec()));
    TAnalizaFiltr filtr;
    THD_K hd(nullptr, kk, filtr);
    // Reset clears the aggregate before the single row is loaded; the default filter is only
    // needed to build THD_K.
    hd.Reset();
    // The lambda lowercases each requested column name before looking it up in the row.
    hd.DataFromDS(TCardRow([&row](const QString &c) { return row.value(c.toLower()); }));
    return KartaUwagi(hd, kk.K);
}
