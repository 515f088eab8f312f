/*
 * Starts a private Firebird server for the network tests. The server runs from a temporary root
 * with its own conf, lock, tmp and data folders. Conf links to the installation's files, except
 * firebird.conf and databases.conf, which are written fresh, and except intl, which is copied. The
 * configuration binds the server to a free loopback port and points it at a security database that
 * the external helper creates with a random SYSDBA password. prepare runs once per object, inside
 * Start. Start then polls the port until the server accepts connections, and the destructor
 * terminates the server and falls back to SIGKILL.
 */
#include "support/fbserver.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The client library's master interface reports where the installation lives; both helpers below
// ask its config manager.
Firebird::IConfigManager *configManager()
{
    return Firebird::fb_get_master_interface()->getConfigManager();
}

// The installation's root folder (configuration, messages, plugins) and its server program.
QString installRoot()
{
    return QString::fromLocal8Bit(configManager()->getRootDirectory());
}

QString serverProgram()
{
    const QString sbin = QString::fromLocal8Bit(configManager()->getDirectory(Firebird::IConfigManager::DIR_SBIN));
    // The server program is the file "firebird" in the installation's sbin folder.
    return QDir(sbin).filePath(QStringLiteral("firebird"));
}

// Port and address are stored in network byte order; port 0 lets the kernel pick one.
sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port of 127.0.0.1 that nothing listens on just now.
int freePort()
{
    // Binds to port 0 and reads back the port the kernel chose; any failure returns 0, which
    // prepare reports as "no free port".
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Makes a single connection attempt; true once the server is listening on port.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

TestFbServer::TestFbServer() : m_root(QDir::tempPath() + QStringLiteral("/orbanta-fbserver-XXXXXX"))
{
    // bounded(size - 1) leaves out the terminating NUL, so each of the 16 characters comes from
    // the letters and digits listed.
    static const char kAlnum[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (int i = 0; i < 16; ++i)
        m_password += QLatin1Char(kAlnum[QRandomGenerator::global()->bounded(int(sizeof kAlnum) - 1)]);
}

// terminate lets the server stop on its own; if it has not exited within 10 seconds, Kill follows.
TestFbServer::~TestFbServer()
{
    if (Running()) {
        m_proc.terminate();
        if (!m_proc.waitForFinished(10000))
            Kill();
    }
}

// Returns why the network tests cannot run, or an empty string when both variables are set and the
// server program is executable.
QString TestFbServer::Unavailable()
{
    if (qEnvironmentVariable("ORBANTA_FB_SERVER").isEmpty())
        return QStringLiteral("network tests not enabled (ORBANTA_FB_SERVER not set)");
    if (qEnvironmentVariable("ORBANTA_TESTHELPER").isEmpty())
        return QStringLiteral("ORBANTA_TESTHELPER not set");
    if (!QFileInfo(serverProgram()).isExecutable())
        return QStringLiteral("no Firebird server program at %1").arg(serverProgram());
    return QString();
}

QString TestFbServer::Dir() const
{
    return m_root.filePath(QStringLiteral("data"));
}

QString TestFbServer::Password() const
{
    return m_password;
}

// Gives a host/port:path name on the loopback address with the chosen port; before prepare, m_port
// has not been set.
QString TestFbServer::DatabaseName(const QString &file) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(QDir(Dir()).filePath(file));
}

// Connects as SYSDBA with the generated password and the WIN1250 character set.
QStringList TestFbServer::DBParams() const
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + m_password,
            QStringLiteral("lc_ctype=WIN1250")};
}

qint64 TestFbServer::Pid() const
{
    return m_proc.processId();
}

bool TestFbServer::Running() const
{
    return m_proc.state() != QProcess::NotRunning;
}

