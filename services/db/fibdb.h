#pragma once
// The program's database components on the Firebird client's own interface:
// a database is one attachment; any number of transactions run on it, each
// started with the parameters its use needs; a query runs one statement,
// prepared once per attachment and reused, and reads its current row from
// the statement's message buffer.
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>

namespace fibcore {
struct Attachment;
struct Prepared;
struct Layout;
}  // namespace fibcore

namespace Firebird {
class IResultSet;
class ITransaction;
}  // namespace Firebird

// Kinds of database errors, in the order the error filter knows them.
enum class TFibErrorKind { NoError, Exception, ForeignKey, LostConnection, Security, Check, UniqueViolation, Other };

class EFibError : public std::runtime_error {
public:
    EFibError(const QString &message, TFibErrorKind kind = TFibErrorKind::Other, int sqlCode = 0,
              qint64 gdsCode = 0);
    QString Message;
    TFibErrorKind Kind;
    int SQLCode;
    qint64 GDSCode;  // the first error code of the server's status (isc_…), 0 for the layer's own errors
    // The database file is held by another program (the embedded engine's lock).
    bool DatabaseInUse() const;
    // A restore was refused because its database exists already.
    bool DatabaseExists() const;
    // The message for a user: a connection that could not be made for a
    // common reason (a login the server refuses, a server that does not
    // answer, no database file of that name) says so in Polish, with the
    // engine's text after it; any other error is the engine's text.
    QString ForUser() const;
};

// Another transaction holds what a write needs (a lock wait that ran out,
// a deadlock, an update conflict).
bool FibLockConflict(const EFibError &e);

// How long a connection waits for a server to answer.
inline constexpr int kFibConnectTimeoutSeconds = 15;

// The engine's text says a disk is full (a write of the database, a backup file).
bool FibDiskFull(const QString &engineText);

// What a transaction is for. A read sees what others have committed and
// never waits; a write waits for a locked row at most LockTimeout seconds.
enum class TFibTrKind { Read, Write };

class TFibTransaction;
class TFibQuery;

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

    bool Connected() const;
    void Open();   // throws EFibError
    // Rolls back every transaction still running on the attachment, frees
    // its statements and detaches.
    void Close();
    void setConnected(bool on) { on ? Open() : Close(); }

    QString UserName() const;
    QString Password() const;  // never logged or shown

    // Error filter: called for every database error before it is raised; the
    // handler may clear `raise` to swallow it.
    std::function<void(const EFibError &, bool &raise)> OnError;
    // Raises `e` unless the error filter swallows it.
    void RaiseError(const EFibError &e);

    // Statements prepared on the attachment (idle and in use), for tests and
    // the debug window.
    int PreparedStatements() const;
    // Frees every idle prepared statement (before a change of structure).
    void ReleaseStatements();

    // The layer's own: the attachment while connected.
    const std::shared_ptr<fibcore::Attachment> &Core() const { return m_core; }

private:
    std::shared_ptr<fibcore::Attachment> m_core;
};

class TFibTransaction {
public:
    explicit TFibTransaction(TFibDatabase *db = nullptr, TFibTrKind kind = TFibTrKind::Write);
    virtual ~TFibTransaction();
    TFibTransaction(const TFibTransaction &) = delete;
    TFibTransaction &operator=(const TFibTransaction &) = delete;

    TFibDatabase *DefaultDatabase;
    TFibTrKind Kind;
    int LockTimeout = 10;  // seconds a write waits for a locked row

    bool InTransaction() const { return m_active; }
    bool Active() const { return m_active; }
    // Starts with Kind; the second form sets Kind first.
    void StartTransaction();  // throws EFibError
    void StartTransaction(TFibTrKind kind);
    void Commit();            // throws EFibError
    void Rollback();          // never throws
    void CommitRetaining() { Commit(); StartTransaction(); }

    // A unit of work belongs to its caller: the statement routines run in it
    // without starting or committing it.
    bool IsUnitOfWork() const { return m_unit; }
    // A statement of the unit failed and the failure was turned into a
    // plain result: committing it would store half of the work, so Commit
    // rolls back and raises this error instead.
    void Doom(const EFibError &e);
    bool Doomed() const { return m_doomed; }

protected:
    bool m_unit = false;

private:
    friend class TFibQuery;
    friend struct fibcore::Attachment;
    void endCursors();
    void finish();  // no longer registered anywhere
    Firebird::ITransaction *handle() const;

    std::shared_ptr<fibcore::Attachment> m_core;
    Firebird::ITransaction *m_tra = nullptr;  // null for a read: it runs on the attachment's read transaction
    bool m_active = false;
    bool m_doomed = false;
    bool m_written = false;  // a statement that changes data ran since the start
    QString m_doomMessage;
    QList<TFibQuery *> m_cursors;
};

