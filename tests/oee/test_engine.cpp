// The OEE engine: figures, flags and every text, for the cases that matter.
#include "oee/engine/oeeengine.h"
#include "oee/engine/oeejson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Shared opening of the operating-time breakdown HTML. Tests append the listed deductions after
// its opening bracket, so a change to how the engine marks up the first terms breaks every
// expectation built on it.
const QString kCOPHtmlHead = QStringLiteral(
    "<font color=\"clblue\" ><b>CzOp </b></font> <b>=</b> <font color=\"clblue\" ><b>CzZam </b></font> - "
    "<font color=\"clred\" ><b>CzPP </b></font> [");
// kDHtmlHead and kDHtmlPnp frame the breakdown time in the availability HTML. The order is: head,
// breakdown time, the PNp piece, the unplanned-stop time, then whatever slots follow.
const QString kDHtmlHead = QStringLiteral(
    "<font color=\"clblue\" ><b>CzDost </b></font> <b>=</b> <font color=\"clblue\" ><b>CzOp </b></font> - "
    "<font color=\"clred\" ><b>CzAw </b></font> [");
const QString kDHtmlPnp = QStringLiteral("]  - <font color=\"clred\" ><b>CzPNp </b></font> [");

// Assigns the inputs to a fresh engine and runs Policz once. Returning by value gives each test
// its own engine, so no flags or texts carry over between cases.
TOEEEngine run(const ToeeE_dwe &in)
{
    TOEEEngine e;
    e.dwe = in;
    e.Policz();
    return e;
}

// With default inputs every whole is zero. Operating and used time read 0 %, availability and
// quality read 100 % because their percentages come from a zero loss, and OEE is 0.
TEST(OEEEngine, EverythingZero)
{
    const TOEEEngine e = run({});
    EXPECT_EQ(e.COP.Sec, 0);
    EXPECT_EQ(e.COP.Procent, 0.0f);
    EXPECT_EQ(e.COP.ProcentTXT, QStringLiteral("00.00%"));
    EXPECT_EQ(e.COP.SecTXT, QStringLiteral("00:00:00"));
    EXPECT_EQ(e.COP.CzasZamowionyAsTxt, QStringLiteral("00:00:00"));
    // Classification 0 lists changeover and setup in the operating-time breakdown.
    EXPECT_EQ(e.COP.Skladniki, QStringLiteral("CzOp = CzZam - CzPP [00:00:00] - CzPzb [00:00:00] - CzUst [00:00:00]"));
    // Labels are filled even when all times are zero. The fourth slot stays empty because only the
    // planned stops, changeover and setup are listed here.
    EXPECT_EQ(e.COP.skn, (TOeeSlots{QStringLiteral("TPp: "), QStringLiteral("TPz:"), QStringLiteral("TUs:"), QString()}));
    EXPECT_EQ(e.Dostepnosc.Sec, 0);
    EXPECT_EQ(e.Dostepnosc.Procent, 100.0f);  // a loss of 0 in a zero whole
    EXPECT_FALSE(e.Dostepnosc.error);
    EXPECT_EQ(e.Dostepnosc.ProcentTXT, QStringLiteral("100.00%"));
    EXPECT_EQ(e.Dostepnosc.Skladniki, QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]"));
    EXPECT_EQ(e.Dostepnosc.total_procent, 100.0f);
    EXPECT_EQ(e.Wykorzystanie.Procent, 0.0f);
    EXPECT_EQ(e.Wykorzystanie.ProcentTXT, QStringLiteral("00.00%"));
    EXPECT_EQ(e.Jakosc.Procent, 100.0f);
    EXPECT_EQ(e.Jakosc.ProcentStr, QStringLiteral("100.00%"));
    EXPECT_EQ(e.OEE.AsSingle, 0.0f);
    EXPECT_EQ(e.OEE.AsString, QStringLiteral("0.00%"));
    // This is the same colour value that TrafficLight expects for 39.99 %.
    EXPECT_EQ(e.OEE.color, TColor(255));
    EXPECT_EQ(e.UR.MTTRtime, 0);
    EXPECT_EQ(e.UR.MTBFtime, 0);
    EXPECT_EQ(e.UR.MTTRasStr, QStringLiteral("00:00:00"));
    EXPECT_EQ(e.UR.MTBFasStr, QStringLiteral("00:00:00"));
    // The NoZero variants give an empty text for a zero time, where the plain texts print
    // 00:00:00.
    EXPECT_EQ(e.UR.MTTRasStrNoZero, QString());
    EXPECT_EQ(e.UR.MTBFasStrNoZero, QString());
}

