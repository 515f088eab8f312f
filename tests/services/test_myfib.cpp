/*
 * Runs the statement routines of TmyFibDataBase against the test database from DbFixture, using
 * rows of typ 9041 that Routines creates and removes. The reading routines report a miss or an SQL
 * error through a return value (empty string, -1, 0, false or an invalid date), while GetStrOnID,
 * GetMaxId and AllRecordInTable throw EFibError. The writing routines commit on their own and
 * return false on failure. Inside a TFibUnitOfWork they leave the commit to the unit and doom it
 * when they fail. With Hide_error set, failures still go to the "orbanta.db" log category.
 */
#include "services/db/fibdataset.h"
#include "services/db/myfibdatabase.h"
#include "services/utils/veltrax.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

const QString kPolish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");

// A few rows of the dictionary table to run the routines on.
struct Routines : DbFixture {
    TmyFibDataBase fib;
    int a = 0, b = 0;
    Routines()
    {
        // This keeps failing statements from showing a message, so the negative cases run without
        // a listener.
        fib.Hide_error = true;
        a = testdb::Scalar(*db, "insert into zeph_dict (typ, fraza, kod, id_o) values (9041, :f, 'K1', 5) returning id",
                           {kPolish}).toInt();
        b = testdb::Scalar(*db, "insert into zeph_dict (typ, fraza, kod, id_o) values (9041, 'drugi', 'K2', 0) returning id")
                .toInt();
    }
    ~Routines() { testdb::Exec(*db, "delete from zeph_dict where typ = 9041"); }
    // Reads a column straight through testdb, so the effect of a routine is checked without going
    // through the routines themselves. The column name is spliced into the SQL text and the id is
    // bound.
    QVariant col(const char *column, int id)
    {
        return testdb::Scalar(*db, QStringLiteral("select %1 from zeph_dict where id = :id").arg(QLatin1String(column)),
                              {id});
    }
};

}  // namespace

TEST(StatementRoutines, ReadsGiveValuesAndFailureValues)
{
    Routines r;
    TFibQuery &q = *r.q;
    EXPECT_EQ(r.fib.GetString(q, r.a, "zeph_dict", "fraza"), kPolish);
    // A missing row gives an empty string here, while GetInteger gives -1 and GetFloat gives 0.
    EXPECT_EQ(r.fib.GetString(q, 999999, "zeph_dict", "fraza"), QString());
    EXPECT_EQ(r.fib.GetString(q, r.a, "zeph_dict", "no_column"), QString());
    EXPECT_EQ(r.fib.GetInteger(q, r.a, "zeph_dict", "id_o"), 5);
    EXPECT_EQ(r.fib.GetInteger(q, 999999, "zeph_dict", "id_o"), -1);
    EXPECT_EQ(r.fib.GetInteger(q, r.a, "no_table", "id_o"), -1);
    EXPECT_FLOAT_EQ(r.fib.GetFloat(q, r.a, "zeph_dict", "id_o"), 5.0f);
    EXPECT_FLOAT_EQ(r.fib.GetFloat(q, 999999, "zeph_dict", "id_o"), 0.0f);
    EXPECT_FALSE(r.fib.GetDateTime(q, 999999, "log1", "czas").isValid());
    EXPECT_EQ(r.fib.FindID(q, "drugi", "zeph_dict", "fraza"), r.b);
    // FindID separates the two failures: no matching row gives 0, and an SQL error such as an
    // unknown column gives -1.
    EXPECT_EQ(r.fib.FindID(q, "nie ma", "zeph_dict", "fraza"), 0);
    EXPECT_EQ(r.fib.FindID(q, "x", "zeph_dict", "no_column"), -1);
    EXPECT_TRUE(r.fib.IsTxtInTable(q, "zeph_dict", kPolish, "fraza"));
    EXPECT_FALSE(r.fib.IsTxtInTable(q, "zeph_dict", "brak", "fraza"));
    EXPECT_TRUE(r.fib.IsIdAndIdInTable(q, 9041, 5, "zeph_dict", "typ", "id_o"));
    EXPECT_FALSE(r.fib.IsIdAndIdInTable(q, 9041, 6, "zeph_dict", "typ", "id_o"));
    EXPECT_TRUE(r.fib.IsIntInTable(q, 9041, "zeph_dict", "typ"));  // two rows hold it
    EXPECT_FALSE(r.fib.IsIntInTable(q, 9042, "zeph_dict", "typ"));
    EXPECT_FALSE(r.fib.IsIntInTable(q, 9041, "no_table", "typ"));
    EXPECT_TRUE(r.fib.IsIDinTable(q, r.b, "zeph_dict"));
    EXPECT_FALSE(r.fib.IsIDinTable(q, 999999, "zeph_dict"));
    EXPECT_EQ(r.fib.GetStrOnID(q, r.b, "kod", "zeph_dict"), "K2");
    EXPECT_EQ(r.fib.GetStrOnIDEx(q, 5, "zeph_dict", "kod", "id_o"), "K1");
    // b was inserted after a, so it holds the highest id.
    EXPECT_EQ(r.fib.GetMaxId(q, "zeph_dict"), r.b);
    // Unlike the Get* routines above, these three throw EFibError on an unknown table instead of
    // returning a failure value.
    EXPECT_THROW(r.fib.GetStrOnID(q, 1, "kod", "no_table"), EFibError);
    EXPECT_THROW(r.fib.GetMaxId(q, "no_table"), EFibError);
    EXPECT_EQ(r.fib.AllRecordInTable(q, "spl"), 4);
    EXPECT_THROW(r.fib.AllRecordInTable(q, "no_table"), EFibError);
    // A reading routine leaves its transaction open for the next one to roll back.
    r.fib.GetInteger(q, r.a, "zeph_dict", "id_o");
    EXPECT_TRUE(r.tr->InTransaction());
}

