/*
 * Implements TmyFibDataBase's helpers that read or write single values in named tables through a
 * TFibQuery or TFibDataSet. SQL text is built by pasting the table and column names in, while
 * values are bound as named parameters. Writers go through writeStatement, most readers through
 * anyRow or secondColumnOnId, and each caught failure goes to failed. failed rolls back or dooms
 * the unit of work, then reports through Trace. SelectSQL failures are also logged to Blad and
 * then shown or traced according to Hide_error. A few readers (GetStrOnID, GetStrOnIDEx, GetMaxId)
 * catch nothing, so their errors reach the caller.
 */
#include "services/db/myfibdatabase.h"

#include "services/db/fibdataset.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"

#include <QDebug>

// ---------------------------------------------------------------------------
// The protocol: roll back what is open on the query's transaction, start it
// (a read for reading routines, a write for writing ones), put in the new
// statement; writers commit; readers leave the transaction open for the next
// routine on the same query to end; any failure rolls back and gives the
// routine's failure value. On a caller's unit of work the routine joins it:
// nothing is started or committed, and a failure dooms the unit.

namespace {

bool inUnit(const TFibQuery &q)
{
    // A unit of work counts as joined only while it is in a transaction; otherwise routines start
    // and commit their own.
    return q.Transaction && q.Transaction->IsUnitOfWork() && q.Transaction->InTransaction();
}

void rollbackQuietly(TFibQuery &q, const EFibError &e)
{
    // A query without a transaction has nothing to end. Inside a unit the whole unit is doomed
    // with e instead of rolled back here.
    if (!q.Transaction)
        return;
    if (inUnit(q))
        q.Transaction->Doom(e);
    else
        q.Transaction->Rollback();
}

}  // namespace

void TmyFibDataBase::begin(TFibQuery &q, const QStringList &sql, TFibTrKind kind)
{
    // Every start step of the protocol is left to TFibQuery::Restart with the new SQL and the
    // transaction kind.
    q.Restart(sql, kind);
}

void TmyFibDataBase::finishWrite(TFibQuery &q)
{
    // Commits only outside a unit; inside one the caller's own commit covers this write.
    if (!inUnit(q))
        q.Transaction->Commit();
}

void TmyFibDataBase::failed(TFibQuery &q, const char *routine, const EFibError &e)
{
    // The transaction is ended before tracing, so the trace handler runs after the rollback or
    // doom.
    rollbackQuietly(q, e);
    Trace(QString::fromLatin1(routine), e);
}

void TmyFibDataBase::Trace(const QString &routine, const EFibError &e) const
{
    // A set OnSilentError takes the place of FibTrace.
    if (OnSilentError)
        OnSilentError(routine, e);
    else
        FibTrace(routine, e);
}

// One writing statement by the protocol: true when committed (or, in a unit
// of work, executed).
bool TmyFibDataBase::writeStatement(TFibQuery &q, const char *routine, const QStringList &sql, Params params)
{
    try {
        begin(q, sql, TFibTrKind::Write);
        // Parameters are bound after begin, since Restart puts in the new statement; names are
        // Latin-1 literals such as "id".
        for (const auto &p : params)
            q.SetParam(QLatin1String(p.first), p.second);
        q.ExecQuery();
        q.Close();
        finishWrite(q);
        return true;
    } catch (const EFibError &e) {
        // The statement is closed before failed ends the transaction.
        q.Close();
        failed(q, routine, e);
        return false;
    }
}

void TmyFibDataBase::selectFailed(TFibQuery &q, const QString &sql, const EFibError &e)
{
    // Order: end the transaction, log sql and the message to Blad if set, then either trace
    // (Hide_error) or show the message through ShowMessage, with qWarning as the fallback.
    rollbackQuietly(q, e);
    if (Blad)
        Blad->Zapisz(sql, e.Message);
    if (Hide_error) {
        Trace(QStringLiteral("SelectSQL"), e);
        return;
    }
    if (ShowMessage)
        ShowMessage(e.Message);
    else
        qWarning().noquote() << e.Message;
}