// Worked shift: 28800 s less 1800 s of planned stops and the 600 s changeover norm leaves 26400 s
// operating. Breakdowns 1200, unplanned 600, changeover excess 300 and setup 300 then take 2400 s
// more, leaving 24000 s available.
TEST(OEEEngine, ShiftWithEveryKindOfTime)
{
    ToeeE_dwe in;
    in.CzasZamowiony = 28800;
    in.CPracy = 20000;
    in.CAwarii = 1200;
    in.CPostojuP = 1800;
    in.CPostojuNP = 600;
    in.CPrzezbrajania = 900;
    in.CUstawiania = 300;
    in.Braki = 12;
    in.Wykonane = 1000;
    in.ile_awarii = 2;
    in.TrybStratyPrzezbrajania = 2;  // split: 600 s norm, 300 s excess
    in.OptymalnyCzas_P = 600;
    in.TrybStratyUstawiania = 1;  // a loss
    const TOEEEngine e = run(in);

    // 26400 of 28800 s is 91.67 %. The reserve of 2400 s is the 1800 s of planned stops plus the
    // 600 s norm.
    EXPECT_EQ(e.COP.Sec, 26400);
    EXPECT_EQ(e.COP.RezerwaSec, 2400);
    EXPECT_EQ(e.COP.RezerwaSecTxt, QStringLiteral("00:40:00"));
    EXPECT_EQ(e.COP.ProcentTXT, QStringLiteral("91.67%"));
    // Only the norm part of the changeover appears here, as NCzPzb. Its 300 s excess is listed in
    // the availability breakdown instead.
    EXPECT_EQ(e.COP.Skladniki, QStringLiteral("CzOp = CzZam - CzPP [00:30:00] - NCzPzb [00:10:00]"));
    EXPECT_EQ(e.COP.SkladnikiHTML,
              kCOPHtmlHead + QStringLiteral("00:30:00] - <font color=\"clblue\" ><b>NCzPzb </b></font> [00:10:00]"));
    // sk holds the times and skn the labels of the listed terms, in the same order; unused slots
    // are empty strings.
    EXPECT_EQ(e.COP.sk, (TOeeSlots{QStringLiteral("00:30:00"), QStringLiteral("00:10:00"), QString(), QString()}));
    EXPECT_EQ(e.COP.skn, (TOeeSlots{QStringLiteral("TPp: "), QStringLiteral("TNPz: "), QString(), QString()}));

    EXPECT_EQ(e.Dostepnosc.Sec, 24000);
    EXPECT_EQ(e.Dostepnosc.Strata, 2400);
    // Availability is taken against the operating time, not the ordered time: 100 - 2400 * 100 /
    // 26400 = 90.91 %.
    EXPECT_FLOAT_EQ(e.Dostepnosc.Procent, 100.0f - 2400.0f * 100 / 26400);
    EXPECT_EQ(e.Dostepnosc.ProcentTXT, QStringLiteral("90.91%"));
    EXPECT_EQ(e.Dostepnosc.Skladniki,
              QStringLiteral("TD=TOp-TAw[00:20:00] - TPNp [00:10:00]-TPnPz [00:05:00] - CzUst [00:05:00]"));
    EXPECT_EQ(e.Dostepnosc.SkladnikiHTML,
              kDHtmlHead + QStringLiteral("00:20:00") + kDHtmlPnp
                  + QStringLiteral("00:10:00] - <font color=\"clblue\" ><b>PnCzPzb </b></font> [00:05:00] - "
                                   "<font color=\"clblue\" ><b>CzUst</b></font> [00:05:00]"));
    EXPECT_EQ(e.Dostepnosc.sk, (TOeeSlots{QStringLiteral("00:20:00"), QStringLiteral("00:10:00"),
                                          QStringLiteral("00:05:00"), QStringLiteral("00:05:00")}));
    EXPECT_EQ(e.Dostepnosc.skn, (TOeeSlots{QStringLiteral("TAw:"), QStringLiteral("TPnp:"), QStringLiteral("TpNPz:"),
                                           QStringLiteral("TUs:")}));
    // total_sec equals Sec here, but total_procent_txt divides by the ordered time: 24000 / 28800
    // = 83.33 %.
    EXPECT_EQ(e.Dostepnosc.total_sec, 24000);
    EXPECT_EQ(e.Dostepnosc.total_procent_txt, QStringLiteral("83.33%"));

    // Used time is compared with the 24000 s available, so 20000 s of work leaves a 4000 s loss
    // and 83.33 %.
    EXPECT_EQ(e.Wykorzystanie.Strata, 4000);
    EXPECT_EQ(e.Wykorzystanie.ProcentTXT, QStringLiteral("83.33%"));
    EXPECT_EQ(e.Wykorzystanie.Skladniki, QStringLiteral("CzWK = CzPracy[05:33:20]"));
    EXPECT_EQ(e.Wykorzystanie.SkladnikiHTML,
              QStringLiteral("<font color=\"clblue\" ><b>CzWK</b></font> =  <b><font color=\"clblue\" >CzPracy "
                             "</b></font>[05:33:20]"));

    // (1000 - 12) / 1000 = 98.80 %. produktAsStr groups thousands with a space.
    EXPECT_EQ(e.Jakosc.ProcentStr, QStringLiteral("98.80%"));
    EXPECT_EQ(e.Jakosc.produktAsStr, QStringLiteral("1 000"));
    EXPECT_EQ(e.Jakosc.Skladniki, QStringLiteral("[1000] - <font color=\"clred\" ><b>Braki</b></font> [12]"));
    EXPECT_EQ(e.Jakosc.SkladnikiHTML,
              QStringLiteral("<font color=\"clblue\" ><b>Jakość</b></font> =  <b><font color=\"clblue\" >Produkt "
                             "</b></font>[1000] - <font color=\"clred\" ><b>Braki</b></font> [12]"));

    // (83.33 / 100) x (90.91 / 100) x (98.8 / 100) x 100
    EXPECT_EQ(e.OEE.AsString, QStringLiteral("74.85%"));
    // TotalAsString uses the total availability of 83.33 % in place of 90.91 %: 0.8333 x 0.8333 x
    // 0.988 gives 68.61 %.
    EXPECT_EQ(e.OEE.TotalAsString, QStringLiteral("68.61%"));
    // Same colour value that TrafficLight expects above 60 %.
    EXPECT_EQ(e.OEE.color, TColor(65280));
    // MTTR is the 1200 s of breakdowns divided by the two breakdowns.
    EXPECT_EQ(e.UR.MTTRtime, 600);
    EXPECT_EQ(e.UR.MTBFtime, 14400);  // the ordered time is divided
    EXPECT_EQ(e.UR.MTBFasStrNoZero, QStringLiteral("04:00:00"));
}

