// A plant's database as the releases of structure version 4 made it
// (tests/fixtures/zaklad_v4.sql on the base structure) brought up to this
// program's structure the way the program does it at connection, and what
// the keys of cards and events mean for two stations writing at once.
#include "cards/cardlists.h"
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "services/db/backupfile.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdataset.h"
#include "services/db/fibdb.h"
#include "services/db/structure.h"
#include "services/utils/win1250.h"
#include "support/testdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

std::unique_ptr<TFibDatabase> openDb(const QString &name)
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("plant"));
    db->DBName = name;
    db->DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                               QStringLiteral("lc_ctype=WIN1250")};
    db->Open();
    return db;
}

// Every row of `sql`, its columns joined by "|" (null as "-").
QStringList rows(TFibDatabase &db, const QString &sql)
{
    TFibTransaction tr(&db);
    TFibQuery q(&db, &tr);
    q.SQL = {sql};
    q.ExecQuery();
    QStringList r;
    for (; !q.Eof(); q.Next()) {
        QStringList cols;
        for (int i = 0; i < q.FieldCount(); ++i)
            cols << (q.FieldIsNull(i) ? QStringLiteral("-") : q.Fields(i).toString().trimmed());
        r << cols.join(QLatin1Char('|'));
    }
    tr.Rollback();
    return r;
}

// A version 4 plant in a folder of its own (the update's backup goes beside it).
QString makeOldPlant(const QString &folder)
{
    QFile fixture(qEnvironmentVariable("ORBANTA_SOURCE_DIR") + QStringLiteral("/tests/fixtures/zaklad_v4.sql"));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("tests/fixtures/zaklad_v4.sql not found (ORBANTA_SOURCE_DIR)");
    const QString dir = testdb::TempDir() + QLatin1Char('/') + folder;
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/ORBANTA_DB.FDB");
    const TDbCreateResult r = CreateFirebirdDatabase(name, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                                                     OrbantaBaseSchemaScript() + QLatin1Char('\n')
                                                         + QString::fromUtf8(fixture.readAll()));
    if (!r.ok)
        throw std::runtime_error(r.error.toStdString());
    return name;
}

// Ids of the events the main window lists for card `idk` (0: none chosen,
// the workstation's own events), newest first.
QStringList listedEvents(TFibDatabase &db, int idk, int id_st)
{
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibDataSet ds(&db, &tr);
    TZdarzeniaFiltr f;
    f.id_kk = idk;
    f.id_st = id_st;
    ZdarzeniaSelect(ds, f);
    ds.Open();
    QStringList ids;
    for (int row = 0; row < ds.RecordCount(); ++row)
        ids << ds.FieldValue(row, QStringLiteral("ID")).toString();
    return ids;
}

}  // namespace

TEST(PlantUpgrade, TheBaseStructureIsTheOneOlderReleasesMade)
{
    // Databases of the releases before the numbered steps hold exactly this
    // structure, and the fixture is built on it: a change of structure goes
    // into a new step, never into the base script.
    const QByteArray statements = SplitSqlScript(OrbantaBaseSchemaScript()).join(QLatin1Char('\n')).toUtf8();
    EXPECT_EQ(QCryptographicHash::hash(statements, QCryptographicHash::Sha256).toHex().toStdString(),
              "8f465e6f94bd1a676bacfd5e601a6c6425b8d62b7f1313727493ac407e92702c");
}