TEST(StatementRoutines, WritesCommitAndReportFailure)
{
    Routines r;
    TFibQuery &q = *r.q;
    EXPECT_TRUE(r.fib.UpdateInt(q, r.a, "zeph_dict", "id_o", 17));
    // A write commits, so no transaction is left open afterwards. The failed write at the next
    // line leaves none either.
    EXPECT_FALSE(r.tr->InTransaction());
    EXPECT_EQ(r.col("id_o", r.a).toInt(), 17);
    EXPECT_FALSE(r.fib.UpdateInt(q, r.a, "zeph_dict", "no_column", 1));
    EXPECT_FALSE(r.tr->InTransaction());
    EXPECT_TRUE(r.fib.UpdateString(q, r.b, kPolish, "zeph_dict", "uwagi"));
    EXPECT_EQ(r.col("uwagi", r.b).toString(), kPolish);
    // This matches on id_o = 17, which row a received a few lines earlier, so it is row a that
    // gets the new uwagi.
    EXPECT_TRUE(r.fib.UpdateStringOnId(q, 17, "przez id_o", "zeph_dict", "uwagi", "id_o"));
    EXPECT_EQ(r.col("uwagi", r.a).toString(), "przez id_o");
    // 3.0 is written into the integer column id_o and reads back as 3.
    EXPECT_TRUE(r.fib.UpdateFloat(q, r.a, 3.0f, "zeph_dict", "id_o"));
    EXPECT_EQ(r.col("id_o", r.a).toInt(), 3);
    EXPECT_TRUE(r.fib.InsertStringAndInteger(q, 9041, "wstawiony", "zeph_dict", "fraza", "typ"));
    EXPECT_TRUE(r.fib.IsTxtInTable(q, "zeph_dict", "wstawiony", "fraza"));
    EXPECT_TRUE(r.fib.InsertIntegerAndInteger(q, 9041, 99, "zeph_dict", "typ", "id_o"));
    EXPECT_TRUE(r.fib.DeleteRecordsIdId(q, 9041, 99, "zeph_dict", "typ", "id_o"));
    EXPECT_FALSE(r.fib.IsIdAndIdInTable(q, 9041, 99, "zeph_dict", "typ", "id_o"));
    // This deletes by id_o = 3, the value row a got from UpdateFloat, so row a is removed.
    EXPECT_TRUE(r.fib.DeleteRecordsEx(q, 3, "zeph_dict", "id_o"));
    EXPECT_FALSE(r.fib.IsIDinTable(q, r.a, "zeph_dict"));
    EXPECT_TRUE(r.fib.DeleteRecords(q, r.b, "zeph_dict"));
    EXPECT_FALSE(r.fib.IsIDinTable(q, r.b, "zeph_dict"));
    EXPECT_FALSE(r.fib.DeleteRecords(q, 1, "no_table"));

    const int logId = testdb::Scalar(*r.db, "insert into log1 (te) values (1) returning id").toInt();
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 14, 15));
    EXPECT_TRUE(r.fib.UpdateTime(q, logId, "log1", "czas", when));
    EXPECT_EQ(r.fib.GetDateTime(q, logId, "log1", "czas"), when);
    // This overwrites te with 8 and also stamps czas with the current date, which replaces the
    // time set by UpdateTime.
    EXPECT_TRUE(r.fib.UpdateNumWithData(q, logId, 8, "log1", "te", "czas"));
    EXPECT_EQ(r.fib.GetInteger(q, logId, "log1", "te"), 8);
    EXPECT_EQ(r.fib.GetDateTime(q, logId, "log1", "czas").date(), QDate::currentDate());
}

