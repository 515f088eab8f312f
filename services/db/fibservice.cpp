/*
 * Drives the database server's service manager to back up, restore and bring databases online, and
 * splits connection names into a server part and a file part. Each public action fills a start
 * buffer and passes it to runService. runService opens a ServiceSession, which attaches, starts
 * the action, then polls output lines until a query yields none. Session failures are rethrown
 * with the action's text and a reason from serviceReason. Lines containing "ERROR:" are raised
 * only after the session has detached. For an empty server (the embedded engine), console input
 * points at /dev/null during the run, and the session waits for the engine's service threads
 * before it returns.
 */
#include "services/db/fibservice.h"

#include "services/db/dbcreate.h"
#include "services/db/fibcore.h"
#include "services/utils/veltrax.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <set>
#include <thread>

using namespace Firebird;

namespace {

// "host:" or "host/port:" at the start; a single letter is a drive.
const QRegularExpression &hostPrefix()
{
    // At least two characters must come before the colon, so "C:\db.fdb" stays local while
    // "srv:/d/a.fdb" gives "srv" and "srv/3050:/d/a.fdb" gives "srv/3050". The prefix cannot hold
    // a slash, backslash or colon, so "/d/x:y" does not match.
    static const QRegularExpression re(QStringLiteral("^([^/\\\\:]{2,}(?:/\\d+)?):"));
    return re;
}

// The text after the first '=', or the whole line when there is none: "password=a=b" gives "a=b".
QString valueOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.mid(eq + 1);
}

