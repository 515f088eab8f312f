// How the values of the card value editor become the stored row and the
// summary line, and how a card is stored with its event.
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

// Shift 8 h; reasons 1-3 planned, unplanned, breakdown; reason 4 switched off.
TKK config(int method)
{
    TKK kk;
    kk.reset();
    kk.K.BazaH = 8;
    kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
    kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Brak materiału"), 2};
    kk.K.KSTOP.ppostoju[3] = {QStringLiteral("Awaria"), 5};
    kk.K.KSTOP.ppostoju[4] = {QStringLiteral("Wyłączony"), 0};
    kk.K.KSTOP.mode = std::uint8_t(method);
    kk.K.KSTOP.cc = 30;
    kk.K.KSTOP.krotnosc = 4;
    kk.K.KSTOP.user_cc = false;
    kk.K.KSTOP.user_k = false;
    return kk;
}

}  // namespace

TEST(KartaWartosci, WorkingTimeByMethodAndClassSums)
{
    struct Case {
        const char *what;
        int method;
        std::array<int, 5> minutes;  // reasons 1-4
        int iw;
        int cp;
        int tpracy;
    } cases[] = {
        // 10 pieces, 4 a cycle: 2.5 cycles are 2, of 30 s: 60 s = 1 minute.
        {"quantity x cycle", 0, {0, 0, 0, 0, 0}, 10, 999, 1},
        // 960 pieces: 240 cycles of 30 s = 120 minutes.
        {"quantity x cycle, more", 0, {0, 10, 0, 0, 0}, 960, 0, 120},
        {"entered", 1, {0, 30, 20, 0, 0}, 500, 415, 415},
        {"the rest of the shift", 2, {0, 30, 20, 10, 0}, 500, 0, 420},
        // Stop minutes over the shift: the rest is negative.
        {"the rest, over the shift", 2, {0, 300, 100, 100, 0}, 0, 0, -20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TKK kk = config(c.method);
        TKartaWartosci w;
        for (int i = 1; i <= 4; ++i)
            w.minutyPostojow[size_t(i)] = c.minutes[size_t(i)];
        w.minutyPostojow[4] = 7;  // a switched-off reason counts in no class, but is stored
        w.iw = c.iw;
        w.cp = c.cp;
        const TKartaRec k = kartawartosci::Wiersz(kk, w, TKartaRec());
        const int expected = c.method == 2 ? c.tpracy - 7 : c.tpracy;
        EXPECT_EQ(k.tpracy, expected);
        EXPECT_EQ(k.tpp, c.minutes[1]);
        EXPECT_EQ(k.tpnp, c.minutes[2]);
        EXPECT_EQ(k.tawaria, c.minutes[3]);
        EXPECT_EQ(k.tpz + k.tu + k.tmp, 0);
        EXPECT_EQ(k.minutyPostojow[4], 7);
    }
}

TEST(KartaWartosci, DefectsByMethod)
{
    TKartaWartosci w;
    w.kb[1] = 3;
    w.kb[2] = 4;
    w.kb_np[1] = 5;
    w.braki = 40;
    TKK kk = config(0);
    for (const auto &[method, braki] : {std::pair{0, 12}, std::pair{1, 40}, std::pair{2, 12}}) {
        SCOPED_TRACE(method);
        kk.K.KBR.mode = std::uint8_t(method);
        const TKartaRec k = kartawartosci::Wiersz(kk, w, TKartaRec());
        EXPECT_EQ(k.braki, braki);
        EXPECT_EQ(k.kb[1], 3);
        EXPECT_EQ(k.kbn[1], 5);
    }
}

TEST(KartaWartosci, SummaryLine)
{
    TKK kk = config(0);
    TKartaWartosci w;
    w.minutyPostojow[1] = 30;
    w.minutyPostojow[2] = 20;
    EXPECT_EQ(kartawartosci::Walidacja(kk, w),
              QStringLiteral("  Suma czasów przyczyn : 50 min.  czas pracy: 0 min.    suma:50 z 480 min.   czas "
                             "nioznaczony: 430"));
    // Equal to the shift: "exceeded by 0". Quantity 1800 of 4 a cycle: 450 cycles, 225 minutes.
    w.minutyPostojow[3] = 205;
    w.iw = 1800;
    EXPECT_EQ(kartawartosci::Walidacja(kk, w),
              QStringLiteral("  Suma czasów przyczyn : 255 min.  czas pracy: 225 min.    suma:480 z 480 min.   czas "
                             "zmiany przekroczony o: 0"));
    // A reason past the first switched-off one is not on the card: not summed.
    kk.K.KSTOP.ppostoju[2].klasa = 0;
    EXPECT_TRUE(kartawartosci::Walidacja(kk, w).startsWith(QStringLiteral("  Suma czasów przyczyn : 30 min.")));

    // The other two methods count the card's own working time: as entered, or
    // the rest of the shift (nothing unmarked; over the shift when the stops are).
    kk = config(0);
    w = TKartaWartosci();
    w.minutyPostojow[1] = 30;
    w.cp = 400;
    kk.K.KSTOP.mode = 1;
    EXPECT_EQ(kartawartosci::Walidacja(kk, w),
              QStringLiteral("  Suma czasów przyczyn : 30 min.  czas pracy: 400 min.    suma:430 z 480 min.   czas "
                             "nioznaczony: 50"));
    kk.K.KSTOP.mode = 2;
    EXPECT_EQ(kartawartosci::Walidacja(kk, w),
              QStringLiteral("  Suma czasów przyczyn : 30 min.  czas pracy: 450 min.    suma:480 z 480 min.   czas "
                             "zmiany przekroczony o: 0"));
    w.minutyPostojow[1] = 500;
    EXPECT_TRUE(kartawartosci::Walidacja(kk, w).endsWith(QStringLiteral("czas pracy: 0 min.    suma:500 z 480 min.   "
                                                                         "czas zmiany przekroczony o: 20")));
}

TEST(KartaWartosci, StoredWithItsEventAndValuesReadBack)
{
    DbFixture f;
    TKK kk = config(1);
    {
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Prasa");
        st.karta = kk.K.ToBytes();
        kk.CS.id = cardstore::InsertStanowisko(uow, st);
        uow.Commit();
    }
    kk.DT.rok = 2026;
    kk.DT.miesiac = 3;
    kk.DT.dzien = 9;
    kk.DT.zmiana = 2;
    TKartaWartosci w;
    w.status = 1;
    w.id_u = 5;
    w.minutyPostojow[1] = 15;
    w.cp = 400;
    w.cc = 12.25;
    w.krotnosc = 3;
    w.so[2] = 4;
    w.tpm[3] = true;
    w.tpm[14] = true;
    const QDateTime at(QDate(2026, 3, 9), QTime(22, 1));
    int id = 0;
    {
        TFibUnitOfWork uow(*f.db);
        id = kartawartosci::ZapiszNowa(uow, kk, w, 9, at);
        uow.Commit();
    }
    TFibTransaction tr(f.db.get(), TFibTrKind::Read);
    const TKartaRec k = cardstore::ReadKarta(tr, id);
    EXPECT_EQ(kartawartosci::ZKarty(k), w);
    EXPECT_EQ(QString("%1-%2-%3/%4").arg(k.rok).arg(k.mc).arg(k.dz).arg(k.zr), "2026-3-9/2");
    EXPECT_EQ(k.tpracy, 400);
    EXPECT_EQ(testdb::Scalar(*f.db, "select typ || '|' || id_user || '|' || ev from kev where id_kk = :k", {id}).toString(),
              QStringLiteral("0|9|Dodano nową kartę  stan: \"Gotowa\""));

    // The same dating again is refused by the database: nothing of the second card stays.
    {
        TFibUnitOfWork uow(*f.db);
        EXPECT_THROW(kartawartosci::ZapiszNowa(uow, kk, w, 9, at), EFibError);
    }
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from kev where id_st = :s", {kk.CS.id}).toInt(), 1);

    // Changes keep the dating and approval; a card that is gone is not written.
    testdb::Exec(*f.db, "update karty set ok = 1, id_u_ok = 3 where id = :k", {id});
    w.status = 0;
    w.minutyPostojow[1] = 16;
    {
        TFibUnitOfWork uow(*f.db);
        EXPECT_TRUE(kartawartosci::ZapiszZmiany(uow, kk, id, w, 9, at));
        EXPECT_FALSE(kartawartosci::ZapiszZmiany(uow, kk, 999999, w, 9, at));
        uow.Commit();
    }
    EXPECT_EQ(testdb::Scalar(*f.db, "select t1 || '|' || ok || '|' || id_u_ok || '|' || dz from karty where id = :k",
                             {id})
                  .toString(),
              QStringLiteral("16|1|3|9"));
    EXPECT_EQ(testdb::Scalar(*f.db, "select ev from kev where id_kk = :k and typ = 1", {id}).toString(),
              QStringLiteral("Edycja karty  stan: \"Realizowana\""));
}