TEST(StatementRoutines, InverseValueFlipsZeroAndNonZero)
{
    Routines r;
    TFibQuery &q = *r.q;
    r.fib.UpdateInt(q, r.a, "zeph_dict", "id_o", 5);
    // Non-zero becomes 0 and zero becomes 1, so the value goes 5 → 0 → 1. A missing row or column
    // returns false.
    EXPECT_TRUE(r.fib.InverseValue(q, r.a, "zeph_dict", "id_o"));
    EXPECT_EQ(r.col("id_o", r.a).toInt(), 0);
    EXPECT_TRUE(r.fib.InverseValue(q, r.a, "zeph_dict", "id_o"));
    EXPECT_EQ(r.col("id_o", r.a).toInt(), 1);
    EXPECT_FALSE(r.fib.InverseValue(q, 999999, "zeph_dict", "id_o"));
    EXPECT_FALSE(r.fib.InverseValue(q, r.a, "zeph_dict", "no_column"));
}

TEST(StatementRoutines, GeneratorsBlobsAndCommands)
{
    Routines r;
    TFibQuery &q = *r.q;
    const qint64 g1 = r.fib.GetGenerator(q, "gen_sspec_id", 1);
    // Each call advances the generator by its step and returns the new value. If the first call
    // returns N, the call with step 5 returns N + 5.
    EXPECT_EQ(r.fib.GetGenerator(q, "gen_sspec_id", 5), g1 + 5);
    EXPECT_EQ(r.fib.GetGenerator(q, "no_generator", 1), -1);

    // The blob starts with a NUL and high bytes and then has 9000 more bytes, so it checks both
    // binary content and a longer payload.
    QByteArray bytes("\x00\x01\xff\xfe", 4);
    bytes += QByteArray(9000, 'x');
    testdb::Exec(*r.db, "insert into zeph_system (id) values (902)");
    r.fib.UpdateBlob(q, 902, "zeph_system", "ini", bytes);
    QByteArray back;
    r.fib.GetBlob(q, 902, "zeph_system", "ini", back);
    EXPECT_EQ(back, bytes);
    r.fib.UpdateBlobRTF(q, 902, "zeph_system", "ini", {kPolish, "b"});
    back.clear();
    r.fib.GetBlob(q, 902, "zeph_system", "ini", back);
    // Each line is stored followed by CRLF, with one byte per Polish character: 19 + 2 for the
    // first line and 1 + 2 for "b", 24 in all.
    EXPECT_EQ(back.size(), kPolish.size() + 2 + 1 + 2);
    EXPECT_TRUE(back.endsWith("b\r\n"));
    back.clear();
    r.fib.GetBlob(q, 999999, "zeph_system", "ini", back);
    EXPECT_TRUE(back.isEmpty());

    // The :x parameter takes the value of r.a.
    r.fib.CommandSQL_ID(q, "update zeph_dict set kod = 'C' where id = :x", r.a);
    EXPECT_EQ(r.col("kod", r.a).toString(), "C");
    r.fib.CommandSQL(q, "update zeph_dict set kod = 'D' where typ = 9041");
    EXPECT_EQ(r.col("kod", r.b).toString(), "D");
    r.fib.CommandSQL(q, "update no_table set x = 1");  // fails quietly
    // A quiet failure still leaves no transaction open.
    EXPECT_FALSE(r.tr->InTransaction());
}

TEST(StatementRoutines, SelectFailureIsShownUnlessHiddenAndRemembered)
{
    Routines r;
    QStringList shown;
    r.fib.Hide_error = false;
    // The callback collects the messages instead of showing them. Blad records the last failing
    // SQL in esql and the engine text in error.
    r.fib.ShowMessage = [&](const QString &m) { shown << m; };
    TOstatniBlad blad;
    r.fib.Blad = &blad;
    r.fib.SelectSQL(*r.q, "select * from no_table");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(blad.esql, "select * from no_table");
    EXPECT_FALSE(blad.error.isEmpty());
    EXPECT_FALSE(r.tr->InTransaction());

    TFibDataSet ds(r.db.get(), r.tr.get());
    r.fib.SelectSQL(ds, "select id, fraza from zeph_dict where typ = 9041 order by id");
    EXPECT_EQ(ds.RecordCount(), 2);
    // LocateTable moves the dataset onto the row with the given id and returns false when no row
    // has it.
    EXPECT_TRUE(TmyFibDataBase::LocateTable(ds, r.b));
    EXPECT_EQ(ds.FieldByName("FRAZA").toString(), "drugi");
    EXPECT_FALSE(TmyFibDataBase::LocateTable(ds, 999999));
    r.fib.Hide_error = true;
    r.fib.SelectSQL(ds, "select nothing");
    // With Hide_error set, the failure adds no message, so the count stays at 1.
    EXPECT_EQ(shown.size(), 1);
}

