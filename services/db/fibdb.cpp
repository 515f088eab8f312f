#include "services/db/fibdb.h"

#include "services/utils/win1250.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

QString paramValue(const QStringList &lines, const QString &key)
{
    for (const QString &l : lines) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq > 0 && l.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return l.mid(eq + 1).trimmed();
    }
    return QString();
}

TFibErrorKind kindOf(int sqlCode, const QString &text)
{
    switch (sqlCode) {
    case -530:
        return TFibErrorKind::ForeignKey;
    case -803:
        return TFibErrorKind::UniqueViolation;
    case -297:
        return TFibErrorKind::Check;
    case -551:
        return TFibErrorKind::Security;
    case -836:
        return TFibErrorKind::Exception;
    default:
        break;
    }
    const QString t = text.toLower();
    if (sqlCode == -902 && (t.contains(QLatin1String("connection")) || t.contains(QLatin1String("network"))
                            || t.contains(QLatin1String("shutdown"))))
        return TFibErrorKind::LostConnection;
    return TFibErrorKind::Other;
}

}  // namespace

EFibError::EFibError(const QString &message, TFibErrorKind kind, int sqlCode)
    : std::runtime_error(message.toStdString()), Message(message), Kind(kind), SQLCode(sqlCode)
{
}

EFibError FibErrorFrom(const QSqlError &err, const QString &context)
{
    QString msg = err.databaseText().trimmed();
    if (msg.isEmpty())
        msg = err.driverText().trimmed();
    if (msg.isEmpty())
        msg = err.text().trimmed();
    if (!context.isEmpty())
        msg = context + QLatin1String(": ") + msg;
    bool ok = false;
    const int code = err.nativeErrorCode().toInt(&ok);
    return EFibError(msg, kindOf(ok ? code : 0, msg), ok ? code : 0);
}

QVariant FibBindValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return QVariant(Win1250Safe(v.toString()));
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    if (v.typeId() == QMetaType::Float)
        return QVariant(double(v.toFloat()));
    return v;
}

QStringList SqlParamNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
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
            i = j - 1;
        }
    }
    return names;
}

// ---------------------------------------------------------------------------

TFibDatabase::TFibDatabase(const QString &componentName) : Name(componentName)
{
    static int serial = 0;
    m_baseName = QStringLiteral("orbanta_db_%1").arg(++serial);
    DBParams << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1250");
}

TFibDatabase::~TFibDatabase()
{
    Close();
}

QString TFibDatabase::UserName() const
{
    return paramValue(DBParams, QStringLiteral("user_name"));
}

QString TFibDatabase::Password() const
{
    return paramValue(DBParams, QStringLiteral("password"));
}

void TFibDatabase::Open()
{
    Close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_baseName);
        db.setDatabaseName(DBName);
        db.setUserName(UserName());
        db.setPassword(Password());
        if (!db.open()) {
            const EFibError e = FibErrorFrom(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_baseName);
            throw e;
        }
    }
    m_connected = true;
    ++m_generation;
}

