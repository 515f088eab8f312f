/*
 * Computes the OEE measures from the input record dwe and writes them into the result members,
 * together with time texts and plain and HTML derivations. Policz runs its steps in a fixed order
 * because each one reads the one before. The operating time TOp feeds availability, the available
 * time TD feeds performance, and OEE multiplies the percentages of steps 2 to 4. Step 6 adds mean
 * times from the breakdown count. The changeover and setup modes decide in which step their times
 * are deducted, and legenda returns the HTML key to the symbols.
 */
#include "oee/engine/oeeengine.h"

namespace {

const QString kPercentFormat = QStringLiteral("#00.00%");

float percent(qint64 whole, qint64 part)
{
    return Tmysystem::procent(whole, part);
}

QString fmt(const QString &pattern, double v)
{
    return TmyStr::MyFormatFloat(pattern, v);
}

// Clamps a percentage to 0..100; true when it had to.
bool clamp100(float &p)
{
    if (p > 100.0f) {
        p = 100.0f;
        return true;
    }
    if (p < 0.0f) {
        p = 0.0f;
        return true;
    }
    return false;
}

// A derivation text under construction, with its breakdown slots.
struct Derivation {
    QString plain;
    QString html;
    TOeeSlots *sk;
    TOeeSlots *skn;
    int slot = 0;

    // The label and time go into the next breakdown slot while slots remain; slot is counted on
    // regardless, so entries past the array's size are dropped.
    void fill(const QString &label, qint64 amount)
    {
        if (slot < int(sk->size())) {
            (*skn)[size_t(slot)] = label;
            (*sk)[size_t(slot)] = TOEEEngine::TimeText(amount);
        }
        ++slot;
    }
    // Appends one deduction to both derivation texts, closing its bracket, and fills a slot with
    // it.
    void piece(const char *plainPrefix, const char *htmlPrefix, const char *label, qint64 amount)
    {
        const QString t = TOEEEngine::TimeText(amount) + QLatin1Char(']');
        plain += QString::fromUtf8(plainPrefix) + t;
        html += QString::fromUtf8(htmlPrefix) + t;
        fill(QString::fromUtf8(label), amount);
    }
};

// Modes 2 and 3 split a time into a normative part, deducted as planned in step 1, and an excess,
// counted as a loss in step 2.
bool split(qint32 mode) { return mode == 2 || mode == 3; }

}  // namespace

QString TOEEEngine::TimeText(qint64 sec)
{
    // The seconds pass through qint32 before Tmytime::SecTcDGM formats them.
    return Tmytime::SecTcDGM(double(qint32(sec)));
}