TEST(StatementRoutines, HelpersWithoutQuery)
{
    // SQLBool has two overloads: an int gives a bool (any non-zero is true) and a bool gives 1 or
    // 0.
    EXPECT_TRUE(TmyFibDataBase::SQLBool(5));
    EXPECT_FALSE(TmyFibDataBase::SQLBool(0));
    EXPECT_EQ(TmyFibDataBase::SQLBool(true), 1);
    EXPECT_EQ(TmyFibDataBase::SQLBool(false), 0);
    // The placeholder is matched regardless of case, so both ":ID" and ":id" become 42.
    EXPECT_EQ(TmyFibDataBase::SQL_SR("where id=:ID and x=:id", 42, ":id"), "where id=42 and x=42");
    // With true the colour is white whatever the number is. With false, 3 gives A4FFA4 and 0 gives
    // FFA4A4.
    EXPECT_EQ(TmyFibDataBase::FiltrEditColorValue(3, true), RGBColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(TmyFibDataBase::FiltrEditColorValue(3, false), RGBColor(0xA4, 0xFF, 0xA4));
    EXPECT_EQ(TmyFibDataBase::FiltrEditColorValue(0, false), RGBColor(0xFF, 0xA4, 0xA4));
}

TEST(StatementRoutines, InAUnitOfWorkTheyJoinItAndAFailureDoomsIt)
{
    DbFixture f;
    {
        TFibUnitOfWork uow(*f.db);
        // A query built on the unit joins its transaction, so the insert and the reads that follow
        // see the same uncommitted data.
        TFibQuery q(uow);
        EXPECT_TRUE(f.fib.InsertStringAndInteger(q, 63, QStringLiteral("pierwsza"), "slownik", "fraza", "typ"));
        EXPECT_TRUE(uow.InTransaction()) << "the routine does not commit the caller's unit";
        EXPECT_GT(f.fib.FindID(q, QStringLiteral("pierwsza"), "slownik", "fraza"), 0) << "it reads inside the unit";
        // The failure dooms the unit, and Commit then throws. No row of typ 63 survives the end of
        // the scope.
        EXPECT_FALSE(f.fib.UpdateInt(q, 1, "nie_ma_takiej", "x", 1));
        EXPECT_TRUE(uow.Doomed());
        EXPECT_THROW(uow.Commit(), EFibError);
    }
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from slownik where typ = 63").toInt(), 0);
    // Only the failed UpdateInt is traced. The successful insert and read add nothing.
    ASSERT_EQ(f.traced.size(), 1);
    EXPECT_TRUE(f.traced.first().startsWith("UpdateInt: ")) << f.traced.first().toStdString();
}

namespace {
// These are a global and a plain function because qInstallMessageHandler takes a function pointer
// and cannot hold a capturing lambda. Messages from other categories are dropped and not passed to
// the previous handler.
QStringList g_traced;
void captureDb(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "orbanta.db") == 0)
        g_traced << text;
}
}  // namespace

TEST(StatementRoutines, SilentFailuresAreTracedNeverLost)
{
    auto db = testdb::Connect();
    TFibTransaction tr(db.get());
    TFibQuery q(db.get(), &tr);
    TmyFibDataBase fib;  // nobody listens: the program's log category
    g_traced.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDb);
    EXPECT_EQ(fib.GetInteger(q, 1, "nie_ma_takiej", "x"), -1);
    EXPECT_FALSE(fib.DeleteRecords(q, 1, "nie_ma_takiej"));
    // The previous handler is restored before the assertions, so a failing ASSERT cannot leave
    // captureDb installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_traced.size(), 2);
    EXPECT_TRUE(g_traced[0].startsWith("GetInteger: ")) << g_traced[0].toStdString();
    EXPECT_TRUE(g_traced[1].startsWith("DeleteRecords: ")) << g_traced[1].toStdString();
}
