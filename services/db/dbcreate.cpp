#include "services/db/dbcreate.h"

#include "services/utils/win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

namespace {

QString statusText(const ISC_STATUS *status)
{
    QString msg;
    char buf[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!msg.isEmpty())
            msg += QLatin1String(" - ");
        msg += QString::fromLocal8Bit(buf);
    }
    return msg;
}

bool failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] != 0;
}

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A literal for the CREATE DATABASE text: the statement cannot take parameters.
QByteArray sqlLiteral(const QString &s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return "'" + q.toLocal8Bit() + "'";
}

}  // namespace

QString OrbantaSchemaScript()
{
    Q_INIT_RESOURCE(schema);
    return readResource(QStringLiteral(":/db/schema.sql"));
}

QString FotoSchemaScript()
{
    Q_INIT_RESOURCE(schema);
    return readResource(QStringLiteral(":/db/fotografie.sql"));
}

QStringList SplitSqlScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = QString(script).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        if (cur.trimmed().isEmpty()) {
            // "SET TERM ^ ;" or "SET TERM ; ^" (the second word ends the command in the old terminator)
            QString probe = line.trimmed();
            if (probe.endsWith(term))
                probe.chop(term.size());
            const auto m = setTerm.match(probe);
            if (m.hasMatch()) {
                term = m.captured(1);
                cur.clear();
                continue;
            }
        }
        cur += line + QLatin1Char('\n');
        QString t = cur.trimmed();
        if (t.endsWith(term)) {
            t.chop(term.size());
            t = t.trimmed();
            if (!t.isEmpty())
                out << t;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

bool IsLocalDatabaseName(const QString &name)
{
    // "host:path" or "host/port:path" goes to a server; a single letter before
    // ":" is a drive, not a host.
    static const QRegularExpression remote(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    return !remote.match(name).hasMatch();
}

TDbCreateResult CreateFirebirdDatabase(const QString &name, const QString &user, const QString &password,
                                       const QString &script)
{
    TDbCreateResult r;
    if (IsLocalDatabaseName(name)) {
        if (QFileInfo::exists(name)) {
            r.exists = true;
            r.error = QStringLiteral("Baza danych już istnieje: %1").arg(name);
            return r;
        }
        QDir().mkpath(QFileInfo(name).absolutePath());
    }

    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray create = "CREATE DATABASE " + sqlLiteral(name) + " USER " + sqlLiteral(user) + " PASSWORD "
                              + sqlLiteral(password) + " PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1250";
    isc_dsql_execute_immediate(status, &db, &tr, 0, create.constData(), SQL_DIALECT_V6, nullptr);
    if (failed(status)) {
        const QString msg = statusText(status);
        const QString low = msg.toLower();
        if (low.contains(QLatin1String("exists")) || low.contains(QLatin1String("already"))) {
            r.exists = true;
            r.error = QStringLiteral("Baza danych już istnieje: %1").arg(name);
        } else {
            r.error = QStringLiteral("Nie można utworzyć bazy danych %1: %2").arg(name, msg);
        }
        return r;
    }

    // Each statement in its own transaction: later ones use what earlier ones made.
    const QStringList statements = SplitSqlScript(script);
    for (const QString &st : statements) {
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        if (failed(status)) {
            r.error = statusText(status);
            break;
        }
        const QByteArray text = ToWin1250(st);
        isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr);
        if (failed(status)) {
            r.error = QStringLiteral("%1\n%2").arg(statusText(status), st.left(200));
            ISC_STATUS_ARRAY st2;
            isc_rollback_transaction(st2, &tr);
            break;
        }
        isc_commit_transaction(status, &tr);
        if (failed(status)) {
            r.error = statusText(status);
            break;
        }
    }
    if (!r.error.isEmpty()) {
        // A half-made database is of no use: remove it.
        isc_drop_database(status, &db);
        if (db) {
            ISC_STATUS_ARRAY st2;
            isc_detach_database(st2, &db);
        }
        r.error = QStringLiteral("Nie można utworzyć struktury bazy danych %1: %2").arg(name, r.error);
        return r;
    }
    isc_detach_database(status, &db);
    r.ok = true;
    return r;
}
