/*
 * Implements the program's database layer on the Firebird object interface through the fibcore
 * helpers. TFibDatabase owns one shared fibcore::Attachment. A TFibTransaction takes a reference
 * to that attachment when it starts and registers itself in the attachment's running list. A
 * TFibQuery borrows its transaction's attachment, checks out a prepared statement for its text,
 * binds named and positional values into an input message, and then either opens a cursor or
 * executes the statement, keeping the output row buffer and BLOB values. Errors travel as
 * EFibError, either through the attachment's raise or through the database's OnError filter, so
 * callers must check InTransaction after a start whose failure the filter may have swallowed.
 */
#include "services/db/fibdb.h"

#include "services/db/fibcore.h"

#include <algorithm>
#include <cstring>

using namespace Firebird;
using fibcore::Status;

namespace {

// Returns the trimmed text after '=' on the first line whose key, trimmed and compared without
// case, equals `key`; for example " Password = abc " gives "abc" for "password". A line starting
// with '=' is skipped, and an empty QString means no match.
QString paramValue(const QStringList &lines, const QString &key)
{
    for (const QString &l : lines) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq > 0 && l.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return l.mid(eq + 1).trimmed();
    }
    return QString();
}

// Used wherever a transaction finds no live attachment; its kind, LostConnection, lets the error
// filter tell it apart from SQL errors.
EFibError notConnected()
{
    return EFibError(QStringLiteral("Baza danych nie jest połączona"), TFibErrorKind::LostConnection);
}

}  // namespace

Q_LOGGING_CATEGORY(lcFib, "orbanta.db")

void FibTrace(const QString &where, const EFibError &e)
{
    // noquote keeps the message from being wrapped in quotes and escaped in the log.
    qCWarning(lcFib).noquote() << where + QStringLiteral(": ") + e.Message;
}

// The same text is kept twice: as UTF-8 in std::runtime_error for what(), and as the QString
// Message that the rest of the layer reads.
EFibError::EFibError(const QString &message, TFibErrorKind kind, int sqlCode, qint64 gdsCode)
    : std::runtime_error(message.toStdString()), Message(message), Kind(kind), SQLCode(sqlCode), GDSCode(gdsCode)
{
}

// The first matching test wins. When a reason is found it comes first, with the engine's text in
// brackets after it; otherwise the plain engine text is returned.
QString EFibError::ForUser() const
{
    QString why;
    // Only GDSCode and Message are consulted, so an error the layer built itself (GDSCode 0) can
    // still match only through FibDiskFull.
    if (GDSCode == isc_login)
        why = QStringLiteral("Serwer bazy danych nie przyjął użytkownika i hasła.");
    else if (GDSCode == isc_network_error)
        why = QStringLiteral("Serwer bazy danych nie odpowiada: nie działa, jego nazwa jest błędna albo sieć nie "
                             "przepuszcza połączenia.");
    else if (GDSCode == isc_io_error && Message.contains(QLatin1String("\"open\""))
             && Message.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
        why = QStringLiteral("Nie ma pliku bazy danych o tej nazwie.");
    else if (GDSCode == isc_connect_reject)
        why = QStringLiteral("Serwer nie odpowiada: pod tym adresem przyjmuje połączenie, ale nie odpowiada jak serwer "
                             "bazy danych (sprawdź nazwę i port w serwer.ini).");
    else if (FibLockConflict(*this))
        why = QStringLiteral("Inny komputer zapisuje w tej chwili te same dane; spróbuj ponownie za chwilę.");
    else if (FibDiskFull(Message))
        why = QStringLiteral("Brak miejsca na dysku.");
    return why.isEmpty() ? Message : why + QStringLiteral(" (") + Message + QLatin1Char(')');
}

bool FibLockConflict(const EFibError &e)
{
    // Four server codes count as a conflict with another transaction: a lock wait that timed out,
    // a lock conflict, a deadlock, or an update conflict.
    return e.GDSCode == isc_lock_timeout || e.GDSCode == isc_lock_conflict || e.GDSCode == isc_deadlock
           || e.GDSCode == isc_update_conflict;
}

// Runs on the attachment's shared read transaction. The query is closed before the rollback, and
// an error from ExecQuery leaves through the destructors of q and tr, which close and roll back.
qint64 FibDatabaseSize(TFibDatabase &db)
{
    if (!db.Connected())
        return -1;
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibQuery q(&db, &tr);
    // The engine's monitoring table gives the file size as page size times page count.
    q.SQL = QStringList{QStringLiteral("select mon$page_size * mon$pages from mon$database")};
    q.ExecQuery();
    // An empty result also yields -1.
    const qint64 size = q.Eof() ? -1 : q.Fields(0).toLongLong();
    q.Close();
    tr.Rollback();
    return size;
}

bool FibDiskFull(const QString &engineText)
{
    // Matches the engine's English wording without regard to case.
    return engineText.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive)
           || engineText.contains(QLatin1String("disk space exhausted"), Qt::CaseInsensitive);
}

