// Card figures over a small real database: sums, period lines, defects,
// assessment averages, one card from a dataset or a query.
#include "oee/aggregation/hdk.h"
#include "services/db/fibdataset.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Cols = std::map<QString, QVariant>;

// Each test starts from this configuration, a new row "Prasa" in stanowiska whose id goes into
// kk.CS.id, and a filter on the year 2024.
class Aggregation : public ::testing::Test, public DbFixture {
protected:
    TKK kk;
    TAnalizaFiltr filtr;

    void SetUp() override
    {
        // With BazaH 8, the ordered time is 8 h per card. Three cards give 3 × 8 × 3600 = 86400 s,
        // and one card gives 28800 s, as the tests expect.
        kk.K.BazaH = 8;
        kk.K.IleZmian = 3;
        // Each stop position gets a name and a class. The sums test reads them back, for example
        // position 5 with name "Po przerwie" and class 2.
        kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria prasy"), 5};
        kk.K.KSTOP.ppostoju[3] = {QStringLiteral("Zmiana formy"), 3};
        kk.K.KSTOP.ppostoju[5] = {QStringLiteral("Po przerwie"), 2};  // after a gap: not configured
        kk.K.KSTOP.klasyfikacja_p = 1;
        kk.K.KBR.kb[1] = QStringLiteral("Rysy");
        kk.K.KBR.kb[2] = QStringLiteral("Wymiar");
        kk.K.KSO.names[1] = QStringLiteral("Porządek");
        kk.K.KSO.names[2] = QStringLiteral("Bezpieczeństwo");
        kk.K.TPM.names[1][1] = QStringLiteral("Smarowanie");
        kk.CS.id = testdb::Scalar(*db, QStringLiteral("insert into stanowiska (nazwa) values ('Prasa') returning id"))
                       .toInt();
        filtr.rok = 2024;
    }

    // Always sets id_sr, rok, mc, dz and zr, then adds each given column. Values are bound as
    // named parameters with the same name as their column, and the new card's id is returned.
    int addCard(int rok, int mc, int dz, int zr, const Cols &cols)
    {
        QStringList names{QStringLiteral("id_sr"), QStringLiteral("rok"), QStringLiteral("mc"), QStringLiteral("dz"),
                          QStringLiteral("zr")};
        QVariantList values{kk.CS.id, rok, mc, dz, zr};
        for (const auto &[k, v] : cols) {
            names << k;
            values << v;
        }
        QStringList marks;
        for (const QString &n : names)
            marks << QLatin1Char(':') + n;
        return testdb::Scalar(*db,
                              QStringLiteral("insert into karty (%1) values (%2) returning id")
                                  .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              values)
            .toInt();
    }

    // Three cards in March 2024 and one each in other periods.
    void addPeriodCards()
    {
        // The March cards sum as follows: t1 30+60=90, t2 20+40=60, t3 15, t5 7, iw 3000, tpracy
        // 1060, kb1 15, kb2 3, la 4, lpz 3. The April card counts only in year filters, and the
        // 2023 card is never counted.
        addCard(2024, 3, 1, 1,
                {{"t1", 30}, {"t2", 20}, {"t3", 15}, {"t5", 7}, {"tpp", 30}, {"tawaria", 20}, {"tpz", 15},
                 {"tpnp", 7}, {"tpracy", 300}, {"iw", 1000}, {"kb1", 5}, {"kbn1", 2}, {"kb2", 3}, {"kbn2", 1},
                 {"la", 1}, {"lpz", 2}, {"ok", 1}});
        addCard(2024, 3, 2, 2,
                {{"t1", 60}, {"tpp", 60}, {"tpracy", 360}, {"iw", 1200}, {"kb1", 10}, {"la", 2}, {"lpz", 1},
                 {"ok", 3}});
        addCard(2024, 3, 3, 1, {{"t2", 40}, {"tawaria", 40}, {"tpracy", 400}, {"iw", 800}, {"kbn2", 4}, {"la", 1}});
        addCard(2024, 4, 1, 1, {{"tpracy", 100}, {"iw", 100}});
        addCard(2023, 3, 1, 1, {{"tpracy", 100}, {"iw", 100}});
    }
};

