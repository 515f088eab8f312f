// Cards from a file: stored as the card value editor stores new cards, or,
// with one bad row, not at all.
#include "cards/cardstore.h"
#include "cards/kartaimport.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

class CardImport : public ::testing::Test {
protected:
    CardImport()
    {
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
        // Two shifts of 8 h, working time as the rest of the shift, defects per category.
        kk.reset();
        kk.K.BazaH = 8;
        kk.K.IleZmian = 2;
        kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
        kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Awaria"), 5};
        kk.K.KSTOP.mode = 2;
        kk.K.KBR.mode = 0;
        kk.K.KBR.kb[1] = QStringLiteral("Rysy");
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Prasa");
        st.zmian = 2;
        st.karta = kk.K.ToBytes();
        station = cardstore::InsertStanowisko(uow, st);
        uow.Commit();
        kk.CS.id = station;
    }
    int cards() { return testdb::Scalar(*f.db, "select count(*) from karty").toInt(); }

    DbFixture f;
    TKK kk;
    int station = 0;
};

}  // namespace

TEST_F(CardImport, AGoodFileIsStoredAsTheEditorStoresNewCards)
{
    const QString file = QString(QChar(0xFEFF))  // the byte-order mark some programs write
                         + QStringLiteral(
                             "stanowisko;rok;mc;dz;zr;t1;t2;iw;la;kb1;kbn1;so1;lka1;status;cc\r\n"
                             "%1;2026;3;2;1;30;15;900;1;4;2;5;1;1;12,5\r\n"
                             "\r\n"
                             "%1;2026;3;2;2;;;;;;;;;;\r\n")
                             .arg(station);
    const TImportWynik r = ImportKart(*f.db, file, 4);
    ASSERT_TRUE(r.bledy.isEmpty()) << r.bledy.value(0).tekst.toStdString();
    ASSERT_EQ(r.ids.size(), 2);
    TFibTransaction tr(f.db.get(), TFibTrKind::Read);
    const TKartaRec k = cardstore::ReadKarta(tr, r.ids[0]);
    // What the editor would have stored for these values.
    TKartaWartosci w;
    w.status = 1;
    w.id_u = 4;
    w.oee[1] = 30;
    w.oee[2] = 15;
    w.iw = 900;
    w.la = 1;
    w.kb[1] = 4;
    w.kb_np[1] = 2;
    w.so[1] = 5;
    w.tpm[1] = true;
    w.cc = 12.5;
    kk.DT.rok = 2026;
    kk.DT.miesiac = 3;
    kk.DT.dzien = 2;
    kk.DT.zmiana = 1;
    TKartaRec expected = kartawartosci::Wiersz(kk, w, k);
    EXPECT_EQ(kartawartosci::ZKarty(k), kartawartosci::ZKarty(expected));
    EXPECT_EQ(k.tpracy, 480 - 45);
    EXPECT_EQ(k.tpp, 30);
    EXPECT_EQ(k.tawaria, 15);
    EXPECT_EQ(k.braki, 6);
    EXPECT_EQ(QString("%1-%2-%3/%4").arg(k.rok).arg(k.mc).arg(k.dz).arg(k.zr), "2026-3-2/1");
    const TKartaRec empty = cardstore::ReadKarta(tr, r.ids[1]);
    EXPECT_EQ(empty.tpracy, 480);
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(testdb::Scalar(*f.db, "select list(ev, '|') from (select ev from kev order by id)").toString(),
              QStringLiteral("Dodano nową kartę  stan: \"Gotowa\"|Dodano nową kartę  stan: \"Realizowana\""));

    // Commas as separators, the decimal point then a point.
    const TImportWynik c =
        ImportKart(*f.db, QStringLiteral("stanowisko,rok,mc,dz,zr,cc\n%1,2026,3,3,1,7.25\n").arg(station), 4);
    ASSERT_TRUE(c.bledy.isEmpty());
    EXPECT_EQ(testdb::Scalar(*f.db, "select cc from karty where id = :id", {c.ids.value(0)}).toDouble(), 7.25);
}