// Each classification mode decides where the 900 s changeover appears: deducted from the operating
// time, lost from the available time, split at the norm, or left out. top and td are the expected
// operating and available seconds.
TEST(OEEEngine, ChangeoverAndSetupClassification)
{
    struct Case {
        const char *what;
        int tryb, norm;
        QString copPlain, dPlain;
        qint64 top, td;
    };
    // Mode 2 with norm 0 still lists a zero norm and treats all 900 s as excess. Mode 3 with a
    // 1200 s norm lists all 900 s as norm and adds no excess term. Mode 2 at exactly the norm
    // prints a zero excess term.
    const Case cases[] = {
        {"0: only in the operating time", 0, 0, QStringLiteral("CzOp = CzZam - CzPP [00:00:00] - CzPzb [00:15:00]"),
         QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]"), 9100, 9100},
        {"1: only in the available time", 1, 0, QStringLiteral("CzOp = CzZam - CzPP [00:00:00]"),
         QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]-TPz [00:15:00]"), 10000, 9100},
        {"2 with norm 0: all of it is excess", 2, 0, QStringLiteral("CzOp = CzZam - CzPP [00:00:00] - NCzPzb [00:00:00]"),
         QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]-TPnPz [00:15:00]"), 10000, 9100},
        {"3 below the norm: nothing is a loss", 3, 1200,
         QStringLiteral("CzOp = CzZam - CzPP [00:00:00] - NCzPzb [00:15:00]"),
         QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]"), 9100, 9100},
        {"2 exactly the norm: a zero excess is listed", 2, 900,
         QStringLiteral("CzOp = CzZam - CzPP [00:00:00] - NCzPzb [00:15:00]"),
         QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]-TPnPz [00:00:00]"), 9100, 9100},
        {"other values: nowhere", 7, 0, QStringLiteral("CzOp = CzZam - CzPP [00:00:00]"),
         QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]"), 10000, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ToeeE_dwe in;
        in.CzasZamowiony = 10000;
        in.CPrzezbrajania = 900;
        in.TrybStratyPrzezbrajania = c.tryb;
        in.OptymalnyCzas_P = c.norm;
        in.TrybStratyUstawiania = 5;  // setup nowhere
        const TOEEEngine e = run(in);
        EXPECT_EQ(e.COP.Skladniki, c.copPlain);
        EXPECT_EQ(e.Dostepnosc.Skladniki, c.dPlain);
        // The operating time loses only what its breakdown lists, and the available time loses
        // every listed part, so td is 9100 in every mode except 7.
        EXPECT_EQ(e.COP.Sec, c.top);
        EXPECT_EQ(e.Dostepnosc.Sec, c.td);
        EXPECT_EQ(e.Dostepnosc.total_sec, 9100);  // total availability ignores the classification
    }

    // Setup: the same rules, into the next free slot, with its own labels.
    ToeeE_dwe in;
    in.CzasZamowiony = 10000;
    in.CUstawiania = 300;
    in.OptymalnyCzas_U = 120;
    in.TrybStratyPrzezbrajania = 1;
    in.TrybStratyUstawiania = 3;
    const TOEEEngine e = run(in);
    EXPECT_EQ(e.COP.Skladniki, QStringLiteral("CzOp = CzZam - CzPP [00:00:00] - NCzUst [00:02:00]"));
    // Slot 1 is the first free one after the planned stops, because changeover in mode 1 lists
    // nothing in the operating-time breakdown.
    EXPECT_EQ(e.COP.skn[1], QStringLiteral("TNUs:"));
    EXPECT_EQ(e.Dostepnosc.Skladniki,
              QStringLiteral("TD=TOp-TAw[00:00:00] - TPNp [00:00:00]-TPz [00:00:00] - PnCzUst [00:03:00]"));
    EXPECT_EQ(e.Dostepnosc.skn, (TOeeSlots{QStringLiteral("TAw:"), QStringLiteral("TPnp:"), QStringLiteral("TPz:"),
                                           QStringLiteral("TpNUs:")}));
    EXPECT_EQ(e.Dostepnosc.SkladnikiHTML,
              kDHtmlHead + QStringLiteral("00:00:00") + kDHtmlPnp
                  + QStringLiteral("00:00:00] - <font color=\"clblue\" ><b>CzPzb</b></font> [00:00:00] - "
                                   "<font color=\"clblue\" ><b>PnCzUst </b></font> [00:03:00]"));
    // A 60 s setup under a 120 s norm in mode 2 deducts only the 60 s actually spent, not the
    // whole norm.
    in.CUstawiania = 60;  // below the norm
    in.TrybStratyUstawiania = 2;
    const TOEEEngine b = run(in);
    EXPECT_EQ(b.COP.SkladnikiHTML,
              kCOPHtmlHead + QStringLiteral("00:00:00] - <font color=\"clblue\" ><b>NCzUst</b></font> [00:01:00]"));
}