class ServiceSession {
public:
    // The attach buffer carries UTF-8 file names, the user and the connect timeout, and the
    // password only when one is given. m_embedded records an empty server name so that start and
    // the destructor know to track engine threads.
    ServiceSession(const QString &server, const TFibServiceLogin &login) : m_embedded(server.isEmpty())
    {
        fibcore::Xpb spb(IXpbBuilder::SPB_ATTACH);
        spb.tag(isc_spb_utf8_filename);
        spb.string(isc_spb_user_name, login.user.toUtf8());
        spb.integer(isc_spb_connect_timeout, kFibConnectTimeoutSeconds);
        if (!login.password.isEmpty())
            spb.string(isc_spb_password, login.password.toUtf8());
        const QByteArray name = TFibService::ManagerName(server).toUtf8();
        fibcore::Status st;
        // The attach runs inside fibcore::KeepingSignalsDo; the lambda reports whether it got a
        // handle without a failed status.
        fibcore::KeepingSignalsDo([&] {
            m_svc = fibcore::Provider()->attachServiceManager(&st, name.constData(), spb.length(), spb.buffer());
            return m_svc != nullptr && !st.failed();
        });
        // On failure this throws with the manager's name in the message; on success m_svc holds
        // the handle the destructor detaches.
        st.check(QStringLiteral("Menedżer usług ") + QString::fromUtf8(name));
    }
    ~ServiceSession()
    {
        // If detach fails the handle is released instead. The wait that follows checks the threads
        // recorded by start at most 500 times, 10 ms apart (5 s in all). For a remote server that
        // set is empty, so the wait ends at once.
        if (m_svc) {
            fibcore::Status st;
            m_svc->detach(&st);
            if (st.failed())
                m_svc->release();
            // The embedded engine's service thread goes on for a moment after
            // the service has ended; the engine must not be shut down under it.
            for (int i = 0; i < 500 && anyAlive(m_serviceThreads); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Not copyable: two copies would detach the same handle.
    ServiceSession(const ServiceSession &) = delete;
    ServiceSession &operator=(const ServiceSession &) = delete;

    void start(fibcore::Xpb &spb)
    {
        // Snapshot of this process's threads before start; any id that appears afterwards is
        // counted as a thread the engine started for this service. Only the embedded case reads
        // /proc.
        const std::set<long> before = m_embedded ? threadIds() : std::set<long>();
        fibcore::Status st;
        m_svc->start(&st, spb.length(), spb.buffer());
        if (m_embedded)
            for (long t : threadIds())
                if (!before.count(t))
                    m_serviceThreads.insert(t);
        // The status is checked after the thread scan, so new threads are recorded even when start
        // fails and the destructor still waits for them.
        st.check();
    }

    // Hands every output line to `onLine` until the service ends; raises
    // the service's own failure when it reports one.
    void readLines(const TFibServiceLine &onLine, QStringList *errors)
    {
        const unsigned char items[] = {isc_info_svc_line};
        // A 16 KiB answer buffer; an item whose stated length would run past it stops the parsing
        // below.
        std::vector<unsigned char> buf(16384);
        for (;;) {
            fibcore::Status st;
            // Each answer is a run of items (a tag byte, a two-byte little-endian length, then the
            // data) ended by isc_info_end.
            m_svc->query(&st, 0, nullptr, sizeof items, items, unsigned(buf.size()), buf.data());
            if (st.failed()) {
                // The engine's service thread may still be winding down:
                // detaching now lets it run into a torn-down engine.
                waitUntilEnded();
                // Throws only after the wait, so the failure leaves through runService's catch.
                st.check();
            }
            const unsigned char *p = buf.data();
            const unsigned char *end = buf.data() + buf.size();
            bool gotLine = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                // Parsing of this buffer stops at a truncated marker or at a length that would
                // pass the buffer's end.
                if (item == isc_info_truncated)
                    break;
                if (p + 2 > end)
                    break;
                // Little-endian: bytes 0x05 0x01 give 5 + 256 = 261.
                const unsigned len = unsigned(p[0]) | (unsigned(p[1]) << 8);
                p += 2;
                if (p + len > end)
                    break;
                if (item == isc_info_svc_line && len > 0) {
                    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(p), int(len));
                    gotLine = true;
                    // Lines containing "ERROR:" are kept for runService even when the service
                    // reports no failed status.
                    if (errors && line.contains(QLatin1String("ERROR:")))
                        errors->append(line);
                    if (onLine)
                        onLine(line);
                }
                p += len;
            }
            // A query that yields no non-empty line is taken as the end of the service.
            if (!gotLine) {
                waitUntilEnded();
                return;  // an empty line: the service has ended
            }
        }
    }

    // Asks whether the service still runs, for at most ten seconds.
    void waitUntilEnded()
    {
        const unsigned char items[] = {isc_info_svc_running};
        unsigned char buf[64];
        // 200 polls 50 ms apart make the ten seconds. A failed query, or an answer not starting
        // with isc_info_svc_running, ends the wait early.
        for (int i = 0; i < 200; ++i) {
            fibcore::Status st;
            m_svc->query(&st, 0, nullptr, sizeof items, items, sizeof buf, buf);
            if (st.failed() || buf[0] != isc_info_svc_running)
                return;
            // Bytes 1 to 4 after the tag are read as a little-endian int; zero means the service
            // has stopped.
            const int running = int(unsigned(buf[1]) | (unsigned(buf[2]) << 8) | (unsigned(buf[3]) << 16)
                                    | (unsigned(buf[4]) << 24));
            if (running == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

private:
    // This process's threads.
    static std::set<long> threadIds()
    {
        // Each directory under /proc/self/task is named by a thread id.
        std::set<long> r;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            r.insert(t.toLong());
        return r;
    }
    // True while any recorded thread still has its /proc entry; an empty set gives false.
    static bool anyAlive(const std::set<long> &ids)
    {
        for (long t : ids)
            if (QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(t)))
                return true;
        return false;
    }

    IService *m_svc = nullptr;
    // True for an empty server name, meaning the engine runs in this process.
    bool m_embedded;
    std::set<long> m_serviceThreads;  // started by the embedded engine for this service
};

// The server's reason in the user's words where there are some, with the
// server's own text after it.
QString serviceReason(const EFibError &e, bool restoring)
{
    // Only the two gbak codes get a fixed explanation, and restoring picks the read wording or the
    // write wording for the open error. Every other code falls back to e.ForUser().
    QString why;
    if (e.GDSCode == isc_gbak_open_bkup_error)
        why = restoring ? QStringLiteral("Serwer nie może otworzyć pliku kopii (nie ma go albo serwer nie ma prawa go "
                                         "czytać).")
                        : QStringLiteral("Serwer nie może zapisać pliku kopii (nie ma takiego folderu albo serwer nie "
                                         "ma w nim prawa zapisu).");
    else if (e.GDSCode == isc_gbak_missing_bkup_desc)
        why = QStringLiteral("To nie jest plik kopii bazy danych albo plik jest uszkodzony.");
    // For the known codes the result is the explanation followed by the server's message in
    // parentheses.
    return why.isEmpty() ? e.ForUser() : why + QStringLiteral(" (") + e.Message + QLatin1Char(')');
}

// The embedded engine runs the restore in this process, and on a backup
// file that ends too early it asks on the console for the next volume and
// waits for an answer: it is given no console to wait on.
class NoConsoleInput {
public:
    // When on is false or /dev/null cannot be opened, nothing changes and m_saved stays -1, so the
    // destructor does nothing.
    explicit NoConsoleInput(bool on)
    {
        if (!on)
            return;
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0)
            return;
        // Saves the current fd 0 as a close-on-exec copy numbered 3 or above, then points fd 0 at
        // /dev/null and closes the temporary descriptor.
        m_saved = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
        ::dup2(null, 0);
        ::close(null);
    }
    ~NoConsoleInput()
    {
        // Puts the saved descriptor back on fd 0 and closes the copy.
        if (m_saved < 0)
            return;
        ::dup2(m_saved, 0);
        ::close(m_saved);
    }
    NoConsoleInput(const NoConsoleInput &) = delete;
    NoConsoleInput &operator=(const NoConsoleInput &) = delete;

private:
    int m_saved = -1;
};

// Runs one service to its end; every failure, the login's included, is
// raised as `what` followed by the reason, with the server's error codes.
void runService(const QString &server, const TFibServiceLogin &login, fibcore::Xpb &spb,
                const TFibServiceLine &onLine, const QString &what, bool restoring)
{
    QStringList errors;
    // Only the embedded case (empty server) replaces stdin; the destructor restores it whether
    // runService returns or throws.
    const NoConsoleInput noInput(server.isEmpty());
    try {
        // The session lives only inside the try block, so it has detached and waited for the
        // engine's threads before the collected errors are raised.
        ServiceSession s(server, login);
        s.start(spb);
        s.readLines(onLine, &errors);
    } catch (const EFibError &e) {
        // The new error keeps the original kind and codes, so callers such as Restore can still
        // test them.
        throw EFibError(what + QStringLiteral(": ") + serviceReason(e, restoring), e.Kind, e.SQLCode, e.GDSCode);
    }
    // Collected lines raise even when the service ended without a failed status; this error
    // carries no server codes. When FibDiskFull recognises the text, a disk-full sentence is put
    // in front of it.
    if (!errors.isEmpty()) {
        const QString text = errors.join(QLatin1Char('\n'));
        throw EFibError(what + QStringLiteral(": ")
                        + (FibDiskFull(text) ? QStringLiteral("Brak miejsca na dysku. (") + text + QLatin1Char(')') : text));
    }
}

}  // namespace

QString TBackupTarget::ServerText() const
{
    return server.isEmpty() ? QStringLiteral("localhost") : server;
}

QString DatabaseServerOf(const QString &databaseName)
{
    // The host with its optional "/port", e.g. "srv/3050" for "srv/3050:/db/a.fdb"; empty for a
    // local name.
    const auto m = hostPrefix().match(databaseName);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString DatabaseFileOf(const QString &databaseName)
{
    const auto m = hostPrefix().match(databaseName);
    // Strips the prefix with its colon: "srv:C:\db\a.fdb" gives "C:\db\a.fdb".
    return m.hasMatch() ? databaseName.mid(m.capturedLength(0)) : databaseName;
}

TBackupTarget BackupTargetFor(const QString &databaseName, const QDateTime &now)
{
    TBackupTarget t;
    t.server = DatabaseServerOf(databaseName);
    t.database = DatabaseFileOf(databaseName);
    // The folder as the server writes it: "\" in a Windows path, "/" otherwise.
    const qsizetype cut = std::max(t.database.lastIndexOf(QLatin1Char('/')), t.database.lastIndexOf(QLatin1Char('\\')));
    // cut is -1 when there is no separator, so folder is empty and base is the whole name. For
    // "/data/shop.fdb", cut is 5, folder is "/data/", base becomes "shop", and the backup is
    // "/data/shop_<stamp>.gbk".
    const QString folder = t.database.left(cut + 1);
    QString base = t.database.mid(cut + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that only starts with a dot, such as ".fdb", whole.
    if (dot > 0)
        base.truncate(dot);
    t.backupFile = folder + base + QLatin1Char('_') + Tmytime::DateFileName(now, false) + QStringLiteral(".gbk");
    return t;
}

TFibServiceLogin TFibServiceLogin::FromParams(const QString &userLine, const QString &passwordLine)
{
    TFibServiceLogin l;
    // A blank user value keeps the struct's default user.
    const QString u = valueOf(userLine).trimmed();
    if (!u.isEmpty())
        l.user = u;
    // The password is not trimmed, so spaces around it stay part of it.
    l.password = valueOf(passwordLine);
    return l;
}

QString TFibService::ManagerName(const QString &server)
{
    // "srv" gives "srv:service_mgr".
    return server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr");
}

void TFibService::Backup(const QString &server, const TFibServiceLogin &login, const QString &database,
                         const QString &backupFile, const TFibServiceLine &onLine)
{
    fibcore::Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup);
    spb.string(isc_spb_dbname, database.toUtf8());
    spb.string(isc_spb_bkp_file, backupFile.toUtf8());
    // Only the ignore-limbo option is set, so no other backup option is requested.
    spb.integer(isc_spb_options, isc_spb_bkp_ignore_limbo);
    spb.tag(isc_spb_verbose);
    runService(server, login, spb, onLine, QStringLiteral("Kopia bazy danych nie powiodła się"), false);
}

void TFibService::Restore(const QString &server, const TFibServiceLogin &login, const QString &backupFile,
                          const QString &database, const TFibServiceLine &onLine)
{
    // Only a local target can be checked on this computer's file system; for a server these checks
    // are left to it.
    if (server.isEmpty()) {
        if (QFileInfo::exists(database))
            throw EFibError(QStringLiteral("Baza danych już istnieje: %1").arg(database), TFibErrorKind::Other, 0,
                            isc_gbak_db_exists);
        if (!QFileInfo::exists(backupFile))
            throw EFibError(QStringLiteral("Nie znalazłem pliku kopii: %1").arg(backupFile));
        // Creates any missing parent folders of the database file before the engine writes it.
        QDir().mkpath(QFileInfo(database).absolutePath());
    }
    fibcore::Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    spb.string(isc_spb_bkp_file, backupFile.toUtf8());
    spb.string(isc_spb_dbname, database.toUtf8());
    // isc_spb_res_create is set without any replace option, so an existing database is not
    // overwritten.
    spb.integer(isc_spb_options, isc_spb_res_create);
    spb.tag(isc_spb_verbose);
    try {
        runService(server, login, spb, onLine, QStringLiteral("Odtworzenie bazy danych nie powiodło się"), true);
    } catch (const EFibError &e) {
        // The server refuses to replace a database: said as for a local one.
        if (e.DatabaseExists())
            throw EFibError(QStringLiteral("Baza danych już istnieje: %1").arg(database), e.Kind, e.SQLCode,
                            e.GDSCode);
        throw;
    }
}

void TFibService::BringOnline(const QString &server, const TFibServiceLogin &login, const QString &database)
{
    fibcore::Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_properties);
    spb.string(isc_spb_dbname, database.toUtf8());
    spb.integer(isc_spb_options, isc_spb_prp_db_online);
    // No line callback is passed, so only the service status and "ERROR:" lines decide the
    // outcome.
    runService(server, login, spb, nullptr, QStringLiteral("Przywrócenie bazy do pracy nie powiodło się"), false);
}
