// The column table of karty held against the structure the database is
// made with, every member of a card stored in its own column and read back
// by each write and read, and the class sums of the one builder of a row.
#include "cards/cardstore.h"
#include "cards/kartaschemat.h"
#include "cards/tkk.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

// Every value of `k` set to a number of its own, `base` upwards.
void distinct(TKartaRec &k, int base)
{
    int n = base;
    karty::KazdaKolumna(k, [&n](const karty::TKolumna &, int, auto &v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>)
            v = n++ + 0.25;
        else
            v = n++;
    });
}

// The columns of `k` by name, member by member as the row struct names
// them: a second account of which member each column holds.
QMap<QString, QVariant> members(const TKartaRec &k)
{
    QMap<QString, QVariant> m{{"id_sr", k.id_sr},     {"status", k.status},   {"rok", k.rok},         {"mc", k.mc},
                              {"dz", k.dz},           {"zr", k.zr},           {"id_u", k.id_u},       {"ok", k.ok},
                              {"id_u_ok", k.id_u_ok}, {"tpp", k.tpp},         {"tpnp", k.tpnp},       {"tpz", k.tpz},
                              {"tu", k.tu},           {"tawaria", k.tawaria}, {"tmp", k.tmp},         {"la", k.la},
                              {"lpz", k.lpz},         {"iw", k.iw},           {"cc", k.cc},           {"tpracy", k.tpracy},
                              {"braki", k.braki},     {"krotnosc", k.krotnosc}};
    for (int n = 1; n <= 20; ++n)
        m.insert(QStringLiteral("t%1").arg(n), k.minutyPostojow[size_t(n)]);
    for (int n = 1; n <= 10; ++n) {
        m.insert(QStringLiteral("kb%1").arg(n), k.kb[size_t(n)]);
        m.insert(QStringLiteral("kbn%1").arg(n), k.kbn[size_t(n)]);
        m.insert(QStringLiteral("so%1").arg(n), k.so[size_t(n)]);
        m.insert(QStringLiteral("lka%1").arg(n), k.lka[size_t(n)]);
        m.insert(QStringLiteral("lkb%1").arg(n), k.lkb[size_t(n)]);
    }
    return m;
}

}  // namespace

TEST(KartaSchemat, ColumnsAreThoseTheDatabaseIsMadeWith)
{
    DbFixture f;
    TFibTransaction tr(f.db.get(), TFibTrKind::Read);
    TFibQuery q(tr);
    q.SQL = {QStringLiteral("select trim(rf.rdb$field_name), fl.rdb$field_type from rdb$relation_fields rf "
                            "join rdb$fields fl on fl.rdb$field_name = rf.rdb$field_source "
                            "where rf.rdb$relation_name = 'KARTY' order by rf.rdb$field_position")};
    QStringList stored;
    for (q.ExecQuery(); !q.Eof(); q.Next())
        stored << q.Fields(0).toString().toLower() + QLatin1Char(' ')
                      + (q.Fields(1).toInt() == 8 ? QStringLiteral("integer")
                         : q.Fields(1).toInt() == 27 ? QStringLiteral("double precision")
                                                     : QStringLiteral("type %1").arg(q.Fields(1).toInt()));

    QStringList described{karty::id.Nazwa() + QStringLiteral(" integer")};
    TKartaRec k;
    karty::KazdaKolumna(k, [&](const karty::TKolumna &c, int n, auto &) {
        described << c.Nazwa(n) + (c.typ == karty::TTyp::Integer ? QStringLiteral(" integer")
                                                                 : QStringLiteral(" double precision"));
    });
    EXPECT_EQ(described, stored);
    EXPECT_EQ(karty::Nazwy().size() + 1, stored.size());
}

