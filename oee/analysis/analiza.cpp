/*
 * Builds the rich-label markup of the analysis view from card rows and THD_K figures, along with
 * the card-list query and that list's computed fields. AnalizaKartySelect writes the SELECT, and
 * AnalizaKartyCalcFields fills the computed columns of each row. AnalizaNaglowek reads those
 * computed columns, so they must be filled first. Text entered by users and names from the
 * configuration go through RichEscape, while computed HTML is inserted as it is. ind() gives the
 * indent tag that lines up values into columns.
 */
#include "oee/analysis/analiza.h"

#include "cards/kartaschemat.h"
#include "services/db/fibdataset.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

#include <QDate>

namespace {

// ind(100) gives <ind="100">.
QString ind(int x) { return QStringLiteral("<ind=\"") + QString::number(x) + QStringLiteral("\">"); }

QString text(const TCardRow &r, const QString &column)
{
    const QVariant v = r.value(column);
    // A null column gives an empty text, not the text of a null QVariant.
    return v.isNull() ? QString() : v.toString();
}

// Hours:minutes:seconds and the whole minutes of a time in seconds.
QString czasIMinuty(qint64 sec)
{
    // The text ends in <br>, so callers add the next label directly after it.
    return Tmytime::SecToGMS(double(sec)) + QStringLiteral(" [ ") + QString::number(MinutyZSekund(double(sec)))
           + QStringLiteral(" ] min.<br>");
}

}  // namespace

QString AnalizaCzasText(int zr, int rok, int mc, int dz)
{
    // An invalid date, such as day 0, leaves the parentheses empty rather than failing.
    const QDate d(rok, mc, dz);
    return QStringLiteral("Zmiana <b>") + QString::number(zr) + QStringLiteral("</b>  ") + QString::number(rok)
           + QStringLiteral("  ") + Tmytime::MiesiacAsString(mc) + QStringLiteral("  ") + QString::number(dz)
           + QStringLiteral(" (") + (d.isValid() ? Tmytime::DateToDzienT(d) : QString()) + QLatin1Char(')');
}

void AnalizaKartyCalcFields(TFibDataSet &ds, int row)
{
    // The column names are looked up once per process.
    static const QString kStatus = karty::status.Nazwa(), kOk = karty::ok.Nazwa(), kZr = karty::zr.Nazwa(),
                         kRok = karty::rok.Nazwa(), kMc = karty::mc.Nazwa(), kDz = karty::dz.Nazwa();
    const auto i = [&](const QString &name) { return ds.FieldValue(row, name).toInt(); };
    ds.SetFieldValue(row, QStringLiteral("cStan"), TKK::GetStanName(i(kStatus), false));
    ds.SetFieldValue(row, QStringLiteral("cStanHTML"), TKK::GetStanName(i(kStatus), true));
    ds.SetFieldValue(row, QStringLiteral("cStatus"), TKK::GetStatusName(i(kOk), false));
    ds.SetFieldValue(row, QStringLiteral("cStatusHTML"), TKK::GetStatusName(i(kOk), true));
    ds.SetFieldValue(row, QStringLiteral("cCzas"), AnalizaCzasText(i(kZr), i(kRok), i(kMc), i(kDz)));
}