bool EFibError::DatabaseInUse() const
{
    // The embedded engine of another process holds the file.
    return GDSCode == isc_io_error && Message.contains(QLatin1String("lock"), Qt::CaseInsensitive);
}

bool EFibError::DatabaseExists() const
{
    return GDSCode == isc_gbak_db_exists;
}

// A single left-to-right scan that skips quoted text and "--" comments. A ':' starts a name when
// the next character is a letter or '_' and the previous one is not ':'. For example, "select :a,
// ':b', :A -- :c\n::d" gives ["a", "A"]: duplicates are dropped case-sensitively, and "::d" is not
// a parameter.
QStringList SqlParamNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a quote, only the same quote character ends it, so a doubled '' closes the quote
        // and immediately reopens it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops on the newline; the for loop's ++i then steps past it.
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size()
            && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name))
                names << name;
            // Resumes just after the name, because the loop adds one.
            i = j - 1;
        }
    }
    return names;
}

// ---------------------------------------------------------------------------

TFibDatabase::TFibDatabase(const QString &componentName) : Name(componentName)
{
    // These are defaults only. Open always sends WIN1250 whatever the lc_ctype line says, and
    // falls back to SYSDBA when user_name is empty.
    DBParams << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1250");
}

TFibDatabase::~TFibDatabase()
{
    Close();
}

bool TFibDatabase::Connected() const
{
    // A database whose attachment object exists but has died counts as disconnected.
    return m_core && m_core->alive();
}

QString TFibDatabase::UserName() const
{
    return paramValue(DBParams, QStringLiteral("user_name"));
}

QString TFibDatabase::Password() const
{
    return paramValue(DBParams, QStringLiteral("password"));
}

// Closes any previous attachment first. If the attach fails, Open throws before m_core is
// assigned, so a failed Open always leaves the database disconnected. The owner back-pointer is
// set only once the attach succeeds.
void TFibDatabase::Open()
{
    Close();
    IAttachment *att = nullptr;
    {
        fibcore::Xpb dpb(IXpbBuilder::DPB);
        // The name is passed as UTF-8 whatever the locale of the program.
        dpb.tag(isc_dpb_utf8_filename);
        const QString user = UserName();
        // An empty user falls back to SYSDBA, and an empty password is not sent at all.
        dpb.string(isc_dpb_user_name, (user.isEmpty() ? QStringLiteral("SYSDBA") : user).toUtf8());
        const QString password = Password();
        if (!password.isEmpty())
            dpb.string(isc_dpb_password, password.toUtf8());
        // Texts travel in the database's own character set; the layer converts.
        dpb.string(isc_dpb_lc_ctype, QByteArrayLiteral("WIN1250"));
        // SQLDialect is read at every Open, so a change takes effect only on the next connection.
        dpb.integer(isc_dpb_sql_dialect, SQLDialect);
        // A host that takes the connection and never answers is given up in
        // seconds, not after the client's three minutes.
        dpb.integer(isc_dpb_connect_timeout, kFibConnectTimeoutSeconds);
        Status st;
        const QByteArray name = DBName.toUtf8();
        att = fibcore::KeepingSignals(
            [&] { return fibcore::Provider()->attachDatabase(&st, name.constData(), dpb.length(), dpb.buffer()); });
        st.check();
    }
    fibcore::RegisterAttachment(att);
    m_core = std::make_shared<fibcore::Attachment>();
    m_core->att = att;
    m_core->owner = this;
}

