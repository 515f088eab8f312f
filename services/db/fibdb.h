#pragma once
// The program's database components over Qt SQL (Firebird through QIBASE):
// a database, transactions (each its own attachment, so transactions are
// really independent, as several stations' are) and queries.
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

class QSqlQuery;

// Kinds of database errors, in the order the error filter knows them.
enum class TFibErrorKind { NoError, Exception, ForeignKey, LostConnection, Security, Check, UniqueViolation, Other };

class EFibError : public std::runtime_error {
public:
    EFibError(const QString &message, TFibErrorKind kind = TFibErrorKind::Other, int sqlCode = 0);
    QString Message;
    TFibErrorKind Kind;
    int SQLCode;
};

class TFibDatabase {
public:
    explicit TFibDatabase(const QString &componentName = QString());
    ~TFibDatabase();
    TFibDatabase(const TFibDatabase &) = delete;
    TFibDatabase &operator=(const TFibDatabase &) = delete;

    QString Name;          // component name, for reports
    QString DBName;        // file path, or "host:path" / "host/port:path"
    QStringList DBParams;  // "user_name=…", "password=…", "lc_ctype=…" lines
    int SQLDialect = 3;

    bool Connected() const { return m_connected; }
    void Open();   // throws EFibError
    void Close();
    void setConnected(bool on) { on ? Open() : Close(); }

    QString UserName() const;
    QString Password() const;  // never logged or shown

    // Error filter: called for every database error before it is raised; the
    // handler may clear `raise` to swallow it.
    std::function<void(const EFibError &, bool &raise)> OnError;
    // Raises `e` unless the error filter swallows it.
    void RaiseError(const EFibError &e);

    // A new attachment to the same database (for one transaction).
    QSqlDatabase NewAttachment(QString *connectionName);
    void DropAttachment(const QString &connectionName);
    // Bumps whenever the database is (re)opened, so transactions re-attach.
    int Generation() const { return m_generation; }

private:
    QString m_baseName;
    bool m_connected = false;
    int m_generation = 0;
    int m_counter = 0;
    QStringList m_attachments;
};

class TFibTransaction {
public:
    explicit TFibTransaction(TFibDatabase *db = nullptr);
    ~TFibTransaction();
    TFibTransaction(const TFibTransaction &) = delete;
    TFibTransaction &operator=(const TFibTransaction &) = delete;

    TFibDatabase *DefaultDatabase;
    bool InTransaction() const { return m_active; }
    bool Active() const { return m_active; }
    void StartTransaction();  // throws EFibError
    void Commit();            // throws EFibError
    void Rollback();          // never throws; a failed rollback drops the attachment
    void CommitRetaining() { Commit(); StartTransaction(); }
    QSqlDatabase &Connection();  // throws EFibError when the database is closed

private:
    void attach();
    void detach();
    QString m_conn;
    QSqlDatabase m_db;
    int m_generation = -1;
    bool m_active = false;
};

// One statement with named parameters. A select keeps its current row in
// memory, so the row stays readable after the transaction ends.
class TFibQuery {
public:
    explicit TFibQuery(TFibDatabase *db = nullptr, TFibTransaction *tr = nullptr);
    ~TFibQuery();
    TFibQuery(const TFibQuery &) = delete;
    TFibQuery &operator=(const TFibQuery &) = delete;

    TFibDatabase *Database;
    TFibTransaction *Transaction;
    QStringList SQL;

    QString SQLText() const { return SQL.join(QLatin1Char('\n')); }
    // Parameters by name (":name" in the text, case ignored).
    void SetParam(const QString &name, const QVariant &value);
    QVariant Param(const QString &name) const;
    QStringList ParamNames() const;  // in order of first appearance
    void ClearParams() { m_params.clear(); }

    // The opening steps of every statement routine: roll back what is open on
    // the transaction, start it, close the query and put in the new text
    // (parameters cleared). Throws EFibError when the transaction cannot start.
    void Restart(const QStringList &sql);

    // Prepares, binds and executes; a select is positioned on its first row.
    void ExecQuery();  // throws EFibError
    void Close();
    bool Open() const { return m_open; }
    bool Eof() const { return !m_hasRow; }
    bool Bof() const { return m_rowNo == 0; }
    void Next();       // throws EFibError
    bool IsSelect() const { return m_isSelect; }
    int RowsAffected() const { return m_rowsAffected; }

    int FieldCount() const { return m_record.count(); }
    QString FieldName(int i) const { return m_record.fieldName(i); }
    int FieldIndex(const QString &name) const { return m_record.indexOf(name); }
    QVariant Fields(int i) const;                   // throws EFibError for a bad index
    QVariant FieldByName(const QString &name) const;  // throws EFibError for an unknown column
    QVariant FieldValue(const QString &name, const QVariant &def = QVariant()) const;
    int AsInteger(const QString &name) const;
    qint64 AsInt64(const QString &name) const;
    double AsFloat(const QString &name) const;
    QString AsString(const QString &name) const;
    QByteArray AsBytes(const QString &name) const;
    QSqlRecord Record() const { return m_record; }

private:
    void fetch();
    struct ParamEntry { QString name; QVariant value; };
    QList<ParamEntry> m_params;
    std::unique_ptr<QSqlQuery> m_q;
    QSqlRecord m_record;
    bool m_open = false;
    bool m_hasRow = false;
    bool m_isSelect = false;
    int m_rowNo = 0;
    int m_rowsAffected = -1;
};

// Runs `fn(query)` in a short transaction of its own on `db`: committed when
// `commit` is true, otherwise rolled back; an error rolls back and is rethrown.
template <typename Fn>
void FibInTransaction(TFibDatabase *db, bool commit, Fn fn)
{
    if (!db)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibTransaction tr(db);
    TFibQuery q(db, &tr);
    try {
        tr.StartTransaction();
        fn(q);
        if (commit)
            tr.Commit();
        else
            tr.Rollback();
    } catch (...) {
        tr.Rollback();
        throw;
    }
}

// Parameter names of a statement text in order of first appearance.
QStringList SqlParamNames(const QString &sql);
// Builds an EFibError from a Qt SQL error.
EFibError FibErrorFrom(const class QSqlError &err, const QString &context = QString());
// A value ready to be bound: texts are cut to what Windows-1250 can hold.
QVariant FibBindValue(const QVariant &v);
