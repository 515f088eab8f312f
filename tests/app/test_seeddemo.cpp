/*
 * Runs orbanta-cli's seed-demo, stations, init-db, card-import and oee commands as child processes
 * on Firebird files in the test temp dir, then reads those files back directly. cli starts the
 * program named by ORBANTA_CLI, optionally under a given LC_ALL; open attaches to a file as
 * SYSDBA; rows turns any query into one "a|b|c" string per row, so whole results compare as string
 * lists. Because the embedded engine lets one process hold a file, each test releases its handle
 * before the CLI runs on the same file again. Every test skips when ORBANTA_CLI is unset.
 */
#include "cards/tkp.h"
#include "services/config/xdorskplus.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "support/testdb.h"
#include "users/zephusr.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <set>

namespace {

// Exit status and output of one run; code stays -1 on timeout.
struct CliRun {
    int code = -1;
    QByteArray out, err;
};

CliRun cli(const QStringList &args, const QString &locale = QString())
{
    CliRun r;
    QProcess p;
    // Only with a locale is the environment replaced; otherwise the child inherits the test's own
    // environment.
    if (!locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        p.setProcessEnvironment(env);
    }
    p.start(qEnvironmentVariable("ORBANTA_CLI"), args);
    // Waits up to 300000 ms (five minutes); on timeout r is returned with code -1 and empty
    // output.
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

std::unique_ptr<TFibDatabase> open(const QString &name)
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("demo"));
    db->DBName = name;
    db->DBParams = QStringList{"user_name=SYSDBA", "password=masterkey", "lc_ctype=WIN1250"};
    db->Open();
    return db;
}

// Parameters are bound by position: the i-th value goes to the i-th name ParamNames reports, so a
// query with one :d takes {value}. Each row's fields become strings joined by '|', so count(*),
// count(distinct id_g) reads "12|3". The transaction is rolled back, since the query only reads.
QStringList rows(TFibDatabase &db, const QString &sql, const QVariantList &params = {})
{
    TFibTransaction tr(&db);
    TFibQuery q(&db, &tr);
    q.SQL = {sql};
    for (int i = 0; i < params.size(); ++i)
        q.SetParam(q.ParamNames().value(i), params[i]);
    q.ExecQuery();
    QStringList r;
    for (; !q.Eof(); q.Next()) {
        QStringList cols;
        for (int i = 0; i < q.FieldCount(); ++i)
            cols << q.Fields(i).toString();
        r << cols.join(QLatin1Char('|'));
    }
    tr.Rollback();
    return r;
}

}  // namespace