// m_core is moved out before closing, so Connected is false and a nested Close returns at once.
// Clearing owner first detaches the attachment, which transactions and queries may still hold,
// from this database.
void TFibDatabase::Close()
{
    if (!m_core)
        return;
    const std::shared_ptr<fibcore::Attachment> core = std::move(m_core);
    core->owner = nullptr;
    core->close();
}

// If the filter clears `raise`, this returns normally, and the caller must go on as though the
// operation had not happened.
void TFibDatabase::RaiseError(const EFibError &e)
{
    bool raise = true;
    if (OnError)
        OnError(e, raise);
    if (raise)
        throw e;
}

int TFibDatabase::PreparedStatements() const
{
    return m_core ? int(m_core->statements.size()) : 0;
}

void TFibDatabase::ReleaseStatements()
{
    if (m_core)
        m_core->releaseIdle();
}

// ---------------------------------------------------------------------------

TFibTransaction::TFibTransaction(TFibDatabase *db, TFibTrKind kind) : DefaultDatabase(db), Kind(kind) {}

TFibTransaction::~TFibTransaction()
{
    Rollback();
}

// A write transaction uses its own handle; a read borrows the attachment's shared read
// transaction. Before the start there is no attachment and this throws.
ITransaction *TFibTransaction::handle() const
{
    if (m_tra)
        return m_tra;
    if (!m_core)
        throw notConnected();
    return m_core->readTransaction();
}

// Kind changes only while inactive; on an active transaction the call still reaches
// StartTransaction(), which throws "already active".
void TFibTransaction::StartTransaction(TFibTrKind kind)
{
    if (!m_active)
        Kind = kind;
    StartTransaction();
}

// A missing database or a second start is thrown directly. A dead connection or a failed start
// goes through the database's error filter, and if swallowed the transaction stays inactive.
void TFibTransaction::StartTransaction()
{
    if (!DefaultDatabase)
        throw EFibError(QStringLiteral("Transakcja nie ma bazy danych"));
    if (m_active)
        throw EFibError(QStringLiteral("Transakcja jest już aktywna"));
    std::shared_ptr<fibcore::Attachment> core = DefaultDatabase->Core();
    if (!core || !core->alive()) {
        DefaultDatabase->RaiseError(notConnected());
        return;
    }
    try {
        if (Kind == TFibTrKind::Read) {
            // A read only makes sure the shared read transaction exists; m_tra stays null.
            core->readTransaction();
        } else {
            // A write is read committed with record versions and waits up to LockTimeout seconds
            // for a locked row.
            fibcore::Xpb tpb(IXpbBuilder::TPB);
            tpb.tag(isc_tpb_write);
            tpb.tag(isc_tpb_read_committed);
            tpb.tag(isc_tpb_rec_version);
            tpb.tag(isc_tpb_wait);
            tpb.integer(isc_tpb_lock_timeout, LockTimeout);
            Status st;
            m_tra = core->att->startTransaction(&st, tpb.length(), tpb.buffer());
            // Clears the handle so that no later Commit or Rollback touches a start that failed.
            if (st.failed()) {
                m_tra = nullptr;
                st.check();
            }
        }
    } catch (const EFibError &e) {
        DefaultDatabase->RaiseError(e);
        return;
    }
    // The attachment reference and the running registration are taken only after a successful
    // start; the flags are reset for the new run.
    m_core = std::move(core);
    m_core->running.append(this);
    m_active = true;
    m_doomed = false;
    m_written = false;
    m_doomMessage.clear();
}