// error must not be null (Start guarantees this). After a failure the call can be repeated, and
// folders already made are reused.
bool TestFbServer::prepare(QString *error)
{
    if (m_prepared)
        return true;
    if (!m_root.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QDir root(m_root.path());
    for (const char *sub : {"conf", "lock", "tmp", "data"})
        root.mkpath(QLatin1String(sub));
    // The installation's files, but a configuration of its own.
    const QString conf = root.filePath(QStringLiteral("conf"));
    const QDir install(installRoot());
    for (const QString &entry : install.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry == QLatin1String("firebird.conf") || entry == QLatin1String("databases.conf"))
            continue;
        if (entry == QLatin1String("intl")) {
            // The character sets' module is found only as a file of the root itself.
            const QDir from(install.filePath(entry));
            QDir(conf).mkpath(entry);
            for (const QString &f : from.entryList(QDir::Files))
                QFile::copy(from.filePath(f), QDir(conf).filePath(entry + QLatin1Char('/') + f));
            continue;
        }
        // Every other entry is a link, so the installation's files are shared, not copied.
        QFile::link(install.filePath(entry), QDir(conf).filePath(entry));
    }
    // The port is chosen before firebird.conf is written, because it goes into RemoteServicePort.
    m_port = freePort();
    if (m_port == 0) {
        *error = QStringLiteral("no free port");
        return false;
    }
    const QString security = QDir(conf).filePath(QStringLiteral("security3.fdb"));
    QFile cfg(QDir(conf).filePath(QStringLiteral("firebird.conf")));
    if (!cfg.open(QIODevice::WriteOnly)) {
        *error = cfg.errorString();
        return false;
    }
    cfg.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n")
                  .arg(m_port)
                  .arg(security)
                  .toUtf8());
    cfg.close();
    // An empty databases.conf replaces the installation's, so no aliases come across.
    QFile(QDir(conf).filePath(QStringLiteral("databases.conf"))).open(QIODevice::WriteOnly);

    // FIREBIRD makes conf the server's root, and the separate lock and tmp folders keep this
    // server apart from a system one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), conf);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root.filePath(QStringLiteral("tmp")));
    m_proc.setProcessEnvironment(env);
    m_proc.setWorkingDirectory(root.path());
    // Output and errors are appended to server.log, which Start quotes when the server does not
    // come up.
    m_proc.setStandardOutputFile(root.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_proc.setProcessChannelMode(QProcess::MergedChannels);

    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    // The helper gets the same environment, so it writes the security database this configuration
    // names; it may take up to 60 seconds, and its output becomes the error text.
    helper.start(qEnvironmentVariable("ORBANTA_TESTHELPER"), {QStringLiteral("security-db"), security, m_password});
    if (!helper.waitForFinished(60000) || helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        *error = QStringLiteral("security database: ") + QString::fromLocal8Bit(helper.readAll());
        return false;
    }
    // Set only after every step has succeeded, so a failed prepare is retried in full.
    m_prepared = true;
    return true;
}

bool TestFbServer::Start(QString *error)
{
    QString dummy;
    // A null error is allowed; messages then go to dummy.
    if (!error)
        error = &dummy;
    if (Running())
        return true;
    if (!prepare(error))
        return false;
    m_proc.start(serverProgram(), {});
    if (!m_proc.waitForStarted(10000)) {
        *error = QStringLiteral("the server did not start: ") + m_proc.errorString();
        return false;
    }
    // Up to 100 rounds, each waiting at most 100 ms for the process to exit, about 10 seconds in
    // all. The loop ends early if the server quits.
    for (int i = 0; i < 100; ++i) {
        if (accepts(m_port))
            return true;
        if (m_proc.waitForFinished(100))
            break;
    }
    QFile log(QDir(m_root.path()).filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("the server does not accept connections on port %1: %2")
                 .arg(m_port)
                 .arg(QString::fromLocal8Bit(log.readAll()));
    // Kill does nothing if the server has already exited.
    Kill();
    return false;
}

void TestFbServer::Kill()
{
    if (!Running())
        return;
    ::kill(pid_t(m_proc.processId()), SIGKILL);
    m_proc.waitForFinished(10000);
}