TEST(PlantUpgrade, AVersion4PlantIsBroughtUpKeepingWhatItNeedsAndDeletesCascade)
{
    const QString name = makeOldPlant(QStringLiteral("wersja4"));
    auto db = openDb(name);
    ASSERT_EQ(ReadStructureVersion(*db), 4);

    const TStructureCheck r = BringStructureUp(*db, TFibServiceLogin());
    ASSERT_EQ(r.kind, TStructureCheck::Upgraded) << r.error.toStdString();
    EXPECT_EQ(r.from, 4);
    EXPECT_EQ(ReadStructureVersion(*db), OrbantaStructureVersion());
    // The checked backup holds the database as it was, the rows the update
    // removed (card 91, events 108 and 109) included.
    const TBackupSideFiles side = ReadBackupSideFiles(r.backupFile);
    ASSERT_TRUE(side.manifest) << r.backupFile.toStdString();
    EXPECT_TRUE(side.manifest->verified);
    EXPECT_EQ(side.manifest->structureVersion, 4);
    EXPECT_EQ(side.manifest->rows.value(QStringLiteral("KARTY")), 5);
    EXPECT_EQ(side.manifest->rows.value(QStringLiteral("KEV")), 9);

    // Every workstation, card and event a plant works with is there as it
    // was; an event of no card lost only its 0.
    EXPECT_EQ(rows(*db, "select id, nazwa, arch from stanowiska order by id"),
              QStringList({"1|Prasa hydrauliczna P-200|0", "2|Tokarka CNC T-01|0", "3|Spawarka punktowa|1"}));
    EXPECT_EQ(rows(*db, "select id, id_sr, status, ok, rok, mc, dz, zr, tu, t1, iw, cc, braki from karty order by id"),
              QStringList({"11|1|1|1|2026|3|2|1|30|30|880|25.5|20", "12|1|0|0|2026|3|2|2|0|0|940|25.5|10",
                           "13|1|0|0|2026|3|3|1|-15|-15|100|0|0", "21|2|1|0|2026|3|2|1|0|0|198|120|0"}));
    EXPECT_EQ(rows(*db, "select id, typ, id_kk, id_st, id_user, czas, ev from kev order by id"),
              QStringList({"101|0|11|1|2|2026-03-02T06:05:00.000|Dodano nową kartę  stan: \"Realizowana\"",
                           "102|4|11|1|2|2026-03-02T14:10:00.000|Wymiana matrycy, 20 min",
                           "103|3|11|1|1|2026-03-02T15:00:00.000|Zmiana statusu  z \"Niezatwierdzona\" na "
                           "\"Zatwierdzona\"",
                           "104|0|12|1|2|2026-03-02T14:05:00.000|Dodano nową kartę  stan: \"Realizowana\"",
                           "105|0|21|2|2|2026-03-02T06:20:00.000|Dodano nową kartę  stan: \"Gotowa\"",
                           "106|4|-|1|1|2026-03-01T07:00:00.000|Przegląd roczny prasy zlecony na 9 marca",
                           "107|4|-|3|1|2026-02-20T12:00:00.000|Spawarka wycofana z produkcji"}));
    EXPECT_EQ(rows(*db, "select count(*) from zeph_users"), QStringList{"2"});
    EXPECT_EQ(rows(*db, "select fraza from zeph_dict"), QStringList{"Tłocznia"});
    EXPECT_EQ(rows(*db, "select ev from log1"), QStringList{"Start programu"});
    {
        TFibTransaction tr(db.get(), TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {QStringLiteral("select ini from zeph_system where id = 3")};
        q.ExecQuery();
        EXPECT_EQ(FromWin1250(q.AsBytes(QStringLiteral("ini"))), QStringLiteral("[firma]\nnazwa=Zakład Łódź\n"));
    }

    // The keys, how a delete goes down them, the earlier steps' checks and
    // the card list's index.
    EXPECT_EQ(rows(*db, "select trim(c.rdb$relation_name), trim(s.rdb$field_name), trim(p.rdb$relation_name), "
                        "trim(x.rdb$delete_rule) from rdb$relation_constraints c "
                        "join rdb$ref_constraints x on x.rdb$constraint_name = c.rdb$constraint_name "
                        "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                        "join rdb$relation_constraints p on p.rdb$constraint_name = x.rdb$const_name_uq "
                        "where c.rdb$constraint_type = 'FOREIGN KEY' order by 1"),
              QStringList({"KARTY|ID_SR|STANOWISKA|CASCADE", "KEV|ID_KK|KARTY|CASCADE"}));
    EXPECT_EQ(rows(*db, "select trim(rdb$constraint_name) from rdb$relation_constraints "
                        "where rdb$constraint_type = 'CHECK' and rdb$relation_name = 'KARTY'"),
              QStringList{"CK_KARTY_NIEUJEMNE"});
    EXPECT_EQ(rows(*db, "select list(trim(s.rdb$field_name), ',') from rdb$indices i "
                        "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                        "where i.rdb$relation_name = 'KARTY' and i.rdb$index_type = 1 "
                        "group by i.rdb$index_name"),
              QStringList{"ID_SR,ROK,MC,DZ,ZR"});

    // The lists: a card's events; with no card chosen, the workstation's
    // own events of no card, not another's.
    EXPECT_EQ(listedEvents(*db, 11, 1), QStringList({"103", "102", "101"}));
    EXPECT_EQ(listedEvents(*db, 0, 1), QStringList{"106"});
    EXPECT_EQ(listedEvents(*db, 0, 2), QStringList());
    EXPECT_EQ(listedEvents(*db, 0, 3), QStringList{"107"});
    // A writer still gives 0 for "no card"; the event lands where the list looks.
    {
        TFibUnitOfWork uow(*db);
        TKartaZdarzenie e;
        e.czas = QDateTime(QDate(2026, 3, 4), QTime(8, 0));
        e.typ = 4;
        e.id_st = 2;
        e.ev = QStringLiteral("Tokarka po przeglądzie");
        EXPECT_EQ(cardstore::InsertZdarzenie(uow, e), 110);
        uow.Commit();
        EXPECT_EQ(listedEvents(*db, 0, 2), QStringList{"110"});
    }

    // Deleting through the program's own routines: a card with its events
    // (and a note's photos), then a workstation with its cards, their events
    // and its own events; nothing of another workstation goes.
    testdb::Exec(*db, "insert into fotografie (idp, id1, orgfilename) values (1, 102, 'matryca.jpg')");
    {
        TFibUnitOfWork uow(*db);
        cardstore::DeleteKarta(uow, 11);
        uow.Commit();
    }
    EXPECT_EQ(rows(*db, "select id from karty order by id"), QStringList({"12", "13", "21"}));
    EXPECT_EQ(rows(*db, "select count(*) from kev where id in (101, 102, 103)"), QStringList{"0"});
    EXPECT_EQ(rows(*db, "select count(*) from fotografie"), QStringList{"0"});
    {
        TFibUnitOfWork uow(*db);
        cardstore::DeleteStanowisko(uow, 1);
        uow.Commit();
    }
    EXPECT_EQ(rows(*db, "select id from stanowiska order by id"), QStringList({"2", "3"}));
    EXPECT_EQ(rows(*db, "select id from karty order by id"), QStringList{"21"});
    EXPECT_EQ(rows(*db, "select id, id_st from kev order by id"), QStringList({"105|2", "107|3", "110|2"}));
    // A delete by hand (another tool, a script) goes down the keys the same
    // way; the workstation's events of no card have no key and stay.
    testdb::Exec(*db, "delete from stanowiska where id = 2");
    EXPECT_EQ(rows(*db, "select count(*) from karty"), QStringList{"0"});
    EXPECT_EQ(rows(*db, "select id from kev order by id"), QStringList({"107", "110"}));
}

TEST(PlantUpgrade, TwoStationsCannotLeaveACardWithoutWorkstationOrAnEventWithoutCard)
{
    const QString name = testdb::TempDir() + QStringLiteral("/dwa-stanowiska.fdb");
    ASSERT_TRUE(CreateFirebirdDatabase(name, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                                       OrbantaSchemaScript())
                    .ok);
    auto a = openDb(name);
    auto b = openDb(name);
    testdb::Exec(*a, "insert into stanowiska (id, nazwa) values (1, 'Prasa')");
    testdb::Exec(*a, "insert into stanowiska (id, nazwa) values (2, 'Tokarka')");
    testdb::Exec(*a, "insert into karty (id, id_sr, rok, mc, dz, zr) values (5, 2, 2026, 3, 2, 1)");
    TKartaRec card;
    card.id_sr = 1;
    card.rok = 2026, card.mc = 3, card.dz = 3, card.zr = 1;
    TKartaZdarzenie note;
    note.id_kk = 5;
    note.typ = 4;
    note.ev = QStringLiteral("Notatka");
    const auto refused = [](const std::function<void()> &write) {
        try {
            write();
        } catch (const EFibError &e) {
            return e.Kind == TFibErrorKind::ForeignKey ? QStringLiteral("klucz") : e.Message;
        }
        return QStringLiteral("zapisano");
    };

    // B started its write (it saw the workstation and the card), A deleted
    // them meanwhile: B's card and B's note are refused, not kept where no
    // window shows them.
    {
        TFibUnitOfWork wb(*b);
        ASSERT_EQ(cardstore::ReadStanowisko(wb, 1).id, 1);
        ASSERT_EQ(cardstore::ReadKarta(wb, 5).id, 5);
        TFibUnitOfWork wa(*a);
        cardstore::DeleteStanowisko(wa, 1);
        cardstore::DeleteKarta(wa, 5);
        wa.Commit();
        EXPECT_EQ(refused([&] { cardstore::InsertKarta(wb, card); }), QStringLiteral("klucz"));
        EXPECT_EQ(refused([&] { cardstore::InsertZdarzenie(wb, note); }), QStringLiteral("klucz"));
    }
    EXPECT_EQ(rows(*a, "select count(*) from karty"), QStringList{"0"});
    EXPECT_EQ(rows(*a, "select count(*) from kev"), QStringList{"0"});

    // The workstation goes while B stores a card through the editor's
    // routine: B's read still finds it (A has not committed), the database
    // refuses the card once A commits, and B is told so in Polish.
    {
        testdb::Exec(*a, "insert into stanowiska (id, nazwa) values (4, 'Wiertarka')");
        TKK kk;
        kk.reset();
        kk.CS.id = 4;
        kk.DT.rok = 2026, kk.DT.miesiac = 3, kk.DT.dzien = 4, kk.DT.zmiana = 1;
        TFibUnitOfWork wa(*a);
        cardstore::DeleteStanowisko(wa, 4);
        std::thread commit([&] {
            QThread::msleep(500);
            wa.Commit();
        });
        QString message = QStringLiteral("zapisano");
        try {
            TFibUnitOfWork wb(*b);
            kartawartosci::ZapiszNowa(wb, kk, TKartaWartosci(), 0);
            wb.Commit();
        } catch (const EFibError &e) {
            message = e.Message;
        }
        commit.join();
        EXPECT_EQ(message, kartawartosci::StanowiskoUsunieteText());
        EXPECT_EQ(rows(*a, "select count(*) from karty"), QStringList{"0"});
    }

    // The other order: B's card not yet committed, A's delete of its
    // workstation waits for it and gives up; B's card is stored with its
    // workstation still there.
    testdb::Exec(*a, "insert into stanowiska (id, nazwa) values (3, 'Szlifierka')");
    card.id_sr = 3;
    TFibUnitOfWork wb(*b);
    const int id = cardstore::InsertKarta(wb, card);
    TFibTransaction wa(a.get());
    wa.LockTimeout = 1;
    wa.StartTransaction();
    EXPECT_NE(refused([&] { cardstore::DeleteStanowisko(wa, 3); }), QStringLiteral("zapisano"));
    wa.Rollback();
    wb.Commit();
    EXPECT_EQ(rows(*a, QStringLiteral("select K.id, S.nazwa from karty K join stanowiska S on S.id = K.id_sr")),
              QStringList{QString::number(id) + QStringLiteral("|Szlifierka")});
}
