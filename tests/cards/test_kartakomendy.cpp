// The card commands on two connections to this run's database: what the
// other station committed before the command, or while the command waited
// for its lock, is checked again and never overwritten.
#include "cards/cardstore.h"
#include "cards/kartakomendy.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "support/testdb.h"
#include "support/testjpeg.h"

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using kartakomendy::TWynik;

// Connection `a` runs the commands; the fixture's own connection is the
// other station. One workstation with a template of one stop reason.
class CardCommands : public ::testing::Test {
protected:
    CardCommands()
    {
        testdb::Open(a);
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
        kk.reset();
        kk.K.BazaH = 8;
        kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Awaria"), 5};
        TFibUnitOfWork uow(*f.db);
        TStanowiskoRec st;
        st.nazwa = QStringLiteral("Prasa");
        st.karta = kk.K.ToBytes();
        kk.CS.id = cardstore::InsertStanowisko(uow, st);
        uow.Commit();
        wzor = kk.K.ToBytes();
        kk.DT.rok = 2026;
        kk.DT.miesiac = 3;
        kk.DT.dzien = 9;
        kk.DT.zmiana = 1;
        w.iw = 100;
    }

    int card(int dz, int zr = 1)
    {
        return testdb::Scalar(*f.db,
                              "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2026, 3, :d, :z) returning id",
                              {kk.CS.id, dz, zr})
            .toInt();
    }
    QString dating(int id)
    {
        return testdb::Scalar(*f.db, "select rok || '-' || mc || '-' || dz || '/' || zr from karty where id = :id", {id})
            .toString();
    }
    TKartaRec read(int id)
    {
        TFibTransaction tr(&a, TFibTrKind::Read);
        return cardstore::ReadKarta(tr, id);
    }
    int cards() { return testdb::Scalar(*f.db, "select count(*) from karty").toInt(); }
    int count(const char *sql, int id) { return testdb::Scalar(*f.db, sql, {id}).toInt(); }
    // `statement` of the other station ("?" parameters), committed at once.
    void byOther(const QString &statement, const QVariantList &params)
    {
        TFibUnitOfWork uow(*f.db);
        TFibQuery q(uow);
        q.SQL = {statement};
        for (int i = 0; i < params.size(); ++i)
            q.SetParamAt(i, params[i]);
        q.ExecQuery();
        uow.Commit();
    }
    int station()
    {
        return testdb::Scalar(*f.db, "insert into stanowiska (nazwa, kopis, zmian) values ('Tokarka', 'hala B', 2) "
                                     "returning id")
            .toInt();
    }
    TStanowiskoRec readStation(int id)
    {
        TFibTransaction tr(&a, TFibTrKind::Read);
        return cardstore::ReadStanowisko(tr, id);
    }

