// New cards stored through a Firebird server with the program's own storing
// code (the card value editor's): eight writer processes racing on
// overlapping datings on the test run's server, and a server of the test's
// own stopped hard while a card is being stored. Skipped without the test
// run's network set-up (ORBANTA_FB_SERVER, ISC_PASSWORD, ORBANTA_TESTHELPER).
#include "app/polaczenia.h"
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/ui/kartavedytor.h"
#include "services/config/xdorskplus.h"
#include "services/db/dbcreate.h"
#include "services/formstest.h"
#include "support/fbserver.h"
#include "support/testdb.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <optional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Three stop reasons of three classes, the working time as the rest of the
// shift: a stored card carries class sums and a working time of its own.
TKK stationConfig()
{
    // Everything not set here keeps the value reset() gives it. The three reasons sit at indices 1
    // to 3, the same indices the load plan and the single-card tests fill through minutyPostojow.
    // The whole of kk later goes into kartawartosci::Wiersz for the expected sums, so any change
    // here moves the expectations too.
    TKK kk;
    kk.reset();
    kk.K.BazaH = 8;
    kk.K.IleZmian = 3;
    kk.K.KSTOP.ppostoju[1] = {QStringLiteral("Brak zleceń"), 1};
    kk.K.KSTOP.ppostoju[2] = {QStringLiteral("Brak materiału"), 2};
    kk.K.KSTOP.ppostoju[3] = {QStringLiteral("Awaria"), 5};
    kk.K.KSTOP.mode = 2;
    return kk;
}

// The workstation row carries kk.K serialised as its card. It is committed at once in a unit of
// work of its own, so other connections such as the writer processes see it. The new id is put
// into kk.CS.id as well as being returned.
int storeStation(TFibDatabase &db, TKK &kk)
{
    TFibUnitOfWork uow(db);
    TStanowiskoRec st;
    st.nazwa = QStringLiteral("Prasa");
    st.zmian = 3;
    st.karta = kk.K.ToBytes();
    kk.CS.id = cardstore::InsertStanowisko(uow, st);
    uow.Commit();
    return kk.CS.id;
}

// The casts to uint16 take the callers' calendar values and shifts 1 to 3 as they are. A value
// outside 0..65535 would wrap.
void setDating(TKK &kk, int rok, int mc, int dz, int zr)
{
    kk.DT.rok = std::uint16_t(rok);
    kk.DT.miesiac = std::uint16_t(mc);
    kk.DT.dzien = std::uint16_t(dz);
    kk.DT.zmiana = std::uint16_t(zr);
}

// What must hold for a stored card: the values as entered, the class sums
// and working time the workstation's methods give, one event "Dodano nową
// kartę" for `user`.
void expectWholeCard(TFibDatabase &db, const TKK &kk, int id, const TKartaWartosci &w, int user)
{
    // The expected row comes from the program's own kartawartosci::Wiersz, given kk, the entered
    // values and the row read back. The test therefore holds the store to what that function
    // gives, not to numbers of its own.
    TFibTransaction tr(&db, TFibTrKind::Read);
    const TKartaRec k = cardstore::ReadKarta(tr, id);
    ASSERT_EQ(k.id, id);
    const TKartaRec expected = kartawartosci::Wiersz(kk, w, k);
    EXPECT_EQ(kartawartosci::ZKarty(k), kartawartosci::ZKarty(expected)) << "card " << id;
    // The five derived fields are compared as one vector, so a mismatch prints all five at once.
    EXPECT_EQ(std::vector<int>({k.tpp, k.tpnp, k.tawaria, k.tpracy, k.braki}),
              std::vector<int>({expected.tpp, expected.tpnp, expected.tawaria, expected.tpracy, expected.braki}))
        << "card " << id;
    TFibQuery q(tr);
    // With count(*) required to be 1, each min() is that single event's value. With no event,
    // count is 0 and the nulls read as 0, so the first check is the one that tells.
    q.SQL = {QStringLiteral("select count(*), min(typ), min(id_user), min(ev) from kev where id_kk = :id")};
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
    EXPECT_EQ(q.Fields(0).toInt(), 1) << "events of card " << id;
    EXPECT_EQ(q.Fields(1).toInt(), 0);
    EXPECT_EQ(q.Fields(2).toInt(), user);
    // The event text ends with the status text of the entered status. For example, status 1
    // appends StanText(1).
    EXPECT_EQ(q.Fields(3).toString(), QStringLiteral("Dodano nową kartę") + kartawartosci::StanText(w.status));
}

}  // namespace