void TOEEEngine::Policz()
{
    const qint64 TZ = dwe.CzasZamowiony;
    const qint64 TPp = dwe.CPostojuP;
    const qint64 TPnp = dwe.CPostojuNP;
    const qint64 TAw = dwe.CAwarii;
    const qint64 TPz = dwe.CPrzezbrajania;
    const qint64 TUs = dwe.CUstawiania;
    const qint64 TNPz = dwe.OptymalnyCzas_P;
    const qint64 TNUs = dwe.OptymalnyCzas_U;
    const qint32 trybP = dwe.TrybStratyPrzezbrajania;
    const qint32 trybU = dwe.TrybStratyUstawiania;

    // Step 1: operating time, TZ less the planned deductions.
    {
        COP.CzasZamowionyAsTxt = TimeText(TZ);
        // Cleared first so slots that no deduction fills stay empty.
        COP.sk.fill(QString());
        COP.skn.fill(QString());
        qint64 P = TPp;
        Derivation d{QStringLiteral("CzOp = CzZam - CzPP [") + TimeText(TPp) + QLatin1Char(']'),
                     QStringLiteral("<font color=\"clblue\" ><b>CzOp </b></font> <b>=</b> "
                                    "<font color=\"clblue\" ><b>CzZam </b></font> - "
                                    "<font color=\"clred\" ><b>CzPP </b></font> [")
                         + TimeText(TPp) + QLatin1Char(']'),
                     &COP.sk, &COP.skn};
        d.fill(QStringLiteral("TPp: "), TPp);

        // Mode 0 deducts the whole changeover here as planned, mode 1 leaves it for step 2, and
        // any other mode outside 2 and 3 deducts it nowhere.
        if (trybP == 0) {
            P += TPz;
            d.piece(" - CzPzb [", " - <font color=\"clblue\" ><b>CzPzb</b></font> [", "TPz:", TPz);
        } else if (split(trybP)) {
            // Below the norm the whole time is planned; at or above it only the norm is. For
            // example, TPz 1200 with TNPz 900 deducts 900 here and leaves 300 for step 2.
            if (TPz < TNPz) {
                P += TPz;
                d.piece(" - NCzPzb [", " - <font color=\"clblue\" ><b>NCzPzb</b></font> [", "TNPz:", TPz);
            } else {
                P += TNPz;
                d.piece(" - NCzPzb [", " - <font color=\"clblue\" ><b>NCzPzb </b></font> [", "TNPz: ", TNPz);
            }
        }
        if (trybU == 0) {
            P += TUs;
            d.piece(" - CzUst [", " - <font color=\"clblue\" ><b>CzUst</b></font> [", "TUs:", TUs);
        } else if (split(trybU)) {
            if (TUs < TNUs) {
                P += TUs;
                d.piece(" - NCzUst [", " - <font color=\"clblue\" ><b>NCzUst</b></font> [", "TNUs:", TUs);
            } else {
                P += TNUs;
                d.piece(" - NCzUst [", " - <font color=\"clblue\" ><b>NCzUst</b></font> [", "TNUs:", TNUs);
            }
        }

        // Example: TZ 28800, TPp 1800, that 900 and setup in mode 1 give P = 2700 and TOp = 26100.
        COP.Sec = TZ - P;
        // The reserve equals the planned deductions P.
        COP.RezerwaSec = TZ - COP.Sec;
        COP.SecTXT = TimeText(COP.Sec);
        COP.RezerwaSecTxt = TimeText(COP.RezerwaSec);
        COP.Procent = percent(TZ, COP.Sec);  // not clamped
        COP.ProcentTXT = fmt(kPercentFormat, COP.Procent);
        COP.Skladniki = d.plain;
        COP.SkladnikiHTML = d.html;
        COP.total_sec = TZ;
    }
    const qint64 TOp = COP.Sec;

    // Step 2: available time, TOp less the losses.
    {
        Dostepnosc.sk.fill(QString());
        Dostepnosc.skn.fill(QString());
        qint64 L = TAw + TPnp;
        Derivation d{QStringLiteral("TD=TOp-TAw[") + TimeText(TAw) + QStringLiteral("] - TPNp [") + TimeText(TPnp)
                         + QLatin1Char(']'),
                     QStringLiteral("<font color=\"clblue\" ><b>CzDost </b></font> <b>=</b> "
                                    "<font color=\"clblue\" ><b>CzOp </b></font> - "
                                    "<font color=\"clred\" ><b>CzAw </b></font> [")
                         + TimeText(TAw)
                         + QStringLiteral("]  - <font color=\"clred\" ><b>CzPNp </b></font> [") + TimeText(TPnp)
                         + QLatin1Char(']'),
                     &Dostepnosc.sk, &Dostepnosc.skn};
        d.fill(QStringLiteral("TAw:"), TAw);
        d.fill(QStringLiteral("TPnp:"), TPnp);

        if (trybP == 1) {
            L += TPz;
            d.piece("-TPz [", " - <font color=\"clblue\" ><b>CzPzb</b></font> [", "TPz:", TPz);
        } else if (split(trybP) && TPz >= TNPz) {
            L += TPz - TNPz;
            d.piece("-TPnPz [", " - <font color=\"clblue\" ><b>PnCzPzb </b></font> [", "TpNPz:", TPz - TNPz);
        }
        if (trybU == 1) {
            L += TUs;
            d.piece(" - CzUst [", " - <font color=\"clblue\" ><b>CzUst</b></font> [", "TUs:", TUs);
        } else if (split(trybU) && TUs >= TNUs) {
            L += TUs - TNUs;
            d.piece(" - PnCzUst [", " - <font color=\"clblue\" ><b>PnCzUst </b></font> [", "TpNUs:", TUs - TNUs);
        }

        // With TAw 600, TPnp 300, the excess of 300 and TUs 400 in mode 1, L = 1600 and TD = 26100
        // - 1600 = 24500.
        Dostepnosc.Sec = TOp - L;
        Dostepnosc.SecTXT = TimeText(Dostepnosc.Sec);
        Dostepnosc.Procent = 100.0f - percent(TOp, L);
        // error records that the percentage had to be clamped.
        Dostepnosc.error = clamp100(Dostepnosc.Procent);
        Dostepnosc.ProcentTXT = fmt(kPercentFormat, Dostepnosc.Procent);
        Dostepnosc.Strata = TOp - Dostepnosc.Sec;
        Dostepnosc.StrataTXT = TimeText(Dostepnosc.Strata);
        Dostepnosc.Skladniki = d.plain;
        Dostepnosc.SkladnikiHTML = d.html;

        // Total availability: every stop class is a deduction, whatever the classification.
        const qint64 all = TPp + TPz + TUs + TAw + TPnp;
        // Unlike Sec, which follows the modes, this takes every class off TZ: in the example,
        // 28800 - (1800 + 1200 + 400 + 600 + 300) = 24500.
        Dostepnosc.total_sec = TZ - all;
        Dostepnosc.total_procent = 100.0f - percent(TZ, all);
        clamp100(Dostepnosc.total_procent);
        Dostepnosc.total_procent_txt = fmt(kPercentFormat, Dostepnosc.total_procent);
    }
    const qint64 TD = Dostepnosc.Sec;

    // Step 3: used time and performance.
    {
        const qint64 work = dwe.CPracy;
        Wykorzystanie.Sec = work;
        Wykorzystanie.SecTXT = TimeText(work);
        Wykorzystanie.Procent = percent(TD, work);
        Wykorzystanie.error = clamp100(Wykorzystanie.Procent);
        Wykorzystanie.ProcentTXT = fmt(kPercentFormat, Wykorzystanie.Procent);
        // Negative when more work was recorded than was available, the case the warning below
        // flags.
        Wykorzystanie.Strata = TD - work;
        Wykorzystanie.StrataTXT = TimeText(Wykorzystanie.Strata);
        const QString warning = work > TD
                                    ? QStringLiteral("<br><font color=\"clred\" ><b> Uwaga CzPracy > CzDost </b></font> !!")
                                    : QString();
        Wykorzystanie.SkladnikiHTML = QStringLiteral("<font color=\"clblue\" ><b>CzWK</b></font> =  "
                                                     "<b><font color=\"clblue\" >CzPracy </b></font>[")
                                      + TimeText(work) + QLatin1Char(']') + warning;
        Wykorzystanie.Skladniki = QStringLiteral("CzWK = CzPracy[") + TimeText(work) + QLatin1Char(']');
        Wykorzystanie.total_sec = Wykorzystanie.Sec;
    }

    // Step 4: quality, from the rounded quantities.
    {
        const float W = dwe.Wykonane;
        const float B = dwe.Braki;
        // Both quantities are rounded before the scrap share is taken, while produkt and braki
        // keep the unrounded values.
        Jakosc.Procent = 100.0f - percent(RoundHalfEven(double(W)), RoundHalfEven(double(B)));
        Jakosc.error = clamp100(Jakosc.Procent);
        Jakosc.ProcentStr = fmt(QStringLiteral("0.00%"), Jakosc.Procent);
        const QString warning =
            B > W ? QStringLiteral("<br>!! <font color=\"clred\" ><b>  Braki > Produkt </b></font> !!") : QString();
        const QString w = fmt(QStringLiteral("0"), W);
        const QString b = fmt(QStringLiteral("0"), B);
        Jakosc.SkladnikiHTML = QStringLiteral("<font color=\"clblue\" ><b>Jakość</b></font> =  "
                                              "<b><font color=\"clblue\" >Produkt </b></font>[")
                               + w + QStringLiteral("] - <font color=\"clred\" ><b>Braki</b></font> [") + b
                               + QLatin1Char(']') + warning;
        Jakosc.Skladniki =
            QLatin1Char('[') + w + QStringLiteral("] - <font color=\"clred\" ><b>Braki</b></font> [") + b + QLatin1Char(']');
        Jakosc.produkt = W;
        Jakosc.braki = B;
        Jakosc.produktAsStr = fmt(QStringLiteral("## ### ##0.##"), W);
        Jakosc.brakiAsStr = fmt(QStringLiteral("## ### ##0.##"), B);
    }

    // Step 5: OEE, the product taken in extended precision.
    {
        // Each percentage is divided by 100 and the product scaled back: 80, 90 and 95 give 0.8 *
        // 0.9 * 0.95 * 100 = 68.4.
        auto product = [&](float availability) {
            const long double r = (static_cast<long double>(Wykorzystanie.Procent) / 100)
                                  * (static_cast<long double>(availability) / 100)
                                  * (static_cast<long double>(Jakosc.Procent) / 100) * 100;
            return float(r);
        };
        OEE.AsSingle = product(Dostepnosc.Procent);
        OEE.AsString = fmt(s.oee_format, OEE.AsSingle);
        // The total variant uses the availability that deducts all stop classes.
        OEE.TotalAsSingle = product(Dostepnosc.total_procent);
        OEE.TotalAsString = fmt(s.oee_format, OEE.TotalAsSingle);
        // Below oee_p2 selects oee_color1, from oee_p2 up to oee_p3 oee_color2, and above oee_p3
        // oee_color3; with 60 and 85, a value of 68.4 takes oee_color2.
        if (float(s.oee_p2) > OEE.AsSingle)
            OEE.color = s.oee_color1;
        else if (OEE.AsSingle <= float(s.oee_p3))
            OEE.color = s.oee_color2;
        else
            OEE.color = s.oee_color3;
    }

    // Step 6: reliability.
    {
        const qint32 n = dwe.ile_awarii;
        // Without breakdowns both means are 0 instead of a division by zero; TAw 600 over 3
        // breakdowns gives an MTTR of 200 seconds.
        UR.MTTRtime = n != 0 ? RoundHalfEven(double(TAw) / double(n)) : 0;
        UR.MTBFtime = n != 0 ? RoundHalfEven(double(TZ) / double(n)) : 0;
        UR.MTTRasStr = TimeText(UR.MTTRtime);
        UR.MTBFasStr = TimeText(UR.MTBFtime);
        // The NoZero texts are empty when the mean is not positive.
        UR.MTTRasStrNoZero = UR.MTTRtime > 0 ? UR.MTTRasStr : QString();
        UR.MTBFasStrNoZero = UR.MTBFtime > 0 ? UR.MTBFasStr : QString();
    }
}