void TmyFibDataBase::SelectSQL(TFibQuery &IBQ, const QString &txt)
{
    try {
        begin(IBQ, QStringList{txt}, TFibTrKind::Read);
        // On success the query stays open on its read transaction so the caller can fetch rows;
        // the next routine on the same query ends it.
        IBQ.ExecQuery();
    } catch (const EFibError &e) {
        selectFailed(IBQ, txt, e);
    }
}

void TmyFibDataBase::SelectSQL(TFibDataSet &IBds, const QString &txt)
{
    try {
        // The dataset path does not use begin: it rolls back an open transaction itself, closes,
        // sets the SQL and reopens.
        if (IBds.Transaction && IBds.Transaction->InTransaction())
            IBds.Transaction->Rollback();
        IBds.Close();
        IBds.SelectSQL = QStringList{txt};
        IBds.Open();
    } catch (const EFibError &e) {
        // This handling matches selectFailed except that it always rolls back and never dooms a
        // unit of work.
        if (IBds.Transaction)
            IBds.Transaction->Rollback();
        if (Blad)
            Blad->Zapisz(txt, e.Message);
        if (Hide_error)
            Trace(QStringLiteral("SelectSQL"), e);
        else if (ShowMessage)
            ShowMessage(e.Message);
        else
            qWarning().noquote() << e.Message;
    }
}

int TmyFibDataBase::AllRecordInTable(TFibQuery &IBQ, const QString &tabela)
{
    try {
        begin(IBQ, {QStringLiteral("select  count(*) from ") + tabela}, TFibTrKind::Read);
        IBQ.ExecQuery();
    } catch (const EFibError &e) {
        // The failure is traced but not returned; the Open check below then throws to the caller.
        failed(IBQ, "AllRecordInTable", e);
    }
    // A failed statement leaves no row: the read below then fails to the caller.
    if (!IBQ.Open())
        throw EFibError(QStringLiteral("Brak wyniku zapytania: ") + IBQ.SQLText());
    // The first column of the count row, converted to int.
    return IBQ.Fields(0).toInt();
}

// Returns the generator's value after adding ic; with ic 0 it reads the current value. -1 stands
// for no row or a failure.
qint64 TmyFibDataBase::GetGenerator(TFibQuery &IBQ, const QString &generator, int ic)
{
    try {
        // Moving a generator is a write; reading it (step 0) is not.
        begin(IBQ,
              {QStringLiteral("select gen_id( ") + generator + QStringLiteral(",") + QString::number(ic)
               + QStringLiteral(" ) from rdb$database ")},
              ic == 0 ? TFibTrKind::Read : TFibTrKind::Write);
        IBQ.ExecQuery();
        if (IBQ.Eof())
            return -1;
        const qint64 v = IBQ.Fields(0).toLongLong();
        // Only a moving call closes and commits; a read leaves its transaction open like other
        // readers.
        if (ic != 0) {
            IBQ.Close();
            finishWrite(IBQ);
        }
        return v;
    } catch (const EFibError &e) {
        failed(IBQ, "GetGenerator", e);
        return -1;
    }
}

void TmyFibDataBase::GetBlob(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, QByteArray &s)
{
    try {
        begin(IBQ, {QStringLiteral("select id,") + fieldblob + QStringLiteral(" from ") + tabela,
                    QStringLiteral("Where id= :id")},
              TFibTrKind::Read);
        IBQ.SetParam(QStringLiteral("id"), id);
        IBQ.ExecQuery();
        // Appends to s rather than replacing it; with no row, s is left unchanged.
        if (!IBQ.Eof())
            s.append(IBQ.Fields(1).toByteArray());
    } catch (const EFibError &e) {
        failed(IBQ, "GetBlob", e);
    }
}

bool TmyFibDataBase::UpdateBlob(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldblob,
                                const QByteArray &s)
{
    return writeStatement(IBQ, "UpdateBlob",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + fieldblob
                               + QStringLiteral("= :blo"),
                           QStringLiteral("Where id= :id")},
                          {{"blo", s}, {"id", id}});
}