// 3600 s less 600 s of breakdowns leaves 3000 s available. So 3300 s of work exceeds its whole,
// and 12 defects out of 10 pieces exceeds its whole too.
TEST(OEEEngine, ClampedFiguresAndWarnings)
{
    ToeeE_dwe in;
    in.CzasZamowiony = 3600;
    in.CAwarii = 600;
    in.CPracy = 3300;  // above the available 3000 s
    in.Wykonane = 10;
    in.Braki = 12;
    TOEEEngine e;
    e.dwe = in;
    e.Policz();
    // The percentage is clamped to 100 and the error flag set. Strata keeps the raw -300 s, and
    // its text prints that negative time as zero.
    EXPECT_EQ(e.Wykorzystanie.Procent, 100.0f);
    EXPECT_TRUE(e.Wykorzystanie.error);
    EXPECT_EQ(e.Wykorzystanie.Strata, -300);
    EXPECT_EQ(e.Wykorzystanie.StrataTXT, QStringLiteral("00:00:00"));
    EXPECT_EQ(e.Wykorzystanie.SkladnikiHTML,
              QStringLiteral("<font color=\"clblue\" ><b>CzWK</b></font> =  <b><font color=\"clblue\" >CzPracy "
                             "</b></font>[00:55:00]<br><font color=\"clred\" ><b> Uwaga CzPracy > CzDost </b></font> !!"));
    // Quality is clamped to 0 with the error flag set. The plain Skladniki lacks the warning line
    // that SkladnikiHTML appends.
    EXPECT_EQ(e.Jakosc.Procent, 0.0f);
    EXPECT_TRUE(e.Jakosc.error);
    EXPECT_EQ(e.Jakosc.SkladnikiHTML,
              QStringLiteral("<font color=\"clblue\" ><b>Jakość</b></font> =  <b><font color=\"clblue\" >Produkt "
                             "</b></font>[10] - <font color=\"clred\" ><b>Braki</b></font> [12]<br>!! <font "
                             "color=\"clred\" ><b>  Braki > Produkt </b></font> !!"));
    EXPECT_EQ(e.Jakosc.Skladniki, QStringLiteral("[10] - <font color=\"clred\" ><b>Braki</b></font> [12]"));
    // A zero quality makes the product, and so the OEE, zero.
    EXPECT_EQ(e.OEE.AsSingle, 0.0f);

    // Losses above the operating time clamp the availability.
    e.dwe.CAwarii = 5000;
    // The engine is reused, so this also checks that a second Policz recomputes from the changed
    // dwe.
    e.Policz();
    EXPECT_EQ(e.Dostepnosc.Procent, 0.0f);
    EXPECT_TRUE(e.Dostepnosc.error);

    // A second call with sound inputs clears every flag.
    e.dwe.CAwarii = 600;
    e.dwe.CPracy = 1500;
    e.dwe.Braki = 1;
    e.Policz();
    EXPECT_FALSE(e.Dostepnosc.error);
    EXPECT_FALSE(e.Wykorzystanie.error);
    EXPECT_FALSE(e.Jakosc.error);
    // 1500 of 3000 s is 50 %, and (10 - 1) / 10 is 90 %.
    EXPECT_EQ(e.Wykorzystanie.ProcentTXT, QStringLiteral("50.00%"));
    EXPECT_EQ(e.Jakosc.ProcentStr, QStringLiteral("90.00%"));
}

