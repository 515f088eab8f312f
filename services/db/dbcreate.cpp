/*
 * Builds the program's structure scripts from compiled-in resources, splits a script into
 * statements, and creates or drops Firebird databases through the client API.
 * CreateFirebirdDatabase checks a local name with IsLocalDatabaseName and creates the file with a
 * WIN1250, dialect 3 parameter buffer. It then runs each statement from SplitSqlScript in its own
 * transaction and drops the database again if any step fails. The schema functions only read
 * resource text and keep no state between calls.
 */
#include "services/db/dbcreate.h"

#include "services/utils/win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "services/db/fibcore.h"

using namespace Firebird;
using fibcore::Status;

namespace {

// Returns an empty string both for a missing resource and for one that cannot be opened, so
// callers read empty as "not there".
QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QString OrbantaBaseSchemaScript()
{
    // Registers the resource bundle named schema before reading from it; OrbantaSchemaScript
    // relies on this happening through its call to OrbantaBaseSchemaScript.
    Q_INIT_RESOURCE(schema);
    return readResource(QStringLiteral(":/db/schema.sql"));
}

QString OrbantaSchemaScript()
{
    // The base structure, then every step: a new database is made the way an
    // old one is brought up.
    QString script = OrbantaBaseSchemaScript();
    // Steps are numbered from 5 upward as three-digit names, so 5 reads ":/db/steps/005.sql"; the
    // first missing or empty step ends the chain, and any step after a gap in the numbering is
    // never read.
    for (int v = 5;; ++v) {
        const QString step = readResource(QStringLiteral(":/db/steps/%1.sql").arg(v, 3, 10, QLatin1Char('0')));
        if (step.isEmpty())
            break;
        // The newline keeps one step's last line apart from the next step's first line for
        // SplitSqlScript.
        script += QLatin1Char('\n') + step;
    }
    return script;
}

QString FotoSchemaScript()
{
    Q_INIT_RESOURCE(schema);
    return readResource(QStringLiteral(":/db/fotografie.sql"));
}

// Collects lines in cur until its trimmed text ends with the current terminator, then emits that
// text without the terminator. Empty statements are dropped, and text left without a terminator at
// the end becomes a last statement.
QStringList SplitSqlScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Windows line endings become "\n" first, so no "\r" is left after a terminator.
    const QStringList lines = QString(script).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        // Only whole-line "--" comments are skipped; a comment after code on the same line stays
        // in the statement.
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        // SET TERM is recognised only at the start of a statement, never inside a body already
        // being collected.
        if (cur.trimmed().isEmpty()) {
            // "SET TERM ^ ;" or "SET TERM ; ^" (the second word ends the command in the old terminator)
            QString probe = line.trimmed();
            // Example: with term ";" the line "SET TERM ^ ;" is chopped to "SET TERM ^ ", the
            // pattern captures "^", and later statements end at "^"; "SET TERM ; ^" then has "^"
            // chopped and brings ";" back.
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
        // The check is on the whole collected text, so a terminator ends a statement only at the
        // end of a line, never in the middle of one.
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

// Examples: "srv:/data/a.fdb" and "srv/3050:/data/a.fdb" count as remote; "C:\a.fdb" has one
// letter before ":" and "/home/a.fdb" starts with "/", so both are local.
bool IsLocalDatabaseName(const QString &name)
{
    // "host:path" or "host/port:path" goes to a server; a single letter before
    // ":" is a drive, not a host.
    static const QRegularExpression remote(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    return !remote.match(name).hasMatch();
}

namespace {

// The name as UTF-8 and the login.
void loginParams(fibcore::Xpb &dpb, const QString &user, const QString &password)
{
    // The file name is marked as UTF-8 to match name.toUtf8() at both callers; an empty password
    // is left out of the buffer altogether.
    dpb.tag(isc_dpb_utf8_filename);
    dpb.string(isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty())
        dpb.string(isc_dpb_password, password.toUtf8());
}

}  // namespace

// ok is set only after the file is created and every statement committed. exists is set for a
// local file already present, or for a create error whose text mentions "exists" or "already".
TDbCreateResult CreateFirebirdDatabase(const QString &name, const QString &user, const QString &password,
                                       const QString &script)
{
    TDbCreateResult r;
    // The folder check, the existence check and the creation of parent folders apply only to local
    // names; a server name goes straight to the engine.
    if (IsLocalDatabaseName(name)) {
        if (QFileInfo(name).isDir()) {
            r.error = QStringLiteral("%1 jest folderem, nie plikiem bazy danych: podaj nazwę pliku w nim, na "
                                     "przykład %2")
                          .arg(name, QDir(name).filePath(QStringLiteral("ORBANTA_DB.FDB")));
            return r;
        }
        if (QFileInfo::exists(name)) {
            r.exists = true;
            r.error = QStringLiteral("Baza danych już istnieje: %1").arg(name);
            return r;
        }
        // Parent folders are made so that a path into folders that do not exist yet can still be
        // created.
        QDir().mkpath(QFileInfo(name).absolutePath());
    }

    IAttachment *att = nullptr;
    try {
        fibcore::Xpb dpb(IXpbBuilder::DPB);
        loginParams(dpb, user, password);
        // The connection and the database both use WIN1250, matching the ToWin1250 conversion of
        // every statement below; dialect 3 and 8192-byte pages are fixed.
        dpb.string(isc_dpb_lc_ctype, QByteArrayLiteral("WIN1250"));
        dpb.string(isc_dpb_set_db_charset, QByteArrayLiteral("WIN1250"));
        dpb.integer(isc_dpb_sql_dialect, SQL_DIALECT_V6);
        dpb.integer(isc_dpb_page_size, 8192);
        Status st;
        const QByteArray file = name.toUtf8();
        // KeepingSignals guards the program's SIGINT, SIGTERM and SIGHUP handlers during the
        // client's first attach or create.
        att = fibcore::KeepingSignals(
            [&] { return fibcore::Provider()->createDatabase(&st, file.constData(), dpb.length(), dpb.buffer()); });
        // check throws EFibError when the create failed, so control reaches the catch below with
        // att still null.
        st.check();
    } catch (const EFibError &e) {
        const QString low = e.Message.toLower();
        // The server's refusal to overwrite is recognised only by its message text, compared in
        // lower case.
        if (low.contains(QLatin1String("exists")) || low.contains(QLatin1String("already"))) {
            r.exists = true;
            r.error = QStringLiteral("Baza danych już istnieje: %1").arg(name);
        } else {
            r.error = QStringLiteral("Nie można utworzyć bazy danych %1: %2").arg(name, e.Message);
        }
        return r;
    }

    // Each statement in its own transaction: later ones use what earlier ones made.
    for (const QString &stText : SplitSqlScript(script)) {
        Status st;
        ITransaction *tra = att->startTransaction(&st, 0, nullptr);
        if (st.failed()) {
            r.error = st.error().Message;
            break;
        }
        // Statement text is sent as WIN1250 bytes, the connection character set chosen above.
        const QByteArray text = ToWin1250(stText);
        att->execute(&st, tra, unsigned(text.size()), text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                     nullptr);
        if (st.failed()) {
            // The error carries the first 200 characters of the failing statement so that it can
            // be found in the script.
            r.error = QStringLiteral("%1\n%2").arg(st.error().Message, stText.left(200));
            Status st2;
            // A successful rollback ends the transaction object; release is needed only when the
            // rollback fails.
            tra->rollback(&st2);
            if (st2.failed())
                tra->release();
            break;
        }
        tra->commit(&st);
        if (st.failed()) {
            r.error = st.error().Message;
            tra->release();
            break;
        }
    }
    Status st;
    if (!r.error.isEmpty()) {
        // A half-made database is of no use: remove it.
        att->dropDatabase(&st);
        // A failed drop leaves the attachment open, so it is detached, and released if even the
        // detach fails.
        if (st.failed()) {
            st.clear();
            att->detach(&st);
            if (st.failed())
                att->release();
        }
        r.error = QStringLiteral("Nie można utworzyć struktury bazy danych %1: %2").arg(name, r.error);
        return r;
    }
    // On success the attachment is only detached; the new database stays for later connections.
    att->detach(&st);
    if (st.failed())
        att->release();
    r.ok = true;
    return r;
}

// Attaches with the same login plus a connect timeout, then drops the database. error must point
// to a string, because both failure paths write to it. An attach failure throws from check and is
// reported through the catch.
bool DropFirebirdDatabase(const QString &name, const QString &user, const QString &password, QString *error)
{
    try {
        fibcore::Xpb dpb(IXpbBuilder::DPB);
        loginParams(dpb, user, password);
        dpb.integer(isc_dpb_connect_timeout, kFibConnectTimeoutSeconds);
        Status st;
        const QByteArray file = name.toUtf8();
        IAttachment *att = fibcore::KeepingSignals([&] {
            return fibcore::Provider()->attachDatabase(&st, file.constData(), dpb.length(), dpb.buffer());
        });
        st.check();
        att->dropDatabase(&st);
        // The attachment ends with a successful drop; after a failed drop it still has to be
        // detached before returning.
        if (st.failed()) {
            const QString why = st.error().Message;
            Status st2;
            att->detach(&st2);
            if (st2.failed())
                att->release();
            *error = why;
            return false;
        }
        return true;
    } catch (const EFibError &e) {
        *error = e.Message;
        return false;
    }
}