void TmyFibDataBase::UpdateBlobRTF(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldblob,
                                   const QStringList &aLines)
{
    // Every line ends in CRLF, the last included: {"a","b"} gives "a\r\nb\r\n". The text goes
    // through ToWin1250 before writing, and UpdateBlob's result is dropped.
    QString text;
    for (const QString &l : aLines)
        text += l + QLatin1String("\r\n");
    UpdateBlob(IBQ, id, tabela, fieldblob, ToWin1250(text));
}

bool TmyFibDataBase::UpdateInt(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, int x)
{
    return writeStatement(IBQ, "UpdateInt",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + fieldstr
                               + QStringLiteral("= :ss "),
                           QStringLiteral("WHERE id = :id")},
                          {{"ss", x}, {"id", idd}});
}

bool TmyFibDataBase::UpdateTime(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr,
                                const QDateTime &x)
{
    return writeStatement(IBQ, "UpdateTime",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + fieldstr
                               + QStringLiteral("= :ss "),
                           QStringLiteral("WHERE id = :id")},
                          {{"ss", x}, {"id", idd}});
}

bool TmyFibDataBase::UpdateFloat(TFibQuery &IBQ, int idd, float x, const QString &tabela, const QString &fieldnum)
{
    return writeStatement(IBQ, "UpdateFloat",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + fieldnum
                               + QStringLiteral("= :prz"),
                           QStringLiteral("WHERE id = :id")},
                          {{"prz", x}, {"id", idd}});
}

bool TmyFibDataBase::UpdateNumWithData(TFibQuery &IBQ, int idd, int x, const QString &tabela, const QString &fieldnum,
                                       const QString &fielddata)
{
    return writeStatement(IBQ, "UpdateNumWithData",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + fieldnum
                               + QStringLiteral("= :prz, ") + fielddata + QStringLiteral("= :pr"),
                           QStringLiteral("WHERE id = :id")},
                          {{"prz", x}, {"pr", QDate::currentDate()}, {"id", idd}});
}

bool TmyFibDataBase::UpdateString(TFibQuery &ibq, int idd, const QString &txt, const QString &tabela,
                                  const QString &pole)
{
    return writeStatement(ibq, "UpdateString",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + pole
                               + QStringLiteral("= :ss "),
                           QStringLiteral("WHERE id = :id")},
                          {{"ss", txt}, {"id", idd}});
}

bool TmyFibDataBase::UpdateStringOnId(TFibQuery &ibq, int idd, const QString &txt, const QString &tabela,
                                      const QString &pole, const QString &poleid)
{
    // poleid names the key column used in place of id.
    return writeStatement(ibq, "UpdateStringOnId",
                          {QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + pole
                               + QStringLiteral("= :ss "),
                           QStringLiteral("WHERE ") + poleid + QStringLiteral(" = :id")},
                          {{"ss", txt}, {"id", idd}});
}

bool TmyFibDataBase::InverseValue(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr)
{
    // Flips a flag: any non-zero value becomes 0 and 0 becomes 1. The read and the update share
    // one write transaction.
    int value = 0;
    try {
        // Read in the write that follows, so no other station changes the
        // value in between.
        begin(IBQ, {QStringLiteral("select id, ") + fieldstr + QStringLiteral(" from ") + tabela
                    + QStringLiteral(" where id = :id ")},
              TFibTrKind::Write);
        IBQ.SetParam(QStringLiteral("id"), idd);
        IBQ.ExecQuery();
        // No such id: outside a unit it rolls back its own transaction and returns false without
        // tracing.
        if (IBQ.Eof()) {
            IBQ.Close();
            if (!inUnit(IBQ))
                IBQ.Transaction->Rollback();
            return false;
        }
        value = IBQ.Fields(1).toInt();
        IBQ.Close();
        // The SQL is swapped directly instead of through begin, so the update runs on the same
        // transaction. ClearParams drops the old binding before both parameters are set again.
        IBQ.SQL = QStringList{QStringLiteral("UPDATE ") + tabela + QStringLiteral(" set ") + fieldstr
                                  + QStringLiteral("= :ss "),
                              QStringLiteral("WHERE id = :id")};
        IBQ.ClearParams();
        IBQ.SetParam(QStringLiteral("ss"), value != 0 ? 0 : 1);
        IBQ.SetParam(QStringLiteral("id"), idd);
        IBQ.ExecQuery();
        IBQ.Close();
        finishWrite(IBQ);
        return true;
    } catch (const EFibError &e) {
        IBQ.Close();
        failed(IBQ, "InverseValue", e);
        return false;
    }
}