TEST(OEEEngine, PlannedDeductionsAboveTheOrderedTime)
{
    ToeeE_dwe in;
    in.CzasZamowiony = 1000;
    in.CPostojuP = 1250;
    const TOEEEngine e = run(in);
    // 1250 s of planned stops in 1000 s ordered gives -250 s, and -250 / 1000 stays a negative
    // percentage. The reserve is the full 1250 s.
    EXPECT_EQ(e.COP.Sec, -250);
    EXPECT_EQ(e.COP.Procent, -25.0f);  // not clamped
    EXPECT_EQ(e.COP.ProcentTXT, QStringLiteral("-25.00%"));
    EXPECT_EQ(e.COP.RezerwaSec, 1250);
}

TEST(OEEEngine, TrafficLight)
{
    // Performance alone sets the OEE: TD = TZ, quality 100.
    const struct {
        qint64 work;
        TColor colour;
        const char *text;
    } cases[] = {
        {3999, 255, "39.99%"}, {4000, 65535, "40.00%"}, {6000, 65535, "60.00%"}, {6001, 65280, "60.01%"},
    };
    // With 10000 s ordered and no losses, OEE equals CPracy / 100 in percent. The middle colour
    // covers both 40.00 % and 60.00 %; only 39.99 % and 60.01 % fall outside it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ToeeE_dwe in;
        in.CzasZamowiony = 10000;
        in.CPracy = c.work;
        const TOEEEngine e = run(in);
        EXPECT_EQ(e.OEE.color, c.colour);
        EXPECT_EQ(e.OEE.AsString, QString::fromLatin1(c.text));
    }
}

// MTTR divides the 5 s of breakdowns, and MTBF the 7 s ordered time, by the two breakdowns; both
// come out in whole seconds.
TEST(OEEEngine, QualityAndReliabilityRounding)
{
    ToeeE_dwe in;
    in.CzasZamowiony = 7;
    in.CAwarii = 5;
    in.ile_awarii = 2;
    in.Wykonane = 2.5f;  // rounds to 2
    in.Braki = 0.5f;     // rounds to 0
    const TOEEEngine e = run(in);
    EXPECT_EQ(e.UR.MTTRtime, 2);  // 2.5 to even
    EXPECT_EQ(e.UR.MTBFtime, 4);  // 3.5 to even
    // Quality uses the rounded counts, 2 pieces and 0 defects, while produkt and its text keep the
    // unrounded 2.5.
    EXPECT_EQ(e.Jakosc.Procent, 100.0f);
    EXPECT_EQ(e.Jakosc.produkt, 2.5f);
    EXPECT_EQ(e.Jakosc.produktAsStr, QStringLiteral("2.5"));

    ToeeE_dwe big;
    big.Wykonane = 1234567.5f;
    big.Braki = 0.4f;  // rounds to 0: no loss
    const TOEEEngine b = run(big);
    // Space grouping applies to the integer part only; the fraction follows a dot unchanged.
    EXPECT_EQ(b.Jakosc.produktAsStr, QStringLiteral("1 234 567.5"));
    EXPECT_EQ(b.Jakosc.ProcentStr, QStringLiteral("100.00%"));
}