TEST_F(CardImport, OneBadRowOfEachKindAndNothingIsStored)
{
    testdb::Exec(*f.db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2026, 3, 1, 1)", {station});
    const QString file = QStringLiteral(
                             "stanowisko;rok;mc;dz;zr;t1;so1;lka1\n"
                             "%1;2026;3;4;1;10;3;1\n"      // 2: good
                             "999999;2026;3;4;1;0;0;0\n"   // 3: unknown workstation
                             "%1;2026;2;30;1;0;0;0\n"      // 4: not a calendar date
                             "%1;2026;3;4;3;0;0;0\n"       // 5: shift outside 1-2
                             "%1;2026;3;1;1;0;0;0\n"       // 6: card already there
                             "%1;2026;3;5;1;abc;0;0\n"     // 7: not a number
                             "%1;2026;3;6;1;-5;0;0\n"      // 8: negative count
                             "%1;2026;3;7;1;0;6;0\n"       // 9: mark outside 0-5
                             "%1;2026;3;8;1;0;0;2\n"       // 10: tick other than 0 or 1
                             "%1;2026;3;4;1;1;1;1\n"       // 11: same card twice in the file
                             "%1;2026;3;9\n"               // 12: fields missing
                             "%1;2026;3;10;1;99999999999;0;0\n")  // 13: more than the editor takes
                             .arg(station);
    const TImportWynik r = ImportKart(*f.db, file, 4);
    EXPECT_TRUE(r.ids.isEmpty());
    QStringList got;
    for (const TImportBlad &b : r.bledy)
        got << QString::number(b.linia) + ": " + b.tekst;
    // In the file's order, whichever check found them.
    EXPECT_EQ(got, (QStringList{
                       "3: Brak stanowiska o numerze 999999",
                       "4: datowanie 2026-02-30 nie jest datą kalendarzową",
                       "5: zmiana 3 spoza zmian stanowiska (1–2)",
                       QString("6: karta stanowiska %1 z datowaniem 2026-03-01, zmiana 1 jest już w systemie").arg(station),
                       "7: „abc” w kolumnie t1 nie jest liczbą",
                       "8: ujemna wartość -5 w kolumnie t1",
                       "9: ocena 6 w kolumnie so1 spoza zakresu 0–5",
                       "10: w kolumnie lka1 dozwolone jest tylko 0 albo 1, jest 2",
                       QString("11: karta stanowiska %1 z datowaniem 2026-03-04, zmiana 1 jest w pliku drugi raz")
                           .arg(station),
                       "12: 4 pól zamiast 8",
                       "13: liczba 99999999999 w kolumnie t1 spoza zakresu 0–99999999",
                   }));

    // A cycle time the editor's box would not take (nor a float hold).
    const TImportWynik cc = ImportKart(
        *f.db, QStringLiteral("stanowisko;rok;mc;dz;zr;cc\n%1;2026;3;11;1;1e308\n%1;2026;3;12;1;10000000\n"
                              "%1;2026;3;13;1;9999999,99\n")
                   .arg(station),
        4);
    QStringList ccErrors;
    for (const TImportBlad &b : cc.bledy)
        ccErrors << QString::number(b.linia) + ": " + b.tekst;
    EXPECT_EQ(ccErrors, (QStringList{"2: liczba 1e308 w kolumnie cc spoza zakresu 0–9999999,99",
                                     "3: liczba 10000000 w kolumnie cc spoza zakresu 0–9999999,99"}));

    // A field whose conversion would stop at a NUL is refused for the NUL.
    const TImportWynik nul = ImportKart(
        *f.db, QStringLiteral("stanowisko;rok;mc;dz;zr\n%1;2026;3;14;9999999999999").arg(station) + QChar(0) + "1\n", 4);
    ASSERT_EQ(nul.bledy.size(), 1);
    EXPECT_EQ(nul.bledy.first().linia, 2);
    EXPECT_EQ(nul.bledy.first().tekst, "znak sterujący (kod 0) w kolumnie zr");
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from kev").toInt(), 0);

    const TImportWynik h = ImportKart(*f.db, QStringLiteral("stanowisko;rok;mc;dz;t99\n"), 4);
    QStringList headerErrors;
    for (const TImportBlad &b : h.bledy)
        headerErrors << QString::number(b.linia) + ": " + b.tekst;
    EXPECT_EQ(headerErrors, (QStringList{"1: nieznana kolumna „t99”", "1: brak kolumny „zr”"}));
}

// Cards of years no list shows, and fields with control characters (a NUL
// the number conversion would stop at), are refused with their lines.
TEST_F(CardImport, YearsOutsideTheYearBoxAndControlCharactersAreRefused)
{
    const QString nul(QChar(0));
    const QString file = QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n"
                                        "%1;202;3;2;1;1\n"         // 2
                                        "%1;26;3;2;1;1\n"          // 3
                                        "%1;1899;12;31;1;1\n"      // 4
                                        "%1;2201;1;1;1;1\n"        // 5
                                        "%1;1900;1;1;1;1\n"        // 6: the first year of the box
                                        "%1;2200;12;31;2;1\n"      // 7: the last
                                        "%1;2026;3;2;1;1")          // 8: a NUL after a good number
                             .arg(station)
                         + nul
                         + QStringLiteral("5\n"
                                          "%1;2026;3;3;1;\t12\n"     // 9: a tab
                                          "%1;2026;3;4;1\u0085;1\n"  // 10: a C1 control
                                          "%1;2026;3;5;1;\x7f\n")    // 11: DEL, where a value may be left out
                               .arg(station);
    const TImportWynik r = ImportKart(*f.db, file, 4);
    QStringList got;
    for (const TImportBlad &b : r.bledy)
        got << QString::number(b.linia) + ": " + b.tekst;
    EXPECT_EQ(got, (QStringList{
                       "2: rok 202 spoza zakresu 1900–2200",
                       "3: rok 26 spoza zakresu 1900–2200",
                       "4: rok 1899 spoza zakresu 1900–2200",
                       "5: rok 2201 spoza zakresu 1900–2200",
                       "8: znak sterujący (kod 0) w kolumnie iw",
                       "9: znak sterujący (kod 9) w kolumnie iw",
                       "10: znak sterujący (kod 133) w kolumnie zr",
                       "11: znak sterujący (kod 127) w kolumnie iw",
                   }));
    EXPECT_TRUE(r.ids.isEmpty());
    EXPECT_EQ(cards(), 0);

    const TImportWynik h = ImportKart(*f.db, QStringLiteral("stanowisko;rok;mc;dz;zr;\x01iw\n"), 4);
    ASSERT_EQ(h.bledy.size(), 1);
    EXPECT_EQ(h.bledy.first().linia, 1);
    EXPECT_EQ(h.bledy.first().tekst, "znak sterujący (kod 1) w wierszu nagłówka");
}