void TmyFibDataBase::CommandSQL_ID(TFibQuery &IBQ, const QString &txt, int idd)
{
    try {
        begin(IBQ, {txt}, TFibTrKind::Write);
        const QStringList names = IBQ.ParamNames();
        // Only the first parameter in txt gets idd; any further parameters are not set here, and a
        // statement with none runs as is.
        if (!names.isEmpty())
            IBQ.SetParam(names.first(), idd);
        IBQ.ExecQuery();
        IBQ.Close();
        finishWrite(IBQ);
    } catch (const EFibError &e) {
        IBQ.Close();
        failed(IBQ, "CommandSQL_ID", e);
    }
}

void TmyFibDataBase::CommandSQL(TFibQuery &IBQ, const QString &txt)
{
    // writeStatement's result is not passed on; a failure is only traced.
    writeStatement(IBQ, "CommandSQL", {txt}, {});
}

bool TmyFibDataBase::InsertStringAndInteger(TFibQuery &IBQ, int idd, const QString &txt, const QString &tabela,
                                            const QString &fieldstr, const QString &fieldid)
{
    return writeStatement(IBQ, "InsertStringAndInteger",
                          {QStringLiteral("Insert into ") + tabela + QStringLiteral(" (") + fieldstr
                           + QStringLiteral(", ") + fieldid + QStringLiteral(") Values ( :str, :num)")},
                          {{"str", txt}, {"num", idd}});
}

bool TmyFibDataBase::InsertIntegerAndInteger(TFibQuery &IBQ, int id1, int id2, const QString &tabela,
                                             const QString &fieldid1, const QString &fieldid2)
{
    return writeStatement(IBQ, "InsertIntegerAndInteger",
                          {QStringLiteral("Insert into ") + tabela + QStringLiteral(" (") + fieldid1
                           + QStringLiteral(", ") + fieldid2 + QStringLiteral(") Values ( :id1, :id2)")},
                          {{"id1", id1}, {"id2", id2}});
}

// Runs a select by the protocol; true when it returns a row.
bool TmyFibDataBase::anyRow(TFibQuery &IBQ, const char *routine, const QStringList &sql, Params params)
{
    try {
        begin(IBQ, sql, TFibTrKind::Read);
        for (const auto &p : params)
            IBQ.SetParam(QLatin1String(p.first), p.second);
        IBQ.ExecQuery();
        // On success the read transaction stays open, as the protocol says.
        return !IBQ.Eof();
    } catch (const EFibError &e) {
        failed(IBQ, routine, e);
        return false;
    }
}

bool TmyFibDataBase::IsTxtInTable(TFibQuery &IBQ, const QString &tabela, const QString &sx, const QString &fieldsx)
{
    return anyRow(IBQ, "IsTxtInTable",
                  {QStringLiteral("select id from ") + tabela + QStringLiteral(" where ") + fieldsx
                   + QStringLiteral(" = :sx")},
                  {{"sx", sx}});
}

bool TmyFibDataBase::IsIdAndIdInTable(TFibQuery &IBQ, int id1, int id2, const QString &tabela, const QString &fieldid1,
                                      const QString &fieldid2)
{
    return anyRow(IBQ, "IsIdAndIdInTable",
                  {QStringLiteral("select id from ") + tabela + QStringLiteral(" where ") + fieldid1
                   + QStringLiteral(" = :id and ") + fieldid2 + QStringLiteral(" = :id2")},
                  {{"id", id1}, {"id2", id2}});
}