TEST_F(Aggregation, ThreeCardsOfAMonthAreSummed)
{
    addPeriodCards();
    filtr.mc = 3;
    filtr.tylko_niezatwierdzone = true;  // not applied to the sums
    THD_K hd(db.get(), kk, filtr);
    hd.GetAllCard(false);

    EXPECT_EQ(hd.ile_kart, 3);
    // 3 cards × 8 h × 3600 s = 86400 s.
    EXPECT_EQ(hd.OEE.dwe.CzasZamowiony, 86400);
    EXPECT_EQ(hd.PS_pozycji, 3);
    EXPECT_EQ(hd.PS[1].czas, 90 * 60);
    EXPECT_EQ(hd.PS[2].czas, 60 * 60);
    EXPECT_EQ(hd.PS[3].czas, 15 * 60);
    EXPECT_EQ(hd.PS[5].czas, 7 * 60);  // every position is summed, configured or not
    EXPECT_EQ(hd.PS[5].podstawa, 2);
    EXPECT_EQ(hd.PS[2].nazwa, QStringLiteral("Awaria prasy"));
    // The stops total 90+60+15+7 = 172 min, that is 10320 s, leaving 86400 − 10320 = 76080 s.
    EXPECT_EQ(hd.PS_Suma, (90 + 60 + 15 + 7) * 60);
    EXPECT_EQ(hd.PS_Reszta, 86400 - hd.PS_Suma);
    EXPECT_EQ(hd.produkt_brutto, 3000);
    EXPECT_EQ(hd.KB_pozycji, 2);
    EXPECT_EQ(hd.KB[1].braki, 15);
    EXPECT_EQ(hd.KB[2].braki, 3);
    EXPECT_EQ(hd.KB_Suma, 18);
    // 3000 pieces minus 18 defects gives 2982 net, and 18 / 3000 is 0.6%.
    EXPECT_EQ(hd.produkt_netto, 2982);
    EXPECT_FLOAT_EQ(hd.KB_BrakiProcent, 0.6f);
    EXPECT_EQ(hd.KB_BrakiProcentStr, QStringLiteral("0.60%"));
    EXPECT_FALSE(hd.KB_Podzial);
    EXPECT_EQ(hd.ile_awarii, 4);
    EXPECT_EQ(hd.ile_pz, 3);  // changeovers are summed with the times

    const ToeeE_dwe &d = hd.OEE.dwe;
    // The engine's inputs match the sums of tpracy, tpp, tawaria, tpz and tpnp: 1060, 90, 60, 15
    // and 7 minutes in seconds.
    EXPECT_EQ(d.CPracy, 1060 * 60);
    EXPECT_EQ(d.CPostojuP, 90 * 60);
    EXPECT_EQ(d.CAwarii, 60 * 60);
    EXPECT_EQ(d.CPrzezbrajania, 15 * 60);
    EXPECT_EQ(d.CPostojuNP, 7 * 60);
    EXPECT_EQ(d.CUstawiania, 0);
    EXPECT_EQ(d.Braki, 18.0f);
    EXPECT_EQ(d.Wykonane, 3000.0f);
    EXPECT_EQ(d.TrybStratyPrzezbrajania, 1);
    EXPECT_EQ(d.ile_awarii, 4);
    // The figures are those of the sums.
    TOEEEngine direct;
    direct.dwe = d;
    direct.Policz();
    EXPECT_EQ(hd.OEE.OEE.AsString, direct.OEE.AsString);
    // 86400 s over 4 breakdowns gives an MTBF of 21600 s.
    EXPECT_EQ(hd.OEE.UR.MTBFtime, 86400 / 4);

    // The statement, as the program issues it.
    QString first = QStringLiteral("select ");
    for (int i = 1; i <= 20; ++i)
        first += QStringLiteral("SUM(T%1) as PP%1,").arg(i);
    for (int i = 1; i <= 10; ++i)
        first += QStringLiteral("SUM(KB%1)as B%1, SUM(KBN%1)as BN%1, ").arg(i);
    first += QStringLiteral(
        "sum(iw) as wykonano, sum(tpracy) as ccp, sum(tawaria)as tawariaS,sum(tpp)as tppS,sum(tpnp)as tpnpS, ");
    EXPECT_EQ(hd.RIBQ.SQL, (QStringList{first, QStringLiteral("sum(tpz)as tpzS,sum(tu)as tuS, count(*) as lk,sum(la) as law, sum(lpz) as lpzS  "),
                                        QStringLiteral("from karty"), QStringLiteral("where id_sr =:idsr"),
                                        QStringLiteral("and rok=:rok "), QStringLiteral(" and mc=:mc")}));
    EXPECT_TRUE(hd.RTRansaction.Active());  // open until the next query
}