// These period conditions are the same lines as THD_K::periodLines, so the list covers the same
// cards as the sums unless only unapproved cards are asked for; that condition applies only here.
// Newest cards come first.
void AnalizaKartySelect(TFibDataSet &ds, int idsr, const TAnalizaFiltr &f)
{
    ds.Close();
    ds.ClearParams();
    QStringList sql{QStringLiteral("select K.* , u1.nazwisko ||' '||  u1.imie as user_d, u2.nazwisko ||' '||  "
                                   "u2.imie as user_z from karty K"),
                    QStringLiteral("left join zeph_users U1 on u1.id = K.id_u"),
                    QStringLiteral("left join zeph_users U2 on u2.id = K.id_u_ok"), QStringLiteral("where id_sr =:idsr"),
                    QStringLiteral("and rok=:rok ")};
    ds.SetParam(QStringLiteral("idsr"), idsr);
    ds.SetParam(QStringLiteral("rok"), int(f.rok));
    if (f.mc != 0) {
        sql << QStringLiteral(" and mc=:mc");
        ds.SetParam(QStringLiteral("mc"), int(f.mc));
    }
    if (f.dz_od != 0 && f.dz_do == 0) {
        sql << QStringLiteral(" and dz=:dz1");
        ds.SetParam(QStringLiteral("dz1"), int(f.dz_od));
    }
    if (f.dz_od != 0 && f.dz_do != 0) {
        sql << QStringLiteral(" and dz>=:dz1  and dz<=:dz2");
        ds.SetParam(QStringLiteral("dz1"), int(f.dz_od));
        ds.SetParam(QStringLiteral("dz2"), int(f.dz_do));
    }
    if (f.zr != 0) {
        sql << QStringLiteral(" and zr=:zr");
        ds.SetParam(QStringLiteral("zr"), int(f.zr));
    }
    if (f.tylko_niezatwierdzone)
        sql << QStringLiteral(" and ok=0");
    sql << QStringLiteral("order by rok desc ,mc desc,dz desc, zr desc");
    ds.SelectSQL = sql;
}

// The computed columns already hold markup and are not escaped; user names are.
QString AnalizaNaglowek(const TCardRow &r)
{
    return QStringLiteral("datowanie:") + ind(100) + text(r, QStringLiteral("cCzas")) + QStringLiteral("<br><br>")
           + QStringLiteral("kartę dodał:") + ind(100) + RichEscape(text(r, QStringLiteral("user_d")))
           + QStringLiteral("<br>") + QStringLiteral("Stan:") + ind(100) + text(r, QStringLiteral("cStanHTML"))
           + QStringLiteral("<br>") + QStringLiteral("Status:") + ind(100) + text(r, QStringLiteral("cStatusHTML"))
           + QStringLiteral("<br>") + QStringLiteral("kartę sprawdził:") + ind(100)
           + RichEscape(text(r, QStringLiteral("user_z"))) + QStringLiteral("<br>");
}

// Raw column texts: a null value shows as empty, not as 0.
QString AnalizaIlosci(const TCardRow &r)
{
    return QStringLiteral("Ilość:") + ind(80) + text(r, karty::iw.Nazwa()) + QStringLiteral("<br>")
           + QStringLiteral("Braki:") + ind(80) + text(r, karty::braki.Nazwa()) + QStringLiteral("<br><br>")
           + QStringLiteral("Czas cyklu:") + ind(80) + text(r, karty::cc.Nazwa()) + QStringLiteral(" sec.<br>")
           + QStringLiteral("Awarii:") + ind(80) + text(r, karty::la.Nazwa()) + QStringLiteral("<br>")
           + QStringLiteral("Przezb.:") + ind(80) + text(r, karty::lpz.Nazwa()) + QStringLiteral("<br>");
}

// Only the value 1 counts as a loss; any other value is shown as not a loss.
QString AnalizaStraty(const TKP &K)
{
    return (K.KSTOP.klasyfikacja_p == 1 ? QStringLiteral("Przezbrajanie jest stratą")
                                        : QStringLiteral("Przezbrajanie nie jest stratą"))
           + QStringLiteral("<br>")
           + (K.KSTOP.klasyfikacja_u == 1 ? QStringLiteral("Ustawianie jest stratą")
                                          : QStringLiteral("Ustawianie nie jest stratą"))
           + QStringLiteral("<br><br>");
}

// Example: a score of 3 gives three copies of image idx:2. Scores outside 1..5 give no stars.
QString AnalizaGwiazdki(int s)
{
    if (s < 1 || s > 5)
        return QString();
    const QString one = QStringLiteral("<IMG src=\"idx:") + QString::number(s - 1) + QStringLiteral("\">");
    return one.repeated(s);
}

QString AnalizaSOKarty(const THD_K &hd)
{
    QString s = QStringLiteral("<b>Subiektywna ocena wyranej karty</b><hr><br>");
    for (int i = 1; i <= hd.SO_Pozycji; ++i)
        s += RichEscape(hd.SO[i].nazwa) + ind(310) + QStringLiteral("<b>") + QString::number(hd.SO[i].ocena)
             + QStringLiteral("</b>  ") + AnalizaGwiazdki(hd.SO[i].ocena) + QStringLiteral("<br>");
    return s;
}