TEST(OEEEngine, TimeTextsUseTheLow32Bits)
{
    // TimeText prints negative input as zero and prefixes whole days above 24 h (90000 s is 1D
    // plus 3600 s). It reads only the low 32 bits, so 2^32 + 60 s prints as one minute.
    EXPECT_EQ(TOEEEngine::TimeText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(TOEEEngine::TimeText(-5), QStringLiteral("00:00:00"));
    EXPECT_EQ(TOEEEngine::TimeText(90000), QStringLiteral("1D 01:00:00"));
    EXPECT_EQ(TOEEEngine::TimeText((qint64(1) << 32) + 60), QStringLiteral("00:01:00"));
}

TEST(OEEEngine, Legend)
{
    const QString ind = QStringLiteral("<ind = \"50\">");
    const QString expected =
        QStringLiteral("<u>Dane wejściowe</u><br><br>") + QStringLiteral("<b>TZ") + ind
        + QStringLiteral("czas zamówiony</b> - całkowity czas produkcji dla którego prowadzone są obliczenia<br>")
        + QStringLiteral("<b>TPp") + ind
        + QStringLiteral("czas postojów planowanych</b> - postój planowany nigdy nie jest stratą<br>")
        + QStringLiteral("<b>TPnp") + ind
        + QStringLiteral("czas postojów nieplanowanych</b> - postój nieplanowany zawsze jest stratą<br>")
        + QStringLiteral("<b>TAw") + ind + QStringLiteral("czas awarii</b> - awaria jest zawsze stratą<br>")
        + QStringLiteral("<br>") + QStringLiteral("<b>TPz") + ind
        + QStringLiteral("czas przezbrajania</b> (dla pomiaru bez podziału), jest stratą w/g konfiguracji<br>")
        + QStringLiteral("<b>TNPz") + ind + QStringLiteral("normatywny czas przezbrajania</b> - nie jest stratą<br>")
        + QStringLiteral("<b>TpNPz") + ind
        + QStringLiteral(
            "ponad normatywny czas przezbrajania</b> - czas przezbrajania ponad czas TNPz - jest stratą<br>")
        + QStringLiteral("<br>") + QStringLiteral("<b>TUs") + ind
        + QStringLiteral("czas ustawiania</b> (dla pomiaru bez podziału), jest stratą w/g konfiguracji<br>")
        + QStringLiteral("<b>TNUs") + ind + QStringLiteral("normatywny czas ustawiania</b> - nie jest stratą<br>")
        + QStringLiteral("<b>TpNUs") + ind
        + QStringLiteral("ponad normatywny czas ustawiania</b> - czas przezbrajania ponad czas TNUs - jest stratą<br>")
        + QStringLiteral("<br>") + QStringLiteral("<u>Dane wyliczane</u><br><br>") + QStringLiteral("<b>TOp") + ind
        + QStringLiteral(
            "czas operacyjny</b> - czas zamówiony TZ pomniejszony o planowane postoje i czynnosci<br>")
        + QStringLiteral("<b>TD") + ind
        + QStringLiteral("czas dostępny</b>  - czas operacyjny TOp pomniejszony o awarie i nie planowane postoje i "
                         "czynnosci<br>")
        + QStringLiteral("<b>TW") + ind
        + QStringLiteral("czas wykorzystany</b> - efektywny czas pracy - czas dostępny pomniejszony o mikropostoje i "
                         "czas nieoznaczony<br><br>");
    // The legend is compared as one exact HTML string, so any change to its wording, order, breaks
    // or indent tag must be repeated here.
    EXPECT_EQ(TOEEEngine::legenda(), expected);
}

TEST(OEEJson, FloatsReadBackExactly)
{
    // FloatText must give a text that toFloat reads back to the identical float, including a tiny
    // value, a negative and one at 2^24, while staying short, as the 98.8 check shows.
    for (float f : {0.0f, 91.666664f, 100.0f / 3, 1e-7f, 74.84849f, -25.0f, 16777217.0f}) {
        const QString t = TJsonOut::FloatText(f);
        EXPECT_EQ(t.toFloat(), f) << t.toStdString();
    }
    EXPECT_EQ(TJsonOut::FloatText(98.8f), QStringLiteral("98.8"));
    // Quote wraps the text in double quotes and escapes the quote, the backslash and the newline.
    EXPECT_EQ(TJsonOut::Quote(QStringLiteral("a\"b\\c\n")), QStringLiteral("\"a\\\"b\\\\c\\n\""));
}

// The command-line figures: JSON with the field names as keys.
TEST(OEEJson, CliEngineCommand)
{
    // The command-line program's path comes from the environment; without it the test is skipped
    // rather than failed.
    const QString cli = qEnvironmentVariable("ORBANTA_CLI");
    if (cli.isEmpty())
        GTEST_SKIP() << "ORBANTA_CLI not set (run through ctest)";
    QProcess p;
    p.start(cli, {QStringLiteral("engine"), QStringLiteral("CzasZamowiony=28800"), QStringLiteral("CPracy=20000"),
                  QStringLiteral("CPostojuP=1800"), QStringLiteral("Wykonane=1000"), QStringLiteral("Braki=12.5")});
    // The 30 s limit stops a hung process from stalling the run. Stderr is printed when the exit
    // code is not 0.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    const QJsonObject o = doc.object();
    // QJsonObject returns its keys sorted, hence the alphabetical list.
    EXPECT_EQ(o.keys(), (QStringList{QStringLiteral("COP"), QStringLiteral("Dostepnosc"), QStringLiteral("Jakosc"),
                                     QStringLiteral("OEE"), QStringLiteral("UR"), QStringLiteral("Wykorzystanie")}));
    const QStringList copKeys = o[QStringLiteral("COP")].toObject().keys();
    for (const char *k : {"Sec", "SecTXT", "Procent", "ProcentTXT", "CzasZamowionyAsTxt", "RezerwaSec", "RezerwaSecTxt",
                          "Skladniki", "SkladnikiHTML", "sk", "skn", "total_sec"})
        EXPECT_TRUE(copKeys.contains(QString::fromLatin1(k))) << k;
    // These member counts pin each object's exact field set, so adding or dropping an output field
    // means updating them.
    EXPECT_EQ(copKeys.size(), 12);
    EXPECT_EQ(o[QStringLiteral("Dostepnosc")].toObject().size(), 14);
    EXPECT_EQ(o[QStringLiteral("Wykorzystanie")].toObject().size(), 10);
    EXPECT_EQ(o[QStringLiteral("Jakosc")].toObject().size(), 9);
    EXPECT_EQ(o[QStringLiteral("OEE")].toObject().size(), 5);
    EXPECT_EQ(o[QStringLiteral("UR")].toObject().size(), 6);
    // 28800 - 1800 = 27000 s of operating time. With no losses that is also the available time,
    // against which the 20000 s of work is taken.
    EXPECT_EQ(o[QStringLiteral("COP")][QStringLiteral("Sec")].toInteger(), 27000);
    EXPECT_EQ(o[QStringLiteral("COP")][QStringLiteral("sk")].toArray().size(), 4);
    EXPECT_EQ(float(o[QStringLiteral("Wykorzystanie")][QStringLiteral("Procent")].toDouble()),
              Tmysystem::procent(27000, 20000));
    // A fractional defect count reaches the text as given, without rounding.
    EXPECT_EQ(o[QStringLiteral("Jakosc")][QStringLiteral("brakiAsStr")].toString(), QStringLiteral("12.5"));

    // An unknown input field is refused.
    QProcess bad;
    bad.start(cli, {QStringLiteral("engine"), QStringLiteral("Nieznane=1")});
    ASSERT_TRUE(bad.waitForFinished(30000));
    // Only a nonzero exit is checked here, not the message.
    EXPECT_NE(bad.exitCode(), 0);
}

// The command takes what one card can hold and nothing beyond: times near
// 2^63 made the engine's sums wrap (availability 100 % of -9.2·10^18 s).
// At the largest values it takes, every figure is the exact difference.
TEST(OEEJson, CliEngineTakesWhatACardHolds)
{
    const QString cli = qEnvironmentVariable("ORBANTA_CLI");
    if (cli.isEmpty())
        GTEST_SKIP() << "ORBANTA_CLI not set (run through ctest)";
    // Runs the command with the given inputs and returns the exit code plus the first line of
    // stderr. Stdout is copied out only when asked for.
    const auto run = [&](const QStringList &inputs, QByteArray *out = nullptr) {
        QProcess p;
        p.start(cli, QStringList{QStringLiteral("engine")} + inputs);
        p.waitForFinished(30000);
        if (out)
            *out = p.readAllStandardOutput();
        return QPair<int, QString>(p.exitCode(), QString::fromUtf8(p.readAllStandardError()).section('\n', 0, 0));
    };
    // Each out-of-range value is refused with exit code 2 and this message. It names the field,
    // its bounds and the text as typed, even when that text overflows a 64-bit integer.
    const QString range = QStringLiteral("Wartość pola %1 spoza zakresu od %2 do %3 (tyle mieści karta): %4");
    const struct {
        const char *input;
        QString err;
    } refused[] = {
        {"CAwarii=9223372036854775807", range.arg("CAwarii", "0", "119999998800", "9223372036854775807")},
        {"CPostojuNP=9223372036854775808", range.arg("CPostojuNP", "0", "119999998800", "9223372036854775808")},
        {"CUstawiania=-1", range.arg("CUstawiania", "0", "119999998800", "-1")},
        {"CzasZamowiony=86401", range.arg("CzasZamowiony", "0", "86400", "86401")},
        {"CPracy=5999999941", range.arg("CPracy", "-119999995200", "5999999940", "5999999941")},
        {"CPracy=-119999995201", range.arg("CPracy", "-119999995200", "5999999940", "-119999995201")},
        {"Braki=1999999981", range.arg("Braki", "0", "1999999980", "1999999981")},
        {"Wykonane=1e400", range.arg("Wykonane", "0", "99999999", "1e400")},
        {"Wykonane=inf", range.arg("Wykonane", "0", "99999999", "inf")},
        {"ile_awarii=100000000", range.arg("ile_awarii", "0", "99999999", "100000000")},
        {"TrybStratyUstawiania=4", range.arg("TrybStratyUstawiania", "0", "3", "4")},
        {"OptymalnyCzas_P=86401", range.arg("OptymalnyCzas_P", "0", "86400", "86401")},
        {"Wykonane=nan", "Nieprawidłowa wartość pola Wykonane: nan"},
        {"CAwarii=1.5", "Nieprawidłowa wartość pola CAwarii: 1.5"},
    };
    // Non-numbers, and fractions where whole seconds are required, get the shorter invalid-value
    // message, also with exit code 2.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run({QString::fromUtf8(c.input)}), qMakePair(2, c.err));
    }

    // Every field sits at its upper bound, with work at each end of its range. Changeover in mode
    // 2 and setup in mode 3 each deduct the full 86400 s norm from the operating time and lose the
    // rest.
    const qint64 tz = 86400, cls = 119999998800, norm = 86400;
    for (const qint64 work : {qint64(-119999995200), qint64(5999999940)}) {
        SCOPED_TRACE(work);
        QByteArray out;
        const QStringList largest = {"CzasZamowiony=86400", "CPracy=" + QString::number(work), "CMP=119999998800",
                                     "CNONE=86400", "CAwarii=119999998800", "CPostojuP=119999998800",
                                     "CPostojuNP=119999998800", "CPrzezbrajania=119999998800",
                                     "CUstawiania=119999998800", "Braki=1999999980", "Wykonane=99999999",
                                     "ile_awarii=99999999", "TrybStratyPrzezbrajania=2", "TrybStratyUstawiania=3",
                                     "OptymalnyCzas_P=86400", "OptymalnyCzas_U=86400"};
        ASSERT_EQ(run(largest, &out).first, 0);
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        const qint64 op = tz - (cls + norm + norm);                  // less the planned stops and both norms
        const qint64 lost = cls + cls + (cls - norm) + (cls - norm);  // breakdowns, unplanned, both overruns
        // Here op is 86400 - 119999998800 - 172800 = -120000085200 s, and every figure must equal
        // the exact 64-bit result.
        EXPECT_EQ(o["COP"]["Sec"].toInteger(), op);
        EXPECT_EQ(o["Dostepnosc"]["Sec"].toInteger(), op - lost);
        // Total availability subtracts all five classified times in full, ignoring both norms.
        EXPECT_EQ(o["Dostepnosc"]["total_sec"].toInteger(), tz - 5 * cls);
        EXPECT_EQ(o["Wykorzystanie"]["Strata"].toInteger(), op - lost - work);
        // MTTR is the breakdown time over 99999999 breakdowns, rounded to a whole second.
        EXPECT_EQ(o["UR"]["MTTRtime"].toInteger(), qRound64(double(cls) / 99999999));
        // Even at these extremes each percentage must stay within 0 to 100. OEE's is read from
        // AsSingle, the others from Procent.
        for (const char *part : {"Dostepnosc", "Wykorzystanie", "Jakosc", "OEE"}) {
            const double p = o[part][QString::fromLatin1(std::strcmp(part, "OEE") == 0 ? "AsSingle" : "Procent")].toDouble();
            EXPECT_TRUE(p >= 0 && p <= 100) << part << " " << p;
        }
    }
}

}  // namespace
