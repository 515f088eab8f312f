// The real program asked to end from outside: SIGTERM and SIGINT end it with
// status 0 well within a second, with a question open and while idle after a
// login, and its database opens again at once. A second copy on the same
// database says so and leaves the first one's window position alone.
#include "services/config/zephconfig.h"
#include "services/db/dbtools.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString program() { return qEnvironmentVariable("ORBANTA_GUI"); }

// A demo plant of its own: data folder, program folder, database.
struct Plant {
    Plant()
    {
        static int n = 0;
        root = testdb::TempDir() + QStringLiteral("/end%1").arg(++n);
        db = root + QStringLiteral("/veltrasoft/orbanta/bazy/ORBANTA_DB.FDB");
        QDir().mkpath(QFileInfo(db).path());
        QProcess cli;
        cli.start(qEnvironmentVariable("ORBANTA_CLI"),
                  {QStringLiteral("seed-demo"), QStringLiteral("--database"), db, QStringLiteral("--demo-passwords")});
        cli.waitForFinished(60000);
        ok = cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }
    QString root, db;
    bool ok = false;

    QString localSettings() const { return root + QStringLiteral("/veltrasoft/orbanta/OrbantaSetsLSets.ini"); }

    // The program on this plant; `display` empty: offscreen.
    std::unique_ptr<QProcess> start(const QString &display = QString()) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORBANTA_DATA_DIR"), root);
        env.insert(QStringLiteral("ORBANTA_PROGRAM_DIR"), root);
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program(), QStringList());
        p->waitForStarted();
        return p;
    }

    // Tries to open the database; the engine's lock error when a program holds it.
    bool opens(QString *why = nullptr) const
    {
        TFibDatabase d;
        d.DBName = db;
        try {
            d.Open();
            return true;
        } catch (const EFibError &e) {
            if (why)
                *why = e.DatabaseInUse() ? QStringLiteral("in use") : e.Message;
            return false;
        }
    }

    // Waits until program `p` has the database file open (it has connected).
    // Looked at from outside: an attachment of ours could take the file first.
    bool waitHeld(const QProcess &p, int ms = 20000) const
    {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
        const QString target = QFileInfo(db).canonicalFilePath();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                if (fd.symLinkTarget() == target)
                    return true;
            QThread::msleep(50);
        }
        return false;
    }
};

// Ended by the signal itself, not by the watchdog that forces status 1 after
// 5 s: well inside that, whatever the load of the machine (a sanitized build
// on a busy machine takes a second to unwind). How fast is not measured here.
constexpr qint64 kNotTheWatchdog = 4000;

// Sends `sig` and waits; the time it took, -1 when it did not end.
qint64 endWith(QProcess &p, int sig)
{
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(p.processId()), sig);
    if (!p.waitForFinished(5000))
        return -1;
    return t.elapsed();
}

bool hasTool(const char *name) { return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); }

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(EndFromOutside, WithTheStartUpQuestionOpen)
{
    if (program().isEmpty())
        GTEST_SKIP() << "ORBANTA_GUI not set";
    const Plant plant;
    ASSERT_TRUE(plant.ok);
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        auto p = plant.start();
        ASSERT_TRUE(plant.waitHeld(*p));
        QThread::msleep(300);  // the password question is up
        const qint64 took = endWith(*p, sig);
        ASSERT_GE(took, 0) << "did not end";
        EXPECT_LT(took, kNotTheWatchdog);
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        QString why;
        EXPECT_TRUE(plant.opens(&why)) << why.toStdString();
    }
}