void TFibTransaction::endCursors()
{
    // Each query's closeCursor removes itself from m_cursors, which is what ends this loop.
    while (!m_cursors.isEmpty())
        m_cursors.first()->closeCursor();
}

void TFibTransaction::finish()
{
    // Callers clear m_tra themselves; this only marks the transaction inactive and drops its
    // registration and its attachment reference.
    m_active = false;
    if (m_core) {
        m_core->running.removeOne(this);
        m_core.reset();
    }
}

void TFibTransaction::Doom(const EFibError &e)
{
    // Only the first failure is kept, and a transaction that is not running ignores the call.
    if (!m_active || m_doomed)
        return;
    m_doomed = true;
    m_doomMessage = e.Message;
}

// Open cursors are closed first. A doomed transaction rolls back and throws instead of committing.
// A read (m_tra null) only finishes, since its shared read transaction is left as it is.
void TFibTransaction::Commit()
{
    if (!m_active)
        throw EFibError(QStringLiteral("Transakcja nie jest aktywna"));
    endCursors();
    if (m_doomed) {
        // The message is copied before Rollback.
        const QString why = m_doomMessage;
        Rollback();
        throw EFibError(QStringLiteral("Zmiany nie zostały zapisane: ") + why);
    }
    if (m_tra) {
        Status st;
        m_tra->commit(&st);
        if (st.failed()) {
            const EFibError e = st.error();
            // The status is cleared before it is reused for the rollback after a failed commit.
            st.clear();
            m_tra->rollback(&st);
            if (st.failed())
                m_tra->release();
            m_tra = nullptr;
            // The attachment is copied because finish resets m_core. The transaction is already
            // inactive before the error is raised, even if the filter swallows it.
            const std::shared_ptr<fibcore::Attachment> core = m_core;
            finish();
            core->raise(e);
            return;
        }
        m_tra = nullptr;
    }
    finish();
}

void TFibTransaction::Rollback()
{
    if (!m_active)
        return;
    endCursors();
    if (m_tra) {
        Status st;
        m_tra->rollback(&st);
        if (st.failed())
            m_tra->release();  // a broken connection: nothing left to undo
        m_tra = nullptr;
    }
    finish();
}

// m_unit is set before the start so that Restart leaves the started transaction alone. If the
// filter swallows a failed start, the object exists but is inactive.
TFibUnitOfWork::TFibUnitOfWork(TFibDatabase &db) : TFibTransaction(&db, TFibTrKind::Write)
{
    m_unit = true;
    StartTransaction();
}

// ---------------------------------------------------------------------------

TFibQuery::TFibQuery(TFibDatabase *db, TFibTransaction *tr) : Database(db), Transaction(tr) {}

TFibQuery::~TFibQuery()
{
    Close();
}