// ---------------------------------------------------------------- load

TEST(CardStoreLoad, EightWritersOnOverlappingDatingsStoreEachCardOnceAndRefuseTheRest)
{
    const QString host = qEnvironmentVariable("ORBANTA_FB_SERVER");
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    const QString helper = qEnvironmentVariable("ORBANTA_TESTHELPER");
    // Only the host and the helper gate the test. The password is passed on as it is, even when
    // empty.
    if (host.isEmpty() || helper.isEmpty())
        GTEST_SKIP() << "ORBANTA_FB_SERVER or ORBANTA_TESTHELPER not set";

    // The temporary directory removes itself when the test ends. The database file is named to the
    // server as host:path inside it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orbanta-load-XXXXXX"));
    testdb::OpenToServer(dir.path());
    const QString name = host + QLatin1Char(':') + dir.filePath(QStringLiteral("load.fdb"));
    const TDbCreateResult made = CreateFirebirdDatabase(name, QStringLiteral("SYSDBA"), password, OrbantaSchemaScript());
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    TFibDatabase db;
    db.DBName = name;
    db.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                   QStringLiteral("lc_ctype=WIN1250")};
    db.Open();
    TKK kk = stationConfig();
    const int station = storeStation(db, kk);

    // 1500 datings (500 days, three shifts). Every writer first takes the same
    // 100 in the same order, all eight racing on each, then 400 of the other
    // 1400 in an order of its own.
    constexpr int kWriters = 8, kCards = 500, kShared = 100, kPool = 1500;
    // One attempt is one line of a writer's file: the dating it aims at and the values it stores.
    struct Attempt {
        int dating = 0;
        TKartaWartosci w;
    };
    std::vector<std::vector<Attempt>> plan(kWriters);
    // Datings 0..99 are shared, so attempt n < 100 of every writer is dating n. The rest,
    // 100..1499, are shuffled per writer with a seed of wr + 1, so each writer's order is the same
    // on every run.
    for (int wr = 0; wr < kWriters; ++wr) {
        QList<int> rest;
        for (int p = kShared; p < kPool; ++p)
            rest << p;
        QRandomGenerator rng(quint32(wr + 1));
        // This is a Fisher–Yates shuffle. Going from the end down to 1, item i swaps with a place
        // in 0..i.
        for (qsizetype i = rest.size() - 1; i > 0; --i)
            rest.swapItemsAt(i, rng.bounded(int(i + 1)));
        for (int n = 0; n < kCards; ++n) {
            Attempt a;
            // For n = 150 the dating is rest[50], the 51st of that writer's shuffled list.
            a.dating = n < kShared ? n : rest[n - kShared];
            // The user id and the first stop minutes tell the writers apart. iw = wr*1000 + n is
            // unique per attempt; for example, writer 3, attempt 42 gives 3042. A stored card
            // therefore shows which attempt won, and status alternates 0/1 so both event texts
            // occur.
            a.w.id_u = 100 + wr;
            a.w.minutyPostojow[1] = wr + 1;
            a.w.minutyPostojow[2] = n % 60;
            a.w.minutyPostojow[3] = (wr * 7 + n) % 45;
            a.w.iw = wr * 1000 + n;
            a.w.status = n % 2;
            plan[size_t(wr)].push_back(a);
        }
    }
    // Dating d is day d/3 after 1 January 2026, shift d%3+1. Dating 4 is 2 January, shift 2, and
    // the 1500 datings span 500 days.
    const auto dateOf = [](int dating) { return QDate(2026, 1, 1).addDays(dating / 3); };

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int wr = 0; wr < kWriters; ++wr) {
        // Each line holds year;month;day;shift;three stop minutes;iw;status, in plan order.
        // Reports refer to lines by number counted from 1, which is why f[0] - 1 is taken below.
        QFile f(dir.filePath(QStringLiteral("writer%1.txt").arg(wr)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const Attempt &a : plan[size_t(wr)]) {
            const QDate d = dateOf(a.dating);
            f.write(QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9\n")
                        .arg(d.year())
                        .arg(d.month())
                        .arg(d.day())
                        .arg(a.dating % 3 + 1)
                        .arg(a.w.minutyPostojow[1])
                        .arg(a.w.minutyPostojow[2])
                        .arg(a.w.minutyPostojow[3])
                        .arg(a.w.iw)
                        .arg(a.w.status)
                        .toUtf8());
        }
        // The file is closed before the helper starts, so everything it reads is on disk.
        f.close();
        auto p = std::make_unique<QProcess>();
        // Standard output carries the ready line and the report. Standard error is read only to
        // explain a failure.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(helper, {QStringLiteral("write-cards"), QStringLiteral("--database"), name, QStringLiteral("--password"),
                          password, QStringLiteral("--station"), QString::number(station), QStringLiteral("--user"),
                          QString::number(100 + wr), QStringLiteral("--file"), f.fileName()});
        writers.push_back(std::move(p));
    }
    // All connected and ready: then they start together.
    for (auto &p : writers) {
        // This waits until a line arrives or the writer exits. A writer that dies before saying
        // ready ends the loop, and the assert prints its standard error.
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
        ASSERT_EQ(p->readLine().trimmed(), QByteArray("ready")) << p->readAllStandardError().toStdString();
    }
    QElapsedTimer timer;
    timer.start();
    // go is written only after all eight said ready, so the race starts together and the timer
    // covers only the racing.
    for (auto &p : writers)
        p->write("go\n");
    std::vector<QStringList> reports(kWriters);
    for (int wr = 0; wr < kWriters; ++wr) {
        QProcess &p = *writers[size_t(wr)];
        // Each writer gets up to ten minutes. They are awaited in order, so later ones have
        // meanwhile had time too.
        ASSERT_TRUE(p.waitForFinished(600000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // A report line reads number, tab, stored, tab, card id; or number, tab, refused, tab,
        // message.
        reports[size_t(wr)] = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    std::cout << "[          ] " << kWriters * kCards << " cards tried by " << kWriters << " writers in "
              << timer.elapsed() << " ms\n";

    // Every attempt answered: stored, or refused with the editor's message.
    struct Stored {
        int id = 0;
        int writer = 0;
        int n = 0;
    };
    std::map<int, std::vector<Stored>> storedByDating;
    std::map<int, int> refusedByDating;
    for (int wr = 0; wr < kWriters; ++wr) {
        // Exactly 500 lines per writer means every attempt was answered.
        ASSERT_EQ(reports[size_t(wr)].size(), kCards) << "writer " << wr;
        for (const QString &line : reports[size_t(wr)]) {
            const QStringList f = line.split(QLatin1Char('\t'));
            const int n = f[0].toInt() - 1;
            ASSERT_TRUE(n >= 0 && n < kCards) << line.toStdString();
            const int dating = plan[size_t(wr)][size_t(n)].dating;
            const QDate d = dateOf(dating);
            if (f.value(1) == QLatin1String("stored")) {
                storedByDating[dating].push_back({f.value(2).toInt(), wr, n});
            } else {
                ASSERT_EQ(f.value(1), QStringLiteral("refused")) << line.toStdString();
                // The refusal must be the editor's text for that very dating, built from the same
                // date and shift.
                EXPECT_EQ(f.value(2), kartawartosci::DatowanieZajeteText(kartawartosci::DatowanieText(
                                          d.year(), d.month(), d.day(), dating % 3 + 1)));
                ++refusedByDating[dating];
            }
        }
    }
    // None lost, none twice: each dating tried is stored exactly once; the
    // ones all eight raced on were refused to seven.
    int tried = 0;
    for (int dating = 0; dating < kPool; ++dating) {
        // count() is checked before operator[] so the lookup adds no entries to the map.
        const int refused = refusedByDating.count(dating) ? refusedByDating[dating] : 0;
        const auto it = storedByDating.find(dating);
        const int stored = it == storedByDating.end() ? 0 : int(it->second.size());
        // A dating nobody tried is skipped. Each tried dating counts once, however many writers
        // tried it.
        if (stored + refused == 0)
            continue;
        ++tried;
        EXPECT_EQ(stored, 1) << "dating " << dating << " stored " << stored << " times";
        // Shared datings were tried by all eight, giving one store and seven refusals. Others may
        // be tried by zero to eight writers, and for them only the single store is checked.
        if (dating < kShared) {
            EXPECT_EQ(refused, kWriters - 1) << "dating " << dating;
        }
    }
    // Both the card count for the station and the event count must equal tried: one card and one
    // event per dating, nothing beyond.
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from karty where id_sr = :s", {station}).toInt(), tried);
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from kev").toInt(), tried);
    // No event may point at a card that does not exist.
    EXPECT_EQ(testdb::Scalar(db, "select count(*) from kev where not exists (select 1 from karty k where k.id = "
                                 "kev.id_kk)")
                  .toInt(),
              0);
    // Each stored card is the one its writer entered, whole.
    for (const auto &[dating, stored] : storedByDating) {
        // A dating stored more than once has already failed above and has no single winner to
        // compare.
        if (stored.size() != 1)
            continue;
        const Stored &s = stored.front();
        const Attempt &a = plan[size_t(s.writer)][size_t(s.n)];
        const QDate d = dateOf(dating);
        // The card's dating is put into kk before kk goes to expectWholeCard.
        setDating(kk, d.year(), d.month(), d.day(), dating % 3 + 1);
        SCOPED_TRACE(kartawartosci::DatowanieText(d.year(), d.month(), d.day(), dating % 3 + 1).toStdString());
        expectWholeCard(db, kk, s.id, a.w, 100 + s.writer);
        // Stopping at the first bad card keeps one fault from repeating for every later card.
        if (HasFailure())
            break;
    }
    db.Close();
}

// ---------------------------------------------------------------- server stopped

namespace {

// A server of the test's own with a database of the program's structure and
// one workstation. A trigger of the test's own holds the storing of an
// event: it counts in a sequence that it has been reached, then waits for a
// row that the test keeps locked, so the test can stop the server while the
// card row is written and its event is not yet.
class ServerStopped : public ::testing::Test {
protected:
    // Runs once for the suite. If the server can't run at all, server stays null and each test
    // skips through the same Unavailable() check in SetUp. A start or create failure is kept in
    // setupError and fails each test in SetUp instead.
    static void SetUpTestSuite()
    {
        if (!TestFbServer::Unavailable().isEmpty())
            return;
        server = new TestFbServer;
        QString error;
        if (!server->Start(&error)) {
            setupError = error;
            return;
        }
        testdb::OpenToServer(server->Dir());
        const TDbCreateResult made = CreateFirebirdDatabase(server->DatabaseName(QStringLiteral("faults.fdb")),
                                                            QStringLiteral("SYSDBA"), server->Password(),
                                                            OrbantaSchemaScript());
        if (!made.ok)
            setupError = made.error;
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (const QString why = TestFbServer::Unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(setupError.isEmpty()) << setupError.toStdString();
        QString error;
        // Start is called in every test, whatever state the previous test left the server in.
        ASSERT_TRUE(server->Start(&error)) << error.toStdString();
        connect(db);
        // Events, cards and then workstations are emptied, so each test begins with none of them.
        testdb::Exec(db, "delete from kev");
        testdb::Exec(db, "delete from karty");
        testdb::Exec(db, "delete from stanowiska");
        // The gate table, sequence and trigger survive the emptying, so they are made once and
        // found in the system table afterwards. After each kev insert the trigger steps the
        // sequence, which is not rolled back, then updates gate row 1. While that row is locked,
        // the insert waits there.
        if (testdb::Scalar(db, "select count(*) from rdb$relations where rdb$relation_name = 'TEST_GATE'").toInt() == 0) {
            testdb::Exec(db, "create table test_gate (id integer not null primary key, n integer)");
            testdb::Exec(db, "insert into test_gate values (1, 0)");
            testdb::Exec(db, "create sequence test_gate_reached");
            testdb::Exec(db, "create trigger test_kev_gate for kev active after insert position 99 as "
                             "declare r bigint; begin r = gen_id(test_gate_reached, 1); "
                             "update test_gate set n = n + 1 where id = 1; end");
        }
        // A fresh workstation is stored each test because stanowiska was emptied. The dating is 9
        // March 2026, shift 2.
        kk = stationConfig();
        storeStation(db, kk);
        setDating(kk, 2026, 3, 9, 2);
    }

    void connect(TFibDatabase &d)
    {
        d.DBName = server->DatabaseName(QStringLiteral("faults.fdb"));
        d.DBParams = server->DBParams();
        d.Open();
    }

    // Locks the gate row, then stops the server (SIGKILL) as soon as a store
    // reaches the trigger; `run` is the store, made in this thread.
    void stopServerWhileStoring(const std::function<void()> &run)
    {
        // holder is a connection of its own. Its uncommitted update locks gate row 1 until hold is
        // reset.
        TFibDatabase holder;
        connect(holder);
        auto hold = std::make_unique<TFibUnitOfWork>(holder);
        {
            TFibQuery q(*hold);
            q.SQL = {QStringLiteral("update test_gate set n = n + 1 where id = 1")};
            q.ExecQuery();
        }
        // This is the sequence value before the store. Once it grows, a store's event insert has
        // reached the trigger.
        const qint64 before = testdb::Scalar(db, "select gen_id(test_gate_reached, 0) from rdb$database").toLongLong();
        const qint64 pid = server->Pid();
        const QString name = server->DatabaseName(QStringLiteral("faults.fdb"));
        const QStringList params = server->DBParams();
        // The killer uses its own connection, since this thread is blocked inside run(). It polls
        // every 10 ms for up to 8 s; on a change it closes mon and sends SIGKILL to the server.
        // The store's connection is then lost while its card row is written and its event waits on
        // the lock.
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            try {
                TFibDatabase mon;
                mon.DBName = name;
                mon.DBParams = params;
                mon.Open();
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 8000) {
                    if (testdb::Scalar(mon, "select gen_id(test_gate_reached, 0) from rdb$database").toLongLong()
                        > before) {
                        mon.Close();
                        ::kill(pid_t(pid), SIGKILL);
                        killed = true;
                        return;
                    }
                    QThread::msleep(10);
                }
            } catch (const EFibError &) {
                // not reached: said below
            }
        });
        // run() blocks at the gate until the kill breaks its connection. join then waits for the
        // killer to finish.
        run();
        killer.join();
        // The unit of work holding the lock is dropped only after the kill and the join.
        hold.reset();
        ASSERT_TRUE(killed) << "the store never reached the event";
        // Kill and then Start bring the server back on the same database for the checks.
        server->Kill();
        QString error;
        ASSERT_TRUE(server->Start(&error)) << error.toStdString();
        // No half card: neither the card (with its class sums) nor its event.
        connect(db);
        EXPECT_EQ(testdb::Scalar(db, "select count(*) from karty").toInt(), 0);
        EXPECT_EQ(testdb::Scalar(db, "select count(*) from kev").toInt(), 0);
    }

    // These are shared by the whole suite; server is null when it is unavailable.
    static inline TestFbServer *server = nullptr;
    static inline QString setupError;
    TFibDatabase db;
    TKK kk;
};

}  // namespace