// Example: an average of 2.5 shows "2.5" and, rounded half to even, 2 stars, while 3.5 gives 4
// stars. An average of 0 (no scored cards) shows no stars.
QString AnalizaSOGrupy(const THD_K &hd)
{
    QString s = QStringLiteral("<b>Subiektywna ocena wszystkich kart</b><hr><br>");
    for (int i = 1; i <= hd.SO_Pozycji; ++i) {
        const float avg = hd.SO[i].srednia;
        s += RichEscape(hd.SO[i].nazwa) + ind(310) + QStringLiteral("<b>")
             + TmyStr::MyFormatFloat(QStringLiteral("0.0"), double(avg)) + QStringLiteral("</b>  ")
             + (avg > 0 ? AnalizaGwiazdki(int(RoundHalfEven(double(avg)))) : QString()) + QStringLiteral("<br>");
    }
    return s;
}

// The height is 16 per item plus 40, so five items need 120.
int AnalizaSOHeight(const THD_K &hd) { return hd.SO_Pozycji * 16 + 40; }

// Group 1 uses g1name and ticks a; any other group uses g2name and ticks b. names is indexed by
// the group number itself. Image idx:1 marks a tick and idx:0 a blank.
QString AnalizaTPM(const THD_K &hd, const TKP &K, int group)
{
    const QString &name = group == 1 ? K.TPM.g1name : K.TPM.g2name;
    QString s = QStringLiteral("<b>") + RichEscape(name) + QStringLiteral("</b><hr><br>");
    for (int i = 1; i <= hd.TPM.pozycji; ++i) {
        const bool ticked = group == 1 ? hd.TPM.a[i] : hd.TPM.b[i];
        s += (ticked ? QStringLiteral("<img src=\"idx:1\">") : QStringLiteral("<img src=\"idx:0\">")) + QStringLiteral("  ")
             + RichEscape(K.TPM.names[group][i]) + QStringLiteral("<br>");
    }
    return s;
}

// The times are the engine inputs in seconds that runEngine set, shown by czasIMinuty as
// hours:minutes:seconds plus whole minutes.
TAnalizaPodsumowanie AnalizaPodsumowanie(const THD_K &hd)
{
    const QString t = ind(150);
    const auto ilosc = [](qint64 v) { return TmyStr::MyFormatFloat(QStringLiteral("# ### ##0"), double(v)); };
    TAnalizaPodsumowanie p;
    p.karty = QStringLiteral("kart w podsumowaniu:") + t + QString::number(hd.ile_kart) + QStringLiteral("<br>")
              + QStringLiteral("ilość brutto:") + t + ilosc(hd.produkt_brutto) + QStringLiteral("<br>")
              + QStringLiteral("ilość netto:") + t + ilosc(hd.produkt_netto) + QStringLiteral("<br>")
              + QStringLiteral("braki:") + t + QString::number(hd.KB_Suma) + QStringLiteral("<br><br>");
    const ToeeE_dwe &d = hd.OEE.dwe;
    p.postoje = QStringLiteral("ilość awarii:") + t + QString::number(hd.ile_awarii) + QStringLiteral("<br>")
                + QStringLiteral("Czas awarii:") + t + czasIMinuty(d.CAwarii) + QStringLiteral("ilość przezbrojeń:") + t
                + QString::number(hd.ile_pz) + QStringLiteral("<br>") + QStringLiteral("Czas przezbrojeń:") + t
                + czasIMinuty(d.CPrzezbrajania) + QStringLiteral("Czas ustawień:") + t + czasIMinuty(d.CUstawiania);
    p.oee = QStringLiteral("Dostępność:") + t + hd.OEE.Dostepnosc.ProcentTXT + QStringLiteral("<br>")
            + QStringLiteral("Wykorzystanie:") + t + hd.OEE.Wykorzystanie.ProcentTXT + QStringLiteral("<br>")
            + QStringLiteral("Jakość:") + t + hd.OEE.Jakosc.ProcentStr + QStringLiteral("<br>") + QStringLiteral("OEE:")
            + t + hd.OEE.OEE.AsString + QStringLiteral("<br>");
    return p;
}