void TFibQuery::SetParam(const QString &name, const QVariant &value)
{
    // One leading ':' is stripped. A name that matches an earlier one without regard to case
    // replaces its value and keeps the first spelling: SetParam(":Id",1) then SetParam("ID",2)
    // leaves one entry "Id"=2.
    const QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (ParamEntry &p : m_params) {
        if (p.name.compare(n, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    m_params.append({n, value});
}

void TFibQuery::SetParamAt(int index, const QVariant &value)
{
    if (index < 0)
        return;
    // The vector grows to fit. SetParamAt(2,x) on an empty list gives three entries: two invalid
    // QVariants, then x.
    if (m_posParams.size() <= index)
        m_posParams.resize(index + 1);
    m_posParams[index] = value;
}

QVariant TFibQuery::Param(const QString &name) const
{
    // Unlike SetParam, this does not strip ':'.
    for (const ParamEntry &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return QVariant();
}

QStringList TFibQuery::ParamNames() const
{
    return SqlParamNames(SQLText());
}

void TFibQuery::ClearParams()
{
    m_params.clear();
    m_posParams.clear();
}

void TFibQuery::closeCursor()
{
    if (m_cursor) {
        Status st;
        m_cursor->close(&st);
        // A cursor that fails to close is released instead, so the pointer is never left dangling.
        if (st.failed())
            m_cursor->release();
        m_cursor = nullptr;
    }
    if (m_cursorTr) {
        m_cursorTr->m_cursors.removeOne(this);
        m_cursorTr = nullptr;
    }
}

void TFibQuery::releaseStatement()
{
    // The statement is returned to the attachment's pool only when both pointers are set;
    // otherwise the reference is simply dropped.
    if (m_stmt && m_core)
        m_core->checkin(m_stmt);
    m_stmt.reset();
    m_core.reset();
}

void TFibQuery::Close()
{
    closeCursor();
    releaseStatement();
    m_open = false;
    m_hasRow = false;
    m_isSelect = false;
    m_rowNo = 0;
    m_rowsAffected = -1;
    m_row.clear();
    m_blobs.clear();
}

// Left as is: an active unit of work. Otherwise, read-only work is rolled back, written work
// throws, and the transaction is restarted with `kind`; if the filter swallowed that start, this
// throws too. The query is closed and its parameters are cleared only after the transaction step.
void TFibQuery::Restart(const QStringList &sql, TFibTrKind kind)
{
    if (!Transaction)
        throw EFibError(QStringLiteral("Zapytanie nie ma transakcji"));
    // A caller's unit of work goes on: the statement joins it.
    if (!(Transaction->IsUnitOfWork() && Transaction->InTransaction())) {
        // What was only read is let go; changes nobody committed or rolled
        // back are never thrown away here: the caller still decides on them.
        if (Transaction->InTransaction() && Transaction->m_written)
            throw EFibError(QStringLiteral("Poprzednie zmiany nie zostały zatwierdzone ani wycofane"));
        if (Transaction->InTransaction())
            Transaction->Rollback();
        Transaction->StartTransaction(kind);
        if (!Transaction->InTransaction())
            throw EFibError(QStringLiteral("Transakcja nie została rozpoczęta"));
    }
    Close();
    SQL = sql;
    ClearParams();
}

void TFibQuery::raise(const EFibError &e)
{
    // The attachment is copied before Close resets m_core. The error then goes to the attachment,
    // else to the database filter, else is thrown; in every case the query is closed.
    std::shared_ptr<fibcore::Attachment> core = m_core;
    Close();
    if (core)
        core->raise(e);
    else if (Transaction && Transaction->DefaultDatabase)
        Transaction->DefaultDatabase->RaiseError(e);
    else
        throw e;
}

void TFibQuery::ExecQuery()
{
    Close();
    if (!Transaction)
        throw EFibError(QStringLiteral("Zapytanie nie ma transakcji"));
    if (!Transaction->InTransaction())
        Transaction->StartTransaction();
    // Returning here leaves the query closed, so Eof is true.
    if (!Transaction->InTransaction())
        return;  // the error filter swallowed the failed start
    m_core = Transaction->m_core;
    ITransaction *tra = nullptr;
    try {
        tra = Transaction->handle();
        m_stmt = m_core->checkout(tra, SQLText());
    } catch (const EFibError &e) {
        raise(e);
        return;
    }
    const fibcore::Prepared &p = *m_stmt;

    // The parameters in the order of the prepared text.
    const int nIn = int(p.in.fields.size());
    QVector<QVariant> values(nIn);
    // A non-negative position reads the '?' value, where m_posParams.value gives an invalid
    // QVariant past the end; otherwise the value is looked up by name. Bool becomes 1 or 0. Input
    // fields beyond paramNames stay invalid.
    for (int i = 0; i < nIn && i < p.paramNames.size(); ++i) {
        const int pos = p.paramPositions[i];
        values[i] = pos >= 0 ? m_posParams.value(pos) : Param(p.paramNames[i]);
        if (values[i].typeId() == QMetaType::Bool)
            values[i] = values[i].toBool() ? 1 : 0;
    }
    const fibcore::Layout *in = &p.in;
    // A text longer than the server's guess of its parameter gets a wider
    // message; the server itself then decides whether it fits its column.
    fibcore::Layout wide;
    try {
        bool widen = false;
        // For example, a VARYING declared 10 long bound to a text of size 25 gets length 25; each
        // other text field gets the larger of its declared length and its value's size.
        for (int i = 0; i < nIn; ++i)
            if (p.in.fields[i].type == SQL_VARYING && values[i].isValid() && !values[i].isNull()
                && fibcore::TextSize(values[i]) > qsizetype(p.in.fields[i].length))
                widen = true;
        if (widen) {
            Status st;
            IMetadataBuilder *b = p.in.meta->getBuilder(&st);
            st.check();
            for (int i = 0; i < nIn; ++i)
                if (p.in.fields[i].type == SQL_VARYING && values[i].isValid() && !values[i].isNull())
                    b->setLength(&st, unsigned(i),
                                 unsigned(std::max<qsizetype>(p.in.fields[i].length, fibcore::TextSize(values[i]))));
            IMessageMetadata *m = b->getMetadata(&st);
            // The builder is released before the status check, so a failed getMetadata does not
            // leak it.
            b->release();
            st.check();
            wide.read(m);
            in = &wide;
        }
        // A zeroed buffer sized by the chosen layout, wide or prepared.
        QByteArray inBuf(qsizetype(in->length), '\0');
        auto *buf = reinterpret_cast<unsigned char *>(inBuf.data());
        for (int i = 0; i < nIn; ++i)
            fibcore::WriteValue(in->fields[i], buf, values[i], m_core->att, tra);

        Status st;
        m_row = QByteArray(qsizetype(p.out.length), '\0');
        m_blobs = QVector<QVariant>(p.out.fields.size());
        // The cursor is registered on the transaction so that Commit and Rollback close it; the
        // first row is fetched at once.
        if (p.hasCursor) {
            m_cursor = p.stmt->openCursor(&st, tra, in->meta, buf, p.out.meta, 0);
            if (st.failed()) {
                m_cursor = nullptr;
                st.check();
            }
            m_cursorTr = Transaction;
            Transaction->m_cursors.append(this);
            m_open = true;
            m_isSelect = true;
            fetch();
        } else {
            // Without output fields, neither metadata nor a buffer is passed.
            p.stmt->execute(&st, tra, in->meta, buf, p.out.fields.isEmpty() ? nullptr : p.out.meta,
                            p.out.fields.isEmpty() ? nullptr : m_row.data());
            st.check();
            // Only a successful non-cursor statement marks the transaction written, so a later
            // Restart refuses to throw those changes away.
            Transaction->m_written = true;
            // The affected-row count is read and its status cleared, so a failure there is not
            // raised.
            m_rowsAffected = int(p.stmt->getAffectedRecords(&st));
            st.clear();
            m_open = true;
            // A statement that returns values (insert … returning, a
            // procedure with outputs) has exactly one row.
            m_isSelect = !p.out.fields.isEmpty();
            if (m_isSelect) {
                m_hasRow = true;
                m_rowNo = 1;
                // The singleton row's BLOBs are read now, while the transaction handle is known.
                for (int i = 0; i < p.out.fields.size(); ++i)
                    if (p.out.fields[i].type == SQL_BLOB && !FieldIsNull(i))
                        m_blobs[i] = fibcore::BlobValue(
                            p.out.fields[i], fibcore::ReadBlob(m_core->att, tra,
                                                               reinterpret_cast<const unsigned char *>(
                                                                   m_row.constData() + p.out.fields[i].offset)));
            }
        }
    } catch (const EFibError &e) {
        raise(e);
    }
}

// On RESULT_OK it advances the row number and reloads the non-null BLOBs through the cursor's
// transaction. Anything else ends the rows: the cursor closes but m_stmt stays. A failure is
// thrown directly, not through the filter.
void TFibQuery::fetch()
{
    if (!m_cursor) {
        m_hasRow = false;
        return;
    }
    Status st;
    const int r = m_cursor->fetchNext(&st, m_row.data());
    if (r == IStatus::RESULT_OK) {
        m_hasRow = true;
        ++m_rowNo;
        const QVector<fibcore::Field> &fields = m_stmt->out.fields;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].type != SQL_BLOB)
                continue;
            m_blobs[i] = FieldIsNull(i) ? QVariant()
                                        : fibcore::BlobValue(fields[i], fibcore::ReadBlob(m_core->att, m_cursorTr->handle(),
                                                                                          reinterpret_cast<const unsigned char *>(
                                                                                              m_row.constData()
                                                                                              + fields[i].offset)));
        }
        return;
    }
    m_hasRow = false;
    const bool failed = st.failed();
    // EFibError has no default constructor, so a placeholder is built.
    const EFibError e = failed ? st.error() : EFibError(QString());
    // The end of the rows: the cursor goes, the column names stay.
    closeCursor();
    if (failed)
        throw e;
}

void TFibQuery::Next()
{
    // Does nothing past the last row or on a closed query.
    if (!m_open || !m_hasRow)
        return;
    fetch();
}

int TFibQuery::FieldCount() const
{
    return m_stmt ? int(m_stmt->out.fields.size()) : 0;
}

QString TFibQuery::FieldName(int i) const
{
    return (m_stmt && i >= 0 && i < m_stmt->out.fields.size()) ? m_stmt->out.fields[i].name : QString();
}

int TFibQuery::FieldIndex(const QString &name) const
{
    // The statement's column map is keyed in upper case, so the lookup upper-cases the name.
    return m_stmt ? m_stmt->columns.value(name.toUpper(), -1) : -1;
}

bool TFibQuery::FieldIsNull(int i) const
{
    // A missing row, statement or column counts as null.
    if (!m_stmt || !m_hasRow || i < 0 || i >= m_stmt->out.fields.size())
        return true;
    // The engine's null indicator is a short at nullOffset; any nonzero value means null.
    short flag = 0;
    std::memcpy(&flag, m_row.constData() + m_stmt->out.fields[i].nullOffset, sizeof flag);
    return flag != 0;
}

QVariant TFibQuery::value(int i) const
{
    // No bounds check here: Fields, FieldByName and FieldValue check the index first.
    const fibcore::Field &f = m_stmt->out.fields[i];
    if (!m_hasRow)
        return QVariant();
    if (f.type == SQL_BLOB)
        return FieldIsNull(i) ? QVariant(QMetaType(f.subType == 1 ? QMetaType::QString : QMetaType::QByteArray))
                              : m_blobs[i];
    // The field carries its own offsets, so the whole row buffer is passed.
    return fibcore::ReadValue(f, reinterpret_cast<const unsigned char *>(m_row.constData()));
}

QVariant TFibQuery::Fields(int i) const
{
    if (!m_stmt || i < 0 || i >= m_stmt->out.fields.size())
        throw EFibError(QStringLiteral("Brak kolumny nr %1").arg(i));
    return value(i);
}

QVariant TFibQuery::FieldByName(const QString &name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw EFibError(QStringLiteral("Brak kolumny %1").arg(name));
    return value(i);
}

QVariant TFibQuery::FieldValue(const QString &name, const QVariant &def) const
{
    const int i = FieldIndex(name);
    // An unknown column gives `def`; a known column with no current row gives an invalid QVariant,
    // not `def`.
    return i < 0 ? def : value(i);
}

int TFibQuery::AsInteger(const QString &name) const
{
    // A null value or a missing row converts to 0; an unknown column throws through FieldByName.
    return FieldByName(name).toInt();
}

qint64 TFibQuery::AsInt64(const QString &name) const
{
    return FieldByName(name).toLongLong();
}

double TFibQuery::AsFloat(const QString &name) const
{
    return FieldByName(name).toDouble();
}

QString TFibQuery::AsString(const QString &name) const
{
    return FieldByName(name).toString();
}

QByteArray TFibQuery::AsBytes(const QString &name) const
{
    return FieldByName(name).toByteArray();
}