TEST_F(ServerStopped, TheStoringFunctionRaisesLostConnectionLeavesNoHalfCardAndTheValuesStoreLater)
{
    TKartaWartosci w;
    w.id_u = 7;
    w.minutyPostojow[1] = 30;
    w.minutyPostojow[2] = 20;
    w.minutyPostojow[3] = 45;
    w.iw = 640;
    w.status = 1;
    // The copy shows that the failed ZapiszNowa leaves w exactly as entered.
    const TKartaWartosci entered = w;
    // writer is a connection of its own. Only it is in the store that gets cut.
    TFibDatabase writer;
    connect(writer);
    std::optional<TFibErrorKind> kind;
    QString message;
    // The error is caught inside run, so its kind and message can be checked after the server is
    // back.
    stopServerWhileStoring([&] {
        try {
            TFibUnitOfWork uow(writer);
            kartawartosci::ZapiszNowa(uow, kk, w, 7);
            uow.Commit();
        } catch (const EFibError &e) {
            kind = e.Kind;
            message = e.Message;
        }
    });
    ASSERT_TRUE(kind.has_value()) << "the store did not fail";
    EXPECT_EQ(*kind, TFibErrorKind::LostConnection) << message.toStdString();
    EXPECT_TRUE(message.contains("Połączenie z bazą danych zostało przerwane")) << message.toStdString();
    EXPECT_EQ(w, entered);

    // The server back: the same values are stored whole.
    int id = 0;
    {
        // db was reopened in stopServerWhileStoring. The same w is stored on it and checked whole
        // for user 7.
        TFibUnitOfWork uow(db);
        id = kartawartosci::ZapiszNowa(uow, kk, w, 7);
        uow.Commit();
    }
    expectWholeCard(db, kk, id, entered, 7);
}

