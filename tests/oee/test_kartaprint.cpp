// Card printing: which rows and sections the blank card of a configuration
// has, the values of a filled card, and a filled card read from the database.
#include "oee/aggregation/hdk.h"
#include "oee/reports/kartaprint.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Headings of the card sections, used to check which sections the layout prints.
const QString kStops = QStringLiteral("Klasyfikacja przyczyn postojów, dane dla OEE");
const QString kSplit = QStringLiteral("Klasyfikacja braków z podziałem na braki naprawialne i nie naprawialne");
const QString kDefects = QStringLiteral("Klasyfikacja braków");
const QString kSO = QStringLiteral("Subiektywna ocena procesu / jakości");
const QString kTPM = QStringLiteral("Lista kontrolna ");

// A workstation with every part of the card configured.
TKK fullConfig()
{
    // Three stop reasons in slots 1 to 3, three defect categories with the repairable split on,
    // ten assessments with criteria, and check-list items in two rows; the cases below switch
    // parts off one at a time.
    TKK kk;
    kk.CS.nazwa = QStringLiteral("Wtryskarka W-2");
    kk.K.BazaH = 8;
    kk.K.IleZmian = 3;
    kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
    kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria formy"), 5};
    kk.K.KSTOP.ppostoju[3] = {QStringLiteral("Przezbrojenie"), 3};
    kk.K.KSTOP.mode = 0;
    kk.K.KSTOP.user_cc = true;
    kk.K.KSTOP.user_k = true;
    kk.K.KBR.kb[1] = QStringLiteral("Nadlewy");
    kk.K.KBR.kb[2] = QStringLiteral("Niedolewy");
    kk.K.KBR.kb[3] = QStringLiteral("Przebarwienia");
    kk.K.KBR.bnpn = true;
    for (int i = 1; i <= 10; ++i) {
        kk.K.KSO.names[i] = QStringLiteral("Ocena %1").arg(i);
        kk.K.KSO.kryteria[i] = QStringLiteral("kryterium %1").arg(i);
    }
    kk.K.TPM.g1name = QStringLiteral("Przed zmianą");
    kk.K.TPM.g2name = QStringLiteral("Po zmianie");
    kk.K.TPM.names[1][1] = QStringLiteral("Smarowanie");
    kk.K.TPM.names[2][1] = QStringLiteral("Sprzątanie");
    kk.K.TPM.names[1][2] = QStringLiteral("Ciśnienie");
    return kk;
}

// Collects the par names of the oee_p rows in card order.
QStringList params(const TKartaPrint &k)
{
    QStringList r;
    for (const auto &p : k.oee_p)
        r << p.par;
    return r;
}

// Lays the card out into a fresh document and returns all its text, for searching headings and
// values.
QString layoutText(const TKartaPrint &k)
{
    TReportDoc doc;
    KartaPrintDoc(doc, k);
    return doc.AllText();
}