QString TOEEEngine::legenda()
{
    auto line = [](const char *symbol, const char *description) {
        // Each description begins with the closing </b>, so the bold opened here covers both the
        // symbol and the quantity's name.
        return QStringLiteral("<b>") + QString::fromUtf8(symbol) + QStringLiteral("<ind = \"50\">")
               + QString::fromUtf8(description);
    };
    QString r;
    r += QStringLiteral("<u>Dane wejściowe</u><br>") + QStringLiteral("<br>");
    r += line("TZ", "czas zamówiony</b> - całkowity czas produkcji dla którego prowadzone są obliczenia<br>");
    r += line("TPp", "czas postojów planowanych</b> - postój planowany nigdy nie jest stratą<br>");
    r += line("TPnp", "czas postojów nieplanowanych</b> - postój nieplanowany zawsze jest stratą<br>");
    r += line("TAw", "czas awarii</b> - awaria jest zawsze stratą<br>");
    r += QStringLiteral("<br>");
    r += line("TPz", "czas przezbrajania</b> (dla pomiaru bez podziału), jest stratą w/g konfiguracji<br>");
    r += line("TNPz", "normatywny czas przezbrajania</b> - nie jest stratą<br>");
    r += line("TpNPz", "ponad normatywny czas przezbrajania</b> - czas przezbrajania ponad czas TNPz - jest stratą<br>");
    r += QStringLiteral("<br>");
    r += line("TUs", "czas ustawiania</b> (dla pomiaru bez podziału), jest stratą w/g konfiguracji<br>");
    r += line("TNUs", "normatywny czas ustawiania</b> - nie jest stratą<br>");
    r += line("TpNUs", "ponad normatywny czas ustawiania</b> - czas przezbrajania ponad czas TNUs - jest stratą<br>");
    r += QStringLiteral("<br>");
    r += QStringLiteral("<u>Dane wyliczane</u><br>") + QStringLiteral("<br>");
    r += line("TOp", "czas operacyjny</b> - czas zamówiony TZ pomniejszony o planowane postoje i czynnosci<br>");
    r += line("TD", "czas dostępny</b>  - czas operacyjny TOp pomniejszony o awarie i nie planowane postoje i "
                    "czynnosci<br>");
    r += line("TW", "czas wykorzystany</b> - efektywny czas pracy - czas dostępny pomniejszony o mikropostoje i czas "
                    "nieoznaczony<br><br>");
    return r;
}
