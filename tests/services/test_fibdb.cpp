/*
 * Runs the Firebird access layer against a test database. TFibDatabase is the attachment,
 * TFibTransaction or TFibUnitOfWork the transaction, and TFibQuery a statement bound to one of
 * them. A query is used by setting SQL and parameters, calling ExecQuery, then reading with
 * Fields, Eof and Next. DbFixture supplies db, tr and q, while testdb::Exec and Scalar run one-off
 * statements in their own transactions. The tests cover text conversion, blobs, error reporting
 * through OnError, transaction isolation and lifetime, statement reuse, and objects that outlive
 * their database.
 */
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "support/testdb.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Letters in both cases that must come back from the database exactly as stored.
const QString kPolish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
}

TEST(FibDb, InsertReturningGivesTheNewRowsId)
{
    DbFixture f;
    auto &q = *f.q;
    // "returning id" gives the insert a result row, so ExecQuery leaves the cursor on it and the
    // id can be read before the commit.
    q.SQL = {QStringLiteral("insert into stanowiska (nazwa, zmian) values (:n, 1) returning id")};
    q.SetParam("n", kPolish);
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    const int id = q.Fields(0).toInt();
    f.tr->Commit();
    EXPECT_GT(id, 0);
    EXPECT_EQ(testdb::Scalar(*f.db, "select nazwa from stanowiska where id = :id", {id}).toString(), kPolish);
}

TEST(FibDb, TextsOutsideWin1250AreStoredWithQuestionMarks)
{
    DbFixture f;
    testdb::Exec(*f.db, "insert into zeph_dict (typ, fraza) values (77, :f)", {QStringLiteral("x€\u4e2d😀y")});
    EXPECT_EQ(testdb::Scalar(*f.db, "select fraza from zeph_dict where typ = 77").toString(), QStringLiteral("x€??y"));
}

TEST(FibDb, BlobBytesRoundTrip)
{
    DbFixture f;
    QByteArray bytes;
    // 31 is odd, so i*31 % 256 runs through all 256 byte values, zero included. Any text
    // conversion on the way would therefore show.
    for (int i = 0; i < 7720; ++i)
        bytes.append(char(i * 31 % 256));
    testdb::Exec(*f.db, "insert into zeph_system (id, ini) values (901, :b)", {bytes});
    EXPECT_EQ(testdb::Scalar(*f.db, "select ini from zeph_system where id = 901").toByteArray(), bytes);
    // A text BLOB (LIST, a cast) is text in the database's character set.
    const QVariant text = testdb::Scalar(*f.db, "select cast(:t as blob sub_type text) from rdb$database", {kPolish});
    // A text BLOB arrives as a QString, not as bytes.
    EXPECT_EQ(text.typeId(), QMetaType::QString);
    EXPECT_EQ(text.toString(), kPolish);
}

TEST(FibDb, FailedStatementRaisesAndTheFilterCanSwallowIt)
{
    DbFixture f;
    auto &q = *f.q;
    q.SQL = {QStringLiteral("select * from no_such_table")};
    // Without a filter, the failure throws. Rollback ends the transaction before the filtered
    // retry.
    EXPECT_THROW(q.ExecQuery(), EFibError);
    f.tr->Rollback();

    int seen = 0;
    // OnError sees the error first and may set raise to false. ExecQuery then returns normally and
    // Open() reports false.
    f.db->OnError = [&](const EFibError &, bool &raise) {
        ++seen;
        raise = false;
    };
    EXPECT_NO_THROW(q.ExecQuery());
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(q.Open());
}

TEST(FibDb, TransactionsAreIndependent)
{
    DbFixture f;
    // A second transaction on the same attachment does not see f.q's uncommitted insert. Rolling
    // it back ends the transaction the first count ran in, so the later count runs in a new one
    // after the commit.
    TFibTransaction other(f.db.get());
    TFibQuery oq(f.db.get(), &other);
    f.q->SQL = {QStringLiteral("insert into slownik (typ, fraza) values (5, 'w toku')")};
    f.q->ExecQuery();
    oq.SQL = {QStringLiteral("select count(*) from slownik where typ = 5")};
    oq.ExecQuery();
    EXPECT_EQ(oq.Fields(0).toInt(), 0);  // not committed yet
    other.Rollback();
    f.tr->Commit();
    oq.ExecQuery();
    EXPECT_EQ(oq.Fields(0).toInt(), 1);
    other.Rollback();
}