TEST(EndFromOutside, WithAServerIniMessageOnScreenOrAServerThatNeverAnswers)
{
    if (program().isEmpty())
        GTEST_SKIP() << "ORBANTA_GUI not set";
    const Plant plant;
    ASSERT_TRUE(plant.ok);
    // Takes connections and never answers (the kernel accepts them).
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr *>(&addr), &len), 0);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{silent};
    const struct {
        const char *what;
        QByteArray ini;
    } cases[] = {
        {"serwer.ini in UTF-16: its message is on screen",
         QByteArray("\xFF\xFE[\0s\0q\0l\0]\0\n\0", 12)},
        {"a server that never answers",
         "[sql]\nbaza=127.0.0.1/" + QByteArray::number(ntohs(addr.sin_port)) + ":/zaklad/\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile ini(plant.root + QStringLiteral("/serwer.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(c.ini);
        ini.close();
        auto p = plant.start();
        QThread::msleep(1500);
        const qint64 took = endWith(*p, SIGTERM);
        ASSERT_GE(took, 0) << "did not end";
        EXPECT_LT(took, kNotTheWatchdog);
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    QFile::remove(plant.root + QStringLiteral("/serwer.ini"));
}

TEST(EndFromOutside, SecondCopyOnTheSameDatabase)
{
    if (program().isEmpty())
        GTEST_SKIP() << "ORBANTA_GUI not set";
    const Plant plant;
    ASSERT_TRUE(plant.ok);
    auto first = plant.start();
    ASSERT_TRUE(plant.waitHeld(*first));

    // What the second copy's connection says.
    TZephConfig cfg;
    cfg.S.AppName = QStringLiteral("Orbanta");
    cfg.A.path_SerwerDataBase = QFileInfo(plant.db).path() + QLatin1Char('/');
    TZeph_DBTools tools;
    TScriptedDialog dialog;
    tools.CFG = &cfg;
    tools.D = &dialog;
    int terminated = 0;
    tools.Terminate = [&] { ++terminated; };
    TFibDatabase db;
    EXPECT_FALSE(tools.DB_Link(&db, QStringLiteral("ORBANTA_DB.FDB"), QStringLiteral("serwer.ini")));
    ASSERT_EQ(dialog.calls.size(), 1);
    EXPECT_EQ(dialog.calls.first(),
              QStringLiteral("DBError: Brak połączenia z bazą danych|") + plant.db
                  + QStringLiteral("|Program Orbanta jest już uruchomiony na tym komputerze z tą bazą danych.\n"
                                   "Przejdź do jego okna albo zamknij go i uruchom program ponownie.|serwer.ini"));
    EXPECT_EQ(terminated, 1);

    // The real second copy ends without touching the first one's settings.
    const QByteArray settings = readAll(plant.localSettings());
    auto second = plant.start();
    QThread::msleep(1500);
    ASSERT_GE(endWith(*second, SIGTERM), 0);
    EXPECT_EQ(readAll(plant.localSettings()), settings);
    ASSERT_GE(endWith(*first, SIGTERM), 0);
    EXPECT_EQ(first->exitCode(), 0);
}

TEST(EndFromOutside, WhileIdleAfterALogin)
{
    if (program().isEmpty())
        GTEST_SKIP() << "ORBANTA_GUI not set";
    if (!hasTool("Xvfb") || !hasTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to log in";
    const Plant plant;
    ASSERT_TRUE(plant.ok);
    const QString display = QStringLiteral(":%1").arg(90 + QCoreApplication::applicationPid() % 400);
    QProcess x;
    x.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x900x24")});
    ASSERT_TRUE(x.waitForStarted());
    QThread::msleep(500);
    const auto xdotool = [&](const QStringList &args) {
        QProcess t;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        t.setProcessEnvironment(env);
        t.start(QStringLiteral("xdotool"), args);
        t.waitForFinished(15000);
        return QString::fromUtf8(t.readAllStandardOutput()).trimmed();
    };

    auto p = plant.start(display);
    const QString window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                    QStringLiteral("^Hasło")})
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "no password question";
    xdotool({QStringLiteral("type"), QStringLiteral("--window"), window, QStringLiteral("szef")});
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("Return")});
    QThread::msleep(2500);  // logged in, the lists loaded, nothing to do
    ASSERT_EQ(p->state(), QProcess::Running);
    const qint64 took = endWith(*p, SIGTERM);
    x.terminate();
    x.waitForFinished(3000);
    ASSERT_GE(took, 0) << "did not end";
    EXPECT_LT(took, kNotTheWatchdog);
    EXPECT_EQ(p->exitCode(), 0);
    QString why;
    EXPECT_TRUE(plant.opens(&why)) << why.toStdString();
    // An idle end keeps the window's place like closing it does.
    EXPECT_TRUE(readAll(plant.localSettings()).contains("[OGP]"));
}