TEST(SeedDemo, MakesAPlantToTryTheProgramOn)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString a = testdb::TempDir() + QStringLiteral("/demo-a.fdb");
    const QString b = testdb::TempDir() + QStringLiteral("/demo-b.fdb");
    // Two plants from the same seed, the second with the fixed demo passwords.
    const CliRun ra = cli({"seed-demo", "--database", a, "--seed", "5"});
    ASSERT_EQ(ra.code, 0) << ra.err.toStdString();
    const CliRun rb = cli({"seed-demo", "--database", b, "--seed", "5", "--demo-passwords"});
    ASSERT_EQ(rb.code, 0) << rb.err.toStdString();

    // A filled database is never seeded again.
    const CliRun again = cli({"seed-demo", "--database", a});
    // A second seed-demo on a filled file exits 3, unlike the 1 and 2 the other commands use for
    // errors, and prints nothing.
    EXPECT_EQ(again.code, 3) << again.err.toStdString();
    EXPECT_TRUE(again.out.isEmpty());

    const QJsonObject out = QJsonDocument::fromJson(ra.out).object();
    const QJsonArray accounts = out.value("konta").toArray();
    std::set<QString> profiles;
    for (const auto &v : accounts)
        profiles.insert(v.toObject().value("profil").toString());
    // Five profiles over seven accounts; the demo list shows three operators.
    EXPECT_EQ(profiles, (std::set<QString>{"Administrator", "Szef", "Operator", "Analityk", "Audytor"}));
    // The passwords are random, not a function of the seed; --demo-passwords
    // gives the fixed ones the README lists.
    QStringList demo;
    for (const auto &v : QJsonDocument::fromJson(rb.out).object().value("konta").toArray())
        demo << v.toObject().value("haslo").toString();
    EXPECT_EQ(demo, (QStringList{"admin", "szef", "operator1", "operator2", "operator3", "analityk", "audytor"}));
    // The first account's password differs between the two plants although the seeds agree.
    EXPECT_NE(accounts.first().toObject().value("haslo").toString(), demo.first());

    // Dates are compared as yyyymmdd integers, rok * 10000 + mc * 100 + dz, so 2025-03-12 becomes
    // 20250312.
    auto db = open(a);
    // Same seed, same plant (the accounts aside; the last day's cards follow the clock).
    const QString plant = "select id_sr, rok, mc, dz, zr, status, ok, id_u, id_u_ok, tpracy, iw, braki, t1, t5, kbn1, "
                          "so1, lka1 from karty where rok * 10000 + mc * 100 + dz < :d order by id";
    const QString history = "select e.czas, e.typ, e.id_kk, e.id_user, e.ev from kev e join karty k on k.id = "
                            "e.id_kk where k.rok * 10000 + k.mc * 100 + k.dz < :d order by e.id";
    {
        auto other = open(b);
        // Yesterday as such an integer; the strict < leaves out yesterday and today, whose cards
        // depend on the clock.
        const int before = QDate::currentDate().addDays(-1).toString("yyyyMMdd").toInt();
        const QStringList cards = rows(*db, plant, {before});
        // Over a thousand cards must be there, so two empty results cannot pass as equal.
        EXPECT_GT(cards.size(), 1000);
        EXPECT_EQ(cards, rows(*other, plant, {before}));
        EXPECT_EQ(rows(*db, history, {before}), rows(*other, history, {before}));
    }

    // Twelve workstations in three groups, configurations that load, every
    // stop class, all three working-time methods, defects split and not.
    EXPECT_EQ(rows(*db, "select count(*), count(distinct id_g) from stanowiska where id > 0"), QStringList{"12|3"});
    // Values seen across all workstations' configurations, checked after the loop.
    std::set<int> classes, methods, shifts, defectModes;
    bool split = false, notSplit = false, assessed = false, checked = false;
    TFibTransaction tr(db.get());
    TFibQuery q(db.get(), &tr);
    // Each workstation with its configuration blob, shift count and its group's dictionary type;
    // the inner join drops a workstation whose id_g matches no dictionary row.
    q.SQL = {"select s.karta, s.zmian, d.typ from stanowiska s join zeph_dict d on d.id = s.id_g"};
    q.ExecQuery();
    for (; !q.Eof(); q.Next()) {
        TKP k;
        // The blob must decode and agree with the stanowiska.zmian column, and each group entry
        // must be of typ 1.
        ASSERT_NO_THROW(k.FromBytes(q.Fields(0).toByteArray()));
        EXPECT_EQ(k.IleZmian, q.Fields(1).toInt());
        EXPECT_EQ(q.Fields(2).toInt(), 1);
        // Stop slots 1 to 20 are scanned; a slot with an empty name is unused and its klasa is
        // ignored.
        for (int i = 1; i <= 20; ++i)
            if (!k.KSTOP.ppostoju[i].nazwa.isEmpty())
                classes.insert(k.KSTOP.ppostoju[i].klasa);
        methods.insert(k.KSTOP.mode);
        shifts.insert(k.IleZmian);
        defectModes.insert(k.KBR.mode);
        // split and notSplit need KBR.mode 0 with bnpn true on one workstation and false on
        // another.
        split |= k.KBR.mode == 0 && k.KBR.bnpn;
        notSplit |= k.KBR.mode == 0 && !k.KBR.bnpn;
        assessed |= !k.KSO.not_use;
        checked |= !k.TPM.not_use;
    }
    tr.Rollback();
    // Every class from 0 to 6 must appear on some stop reason.
    EXPECT_EQ(classes, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(methods, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(shifts, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(defectModes, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(split && notSplit && assessed && checked);

    // Three months of cards up to today, each with its creation event; every
    // card's stops and work fit its shift.
    const QDate today = QDate::currentDate();
    // One row: earliest date, latest date, card count.
    const QStringList span = rows(*db, "select min(rok * 10000 + mc * 100 + dz), max(rok * 10000 + mc * 100 + dz), "
                                       "count(*) from karty");
    ASSERT_EQ(span.size(), 1);
    const QStringList f = span.first().split('|');
    const auto ymd = [](const QDate &d) { return d.toString("yyyyMMdd").toInt(); };
    // The earliest card lies within three days after the date three months back; with today
    // 2025-03-12 that is 20241212 to 20241215.
    EXPECT_GE(f[0].toInt(), ymd(today.addMonths(-3)));
    EXPECT_LE(f[0].toInt(), ymd(today.addMonths(-3).addDays(3)));
    // The latest card lies between two days ago and today.
    EXPECT_GE(f[1].toInt(), ymd(today.addDays(-2)));
    EXPECT_LE(f[1].toInt(), ymd(today));
    EXPECT_GT(f[2].toInt(), 1000);
    // Every card has an event of typ 0.
    EXPECT_EQ(rows(*db, "select count(*) from karty k where not exists (select 1 from kev e where e.id_kk = k.id and "
                        "e.typ = 0)"),
              QStringList{"0"});
    // Stops and work of a card fit its shift: 60 × 12 = 720 minutes on a two-shift workstation and
    // 60 × 10 = 600 otherwise; tpracy is never negative.
    EXPECT_EQ(rows(*db, "select count(*) from karty k join stanowiska s on s.id = k.id_sr where k.tpp + k.tpnp + "
                        "k.tpz + k.tu + k.tawaria + k.tmp + k.tpracy > 60 * (case s.zmian when 2 then 12 else 10 end) "
                        "or k.tpracy < 0"),
              QStringList{"0"});
    // A card with ok nonzero has a nonzero status and a nonzero id_u_ok.
    EXPECT_EQ(rows(*db, "select count(*) from karty where ok <> 0 and (status = 0 or id_u_ok = 0)"), QStringList{"0"});
    // No event time lies after the moment of the query.
    EXPECT_EQ(rows(*db, "select count(*) from kev where czas > current_timestamp"), QStringList{"0"});
    // Releases the handle before a new one is opened on the same file for the login checks.
    db.reset();

    // A printed password logs in, with the account's profile.
    auto udb = open(a);
    TFibTransaction utr(udb.get());
    TFibQuery uq(udb.get(), &utr);
    TXDorskPlus X;
    X.CFG.DB.TOOLIBQ = &uq;
    TmyFibDataBase fib;
    TZeph_Usr usr(X.CFG, fib);
    // Names profile 3 "Operator"; after the login X.CFG.CS.profil_c_name must read the same.
    usr.uset.p_names[3] = "Operator";
    // The third printed account; its password is passed upper-cased and the login must still
    // succeed, with that account's id.
    const QJsonObject op = accounts.at(2).toObject();
    EXPECT_TRUE(usr.logowanie_s(op.value("haslo").toString().toUpper()));
    EXPECT_EQ(usr.CU.id, op.value("id").toInt());
    EXPECT_EQ(X.CFG.CS.profil_c_name, QStringLiteral("Operator"));
    EXPECT_TRUE(usr.TUNR(2));
    EXPECT_FALSE(usr.TUNR(4));

    // A demo password logs in, too (stored as a hash like any other).
    auto ddb = open(b);
    TFibTransaction dtr(ddb.get());
    TFibQuery dq(ddb.get(), &dtr);
    // Points the same login object at plant b by giving it a query on that file.
    X.CFG.DB.TOOLIBQ = &dq;
    // "Szef" with a capital S must log in against the listed "szef", as the account Nowak.
    EXPECT_TRUE(usr.logowanie_s(QStringLiteral("Szef")));
    EXPECT_EQ(usr.CU.user, QStringLiteral("Nowak"));
    // Every stored password, demo ones included, starts with the argon2id prefix.
    EXPECT_EQ(rows(*ddb, "select count(*) from zeph_users where pass not like '$argon2id$%'"), QStringList{"0"});
}

// --today fixes the plant's day: two runs give the same plant to the last
// card and event, nothing lies after noon of that day, and a day that is
// not a date is refused before anything is made.
TEST(SeedDemo, AFixedDayMakesTheSamePlantEveryTime)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString a = testdb::TempDir() + QStringLiteral("/demo-day-a.fdb");
    const QString b = testdb::TempDir() + QStringLiteral("/demo-day-b.fdb");
    for (const QString &name : {a, b}) {
        // Both plants made for 2025-03-12 with the fixed passwords.
        const CliRun r = cli({"seed-demo", "--database", name, "--today", "2025-03-12", "--demo-passwords"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Unlike the first test, ids are compared too and no date filter applies: the whole plant must
    // match.
    const QString cards = "select id, id_sr, rok, mc, dz, zr, status, ok, id_u, id_u_ok, tpracy, iw, braki, t1, t5, "
                          "kbn1, so1, lka1 from karty order by id";
    const QString events = "select id, czas, typ, id_kk, id_user, ev from kev order by id";
    auto da = open(a);
    auto db = open(b);
    const QStringList ca = rows(*da, cards);
    EXPECT_GT(ca.size(), 1000);
    EXPECT_EQ(ca, rows(*db, cards));
    EXPECT_EQ(rows(*da, events), rows(*db, events));
    // Latest card on the fixed day, earliest three months back, 20241212.
    EXPECT_EQ(rows(*da, "select max(rok * 10000 + mc * 100 + dz), min(rok * 10000 + mc * 100 + dz) from karty"),
              QStringList{"20250312|20241212"});
    // At noon the first shift of the day is still being filled in.
    const QStringList lastDay = rows(*da, "select count(*), max(status), max(zr) from karty where rok = 2025 and mc = 3 "
                                          "and dz = 12");
    ASSERT_EQ(lastDay.size(), 1);
    // The row reads count|max(status)|max(zr): ending in "|0|1" means only shift 1 has cards that
    // day and none has a status above 0.
    EXPECT_TRUE(lastDay.first().endsWith("|0|1")) << lastDay.first().toStdString();
    // No event lies after noon of the fixed day.
    EXPECT_EQ(rows(*da, "select count(*) from kev where czas > '2025-03-12 12:00:00'"), QStringList{"0"});

    // An impossible date, another format and an empty value; each must exit 2 naming --today and
    // leave no file, so one name serves all three.
    for (const char *bad : {"2025-02-30", "12.03.2025", ""}) {
        const QString name = testdb::TempDir() + QStringLiteral("/demo-day-bad.fdb");
        const CliRun r = cli({"seed-demo", "--database", name, "--today", QString::fromLatin1(bad)});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_TRUE(r.err.contains("--today")) << bad;
        EXPECT_FALSE(QFileInfo::exists(name)) << bad;
    }
}

// The one card the check before approval is to find (F-01, a stop typed far
// too long) lies on a day that workstation works, whatever day the plant is
// made on: two weeks back, or the last working day before that.
TEST(SeedDemo, TheImplausibleCardIsOnAWorkingDayOfItsWorkstation)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    // Each fixed day with the date the F-01 card is expected on.
    const struct {
        const char *today, *card;
    } days[] = {
        {"2025-03-15", "2025-02-28"},  // a Saturday: two weeks back is a Saturday, the card is on the Friday
        {"2025-03-16", "2025-02-28"},  // a Sunday
        {"2025-03-17", "2025-03-03"},  // a Monday: two weeks back to the day
    };
    // 2025-03-15 minus 14 days is Saturday 2025-03-01, so the card moves back to Friday
    // 2025-02-28; 2025-03-16 gives Sunday 2025-03-02 and the same Friday; 2025-03-17 gives Monday
    // 2025-03-03 itself.
    for (const auto &x : days) {
        SCOPED_TRACE(x.today);
        const QString name = testdb::TempDir() + QStringLiteral("/demo-slip-%1.fdb").arg(QString::fromLatin1(x.today));
        // Removes a file left by an earlier run, since seed-demo refuses a filled database with
        // exit 3.
        QFile::remove(name);
        const CliRun r = cli({"seed-demo", "--database", name, "--today", QString::fromLatin1(x.today)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        auto db = open(name);
        // Stops and work together longer than the eight-hour shift, the card ready and not checked.
        const QStringList slips = rows(*db, "select k.rok, k.mc, k.dz, k.zr, k.status, k.ok from karty k join "
                                            "stanowiska s on s.id = k.id_sr where s.nazwa = 'Frezarka 5-osiowa F-01' "
                                            "and k.tpp + k.tpnp + k.tpz + k.tu + k.tawaria + k.tmp + k.tpracy > 480");
        ASSERT_EQ(slips.size(), 1) << slips.join(' ').toStdString();
        const QStringList f = slips.first().split('|');
        const QDate day(f[0].toInt(), f[1].toInt(), f[2].toInt());
        EXPECT_EQ(day, QDate::fromString(QString::fromLatin1(x.card), Qt::ISODate));
        // dayOfWeek counts Monday as 1, so at most 5 means Monday to Friday.
        EXPECT_LE(day.dayOfWeek(), 5);
        // After rok, mc and dz: shift 1, status 1, ok 0.
        EXPECT_EQ(f.mid(3), (QStringList{"1", "1", "0"}));
    }
}

// stations: every workstation with the number the other commands take, its
// group (none for a workstation without one), shifts and archive flag.
TEST(StationsCommand, ListsTheNumbersTheOtherCommandsTake)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_CLI"))
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString name = testdb::TempDir() + QStringLiteral("/stations.fdb");
    // The schema is made in this process, not by init-db.
    const TDbCreateResult created =
        CreateFirebirdDatabase(name, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), OrbantaSchemaScript());
    ASSERT_TRUE(created.ok) << created.error.toStdString();
    {
        auto db = open(name);
        // A group of dictionary typ 1; the first and third workstations join it, the second has
        // id_g 0.
        const int g = testdb::Scalar(*db, "insert into zeph_dict (typ, fraza) values (1, :f) returning id",
                                     {QStringLiteral("Tłocznia")})
                          .toInt();
        const QString st = "insert into stanowiska (nazwa, id_g, zmian, arch) values (:n, :g, :z, :a)";
        testdb::Exec(*db, st, {QStringLiteral("Prasa hydrauliczna PH-250"), g, 1, 0});
        testdb::Exec(*db, st, {QStringLiteral("Giętarka bez grupy"), 0, 2, 0});
        testdb::Exec(*db, st, {QStringLiteral("Stara piła"), g, 3, 1});
    }
    const CliRun r = cli({"stations", "--database", name});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList rows;
    int lastId = 0;
    // The output is a JSON array; ids must strictly rise, so the list comes in id order.
    for (const auto &v : QJsonDocument::fromJson(r.out).array()) {
        const QJsonObject o = v.toObject();
        EXPECT_GT(o.value("id").toInt(), lastId);
        lastId = o.value("id").toInt();
        // Each entry as nazwa|grupa|zmian|archiwalne; a workstation without a group gives an empty
        // grupa.
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(o.value("nazwa").toString(), o.value("grupa").toString())
                    .arg(o.value("zmian").toInt())
                    .arg(o.value("archiwalne").toBool());
    }
    EXPECT_EQ(rows, (QStringList{"Prasa hydrauliczna PH-250|Tłocznia|1|0", "Giętarka bez grupy||2|0",
                                 "Stara piła|Tłocznia|3|1"}));

    // A database file that does not exist gives exit 1 and nothing on stdout.
    const CliRun missing = cli({"stations", "--database", testdb::TempDir() + QStringLiteral("/brak.fdb")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST(InitDb, PolishFileNameUnderThePlainCLocale)
{
    if (qEnvironmentVariable("ORBANTA_CLI").isEmpty())
        GTEST_SKIP() << "ORBANTA_CLI not set";
    // A path with Polish letters and a space.
    const QString name = testdb::TempDir() + QStringLiteral("/łódź zakład.fdb");
    // LC_ALL=C gives the child the plain C locale; the file must still be made under the exact
    // name and open.
    const CliRun r = cli({QStringLiteral("init-db"), QStringLiteral("--database"), name}, QStringLiteral("C"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_NO_THROW(open(name));
}

TEST(CardImportCommand, StoresAFileOrSaysWhyNot)
{
    if (qEnvironmentVariable("ORBANTA_CLI").isEmpty())
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString name = testdb::TempDir() + QStringLiteral("/import.fdb");
    ASSERT_EQ(cli({QStringLiteral("init-db"), QStringLiteral("--database"), name}).code, 0);
    int station = 0;
    {
        auto db = open(name);
        TKP k;
        k.BazaH = 8;
        k.IleZmian = 1;
        // A one-shift workstation for the imported cards.
        station = testdb::Scalar(*db, "insert into stanowiska (nazwa, zmian, karta) values ('Prasa', 1, :k) returning id",
                                 {k.ToBytes()})
                      .toInt();
        // Account 3, which the good file is signed with.
        testdb::Exec(*db, "insert into zeph_users (id, nazwisko, imie) values (3, 'Nowak', 'Anna')");
    }
    const QString good = testdb::TempDir() + QStringLiteral("/dobry.csv");
    const QString bad = testdb::TempDir() + QStringLiteral("/zly.csv");
    // ASSERT inside the lambda only returns from the lambda, not from the test.
    const auto write = [](const QString &file, const QString &text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    // Semicolon-separated, header first; two cards with iw 100 and 120.
    write(good, QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;2026;1;5;1;100\n%1;2026;1;6;1;120\n").arg(station));
    // The header counts as row 1, so the day 32 line is row 3, as the expected message says.
    write(bad, QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;2026;1;7;1;10\n%1;2026;1;32;1;10\n").arg(station));

    const CliRun r = cli({QStringLiteral("card-import"), QStringLiteral("--database"), name, QStringLiteral("--file"), good,
                          QStringLiteral("--user"), QStringLiteral("3")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject out = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(out.value("karty").toInt(), 2);
    EXPECT_EQ(out.value("id").toArray().size(), 2);

    const CliRun b = cli({QStringLiteral("card-import"), QStringLiteral("--database"), name, QStringLiteral("--file"), bad});
    EXPECT_EQ(b.code, 1);
    // The whole stderr text must match, message and closing line.
    EXPECT_EQ(QString::fromUtf8(b.err),
              QStringLiteral("wiersz 3: datowanie 2026-01-32 nie jest datą kalendarzową\nNie zapisano żadnej karty.\n"));
    auto db = open(name);
    // Only the good file's cards exist: 2 cards, 100 + 120 = 220, signed by account 3; the bad
    // file's valid day 7 row was not stored either.
    EXPECT_EQ(rows(*db, "select count(*) || '/' || sum(iw) || '/' || min(id_u) from karty"), QStringList{"2/220/3"});

    // A file given through a pipe is read twice as well.
    db.reset();  // the embedded engine lets one process hold the file
    QProcess p;
    p.start(qEnvironmentVariable("ORBANTA_CLI"), {QStringLiteral("card-import"), QStringLiteral("--database"), name,
                                                  QStringLiteral("--file"), QStringLiteral("/dev/stdin")});
    ASSERT_TRUE(p.waitForStarted());
    // Sends the file on stdin and closes it, so the command sees the end of input.
    p.write(QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;2026;1;8;1;30\n").arg(station).toUtf8());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("karty").toInt(), 1);
    db = open(name);
    // 220 + 30 = 250 with the piped card.
    EXPECT_EQ(rows(*db, "select count(*) || '/' || sum(iw) from karty"), QStringList{"3/250"});

    // The account the cards are signed with is checked as a login checks it.
    testdb::Exec(*db, "insert into zeph_users (id, nazwisko, imie, status, profil) values (4, 'Kowal', 'Jan', 1, 0)");
    // Account 5 has profil 2 and u2 0; the expected message says it lacks the right to add cards.
    testdb::Exec(*db, "insert into zeph_users (id, nazwisko, imie, profil, u2) values (5, 'Lis', 'Ewa', 2, 0)");
    // Account 6 has u2 and u3 set; the expected message allows it only dates from yesterday to
    // tomorrow.
    testdb::Exec(*db, "insert into zeph_users (id, nazwisko, imie, profil, u2, u3) values (6, 'Sowa', 'Piotr', 2, 1, 1)");
    db.reset();
    const QDate today = QDate::currentDate();
    const QString recent = testdb::TempDir() + QStringLiteral("/dzis.csv");
    // Row 2 is dated today, row 3 is 2026-02-01; account 6 is refused on row 3.
    write(recent, QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;%2;%3;%4;1;7\n%1;2026;2;1;1;7\n")
                      .arg(station)
                      .arg(today.year())
                      .arg(today.month())
                      .arg(today.day()));
    const struct {
        const char *user;
        QString err;
    } refusals[] = {
        {"4", "Konto 4 (Kowal Jan) jest zablokowane (--user); nie zapisano żadnej karty.\n"},
        {"5", "Konto 5 (Lis Ewa) nie ma prawa „dodawanie kart kontrolnych” (--user); nie zapisano żadnej karty.\n"},
        {"6", "wiersz 3: datowanie 2026-02-01, zmiana 1 poza prawem konta 6 (Sowa Piotr): „dodawanie kart "
              "kontrolnych tylko +/- 1 dzień” (od "
                  + today.addDays(-1).toString(Qt::ISODate) + " do " + today.addDays(1).toString(Qt::ISODate)
                  + ")\nNie zapisano żadnej karty.\n"},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.user);
        const CliRun u = cli({QStringLiteral("card-import"), QStringLiteral("--database"), name, QStringLiteral("--file"),
                              recent, QStringLiteral("--user"), QString::fromLatin1(c.user)});
        EXPECT_EQ(u.code, 1);
        EXPECT_EQ(QString::fromUtf8(u.err), c.err);
    }
    db = open(name);
    // Still three cards: each refusal stored nothing, not even the row dated today.
    EXPECT_EQ(rows(*db, "select count(*) from karty"), QStringList{"3"});
}

// A workstation whose configuration is out of range gives no figures and no
// imported cards: the command names the workstation and the field.
TEST(OeeCommand, ConfigurationOutOfRangeIsAnErrorNotFigures)
{
    if (qEnvironmentVariable("ORBANTA_CLI").isEmpty())
        GTEST_SKIP() << "ORBANTA_CLI not set";
    const QString name = testdb::TempDir() + QStringLiteral("/zakres.fdb");
    ASSERT_EQ(cli({QStringLiteral("init-db"), QStringLiteral("--database"), name}).code, 0);
    int station = 0;
    {
        auto db = open(name);
        TKP k;
        k.BazaH = 8;
        k.IleZmian = 3;
        // Mode 5, outside the 0–2 the expected message allows.
        k.KSTOP.mode = 5;
        station = testdb::Scalar(*db, "insert into stanowiska (nazwa, zmian, karta) values ('Prasa', 3, :k) returning id",
                                 {k.ToBytes()})
                      .toInt();
    }
    // oee for the whole year 2026 on that workstation.
    const CliRun r = cli({QStringLiteral("oee"), QStringLiteral("--database"), name, QStringLiteral("--station"),
                          QString::number(station), QStringLiteral("--year"), QStringLiteral("2026")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QStringLiteral("stanowiska %1 (Prasa)").arg(station))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("(KSTOP.mode) = 5, dozwolone 0–2"))) << err.toStdString();

    const QString file = testdb::TempDir() + QStringLiteral("/zakres.csv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("stanowisko;rok;mc;dz;zr;iw\n%1;2026;1;5;1;100\n").arg(station).toUtf8());
    }
    // Importing a card for the same workstation is refused too, naming the same field.
    const CliRun i = cli({QStringLiteral("card-import"), QStringLiteral("--database"), name, QStringLiteral("--file"), file});
    EXPECT_EQ(i.code, 1);
    EXPECT_TRUE(QString::fromUtf8(i.err).contains(QStringLiteral("(KSTOP.mode) = 5"))) << i.err.toStdString();
}
