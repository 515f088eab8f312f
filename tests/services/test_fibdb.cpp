#include "services/db/fibdb.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {
const QString kPolish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
}

TEST(FibDb, InsertReturningGivesTheNewRowsId)
{
    DbFixture f;
    auto &q = *f.q;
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
    for (int i = 0; i < 7720; ++i)
        bytes.append(char(i * 31 % 256));
    testdb::Exec(*f.db, "insert into zeph_system (id, ini) values (901, :b)", {bytes});
    EXPECT_EQ(testdb::Scalar(*f.db, "select ini from zeph_system where id = 901").toByteArray(), bytes);
}

TEST(FibDb, FailedStatementRaisesAndTheFilterCanSwallowIt)
{
    DbFixture f;
    auto &q = *f.q;
    q.SQL = {QStringLiteral("select * from no_such_table")};
    EXPECT_THROW(q.ExecQuery(), EFibError);
    f.tr->Rollback();

    int seen = 0;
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