    // `statement` of the other station, uncommitted while `command` runs on
    // `a` (which waits for the row), committed 300 ms later.
    template <class Command>
    kartakomendy::TWynikKomendy whileHeld(const QString &statement, const QVariantList &params, Command command)
    {
        TFibUnitOfWork holder(*f.db);
        TFibQuery q(holder);
        q.SQL = {statement};
        for (int i = 0; i < params.size(); ++i)
            q.SetParamAt(i, params[i]);
        q.ExecQuery();
        kartakomendy::TWynikKomendy r;
        std::thread t([&] { r = command(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.Commit();
        t.join();
        return r;
    }

    DbFixture f;
    TFibDatabase a;
    TKK kk;
    QByteArray wzor;
    TKartaWartosci w;
};

}  // namespace

// A dating correction reads, checks and updates in one unit of work, the
// card locked, and updates only the dating it read: a correction made
// meanwhile on another station stays, whether it came before or while the
// command waited for it.
TEST_F(CardCommands, ADatingCorrectedElsewhereIsNotOverwritten)
{
    const int id = card(10);
    const TKartaRec seen = read(id);

    testdb::Exec(*f.db, "update karty set dz = 11 where id = :id", {id});
    auto r = kartakomendy::KorektaDatowania(a, seen, 2026, 3, 12, 1);
    EXPECT_EQ(r.wynik, TWynik::ZmienionaGdzieIndziej);
    EXPECT_EQ(r.teraz.dz, 11);
    EXPECT_EQ(dating(id), "2026-3-11/1");

    const TKartaRec again = read(id);
    r = whileHeld("update karty set dz = 13 where id = ?", {id},
                  [&] { return kartakomendy::KorektaDatowania(a, again, 2026, 3, 12, 1); });
    EXPECT_EQ(r.wynik, TWynik::ZmienionaGdzieIndziej);
    EXPECT_EQ(r.teraz.dz, 13);
    EXPECT_EQ(dating(id), "2026-3-13/1");

    // Taken meanwhile by another card of the workstation; then free, stored.
    TKartaRec now = read(id);
    card(14);
    EXPECT_EQ(kartakomendy::KorektaDatowania(a, now, 2026, 3, 14, 1).wynik, TWynik::DatowanieZajete);
    r = kartakomendy::KorektaDatowania(a, now, 2026, 3, 15, 2);
    EXPECT_EQ(r.wynik, TWynik::Zapisano);
    EXPECT_EQ(dating(id), "2026-3-15/2");
    now = read(id);

    testdb::Exec(*f.db, "delete from karty where id = :id", {id});
    EXPECT_EQ(kartakomendy::KorektaDatowania(a, now, 2026, 3, 16, 1).wynik,
              TWynik::UsunietaGdzieIndziej);
}

// A card is stored only by the template it was laid out by, checked in the
// storing unit of work with the workstation's row locked: a template changed
// before, or committed while the command waited, stops it; nothing stored.
TEST_F(CardCommands, ACardIsNotStoredByATemplateChangedElsewhere)
{
    TKP changed = kk.K;
    changed.KSTOP.ppostoju[2] = {QStringLiteral("Przezbrojenie"), 3};
    auto r = whileHeld("update stanowiska set karta = ? where id = ?", {changed.ToBytes(), kk.CS.id},
                       [&] { return kartakomendy::NowaKarta(a, kk, wzor, w, 7); });
    EXPECT_EQ(r.wynik, TWynik::WzorZmieniony);
    EXPECT_EQ(cards(), 0);

    // Opened by the new template: stored; then the values of that card
    // over a template changed before the store.
    wzor = changed.ToBytes();
    kk.K = changed;
    r = kartakomendy::NowaKarta(a, kk, wzor, w, 7);
    ASSERT_EQ(r.wynik, TWynik::Zapisano);
    const TKartaRec seen = read(r.id);
    EXPECT_EQ(seen.iw, 100);
    testdb::Exec(*f.db, "update stanowiska set karta = :k where id = :id", {QByteArray("zepsuty"), kk.CS.id});
    w.iw = 120;
    EXPECT_EQ(kartakomendy::ZapiszWartosci(a, kk, wzor, seen, w, 7).wynik, TWynik::WzorZmieniony);
    EXPECT_EQ(read(r.id).iw, 100);
}

// The workstation's existence is checked under its lock: a workstation
// deleted while a new card waited gets no card of its own to hide.
TEST_F(CardCommands, ANewCardOfAWorkstationDeletedMeanwhileIsRefused)
{
    const auto r = whileHeld("execute procedure stanowisko_delete(?)", {kk.CS.id},
                             [&] { return kartakomendy::NowaKarta(a, kk, wzor, w, 7); });
    EXPECT_EQ(r.wynik, TWynik::StanowiskoUsuniete);
    EXPECT_EQ(cards(), 0);
}

// Values another station stored (or an approval it gave) since the card
// was read are not overwritten; the user's "store over them" is a second
// call with the card as it is now.
TEST_F(CardCommands, ValuesChangedElsewhereAreNotOverwritten)
{
    auto r = kartakomendy::NowaKarta(a, kk, wzor, w, 7);
    ASSERT_EQ(r.wynik, TWynik::Zapisano);
    const TKartaRec seen = read(r.id);
    EXPECT_EQ(kartakomendy::NowaKarta(a, kk, wzor, w, 7).wynik, TWynik::DatowanieZajete);

    w.iw = 150;
    r = whileHeld("update karty set ok = 1 where id = ?", {seen.id},
                  [&] { return kartakomendy::ZapiszWartosci(a, kk, wzor, seen, w, 7); });
    EXPECT_EQ(r.wynik, TWynik::ZmienionaGdzieIndziej);
    EXPECT_EQ(r.teraz.ok, 1);
    EXPECT_EQ(read(seen.id).iw, 100);
    r = kartakomendy::ZapiszWartosci(a, kk, wzor, r.teraz, w, 7);
    EXPECT_EQ(r.wynik, TWynik::Zapisano);
    EXPECT_EQ(read(seen.id).iw, 150);

    testdb::Exec(*f.db, "execute procedure karta_delete(:id)", {seen.id});
    EXPECT_EQ(kartakomendy::ZapiszWartosci(a, kk, wzor, read(seen.id), w, 7).wynik, TWynik::UsunietaGdzieIndziej);
}

// A status is set on the card as it is when its lock is granted: the event
// names the status another station set meanwhile, not the one read before.
TEST_F(CardCommands, AStatusEventNamesTheStatusItReallyReplaced)
{
    const int id = card(20);
    const auto r = whileHeld("update karty set ok = 2 where id = ?", {id},
                             [&] { return kartakomendy::UstawStatus(a, id, kk.CS.id, 1, 7); });
    EXPECT_EQ(r.wynik, TWynik::Zapisano);
    EXPECT_EQ(testdb::Scalar(*f.db, "select ok || '/' || id_u_ok from karty where id = :id", {id}).toString(), "1/7");
    EXPECT_EQ(testdb::Scalar(*f.db, "select ev from kev where id_kk = :id", {id}).toString(),
              "Zmiana statusu  z \"niepewna\" na \"zatwierdzona\"");
    EXPECT_EQ(kartakomendy::UstawStatus(a, id, kk.CS.id, 1, 7).wynik, TWynik::Odmowa);
    testdb::Exec(*f.db, "execute procedure karta_delete(:id)", {id});
    EXPECT_EQ(kartakomendy::UstawStatus(a, id, kk.CS.id, 0, 7).wynik, TWynik::UsunietaGdzieIndziej);
}

// A note or a delete waits for the card's lock and looks at the card the
// other station left: a deleted card gets no note and is not said deleted
// here; a changed card is not deleted unseen, only by a second call with the
// card as it is now. A note does not mind a change.
TEST_F(CardCommands, ANoteOrADeleteSeesTheCardAsTheOtherStationLeftIt)
{
    const auto note = [&](const TKartaRec &k) {
        return kartakomendy::Notatka(a, k.id, kk.CS.id, QStringLiteral("Wymiana noża"),
                                     {{QStringLiteral("nóż.jpg"), testjpeg::Jpeg()}}, 7);
    };
    const auto remove = [&](const TKartaRec &k) { return kartakomendy::UsunKarte(a, k); };
    struct Case {
        const char *name;
        const char *other;  // held while the command waits
        std::function<kartakomendy::TWynikKomendy(const TKartaRec &)> command;
        TWynik expected;
        int cardsLeft, notes;
    } cases[] = {
        {"note, deleted", "execute procedure karta_delete(?)", note, TWynik::UsunietaGdzieIndziej, 0, 0},
        {"note, changed", "update karty set ok = 1 where id = ?", note, TWynik::Zapisano, 1, 1},
        {"delete, deleted", "execute procedure karta_delete(?)", remove, TWynik::UsunietaGdzieIndziej, 0, 0},
        {"delete, changed", "update karty set iw = 5 where id = ?", remove, TWynik::ZmienionaGdzieIndziej, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::Exec(*f.db, "delete from karty");
        const TKartaRec seen = read(card(22));
        const auto r = whileHeld(QString::fromUtf8(c.other), {seen.id}, [&] { return c.command(seen); });
        EXPECT_EQ(r.wynik, c.expected);
        EXPECT_EQ(cards(), c.cardsLeft);
        EXPECT_EQ(count("select count(*) from kev where typ = 4 and id_kk = :id", seen.id), c.notes);
        EXPECT_EQ(count("select count(*) from fotografie where idp = 1 and id1 in (select id from kev where id_kk = :id)",
                        seen.id),
                  c.notes);
        if (c.expected == TWynik::ZmienionaGdzieIndziej) {
            EXPECT_EQ(r.teraz.iw, 5);
            EXPECT_EQ(remove(r.teraz).wynik, TWynik::Zapisano);
            EXPECT_EQ(cards(), 0);
        }
    }
}

// The workstation editor's store: a workstation another station changed
// since the editor read it (before the store or while it waited) is not
// overwritten, the row as it is now comes back; one deleted is said, and
// neither it nor its photo is stored in its place.
TEST_F(CardCommands, AWorkstationChangedOrDeletedSinceItWasReadIsNotOverwritten)
{
    struct Case {
        const char *name;
        const char *other;
        bool held;  // committed while the command waits, else before it
        TWynik expected;
    } cases[] = {
        {"changed before", "update stanowiska set kopis = 'hala C' where id = ?", false, TWynik::ZmienionaGdzieIndziej},
        {"changed meanwhile", "update stanowiska set kopis = 'hala C' where id = ?", true, TWynik::ZmienionaGdzieIndziej},
        {"deleted before", "execute procedure stanowisko_delete(?)", false, TWynik::UsunietaGdzieIndziej},
        {"deleted meanwhile", "execute procedure stanowisko_delete(?)", true, TWynik::UsunietaGdzieIndziej},
    };
    const std::optional<TZephZdjecie> photo = TZephZdjecie{QStringLiteral("tokarka.jpg"), testjpeg::Jpeg()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = station();
        const TStanowiskoRec seen = readStation(id);
        TStanowiskoRec edited = seen;
        edited.nazwa = QStringLiteral("Tokarka 2");
        const int stations = count("select count(*) from stanowiska where id <> :id", id);
        const auto store = [&] { return kartakomendy::ZmienStanowisko(a, seen, edited, photo); };
        kartakomendy::TWynikKomendy r;
        if (c.held) {
            r = whileHeld(QString::fromUtf8(c.other), {id}, store);
        } else {
            byOther(QString::fromUtf8(c.other), {id});
            r = store();
        }
        EXPECT_EQ(r.wynik, c.expected);
        EXPECT_EQ(count("select count(*) from stanowiska where id <> :id", id), stations);
        EXPECT_EQ(count("select count(*) from fotografie where idp = 2 and id1 = :id", id), 0);
        if (c.expected == TWynik::ZmienionaGdzieIndziej) {
            EXPECT_EQ(r.stanowisko.kopis, "hala C");
            EXPECT_EQ(readStation(id).nazwa, "Tokarka");
            // Stored over it when the user says so.
            EXPECT_EQ(kartakomendy::ZmienStanowisko(a, r.stanowisko, edited, photo).wynik, TWynik::Zapisano);
            EXPECT_EQ(readStation(id).nazwa, "Tokarka 2");
            EXPECT_EQ(count("select count(*) from fotografie where idp = 2 and id1 = :id", id), 1);
        } else {
            EXPECT_EQ(readStation(id).id, 0);
        }
    }
    // A clone: a new workstation with the photo it was given.
    const TStanowiskoRec source = readStation(station());
    const auto r = kartakomendy::NoweStanowisko(a, source, photo);
    ASSERT_EQ(r.wynik, TWynik::Zapisano);
    EXPECT_NE(r.id, source.id);
    EXPECT_EQ(readStation(r.id).kopis, "hala B");
    EXPECT_EQ(count("select count(*) from fotografie where idp = 2 and id1 = :id", r.id), 1);
}

// Deleting a workstation: one deleted meanwhile is said; one that got a card
// meanwhile keeps it unless the user agreed to lose its cards.
TEST_F(CardCommands, AWorkstationDeleteSeesWhatTheOtherStationLeft)
{
    int id = station();
    auto r = whileHeld("execute procedure stanowisko_delete(?)", {id},
                       [&] { return kartakomendy::UsunStanowisko(a, id, false); });
    EXPECT_EQ(r.wynik, TWynik::UsunietaGdzieIndziej);

    id = station();
    r = whileHeld("insert into karty (id_sr, rok, mc, dz, zr) values (?, 2026, 3, 30, 1)", {id},
                  [&] { return kartakomendy::UsunStanowisko(a, id, false); });
    EXPECT_EQ(r.wynik, TWynik::ZmienionaGdzieIndziej);
    EXPECT_EQ(count("select count(*) from karty where id_sr = :id", id), 1);
    EXPECT_EQ(readStation(id).id, id);
    EXPECT_EQ(kartakomendy::UsunStanowisko(a, id, true).wynik, TWynik::Zapisano);
    EXPECT_EQ(count("select count(*) from karty where id_sr = :id", id), 0);
    EXPECT_EQ(readStation(id).id, 0);
}