void TFibDatabase::Close()
{
    for (const QString &c : std::as_const(m_attachments)) {
        {
            QSqlDatabase db = QSqlDatabase::database(c, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(c);
    }
    m_attachments.clear();
    if (QSqlDatabase::contains(m_baseName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_baseName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_baseName);
    }
    if (m_connected)
        ++m_generation;
    m_connected = false;
}

void TFibDatabase::RaiseError(const EFibError &e)
{
    bool raise = true;
    if (OnError)
        OnError(e, raise);
    if (raise)
        throw e;
}

QSqlDatabase TFibDatabase::NewAttachment(QString *connectionName)
{
    if (!m_connected)
        throw EFibError(QStringLiteral("Baza danych nie jest połączona"));
    const QString name = m_baseName + QStringLiteral("_t%1").arg(++m_counter);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_baseName, name);
    if (!db.open()) {
        const EFibError e = FibErrorFrom(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw e;
    }
    m_attachments << name;
    *connectionName = name;
    return db;
}

void TFibDatabase::DropAttachment(const QString &connectionName)
{
    if (!m_attachments.removeOne(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// ---------------------------------------------------------------------------

TFibTransaction::TFibTransaction(TFibDatabase *db) : DefaultDatabase(db) {}

TFibTransaction::~TFibTransaction()
{
    Rollback();
    detach();
}

void TFibTransaction::attach()
{
    if (!DefaultDatabase)
        throw EFibError(QStringLiteral("Transakcja nie ma bazy danych"));
    if (m_db.isValid() && m_db.isOpen() && m_generation == DefaultDatabase->Generation())
        return;
    detach();
    m_db = DefaultDatabase->NewAttachment(&m_conn);
    m_generation = DefaultDatabase->Generation();
}

void TFibTransaction::detach()
{
    m_active = false;
    if (m_conn.isEmpty())
        return;
    m_db = QSqlDatabase();
    if (DefaultDatabase && m_generation == DefaultDatabase->Generation())
        DefaultDatabase->DropAttachment(m_conn);
    m_conn.clear();
}

QSqlDatabase &TFibTransaction::Connection()
{
    attach();
    return m_db;
}

void TFibTransaction::StartTransaction()
{
    attach();
    if (m_active)
        throw EFibError(QStringLiteral("Transakcja jest już aktywna"));
    if (!m_db.transaction()) {
        const EFibError e = FibErrorFrom(m_db.lastError());
        detach();
        DefaultDatabase->RaiseError(e);
        return;
    }
    m_active = true;
}

void TFibTransaction::Commit()
{
    if (!m_active)
        throw EFibError(QStringLiteral("Transakcja nie jest aktywna"));
    m_active = false;
    if (!m_db.commit()) {
        const EFibError e = FibErrorFrom(m_db.lastError());
        m_db.rollback();
        DefaultDatabase->RaiseError(e);
    }
}

void TFibTransaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (!m_db.rollback())
        detach();  // a broken attachment is dropped; the next start re-attaches
}

// ---------------------------------------------------------------------------

TFibQuery::TFibQuery(TFibDatabase *db, TFibTransaction *tr) : Database(db), Transaction(tr) {}

TFibQuery::~TFibQuery() = default;

void TFibQuery::SetParam(const QString &name, const QVariant &value)
{
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (ParamEntry &p : m_params) {
        if (p.name.compare(n, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    m_params.append({n, value});
}

QVariant TFibQuery::Param(const QString &name) const
{
    for (const ParamEntry &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return QVariant();
}

QStringList TFibQuery::ParamNames() const
{
    return SqlParamNames(SQLText());
}

void TFibQuery::Close()
{
    if (m_q)
        m_q->finish();
    m_q.reset();
    m_open = false;
    m_hasRow = false;
    m_isSelect = false;
    m_rowNo = 0;
    m_rowsAffected = -1;
    m_record = QSqlRecord();
}

void TFibQuery::Restart(const QStringList &sql)
{
    if (!Transaction)
        throw EFibError(QStringLiteral("Zapytanie nie ma transakcji"));
    if (Transaction->InTransaction())
        Transaction->Rollback();
    Transaction->StartTransaction();
    Close();
    SQL = sql;
    ClearParams();
}

void TFibQuery::ExecQuery()
{
    Close();
    if (!Transaction)
        throw EFibError(QStringLiteral("Zapytanie nie ma transakcji"));
    TFibDatabase *db = Database ? Database : Transaction->DefaultDatabase;
    if (!db)
        throw EFibError(QStringLiteral("Zapytanie nie ma bazy danych"));
    if (!Transaction->InTransaction())
        Transaction->StartTransaction();
    const QString text = SQLText();
    m_q = std::make_unique<QSqlQuery>(Transaction->Connection());
    m_q->setForwardOnly(true);
    if (!m_q->prepare(text)) {
        const EFibError e = FibErrorFrom(m_q->lastError());
        m_q.reset();
        db->RaiseError(e);
        return;
    }
    for (const QString &name : SqlParamNames(text))
        m_q->bindValue(QLatin1Char(':') + name, FibBindValue(Param(name)));
    if (!m_q->exec()) {
        const EFibError e = FibErrorFrom(m_q->lastError());
        m_q.reset();
        db->RaiseError(e);
        return;
    }
    m_open = true;
    m_rowsAffected = m_q->numRowsAffected();
    m_record = m_q->record();
    // Only a statement with output columns has a row to read (a procedure
    // without outputs reports itself as a select but has none).
    m_isSelect = !m_record.isEmpty();
    if (m_isSelect)
        fetch();
}

void TFibQuery::fetch()
{
    if (m_q && m_q->next()) {
        m_record = m_q->record();
        m_hasRow = true;
        ++m_rowNo;
        return;
    }
    if (m_q && m_q->lastError().isValid()) {
        const EFibError e = FibErrorFrom(m_q->lastError());
        m_hasRow = false;
        throw e;
    }
    m_hasRow = false;
    for (int i = 0; i < m_record.count(); ++i)
        m_record.setValue(i, QVariant());
}

void TFibQuery::Next()
{
    if (!m_open || !m_hasRow)
        return;
    fetch();
}

QVariant TFibQuery::Fields(int i) const
{
    if (i < 0 || i >= m_record.count())
        throw EFibError(QStringLiteral("Brak kolumny nr %1").arg(i));
    return m_record.value(i);
}

QVariant TFibQuery::FieldByName(const QString &name) const
{
    const int i = m_record.indexOf(name);
    if (i < 0)
        throw EFibError(QStringLiteral("Brak kolumny %1").arg(name));
    return m_record.value(i);
}

QVariant TFibQuery::FieldValue(const QString &name, const QVariant &def) const
{
    const int i = m_record.indexOf(name);
    return i < 0 ? def : m_record.value(i);
}

int TFibQuery::AsInteger(const QString &name) const
{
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