TEST_F(ServerStopped, TheEditorSaysSoAndKeepsEverythingTyped)
{
    // The editor gets the program's data module wiring, with its database aimed at the test server
    // and user 7 marked as logged in.
    TXDorskPlus X;
    auto d = std::make_unique<TScriptedDialog>();
    TScriptedDialog *dlg = d.get();
    X.SetDialog(std::move(d));
    TmyFibDataBase fib;
    TK_DB k{X.CFG, X.DBTools, fib};
    PolaczModulDanych(X, k);
    X.CFG.DB.BaseDataBase = &k.pFIBDatabase1;
    connect(k.pFIBDatabase1);
    k.Usr.CU.zalogowany = true;
    k.Usr.CU.id = 7;
    TKarta_VEdytor e(k, kk, 0, 0);
    e.show();
    // Cells (1,3) and (3,3) are typed and read back through Wartosci(). The assert shows that row
    // 3 feeds stop reason 3.
    e.sg_oee->item(1, 3)->setData(Qt::EditRole, 30);
    e.sg_oee->item(3, 3)->setData(Qt::EditRole, 45);
    e.SpinEdit_iw->setValue(640);
    const TKartaWartosci typed = e.Wartosci();
    ASSERT_EQ(typed.minutyPostojow[3], 45);

    // OK is pressed inside the store window. The click blocks at the gate and fails when the
    // server is killed.
    stopServerWhileStoring([&] { formstest::Click(&e, "XiButton1"); });
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.id_out, 0);
    // There is exactly one facade call, written as kind: title|message|. The checks below look at
    // its start, its lost-connection sentence and its closing hint.
    ASSERT_EQ(dlg->calls.size(), 1);
    EXPECT_TRUE(dlg->calls.first().startsWith(QStringLiteral("DBError: Nie udało się zapisać karty|")))
        << dlg->calls.first().toStdString();
    EXPECT_TRUE(dlg->calls.first().contains(QStringLiteral(
        "Połączenie z bazą danych zostało przerwane: serwer jest niedostępny albo zamknął połączenie. (")));
    EXPECT_TRUE(dlg->calls.first().endsWith(
        QStringLiteral("\n\nWpisane wartości zostają w oknie: naciśnij OK ponownie, gdy serwer znów działa.|")))
        << dlg->calls.first().toStdString();
    EXPECT_EQ(e.Wartosci(), typed);

    // The server back, OK joins it again and stores what is in the form:
    // nothing typed is lost, no restart.
    dlg->calls.clear();
    // The second OK, with the server back, closes the form with a new id and no dialog.
    formstest::Click(&e, "XiButton1");
    EXPECT_FALSE(e.isVisible());
    ASSERT_GT(e.id_out, 0);
    EXPECT_TRUE(dlg->calls.isEmpty()) << dlg->calls.join('\n').toStdString();
    expectWholeCard(db, kk, e.id_out, typed, 7);
}
