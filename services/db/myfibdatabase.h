#pragma once
// Short statement routines: each builds one statement from a table name,
// column names and values, runs it on the caller's query and reports the
// outcome as a plain value. Table and column names come only from the
// program's own constants; values are always bound parameters.
#include "services/db/fibdb.h"
#include "services/utils/ostatniblad.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

class TFibDataSet;

class TmyFibDataBase {
public:
    bool Hide_error = false;
    // Shows the failure message of the select routines (set by the framework
    // to its dialog facade).
    std::function<void(const QString &)> ShowMessage;
    // Where a failing select is kept for a crash report (the program's log
    // record); unset: not kept.
    TOstatniBlad *Blad = nullptr;
    // Where the failures that the routines turn into plain results are
    // written; unset: FibTrace (the debug window and the application log).
    std::function<void(const QString &routine, const EFibError &e)> OnSilentError;
    void Trace(const QString &routine, const EFibError &e) const;

    void SelectSQL(TFibQuery &IBQ, const QString &txt);
    void SelectSQL(TFibDataSet &IBds, const QString &txt);
    int AllRecordInTable(TFibQuery &IBQ, const QString &tabela);
    qint64 GetGenerator(TFibQuery &IBQ, const QString &generator, int ic);
    void GetBlob(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, QByteArray &s);
    // True when the update was committed.
    bool UpdateBlob(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, const QByteArray &s);
    void UpdateBlobRTF(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, const QStringList &aLines);
    bool UpdateInt(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, int x);
    bool UpdateTime(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, const QDateTime &x);
    bool UpdateFloat(TFibQuery &IBQ, int idd, float x, const QString &tabela, const QString &fieldnum);
    bool UpdateNumWithData(TFibQuery &IBQ, int idd, int x, const QString &tabela, const QString &fieldnum,
                           const QString &fielddata);
    bool UpdateString(TFibQuery &ibq, int idd, const QString &txt, const QString &tabela, const QString &pole);
    bool UpdateStringOnId(TFibQuery &ibq, int idd, const QString &txt, const QString &tabela, const QString &pole,
                          const QString &poleid);
    bool InverseValue(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr);
    void CommandSQL_ID(TFibQuery &IBQ, const QString &txt, int idd);
    void CommandSQL(TFibQuery &IBQ, const QString &txt);
    bool InsertStringAndInteger(TFibQuery &IBQ, int idd, const QString &txt, const QString &tabela,
                                const QString &fieldstr, const QString &fieldid);
    bool InsertIntegerAndInteger(TFibQuery &IBQ, int id1, int id2, const QString &tabela, const QString &fieldid1,
                                 const QString &fieldid2);
    bool IsTxtInTable(TFibQuery &IBQ, const QString &tabela, const QString &sx, const QString &fieldsx);
    bool IsIdAndIdInTable(TFibQuery &IBQ, int id1, int id2, const QString &tabela, const QString &fieldid1,
                          const QString &fieldid2);
    bool IsIntInTable(TFibQuery &IBQ, int id, const QString &tabela, const QString &idfield);
    bool IsIDinTable(TFibQuery &IBQ, int id, const QString &tabela);
    QString GetString(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldstr);
    int GetInteger(TFibQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr);
    float GetFloat(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldFloat);
    QDateTime GetDateTime(TFibQuery &IBQ, int id, const QString &tabela, const QString &fieldDT);
    int FindID(TFibQuery &IBQ, const QString &find_str, const QString &tabela, const QString &fieldstr);
    // These three let a failure reach the caller (EFibError).
    QString GetStrOnID(TFibQuery &IBQ, int id, const QString &field, const QString &tabela);
    QString GetStrOnIDEx(TFibQuery &IBQ, int id, const QString &tabela, const QString &field, const QString &fieldid);
    int GetMaxId(TFibQuery &IBQ, const QString &tabela);
    bool DeleteRecords(TFibQuery &IBQ, int idd, const QString &tabela);
    bool DeleteRecordsEx(TFibQuery &IBQ, int idd, const QString &tabela, const QString &id_field);
    bool DeleteRecordsIdId(TFibQuery &IBQ, int id1, int id2, const QString &tabela, const QString &id_field1,
                           const QString &id_field2);

    // Routines without a query.
    static bool SQLBool(int v) { return v != 0; }
    static int SQLBool(bool v) { return v ? 1 : 0; }
    static QString SQL_SR(const QString &s, qint64 v, const QString &pr);
    static void DefaultsDataSet(TFibDataSet &IBds);
    static bool LocateTable(TFibDataSet &IBds, int idd);
    // The colour of a filter box: white when empty, light green with rows, light red without.
    // (The widget form, FiltrEditColor, is in services/ui/filtreditcolor.h.)
    static quint32 FiltrEditColorValue(int rcount, bool empty);

private:
    using Params = std::initializer_list<std::pair<const char *, QVariant>>;
    // The statement routine protocol.
    static void begin(TFibQuery &q, const QStringList &sql, TFibTrKind kind);
    static void finishWrite(TFibQuery &q);
    void failed(TFibQuery &q, const char *routine, const EFibError &e);
    bool writeStatement(TFibQuery &q, const char *routine, const QStringList &sql, Params params);
    bool anyRow(TFibQuery &q, const char *routine, const QStringList &sql, Params params);
    QVariant secondColumnOnId(TFibQuery &q, const char *routine, int id, const QString &tabela, const QString &field,
                              bool *found);
    void selectFailed(TFibQuery &q, const QString &sql, const EFibError &e);
};