// Restarting a query lets go of what was only read, but changes left
// neither committed nor rolled back are not thrown away behind the caller's
// back: the restart refuses and the changes wait for the caller.
TEST(FibDb, RestartRefusesToDropUncommittedChanges)
{
    DbFixture f;
    // Restart swaps in new SQL. After a read it simply lets go. After an uncommitted insert it
    // throws EFibError and leaves the transaction open for the caller to commit.
    f.q->Restart({QStringLiteral("select count(*) from slownik")});
    f.q->ExecQuery();
    EXPECT_NO_THROW(f.q->Restart({QStringLiteral("select count(*) from slownik")}));  // a read: let go

    f.q->SQL = {QStringLiteral("insert into slownik (typ, fraza) values (6, 'niezatwierdzone')")};
    f.q->ExecQuery();
    EXPECT_THROW(f.q->Restart({QStringLiteral("select count(*) from slownik")}), EFibError);
    ASSERT_TRUE(f.tr->InTransaction());
    f.tr->Commit();
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from slownik where typ = 6").toInt(), 1);
    EXPECT_NO_THROW(f.q->Restart({QStringLiteral("select count(*) from slownik")}));  // committed: a fresh start
    f.tr->Rollback();
}

namespace {

// Opens its own read transaction, so it sees only committed rows, sorted by fraza.
QStringList phrases(TFibDatabase &db, int typ)
{
    QStringList out;
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibQuery q(tr);
    q.SQL = {QStringLiteral("select fraza from slownik where typ = :t order by fraza")};
    q.SetParam("t", typ);
    for (q.ExecQuery(); !q.Eof(); q.Next())
        out << q.Fields(0).toString();
    return out;
}

// Runs in the caller's transaction and leaves commit or rollback to the caller.
void addPhrase(TFibTransaction &tr, int typ, const QString &fraza)
{
    TFibQuery q(tr);
    q.SQL = {QStringLiteral("insert into slownik (typ, fraza) values (:t, :f)")};
    q.SetParam("t", typ);
    q.SetParam("f", fraza);
    q.ExecQuery();
}

}  // namespace

TEST(FibDb, UnitsOfWorkOnOneAttachmentAreIndependent)
{
    DbFixture f;
    {
        // Two units of work share one attachment, yet each commit or rollback decides only its own
        // rows.
        TFibUnitOfWork kept(*f.db);
        TFibUnitOfWork dropped(*f.db);
        addPhrase(dropped, 61, "odrzucona");
        addPhrase(kept, 61, "zapisana");
        EXPECT_TRUE(phrases(*f.db, 61).isEmpty()) << "a read sees only what is committed";
        dropped.Rollback();
        kept.Commit();
    }
    EXPECT_EQ(phrases(*f.db, 61), QStringList{"zapisana"});
    {
        TFibUnitOfWork forgotten(*f.db);
        addPhrase(forgotten, 61, "porzucona");
    }  // destroyed without Commit: rolled back
    EXPECT_EQ(phrases(*f.db, 61), QStringList{"zapisana"});

    // A read cannot write.
    TFibTransaction read(f.db.get(), TFibTrKind::Read);
    // A TFibTrKind::Read transaction refuses the insert with EFibError.
    read.StartTransaction();
    EXPECT_THROW(addPhrase(read, 61, "z odczytu"), EFibError);
}

TEST(FibDb, AnIdleAttachmentHoldsOnlyItsReadOnlyReadCommittedTransaction)
{
    DbFixture f;
    {
        TFibUnitOfWork uow(*f.db);
        addPhrase(uow, 62, "a");
        uow.Commit();
    }
    // After a committed unit of work and a finished read, the only transaction expected on this
    // attachment is read-only (1) with isolation mode 2.
    phrases(*f.db, 62);
    // mon$isolation_mode 2 and 3: read committed; mon$read_only 1.
    TFibTransaction tr(f.db.get(), TFibTrKind::Read);
    TFibQuery q(tr);
    q.SQL = {QStringLiteral("select mon$read_only, mon$isolation_mode from mon$transactions "
                            "where mon$attachment_id = current_connection")};
    QStringList seen;
    for (q.ExecQuery(); !q.Eof(); q.Next())
        seen << QStringLiteral("%1/%2").arg(q.Fields(0).toInt()).arg(q.Fields(1).toInt());
    EXPECT_EQ(seen, QStringList{"1/2"});
}