bool TmyFibDataBase::IsIntInTable(TFibQuery &IBQ, int id, const QString &tabela, const QString &idfield)
{
    return anyRow(IBQ, "IsIntInTable",
                  {QStringLiteral("select ") + idfield + QStringLiteral(" from ") + tabela
                   + QStringLiteral(" where ") + idfield + QStringLiteral(" = :id ")},
                  {{"id", id}});
}

bool TmyFibDataBase::IsIDinTable(TFibQuery &IBQ, int id, const QString &tabela)
{
    return anyRow(IBQ, "IsIDinTable",
                  {QStringLiteral("select id from ") + tabela + QStringLiteral(" where id = :id ")}, {{"id", id}});
}

// "select id, <f> from <t> where id = :id " → column 2 of the first row, or null.
QVariant TmyFibDataBase::secondColumnOnId(TFibQuery &IBQ, const char *routine, int id, const QString &tabela,
                                          const QString &field, bool *found)
{
    *found = false;
    // found is set to false before anything runs, so both "no row" and a failure give false with a
    // null QVariant, and each caller picks its own default.
    try {
        begin(IBQ, {QStringLiteral("select id, ") + field + QStringLiteral(" from ") + tabela
                    + QStringLiteral(" where id = :id ")},
              TFibTrKind::Read);
        IBQ.SetParam(QStringLiteral("id"), id);
        IBQ.ExecQuery();
        if (IBQ.Eof())
            return QVariant();
        *found = true;
        return IBQ.Fields(1);
    } catch (const EFibError &e) {
        failed(IBQ, routine, e);
        return QVariant();
    }
}

QString TmyFibDataBase::GetString(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldstr)
{
    bool found;
    const QVariant v = secondColumnOnId(IBQ, "GetString", id, tabela, fieldstr, &found);
    return found ? v.toString() : QString();
}

int TmyFibDataBase::GetInteger(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr)
{
    bool found;
    const QVariant v = secondColumnOnId(IBQ, "GetInteger", idd, tabela, fieldstr, &found);
    // -1 when not found; a found row gives whatever toInt makes of the field.
    return found ? v.toInt() : -1;
}

float TmyFibDataBase::GetFloat(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldFloat)
{
    bool found;
    const QVariant v = secondColumnOnId(IBQ, "GetFloat", id, tabela, fieldFloat, &found);
    // 0.0f when not found.
    return found ? v.toFloat() : 0.0f;
}

QDateTime TmyFibDataBase::GetDateTime(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldDT)
{
    bool found;
    const QVariant v = secondColumnOnId(IBQ, "GetDateTime", id, tabela, fieldDT, &found);
    // An invalid QDateTime when not found.
    return found ? v.toDateTime() : QDateTime();
}

int TmyFibDataBase::FindID(TFibQuery &IBQ, const QString &find_str, const QString &tabela, const QString &fieldstr)
{
    try {
        begin(IBQ, {QStringLiteral("select id  from ") + tabela + QStringLiteral(" where ") + fieldstr
                    + QStringLiteral(" =  :st ")},
              TFibTrKind::Read);
        IBQ.SetParam(QStringLiteral("st"), find_str);
        IBQ.ExecQuery();
        // 0 for no match and -1 for a failure, so callers can tell the two apart.
        return IBQ.Eof() ? 0 : IBQ.Fields(0).toInt();
    } catch (const EFibError &e) {
        failed(IBQ, "FindID", e);
        return -1;
    }
}

QString TmyFibDataBase::GetStrOnID(TFibQuery &IBQ, int id, const QString &field, const QString &tabela)
{
    // Nothing is caught here, so an EFibError from begin or the query reaches the caller.
    begin(IBQ, {QStringLiteral("select ") + field + QStringLiteral(" from ") + tabela + QStringLiteral(" where id=:id")},
          TFibTrKind::Read);
    IBQ.SetParam(QStringLiteral("id"), id);
    IBQ.ExecQuery();
    return IBQ.Fields(0).toString();
}