TEST(KartaSchemat, EveryMemberIsStoredInItsOwnColumnAndReadBack)
{
    DbFixture f;
    int station = 0;
    {
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Schemat");
        station = cardstore::InsertStanowisko(uow, st);
        uow.Commit();
    }
    const auto dated = [station](TKartaRec k, int dz) {
        k.id_sr = station;
        k.rok = 2031;
        k.mc = 5;
        k.dz = dz;
        k.zr = 1;
        return k;
    };
    // Each column as a plain read of the row gives it, by name.
    const auto stored = [&](int id) {
        TFibTransaction tr(f.db.get(), TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {QStringLiteral("select * from karty where id = :id")};
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
        QMap<QString, QVariant> v;
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.FieldName(i).toLower() != QStringLiteral("id"))
                v.insert(q.FieldName(i).toLower(), q.Fields(i));
        return v;
    };
    const auto read = [&](int id) {
        TFibTransaction tr(f.db.get(), TFibTrKind::Read);
        return cardstore::ReadKarta(tr, id);
    };

    TKartaRec k;
    distinct(k, 1000);
    k = dated(k, 1);
    {
        TFibUnitOfWork uow(*f.db);
        k.id = cardstore::InsertKarta(uow, k);
        uow.Commit();
    }
    ASSERT_GT(k.id, 0);
    EXPECT_EQ(stored(k.id), members(k));
    const QVector<QVariant> inOrder = karty::Wartosci(k);
    for (int i = 0; i < karty::Nazwy().size(); ++i)
        EXPECT_EQ(inOrder[i], members(k).value(karty::Nazwy()[i])) << karty::Nazwy()[i].toStdString();
    EXPECT_EQ(read(k.id).id, k.id);
    EXPECT_EQ(karty::Wartosci(read(k.id)), karty::Wartosci(k));
    const QHash<QString, QVariant> byName = cardstore::KartaKolumny(k);
    EXPECT_EQ(byName.size(), karty::Nazwy().size() + 1);
    EXPECT_EQ(byName.value(QStringLiteral("t20")), k.minutyPostojow[20]);
    EXPECT_EQ(byName.value(QStringLiteral("cc")), k.cc);
    EXPECT_EQ(byName.value(QStringLiteral("id")), k.id);

    // The whole row.
    TKartaRec u;
    distinct(u, 2000);
    u = dated(u, 2);
    u.id = k.id;
    {
        TFibUnitOfWork uow(*f.db);
        EXPECT_TRUE(cardstore::UpdateKarta(uow, u));
        uow.Commit();
    }
    EXPECT_EQ(stored(k.id), members(u));

    // The card value editor's values: the workstation, the dating and the
    // approval stay as stored.
    TKartaRec w;
    distinct(w, 3000);
    w.id = k.id;
    {
        TFibUnitOfWork uow(*f.db);
        EXPECT_TRUE(cardstore::UpdateKartaWartosci(uow, w));
        uow.Commit();
    }
    TKartaRec expected = w;
    expected.id_sr = u.id_sr;
    expected.rok = u.rok;
    expected.mc = u.mc;
    expected.dz = u.dz;
    expected.zr = u.zr;
    expected.ok = u.ok;
    expected.id_u_ok = u.id_u_ok;
    EXPECT_EQ(stored(k.id), members(expected));
}

TEST(KartaSchemat, ClassSumsFollowTheClassesOfTheStopReasons)
{
    TKK kk;
    kk.reset();
    const std::uint8_t classes[] = {kpPlanowany, kpNieplanowany, kpPrzezbrajanie, kpUstawianie, kpAwaria,
                                    kpMikropostoj, kpWylaczony, 7, 255, kpPlanowany};
    TKartaRec k;
    for (int i = 1; i <= 10; ++i) {
        kk.K.KSTOP.ppostoju[i] = {QStringLiteral("Przyczyna %1").arg(i), classes[i - 1]};
        k.minutyPostojow[size_t(i)] = 1 << (i - 1);  // 1, 2, 4 … 512
    }
    k.minutyPostojow[20] = 3000;  // a reason not configured counts nowhere
    k.tpp = k.tmp = 999;           // made again, not added to
    k.la = 3;
    k.tpracy = 400;
    const TKartaRec row = ZbudujWiersz(kk.K, k);
    EXPECT_EQ((std::array<int, 6>{row.tpp, row.tpnp, row.tpz, row.tu, row.tawaria, row.tmp}),
              (std::array<int, 6>{1 + 512, 2, 4, 8, 16, 32}));
    EXPECT_EQ(row.minutyPostojow, k.minutyPostojow);  // every minute kept, the switched-off reason's too
    EXPECT_EQ(row.la, 3);
    EXPECT_EQ(row.tpracy, 400);
}

TEST(KartaSchemat, MinutesAndSeconds)
{
    EXPECT_EQ(SekundyZMinut(7), 420);
    EXPECT_EQ(SekundyZMinut(99999999LL * 20), 119999998800LL);  // every reason at the box's largest
    // The whole minutes a time in seconds shows: halves to the even neighbour.
    for (const auto &[s, m] : {std::pair{29.0, 0LL}, {30.0, 0LL}, {31.0, 1LL}, {90.0, 2LL}, {150.0, 2LL},
                               {-90.0, -2LL}, {5000.0, 83LL}})
        EXPECT_EQ(MinutyZSekund(s), m) << s;
}