TEST_F(Aggregation, PeriodLines)
{
    addPeriodCards();
    struct Case {
        const char *what;
        TAnalizaFiltr f;
        QStringList lines;
        int cards;
    };
    const Case cases[] = {
        {"year", {2024, 0, 0, 0, 0, false}, {}, 4},
        {"month", {2024, 3, 0, 0, 0, false}, {" and mc=:mc"}, 3},
        {"one day", {2024, 3, 2, 0, 0, false}, {" and mc=:mc", " and dz=:dz1"}, 1},
        {"day range", {2024, 3, 2, 3, 0, false}, {" and mc=:mc", " and dz>=:dz1  and dz<=:dz2"}, 2},
        {"day to alone", {2024, 3, 0, 2, 0, false}, {" and mc=:mc"}, 3},
        {"shift", {2024, 0, 0, 0, 1, false}, {" and zr=:zr"}, 3},
        {"all at once", {2024, 3, 1, 3, 1, true}, {" and mc=:mc", " and dz>=:dz1  and dz<=:dz2", " and zr=:zr"}, 2},
        {"other year", {2022, 0, 0, 0, 0, false}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        THD_K hd(db.get(), kk, c.f);
        hd.GetAllCard(false);
        EXPECT_EQ(hd.ile_kart, c.cards);
        // Dropping the first five lines (the select, the sums, from, where and rok) leaves only
        // the period conditions.
        EXPECT_EQ(hd.RIBQ.SQL.mid(5), c.lines);
    }
}

TEST_F(Aggregation, ReportFilter)
{
    addPeriodCards();
    // One object serves all four calls, so each call must replace the previous statement and
    // count.
    THD_K hd(db.get(), kk, filtr);
    struct Case {
        int mc, dz, zr;
        QStringList lines;
        int cards;
    };
    const Case cases[] = {
        {3, 0, 0, {" and mc=:mc"}, 3},
        {3, 0, 1, {" and mc=:mc", " and zr=:zr"}, 2},
        {3, 2, 0, {" and mc=:mc", " and dz=:dz1"}, 1},
        {0, 0, 0, {" and mc=:mc"}, 0},  // the month is always a condition
    };
    for (const Case &c : cases) {
        hd.HRaport(2024, std::uint16_t(c.mc), std::uint16_t(c.dz), std::uint16_t(c.zr));
        EXPECT_EQ(hd.rf_mc, c.mc);
        EXPECT_EQ(hd.ile_kart, c.cards);
        EXPECT_EQ(hd.RIBQ.SQL.mid(5), c.lines);
    }
}

TEST_F(Aggregation, NoCardsGiveZeros)
{
    // The station exists but has no cards. Every figure is zero and the percentage text is
    // "0.00%".
    THD_K hd(db.get(), kk, filtr);
    hd.GetAllCard(false);
    EXPECT_EQ(hd.ile_kart, 0);
    EXPECT_EQ(hd.OEE.dwe.CzasZamowiony, 0);
    EXPECT_EQ(hd.PS_Suma, 0);
    EXPECT_EQ(hd.PS_Reszta, 0);
    EXPECT_EQ(hd.produkt_brutto, 0);
    EXPECT_EQ(hd.KB_BrakiProcent, 0.0f);
    EXPECT_EQ(hd.KB_BrakiProcentStr, QStringLiteral("0.00%"));
    EXPECT_EQ(hd.OEE.OEE.AsSingle, 0.0f);
    EXPECT_EQ(hd.OEE.UR.MTBFtime, 0);
}

TEST_F(Aggregation, DefectsSplitAndNot)
{
    addPeriodCards();
    filtr.mc = 3;
    struct Case {
        const char *what;
        int mode;
        bool bnpn, bnp_asb;
        qint64 b1, b2, suma, sumaN, sumaNN;
    };
    // kb1: 5+10 = 15, kbn1: 2; kb2: 3, kbn2: 1+4 = 5; braki column unset (0).
    const Case cases[] = {
        {"not split", 0, false, false, 15, 3, 18, 0, 0},
        {"split, repairable not counted", 0, true, false, 15, 3, 18, 7, 18},
        {"split, repairable counted", 0, true, true, 17, 8, 25, 7, 18},
        {"no defects entered", 2, true, true, -1, -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kk.K.KBR.mode = std::uint8_t(c.mode);
        kk.K.KBR.bnpn = c.bnpn;
        kk.K.KBR.bnp_asb = c.bnp_asb;
        THD_K hd(db.get(), kk, filtr);
        hd.GetAllCard(false);
        EXPECT_EQ(hd.KB_Podzial, c.bnpn);
        if (c.b1 >= 0) {
            EXPECT_EQ(hd.KB[1].braki, c.b1);
            EXPECT_EQ(hd.KB[2].braki, c.b2);
        } else {
            EXPECT_EQ(hd.KB_pozycji, 0);
        }
        EXPECT_EQ(hd.KB_Suma, c.suma);
        EXPECT_EQ(hd.KB_SumaN, c.sumaN);
        EXPECT_EQ(hd.KB_SumaNN, c.sumaNN);
        if (c.bnpn && c.b1 >= 0) {
            EXPECT_EQ(hd.KB[1].naprawialne, 2);
            EXPECT_EQ(hd.KB[2].nie_naprawialne, 3);
        }
        // Net output is always 3000 minus whichever defect total the mode gives.
        EXPECT_EQ(hd.produkt_netto, 3000 - c.suma);
        EXPECT_EQ(hd.OEE.dwe.Braki, float(c.suma));
    }
}

TEST_F(Aggregation, DefectsEnteredAsOneValueCount)
{
    // Workstations that enter defects as one value keep them in column braki.
    kk.K.KBR.mode = 1;
    // The kb1 value of 99 is ignored in this mode. Only the braki column counts: 40 + 10 = 50.
    addCard(2024, 5, 1, 1, {{"tpracy", 400}, {"iw", 1000}, {"braki", 40}, {"kb1", 99}});
    addCard(2024, 5, 2, 1, {{"tpracy", 400}, {"iw", 1000}, {"braki", 10}});
    filtr.mc = 5;
    THD_K hd(db.get(), kk, filtr);
    hd.GetAllCard(false);
    EXPECT_EQ(hd.KB_pozycji, 0);
    EXPECT_EQ(hd.KB_Suma, 50);
    // 2000 pieces − 50 gives 1950. 50 / 2000 = 2.50%, so quality is 97.50%.
    EXPECT_EQ(hd.produkt_netto, 1950);
    EXPECT_EQ(hd.KB_BrakiProcentStr, QStringLiteral("2.50%"));
    EXPECT_EQ(hd.OEE.Jakosc.ProcentStr, QStringLiteral("97.50%"));
    EXPECT_TRUE(hd.RIBQ.SQL.contains(QStringLiteral(", sum(braki) as brakiS ")));
}

TEST_F(Aggregation, AssessmentAverages)
{
    // In June, so1 is 4, 0 and 2 and so2 is always 0. July adds so1 1 and so2 5.
    addCard(2024, 6, 1, 1, {{"so1", 4}, {"so2", 0}});
    addCard(2024, 6, 2, 1, {{"so1", 0}, {"so2", 0}});
    addCard(2024, 6, 3, 1, {{"so1", 2}, {"so2", 0}});
    addCard(2024, 7, 1, 1, {{"so1", 1}, {"so2", 5}});
    filtr.mc = 6;
    THD_K hd(db.get(), kk, filtr);
    hd.GetSOAvg();
    EXPECT_EQ(hd.SO_Pozycji, 2);
    EXPECT_EQ(hd.SO[1].nazwa, QStringLiteral("Porządek"));
    // (4 + 2) / 2 = 3. A position whose scores are all 0 averages to 0.
    EXPECT_EQ(hd.SO[1].srednia, 3.0f);  // the card scored 0 is not counted
    EXPECT_EQ(hd.SO[2].srednia, 0.0f);
    // The statement left behind is the one for the last position, with a per-position "<>0"
    // condition.
    EXPECT_EQ(hd.RIBQ.SQL, (QStringList{QStringLiteral("select sum(so2) as soc, count(*) as cso from karty   where so2 "
                                                       "<>0 and id_sr =:idsr"),
                                        QStringLiteral("and rok=:rok "), QStringLiteral(" and mc=:mc")}));
    filtr.mc = 0;
    // Over the whole year, so1 is (4 + 2 + 1) / 3 and so2 is 5 / 1.
    hd.GetSOAvg();
    EXPECT_FLOAT_EQ(hd.SO[1].srednia, 7.0f / 3);
    EXPECT_EQ(hd.SO[2].srednia, 5.0f);
}

TEST_F(Aggregation, OneCardFromAQueryOrADataset)
{
    // With a cycle of 10 s and multiplicity 2, 1000 pieces give 1000 / 2 × 10 = 5000 s, that is
    // 01:23:20.
    kk.K.KSTOP.cc = 10;
    kk.K.KSTOP.krotnosc = 2;
    kk.K.KBR.bnpn = true;
    kk.K.KBR.bnp_asb = true;
    // 1000 pieces / 2 x 10 s = 5000 s of work; stops 60 min; shift 8 h.
    const int below = addCard(2024, 8, 1, 1,
                              {{"t1", 30}, {"t2", 20}, {"t3", 10}, {"t7", 99}, {"tpp", 30}, {"tawaria", 20},
                               {"tpz", 10}, {"tpracy", 300}, {"iw", 1000}, {"cc", 2.5}, {"krotnosc", 4},
                               {"la", 2}, {"lpz", 3}, {"kb1", 6}, {"kbn1", 4}, {"so1", 5}, {"so2", 3},
                               {"lka1", 1}, {"lkb3", 1}});
    // 6000 pieces: 30000 s of work + 60 min of stops exceed the shift.
    const int above = addCard(2024, 8, 2, 1, {{"t1", 60}, {"tpracy", 400}, {"iw", 6000}});

    const QString sql = QStringLiteral("select * from karty where id = :id");
    THD_K hd(db.get(), kk, filtr);
    {
        TFibQuery q(db.get(), tr.get());
        q.SQL = QStringList{sql};
        q.SetParam(QStringLiteral("id"), below);
        q.ExecQuery();
        hd.DataFromDS(q);
        q.Close();
        tr->Commit();
    }
    // t1, t2 and t3 give 60 min. The 99 minutes in t7 are not in the 3600 s total.
    EXPECT_EQ(hd.PS_pozycji, 3);
    EXPECT_EQ(hd.PS_Suma, 60 * 60);
    EXPECT_EQ(hd.PS_Reszta, 28800 - 3600);
    EXPECT_EQ(hd.PS[3].czas, 600);
    EXPECT_EQ(hd.ccp, 18000);
    EXPECT_EQ(hd.czas_cyklu, 2.5f);
    EXPECT_EQ(hd.ile_awarii, 2);
    EXPECT_EQ(hd.ile_pz, 3);
    // kb1 6 + kbn1 4 = 10 defects, and 10 / 1000 = 1.00%.
    EXPECT_EQ(hd.KB[1].braki, 10);
    EXPECT_EQ(hd.KB_SumaN, 4);
    EXPECT_EQ(hd.KB_SumaNN, 6);
    EXPECT_EQ(hd.KB_BrakiProcentStr, QStringLiteral("1.00%"));
    EXPECT_EQ(hd.OEE.dwe.CzasZamowiony, 28800);
    EXPECT_EQ(hd.OEE.dwe.CPracy, 18000);
    EXPECT_EQ(hd.OEE.dwe.Braki, 10.0f);
    EXPECT_EQ(hd.w_as_str, QStringLiteral("1 000 x 10sec."));
    // 8 h − 01:00:00 of stops − 01:23:20 of work leaves 05:36:40 unaccounted for.
    EXPECT_EQ(hd.walidacja_html,
              QStringLiteral("suma czasów postojów: 01:00:00  czas pracy 01:23:20<br>czas nieozanczony 05:36:40"));
    EXPECT_EQ(hd.SO_Pozycji, 2);
    EXPECT_EQ(hd.SO[1].ocena, 5);
    EXPECT_EQ(hd.SO[2].ocena, 3);
    EXPECT_TRUE(hd.TPM.a[1]);
    EXPECT_FALSE(hd.TPM.b[1]);
    EXPECT_TRUE(hd.TPM.b[3]);
    EXPECT_EQ(hd.TPM.pozycji, 1);

    // Ordered by day, the last row is the day-2 card "above", read through a dataset instead of a
    // query.
    TFibDataSet ds(db.get(), tr.get());
    ds.SelectSQL = QStringList{QStringLiteral("select * from karty where id_sr = :s order by dz")};
    ds.SetParam(QStringLiteral("s"), kk.CS.id);
    ds.Open();
    ds.Last();
    ASSERT_EQ(ds.FieldByName(QStringLiteral("id")).toInt(), above);
    hd.DataFromDS(ds);
    // 6000 / 2 × 10 = 30000 s = 08:20:00. Adding 1 h of stops gives 09:20:00, which is 01:20:00
    // over the 8 h shift.
    EXPECT_EQ(hd.walidacja_html, QStringLiteral("suma czasów postojów: 01:00:00  czas pracy 08:20:00<br>czas oznaczony "
                                                "(09:20:00)  przekroczył czas zmiany (08:00:00) o 01:20:00"));
    // These fields are taken afresh from the new card, not kept from the previous one.
    EXPECT_FALSE(hd.TPM.a[1]);
    EXPECT_EQ(hd.KB_SumaN, 0);

    // Working time entered: the label counts the card's own 300 minutes.
    kk.K.KSTOP.mode = 1;
    {
        TFibQuery q(db.get(), tr.get());
        q.SQL = QStringList{sql};
        q.SetParam(QStringLiteral("id"), below);
        q.ExecQuery();
        hd.DataFromDS(q);
    }
    // With mode 1, the card's 300 min of tpracy give 05:00:00, and 8 h − 1 h − 5 h leaves
    // 02:00:00.
    EXPECT_EQ(hd.walidacja_html,
              QStringLiteral("suma czasów postojów: 01:00:00  czas pracy 05:00:00<br>czas nieozanczony 02:00:00"));
}

TEST_F(Aggregation, ReportVariables)
{
    addPeriodCards();
    filtr.mc = 3;
    THD_K hd(db.get(), kk, filtr);
    hd.GetAllCard(false);
    QMap<QString, QVariant> fx;
    hd.OEEToFRSV(fx);
    EXPECT_EQ(fx.size(), 17);
    // The ordered time of 86400 s is printed as 24:00:00, and the MTBF of 21600 s as 06:00:00.
    EXPECT_EQ(fx.value(QStringLiteral("oee_cz")).toString(), QStringLiteral("24:00:00"));
    EXPECT_EQ(fx.value(QStringLiteral("oee_copr")).toString(), hd.OEE.COP.ProcentTXT);
    EXPECT_EQ(fx.value(QStringLiteral("oee_dsinfo")).toString(), hd.OEE.Dostepnosc.Skladniki);
    EXPECT_EQ(fx.value(QStringLiteral("oee_oee")).toString(), hd.OEE.OEE.AsString);
    EXPECT_EQ(fx.value(QStringLiteral("oee_ur_mtbf")).toString(), QStringLiteral("06:00:00"));
    EXPECT_EQ(fx.value(QStringLiteral("oee_ur_la")).toString(), QStringLiteral("4"));
}

}  // namespace