QString TmyFibDataBase::GetStrOnIDEx(TFibQuery &IBQ, int id, const QString &tabela, const QString &field,
                                     const QString &fieldid)
{
    // Same as GetStrOnID but with the key column named by fieldid; errors reach the caller.
    begin(IBQ, {QStringLiteral("select ") + field + QStringLiteral(" from ") + tabela + QStringLiteral(" where ")
                + fieldid + QStringLiteral("=:id")},
          TFibTrKind::Read);
    IBQ.SetParam(QStringLiteral("id"), id);
    IBQ.ExecQuery();
    return IBQ.Fields(0).toString();
}

int TmyFibDataBase::GetMaxId(TFibQuery &IBQ, const QString &tabela)
{
    // Errors reach the caller; the result is the first column converted to int.
    begin(IBQ, {QStringLiteral("select max(id) from ") + tabela}, TFibTrKind::Read);
    IBQ.ExecQuery();
    return IBQ.Fields(0).toInt();
}

bool TmyFibDataBase::DeleteRecords(TFibQuery &IBQ, int idd, const QString &tabela)
{
    // True even when no row matches; only a failure gives false.
    return writeStatement(IBQ, "DeleteRecords",
                          {QStringLiteral("delete from ") + tabela + QStringLiteral(" where id = :id")},
                          {{"id", idd}});
}

bool TmyFibDataBase::DeleteRecordsEx(TFibQuery &IBQ, int idd, const QString &tabela, const QString &id_field)
{
    return writeStatement(IBQ, "DeleteRecordsEx",
                          {QStringLiteral("delete from ") + tabela + QStringLiteral(" where ") + id_field
                           + QStringLiteral(" = :id")},
                          {{"id", idd}});
}

bool TmyFibDataBase::DeleteRecordsIdId(TFibQuery &IBQ, int id1, int id2, const QString &tabela,
                                       const QString &id_field1, const QString &id_field2)
{
    return writeStatement(IBQ, "DeleteRecordsIdId",
                          {QStringLiteral("delete from ") + tabela + QStringLiteral(" where ") + id_field1
                           + QStringLiteral(" = :id1 and ") + id_field2 + QStringLiteral(" = :id2")},
                          {{"id1", id1}, {"id2", id2}});
}

// ---------------------------------------------------------------------------

QString TmyFibDataBase::SQL_SR(const QString &s, qint64 v, const QString &pr)
{
    // An empty pr returns s unchanged.
    if (pr.isEmpty())
        return s;
    QString r = s;
    // Every match of pr, case-insensitively, becomes v's decimal text: SQL_SR("where id=:X", 12,
    // ":x") gives "where id=12".
    r.replace(pr, QString::number(v), Qt::CaseInsensitive);
    return r;
}

void TmyFibDataBase::DefaultsDataSet(TFibDataSet &IBds)
{
    IBds.DateTimeDisplayFormat = QStringLiteral("yyyy-mm-dd  hh:mm:ss");
    IBds.DateDisplayFormat = QStringLiteral("yyyy-mm-dd");
    IBds.TimeDisplayFormat = QStringLiteral("hh:mm:ss");
    IBds.NumberDisplayFormat = QStringLiteral("#,##0.00");
    IBds.LocaleAwareCompare = true;
    IBds.SQLWaitCursor = true;
}

bool TmyFibDataBase::LocateTable(TFibDataSet &IBds, int idd)
{
    // ControlsDisabled is set only around Locate and then reset to false, not to whatever it was
    // before.
    IBds.ControlsDisabled = true;
    const bool found = IBds.Locate(QStringLiteral("ID"), idd);
    IBds.ControlsDisabled = false;
    return found;
}

quint32 TmyFibDataBase::FiltrEditColorValue(int rcount, bool empty)
{
    // An empty filter gives white. Otherwise a positive count gives the green-tinted colour and
    // zero or a negative count the red-tinted one.
    if (empty)
        return RGBColor(0xFF, 0xFF, 0xFF);
    return rcount > 0 ? RGBColor(0xA4, 0xFF, 0xA4) : RGBColor(0xFF, 0xA4, 0xA4);
}