TEST(KartaPrint, BlankCardRowsFollowTheConfiguration)
{
    // Each case changes one setting and gives the expected parameter rows, then the row counts of
    // stops, split defects, unsplit defects, assessments and check list.
    struct Case {
        const char *what;
        std::function<void(TKK &)> change;
        QStringList params;
        int stops, split, notSplit, so, tpm;
    };
    const QStringList all{"Ilość wykonana (brutto)", "Czas cyklu", "Krotność na cykl ", "Ilość awarii",
                          "Ilość przezbrojeń"};
    // Mode 1 swaps cycle time and multiplicity for Czas efektywnej pracy. Mode 2 with both skip
    // flags leaves only Ilość przezbrojeń. Defect mode 1 drops the category rows and adds Ilość
    // braków.
    const Case cases[] = {
        {"everything", [](TKK &) {}, all, 3, 3, 0, 10, 2},
        {"OEE part off", [](TKK &k) { k.K.KSTOP.not_use = true; }, {}, 0, 3, 0, 10, 2},
        {"work time entered",
         [](TKK &k) { k.K.KSTOP.mode = 1; },
         {"Ilość wykonana (brutto)", "Czas efektywnej pracy", "Ilość awarii", "Ilość przezbrojeń"}, 3, 3, 0, 10, 2},
        {"the rest is work",
         [](TKK &k) {
             k.K.KSTOP.mode = 2;
             k.K.KSTOP.pomin_iw = true;
             k.K.KSTOP.pomin_la = true;
         },
         {"Ilość przezbrojeń"}, 3, 3, 0, 10, 2},
        {"defects not split", [](TKK &k) { k.K.KBR.bnpn = false; }, all, 3, 0, 3, 10, 2},
        {"defects as one value",
         [](TKK &k) { k.K.KBR.mode = 1; },
         all + QStringList{"Ilość braków"}, 3, 0, 0, 10, 2},
        {"no assessment, no check list",
         [](TKK &k) {
             k.K.KSO.not_use = true;
             k.K.TPM.not_use = true;
         },
         all, 3, 3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKK kk = fullConfig();
        c.change(kk);
        const TKartaPrint k = KartaPusta(kk, QStringLiteral("Zakład"), QStringLiteral("stopka"));
        EXPECT_EQ(params(k), c.params);
        EXPECT_EQ(k.OEE.size(), c.stops);
        EXPECT_EQ(k.braki.size(), c.split);
        EXPECT_EQ(k.braki2.size(), c.notSplit);
        EXPECT_EQ(k.KSO.size(), c.so);
        EXPECT_EQ(k.TPM.size(), c.tpm);

        // Sections without rows are not printed.
        const QString text = layoutText(k);
        EXPECT_EQ(text.contains(kStops), c.stops > 0);
        EXPECT_EQ(text.contains(kSplit), c.split > 0);
        // kDefects is also the start of kSplit, so the newline after it is what tells the unsplit
        // heading apart.
        EXPECT_EQ(text.contains(kDefects + QLatin1Char('\n')), c.notSplit > 0);
        EXPECT_EQ(text.contains(kSO), c.so > 0);
        EXPECT_EQ(text.contains(kTPM), c.tpm > 0);
        for (const QString &p : c.params)
            EXPECT_TRUE(text.contains(p)) << p.toStdString();
        // Header and entry line are the same on every blank card. A blank card shows końcowe and
        // never odręczne, which the filled card prints.
        EXPECT_TRUE(text.contains(QStringLiteral("karta kontrolna dla stanowiska : Wtryskarka W-2")));
        EXPECT_TRUE(text.contains(QStringLiteral("Kartę wprowadzono          nr ID ............")));
        EXPECT_TRUE(text.contains(QStringLiteral("końcowe")));
        EXPECT_FALSE(text.contains(QStringLiteral("odręczne")));
    }
}

TEST(KartaPrint, BlankCardTexts)
{
    const TKK kk = fullConfig();
    const TKartaPrint k = KartaPusta(kk, QStringLiteral("Zakład Testowy"), QStringLiteral("Stopka"));
    // Row 1 comes from stop reason 2, so rows are the configured slots shifted down by one. A
    // blank card leaves the value empty.
    EXPECT_EQ(k.OEE[1].name, QStringLiteral("Awaria formy"));
    EXPECT_EQ(k.OEE[1].kl, QStringLiteral("AWARIA"));
    EXPECT_TRUE(k.OEE[1].val.isEmpty());
    EXPECT_EQ(k.KSO[9].par, QStringLiteral("Ocena 10"));
    EXPECT_EQ(k.KSO[9].var, QStringLiteral("kryterium 10"));  // the criteria on the blank card
    // Row 0 of the check list takes k2 from names[2][1], so the second index picks the row.
    EXPECT_EQ(k.TPM[0].k2, QStringLiteral("Sprzątanie"));
    EXPECT_EQ(k.V.Value(QStringLiteral("v_tpm_g1")), QStringLiteral("Przed zmianą"));
    EXPECT_EQ(k.V.Value(QStringLiteral("v_header")), QStringLiteral("Wtryskarka W-2"));
    EXPECT_EQ(k.V.Value(QStringLiteral("v_header2")), QStringLiteral("Zakład Testowy"));
    // The footer is read straight from items and is stored wrapped in single quotes.
    EXPECT_EQ(k.V.items.value(QStringLiteral("v_stopka")), QStringLiteral("'Stopka'"));

    TReportDoc doc;
    KartaPrintDoc(doc, k);
    const QString text = doc.AllText();
    // Fixed labels of every section, up to the page footer, must appear in the layout.
    for (const char *t : {"Rok", "Miesiąc", "Dzień", "Zmiana", "Przyczyna postoju", "Klasyfikacja", "Suma",
                          "Czasy (minut)", "Ilości naprawialnych", "Suma NNP", "Ilości nienaprawialnych", "Suma NP",
                          "ocena ", "Przedmiot i kryteria oceny", "0 - nie dotyczy  1 - najgorsza  5 - najlepsza",
                          "Przed zmianą", "Po zmianie", "Stopka", "strona 1 z "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
}

using Cols = std::map<QString, QVariant>;

TEST(KartaPrint, FilledCardValues)
{
    TKK kk = fullConfig();
    // The map is keyed by lower-case column name; any column not in it reads as 0.
    Cols c{{"iw", 1500}, {"cc", 12.5}, {"la", 2}, {"lpz", 1}, {"t1", 0}, {"t2", 30}, {"tawaria", 30},
           {"tpracy", 400}, {"kb1", 0}, {"kbn1", 0}, {"kb2", 3}, {"kbn2", 0}, {"kb3", 2}, {"kbn3", 4},
           {"lka1", 1}, {"lkb1", 0}, {"lka2", 0}, {"lkb2", 1}, {"krotnosc", 4}};
    // Assessment i gets (i % 5) + 1, so scores run 2, 3, 4, 5, 1 and repeat.
    for (int i = 1; i <= 10; ++i)
        c[QStringLiteral("so%1").arg(i)] = (i % 5) + 1;
    TAnalizaFiltr f;
    THD_K hd(nullptr, kk, f);
    // The lambda lowercases each requested column name, so lookups match the map keys whatever
    // case DataFromDS asks with.
    hd.DataFromDS(TCardRow([&c](const QString &n) {
        const auto it = c.find(n.toLower());
        return it == c.end() ? QVariant(0) : it->second;
    }));
    // Set after loading; stop row 2 prints this value.
    hd.PS[3].czas = 90;  // 1.5 minutes
    TKartaGotowaInfo info;
    // Arguments are shift, year, month and day, in the order the expected text shows them.
    info.cczas = KartaCzasPlain(2, 2024, 3, 5);
    info.status = QStringLiteral("zatwierdzona");
    info.kd = QStringLiteral("Nowak Jan");
    info.kz = QStringLiteral("Kowalska Anna");
    info.krotnosc = 4;
    info.tpracy = 400;
    const TKartaPrint k = KartaGotowa(kk, hd, info, QStringLiteral("Zakład"), QStringLiteral("stopka"));

    EXPECT_EQ(info.cczas, QStringLiteral("Zmiana 2  2024  Marzec  5 (Wtorek)"));
    ASSERT_EQ(k.oee_p.size(), 5);
    // Parameter rows in order: produced count, cycle time with two decimals and an s. suffix,
    // multiplicity, breakdowns, changeovers.
    EXPECT_EQ(k.oee_p[0].val, QStringLiteral("1500"));
    EXPECT_EQ(k.oee_p[1].val, QStringLiteral("12.50s."));
    EXPECT_EQ(k.oee_p[2].val, QStringLiteral("4"));
    EXPECT_EQ(k.oee_p[3].val, QStringLiteral("2"));
    EXPECT_EQ(k.oee_p[4].val, QStringLiteral("1"));

    // Stop times: 0 prints nothing; 90 s as the time text and 2 whole minutes.
    EXPECT_TRUE(k.OEE[0].val.isEmpty());
    EXPECT_EQ(k.OEE[1].val, QStringLiteral("00:30:00 [ 30 min. ]"));
    EXPECT_EQ(k.OEE[2].val, QStringLiteral("00:01:30 [ 2 min. ]"));

    // Split defects: a 0 is an empty cell, the sum is empty when both are 0.
    ASSERT_EQ(k.braki.size(), 3);
    // kbn fills val and kb fills valnn. Category 2 has kb2 = 3 and kbn2 = 0; category 3 sums 4 + 2
    // = 6 in vals.
    EXPECT_TRUE(k.braki[0].val.isEmpty() && k.braki[0].valnn.isEmpty() && k.braki[0].vals.isEmpty());
    EXPECT_EQ(k.braki[1].val, QString());
    EXPECT_EQ(k.braki[1].valnn, QStringLiteral("3"));
    EXPECT_EQ(k.braki[1].vals, QStringLiteral("3"));
    EXPECT_EQ(k.braki[2].val, QStringLiteral("4"));
    EXPECT_EQ(k.braki[2].valnn, QStringLiteral("2"));
    EXPECT_EQ(k.braki[2].vals, QStringLiteral("6"));
    EXPECT_TRUE(k.braki2.isEmpty());

    // All ten assessment scores, with three defect categories.
    ASSERT_EQ(k.KSO.size(), 10);
    // On a filled card var holds the score, matching the so values set above.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(k.KSO[i].var, QString::number(((i + 1) % 5) + 1));
    // lka1 = 1 marks v1 of row 0 with X, lkb1 = 0 leaves its v2 empty, and lkb2 = 1 marks v2 of
    // row 1.
    EXPECT_EQ(k.TPM[0].v1, QStringLiteral("X"));
    EXPECT_EQ(k.TPM[0].v2, QString());
    EXPECT_EQ(k.TPM[1].v2, QStringLiteral("X"));

    // The card shows the OEE text the aggregation computed.
    EXPECT_EQ(k.V.Value(QStringLiteral("oee_oee")), hd.OEE.OEE.AsString);
    EXPECT_EQ(k.V.Value(QStringLiteral("oee_ur_la")), QStringLiteral("2"));

    const QString text = layoutText(k);
    // The filled layout adds dating, status, both users, the OEE and odręczne, and drops the Suma
    // NNP label that the blank card has.
    for (const QString &t : {QStringLiteral("Datowanie: Zmiana 2  2024  Marzec  5 (Wtorek)"),
                             QStringLiteral("status: zatwierdzona"), QStringLiteral("Kartę dodał: Nowak Jan"),
                             QStringLiteral("Kartę zatwierdził: Kowalska Anna"), QStringLiteral("OEE ") + hd.OEE.OEE.AsString,
                             QStringLiteral("CZAS OPERACYJNY"), QStringLiteral("odręczne"), QStringLiteral("Czas ")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Suma NNP")));

    // Not split: one column of defects per category.
    kk.K.KBR.bnpn = false;
    // A second aggregation is built from the changed configuration and the same simulated row.
    THD_K hd2(nullptr, kk, f);
    hd2.DataFromDS(TCardRow([&c](const QString &n) {
        const auto it = c.find(n.toLower());
        return it == c.end() ? QVariant(0) : it->second;
    }));
    const TKartaPrint k2 = KartaGotowa(kk, hd2, info, QString(), QString());
    ASSERT_EQ(k2.braki2.size(), 3);
    EXPECT_TRUE(k2.braki.isEmpty());
    EXPECT_EQ(k2.braki2[0].val, QString());
    // Unsplit rows take kb: category 3 shows kb3 = 2, and category 1 with 0 stays empty.
    EXPECT_EQ(k2.braki2[2].val, QStringLiteral("2"));
}

// Combines a gtest fixture with DbFixture, which supplies the db connection used below.
class KartaPrintDb : public ::testing::Test, public DbFixture {};

TEST_F(KartaPrintDb, FilledCardReadFromTheDatabase)
{
    TKK cfg = fullConfig();
    // The workstation stores the serialized card configuration, so reading it back rebuilds the
    // rows of fullConfig.
    const int ids = testdb::Scalar(*db, QStringLiteral("insert into stanowiska (nazwa, karta) values (:n, :k) returning id"),
                                   {QStringLiteral("Wtryskarka W-2"), cfg.K.ToBytes()})
                        .toInt();
    // Each user gets an id one above the current maximum, so the test does not depend on rows
    // already present.
    const int u1 = testdb::Scalar(*db, QStringLiteral("insert into zeph_users (id, nazwisko, imie) values "
                                                      "((select coalesce(max(id), 0) + 1 from zeph_users), 'Nowak', "
                                                      "'Jan') returning id"))
                       .toInt();
    const int u2 = testdb::Scalar(*db, QStringLiteral("insert into zeph_users (id, nazwisko, imie) values "
                                                      "((select coalesce(max(id), 0) + 1 from zeph_users), "
                                                      "'Kowalska', 'Anna') returning id"))
                       .toInt();
    // A confirmed card (ok = 1) with 20 in t2 and tawaria, kb3 = 2 and kbn3 = 5.
    const int idk = testdb::Scalar(*db,
                                   QStringLiteral("insert into karty (id_sr, rok, mc, dz, zr, id_u, id_u_ok, ok, iw, "
                                                  "tpracy, t2, tawaria, la, kb3, kbn3) values (:s, 2024, 3, 5, 2, "
                                                  ":u1, :u2, 1, 900, 420, 20, 20, 1, 2, 5) returning id"),
                                   {ids, u1, u2})
                        .toInt();
    TKK kk;
    TKartaPrint k;
    QString why;
    // Fills both the configuration and the card; on failure why holds the reason.
    ASSERT_TRUE(KartaGotowaCzytaj(db.get(), idk, kk, QStringLiteral("Zakład"), QStringLiteral("stopka"), k, &why))
        << why.toStdString();
    EXPECT_EQ(kk.CS.id, ids);
    EXPECT_EQ(kk.CS.nazwa, QStringLiteral("Wtryskarka W-2"));
    EXPECT_TRUE(k.gotowa);
    EXPECT_EQ(k.cczas, QStringLiteral("Zmiana 2  2024  Marzec  5 (Wtorek)"));
    EXPECT_EQ(k.status, QStringLiteral("zatwierdzona"));
    EXPECT_EQ(k.kd, QStringLiteral("Nowak Jan"));
    EXPECT_EQ(k.kz, QStringLiteral("Kowalska Anna"));
    EXPECT_EQ(k.oee_p[0].val, QStringLiteral("900"));
    EXPECT_EQ(k.OEE[1].val, QStringLiteral("00:20:00 [ 20 min. ]"));
    // 2 + 5 = 7 in the split defect sum.
    EXPECT_EQ(k.braki[2].vals, QStringLiteral("7"));

    // An id with no card returns false, and the message names that number.
    EXPECT_FALSE(KartaGotowaCzytaj(db.get(), 999999, kk, QString(), QString(), k, &why));
    EXPECT_EQ(why, QStringLiteral("Brak karty o numerze 999999"));
}

}  // namespace