// A write that its caller owns: started at once, committed once by the
// caller; destroyed without Commit it rolls back.
class TFibUnitOfWork : public TFibTransaction {
public:
    explicit TFibUnitOfWork(TFibDatabase &db);  // throws EFibError
};

// The size of the database's file in bytes (its pages); -1 when it is not
// connected. Throws EFibError.
qint64 FibDatabaseSize(TFibDatabase &db);

// One statement with named parameters (":name"; "?" binds by position). A
// select keeps its current row, also after its transaction has ended.
class TFibQuery {
public:
    explicit TFibQuery(TFibDatabase *db = nullptr, TFibTransaction *tr = nullptr);
    explicit TFibQuery(TFibTransaction &tr) : TFibQuery(tr.DefaultDatabase, &tr) {}
    ~TFibQuery();
    TFibQuery(const TFibQuery &) = delete;
    TFibQuery &operator=(const TFibQuery &) = delete;

    TFibDatabase *Database;
    TFibTransaction *Transaction;
    QStringList SQL;

    QString SQLText() const { return SQL.join(QLatin1Char('\n')); }
    // Parameters by name (":name" in the text, case ignored).
    void SetParam(const QString &name, const QVariant &value);
    // The value of the `index`-th "?" of the text (0-based).
    void SetParamAt(int index, const QVariant &value);
    QVariant Param(const QString &name) const;
    QStringList ParamNames() const;  // in order of first appearance
    void ClearParams();

    // The opening steps of every statement routine: roll back what was only
    // read on the transaction, start it, close the query and put in the new
    // text (parameters cleared). Throws EFibError when the transaction cannot
    // start, or when it holds changes nobody committed or rolled back (they
    // stay for the caller to decide on).
    void Restart(const QStringList &sql, TFibTrKind kind = TFibTrKind::Write);

    // Prepares (once per attachment), binds and executes; a select is
    // positioned on its first row. Starts the transaction when it is not.
    void ExecQuery();  // throws EFibError
    void Close();
    bool Open() const { return m_open; }
    bool Eof() const { return !m_hasRow; }
    bool Bof() const { return m_rowNo <= 1; }
    void Next();       // throws EFibError
    bool IsSelect() const { return m_isSelect; }
    int RowsAffected() const { return m_rowsAffected; }

    int FieldCount() const;
    QString FieldName(int i) const;
    int FieldIndex(const QString &name) const;  // -1 when unknown (case ignored)
    QVariant Fields(int i) const;                   // throws EFibError for a bad index
    QVariant FieldByName(const QString &name) const;  // throws EFibError for an unknown column
    QVariant FieldValue(const QString &name, const QVariant &def = QVariant()) const;
    bool FieldIsNull(int i) const;
    int AsInteger(const QString &name) const;
    qint64 AsInt64(const QString &name) const;
    double AsFloat(const QString &name) const;
    QString AsString(const QString &name) const;
    QByteArray AsBytes(const QString &name) const;

private:
    friend class TFibTransaction;
    void fetch();
    void closeCursor();
    void releaseStatement();
    QVariant value(int i) const;
    void raise(const EFibError &e);

    struct ParamEntry {
        QString name;
        QVariant value;
    };
    QList<ParamEntry> m_params;
    QVector<QVariant> m_posParams;
    std::shared_ptr<fibcore::Attachment> m_core;
    std::shared_ptr<fibcore::Prepared> m_stmt;
    Firebird::IResultSet *m_cursor = nullptr;
    TFibTransaction *m_cursorTr = nullptr;
    QByteArray m_row;               // the output message of the current row
    QVector<QVariant> m_blobs;      // BLOB values of the current row, by column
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
    TFibTransaction tr(db, commit ? TFibTrKind::Write : TFibTrKind::Read);
    TFibQuery q(db, &tr);
    try {
        tr.StartTransaction();
        fn(q);
        q.Close();
        if (commit)
            tr.Commit();
        else
            tr.Rollback();
    } catch (...) {
        q.Close();
        tr.Rollback();
        throw;
    }
}

// Database errors that the program turns into a plain result are written
// here ("orbanta.db"): the program passes them on to its debug window and
// its application log, the command-line tools to the error stream.
Q_DECLARE_LOGGING_CATEGORY(lcFib)
void FibTrace(const QString &where, const EFibError &e);

// Cancels what runs on every open attachment of the process (any thread; for
// a request to end the program): the running statement fails at once.
void FibCancelRunningStatements();

// Connections (attachments, service managers) being made now, on any
// thread: a call the client library cannot be made to give up.
int FibConnectsInProgress();

// The client library's end for the process: once, after every attachment is
// closed and the application object is gone, as the last thing before main
// returns. Stops the engine's threads.
void FibEndProcess();

// Parameter names of a statement text in order of first appearance.
QStringList SqlParamNames(const QString &sql);