TEST(FibDb, StatementsArePreparedOncePerAttachment)
{
    // A separate attachment, so the prepared-statement count reflects only this test.
    auto db = testdb::Connect();
    const QString sql = QStringLiteral("select count(*) from spl where id >= :x");
    for (int i = 0; i < 3; ++i) {
        TFibTransaction tr(db.get(), TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {sql};
        q.SetParam("x", i);
        q.ExecQuery();
        // spl holds ids 1 to 4, so i = 0, 1, 2 give 4, 4 and 3.
        EXPECT_EQ(q.Fields(0).toInt(), 4 - std::max(0, i - 1));
    }
    // Three runs in three transactions reused one prepared statement.
    EXPECT_EQ(db->PreparedStatements(), 1);
    // Two cursors open at once need two statements.
    TFibTransaction tr(db.get(), TFibTrKind::Read);
    // Two cursors with the same SQL open at once each get their own statement. a moves to id 2
    // while b stays on 1, and the count becomes 3: the cached one plus these two.
    TFibQuery a(tr), b(tr);
    a.SQL = b.SQL = {QStringLiteral("select id from spl order by id")};
    a.ExecQuery();
    b.ExecQuery();
    a.Next();
    EXPECT_EQ(a.Fields(0).toInt(), 2);
    EXPECT_EQ(b.Fields(0).toInt(), 1);
    EXPECT_EQ(db->PreparedStatements(), 3);  // the idle count and two in use
}

TEST(FibDb, NamedAndPositionalParametersOfEveryKind)
{
    DbFixture f;
    const QDateTime when(QDate(2026, 3, 9), QTime(14, 5, 6, 789));
    auto &q = *f.q;
    // :i appears twice and is bound once. The single ? is set separately by SetParamAt(0).
    q.SQL = {QStringLiteral("select cast(:i as integer), cast(:b as bigint), cast(:d as double precision), "
                            "cast(:t as timestamp), cast(:day as date), cast(:s as varchar(10)), cast(? as integer), "
                            "cast(:i as integer) + 1, cast(:n as integer), cast(:flag as integer) from rdb$database")};
    q.SetParam("i", 41);
    // Parameter names match regardless of case ("B" for :b) and may carry a leading colon (":d").
    q.SetParam("B", qint64(1) << 40);
    q.SetParam(":d", 2.5);
    q.SetParam("t", when);
    q.SetParam("day", QDate(2026, 3, 9));
    q.SetParam("s", QStringLiteral("łąka"));
    q.SetParamAt(0, 7);
    // A null QVariant binds SQL NULL, and true binds 1.
    q.SetParam("n", QVariant());
    q.SetParam("flag", true);
    q.ExecQuery();
    EXPECT_EQ(q.Fields(0), QVariant(41));
    EXPECT_EQ(q.Fields(1).toLongLong(), qint64(1) << 40);
    EXPECT_EQ(q.Fields(2).toDouble(), 2.5);
    EXPECT_EQ(q.Fields(3).toDateTime(), when);
    EXPECT_EQ(q.Fields(4).toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(q.Fields(5).toString(), QStringLiteral("łąka"));
    EXPECT_EQ(q.Fields(6).toInt(), 7);
    EXPECT_EQ(q.Fields(7).toInt(), 42);
    EXPECT_TRUE(q.Fields(8).isNull());
    EXPECT_TRUE(q.FieldIsNull(8));
    EXPECT_EQ(q.Fields(9).toInt(), 1);
    f.tr->Rollback();
    // Fetched values are kept in the query, so Fields still reads them after the rollback.
    EXPECT_EQ(q.Fields(5).toString(), QStringLiteral("łąka")) << "the row outlives its transaction";

    // A text too long for its column is refused by the server, never cut short.
    const QString longText(300, QLatin1Char('x'));
    EXPECT_THROW(testdb::Exec(*f.db, "insert into zeph_users (nazwisko) values (:n)", {longText}), EFibError);
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from zeph_users where nazwisko starting with 'xxx'").toInt(), 0);
}

TEST(FibDb, ErrorKindsReachTheFilter)
{
    DbFixture f;
    // Builds a parent/child pair so a foreign-key failure can be produced. spl already holds id 1,
    // which makes the first case a unique violation.
    testdb::Exec(*f.db, "create table fk_rodzic (id integer not null primary key)");
    testdb::Exec(*f.db, "create table fk_dziecko (id integer not null primary key, r integer references fk_rodzic (id))");
    QList<TFibErrorKind> seen;
    f.db->OnError = [&](const EFibError &e, bool &) { seen << e.Kind; };
    struct Case {
        const char *sql;
        TFibErrorKind kind;
    } cases[] = {
        {"insert into spl (id) values (1)", TFibErrorKind::UniqueViolation},
        {"insert into fk_dziecko (id, r) values (1, 99)", TFibErrorKind::ForeignKey},
        {"select * from nie_ma_takiej", TFibErrorKind::Other},
    };
    // Each case runs in its own unit of work, which rolls back when it goes out of scope. The
    // filter must receive exactly one report, of the same kind as the exception.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        seen.clear();
        TFibUnitOfWork uow(*f.db);
        TFibQuery q(uow);
        q.SQL = {QString::fromLatin1(c.sql)};
        try {
            q.ExecQuery();
            ADD_FAILURE() << "no error";
        } catch (const EFibError &e) {
            EXPECT_EQ(e.Kind, c.kind) << e.Message.toStdString();
        }
        EXPECT_EQ(seen, QList<TFibErrorKind>{c.kind});
    }

    // Another attachment ends this one: the connection is lost.
    auto victim = testdb::Connect();
    QList<TFibErrorKind> lost;
    victim->OnError = [&](const EFibError &e, bool &) { lost << e.Kind; };
    // Reads the victim's own attachment id through current_connection, in a read transaction that
    // ends with the lambda.
    const int id = [&] {
        TFibTransaction tr(victim.get(), TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {QStringLiteral("select current_connection from rdb$database")};
        q.ExecQuery();
        return q.Fields(0).toInt();
    }();
    // Deleting the victim's row in mon$attachments from the other attachment ends it. The victim's
    // next statement then fails with the lost-connection message, and its filter's last report is
    // LostConnection.
    testdb::Exec(*f.db, "delete from mon$attachments where mon$attachment_id = :id", {id});
    TFibTransaction tr(victim.get(), TFibTrKind::Read);
    TFibQuery q(tr);
    q.SQL = {QStringLiteral("select count(*) from spl")};
    try {
        q.ExecQuery();
        ADD_FAILURE() << "no error";
    } catch (const EFibError &e) {
        EXPECT_TRUE(e.Message.startsWith("Połączenie z bazą danych zostało przerwane: ")) << e.Message.toStdString();
    }
    ASSERT_FALSE(lost.isEmpty());
    EXPECT_EQ(lost.last(), TFibErrorKind::LostConnection);
    victim->Close();  // a dead attachment closes without a hang
}

TEST(FibDb, TransactionsAndQueriesMayOutliveTheirDatabase)
{
    auto db = testdb::Connect();
    auto tr = std::make_unique<TFibTransaction>(db.get(), TFibTrKind::Read);
    // The query is bound to both the database and tr, and the unit of work to the database, so all
    // three are affected when the database goes away.
    auto q = std::make_unique<TFibQuery>(db.get(), tr.get());
    auto uow = std::make_unique<TFibUnitOfWork>(*db);
    q->SQL = {QStringLiteral("select id from spl order by id")};
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    db.reset();  // ends the transactions and closes the cursor; the row stays readable
    EXPECT_FALSE(tr->InTransaction());
    EXPECT_FALSE(uow->InTransaction());
    EXPECT_EQ(q->Fields(0).toInt(), 1);
    // Next after the database is gone reaches Eof instead of fetching.
    q->Next();
    EXPECT_TRUE(q->Eof());
    // The query, unit of work and transaction are destroyed only after their database is gone.
    q.reset();
    uow.reset();
    tr.reset();
}

TEST(FibDb, FileNamesAreUtf8WhateverTheLocale)
{
    // The file name has non-ASCII letters and a space. CreateFirebirdDatabase returns ok or an
    // error text instead of throwing.
    const QString name = testdb::TempDir() + QStringLiteral("/łódź żółć.fdb");
    const TDbCreateResult r = CreateFirebirdDatabase(name, "SYSDBA", "masterkey", QStringLiteral("create table t (i integer)"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(name));
    TFibDatabase db;
    db.DBName = name;
    db.Open();
    EXPECT_TRUE(db.Connected());
}
