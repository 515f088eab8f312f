// The real program on an X display (Xvfb), looked at from outside as the
// window system sees it: window titles are the captions exactly, nothing
// added to them; the debug window is a tool window of the main window and
// stays in front of it.
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

namespace {

bool hasTool(const char *name) { return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); }

// Runs an X tool on `display`; its output, trimmed.
QString xtool(const QString &display, const QString &tool, const QStringList &args)
{
    QProcess t;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    t.setProcessEnvironment(env);
    t.start(tool, args);
    if (!t.waitForFinished(15000)) {
        t.kill();
        t.waitForFinished(1000);
    }
    return QString::fromUtf8(t.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(XDisplay, TitlesAreTheCaptionsAndTheDebugWindowIsInFront)
{
    const QString program = qEnvironmentVariable("ORBANTA_GUI");
    if (program.isEmpty())
        GTEST_SKIP() << "ORBANTA_GUI not set";
    for (const char *t : {"Xvfb", "xdotool", "xprop", "xwininfo"})
        if (!hasTool(t))
            GTEST_SKIP() << t << " is needed";

    // A demo plant with the debug window switched on.
    const QString root = testdb::TempDir() + QStringLiteral("/xdisplay");
    const QString db = root + QStringLiteral("/veltrasoft/orbanta/bazy/ORBANTA_DB.FDB");
    QDir().mkpath(QFileInfo(db).path());
    QProcess cli;
    cli.start(qEnvironmentVariable("ORBANTA_CLI"), {"seed-demo", "--database", db, "--demo-passwords"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0);
    {
        QFile f(root + QStringLiteral("/_debug.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[set]\nuse=1\n");
    }

    const QString display = QStringLiteral(":%1").arg(500 + QCoreApplication::applicationPid() % 400);
    QProcess x;
    x.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
    ASSERT_TRUE(x.waitForStarted());
    QThread::msleep(500);
    const auto xdotool = [&](const QStringList &args) { return xtool(display, QStringLiteral("xdotool"), args); };
    // A shown window of that title (not the program's hidden leader window).
    const auto find = [&](const QString &title) {
        return xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), title})
            .section(QLatin1Char('\n'), 0, 0);
    };

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORBANTA_DATA_DIR"), root);
    env.insert(QStringLiteral("ORBANTA_PROGRAM_DIR"), root);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, QStringList());
    ASSERT_TRUE(p.waitForStarted());

    // The start-up password question: its caption and nothing more.
    const QString question = find(QStringLiteral("^Hasło"));
    ASSERT_FALSE(question.isEmpty()) << "no password question";
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), question}), QStringLiteral("Hasło"));
    xdotool({QStringLiteral("type"), QStringLiteral("--window"), question, QStringLiteral("szef")});
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), question, QStringLiteral("Return")});

    const QString main = find(QStringLiteral("^Orbanta$"));
    const QString debug = find(QStringLiteral("^Debug$"));
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(debug.isEmpty());
    QThread::msleep(1000);  // logged in, the lists loaded
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), main}), QStringLiteral("Orbanta"));
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), debug}), QStringLiteral("Debug"));

    // A window manager keeps a window in front of the one it is transient for.
    const QString mainHex = QStringLiteral("0x") + QString::number(main.toULongLong(), 16);
    const QString debugHex = QStringLiteral("0x") + QString::number(debug.toULongLong(), 16);
    EXPECT_TRUE(xtool(display, QStringLiteral("xprop"), {QStringLiteral("-id"), debug, QStringLiteral("WM_TRANSIENT_FOR")})
                    .endsWith(mainHex));
    // Without one (as here) the stacking order the program made shows: the
    // root's children are listed top first.
    const QString stack = xtool(display, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    const qsizetype mainAt = stack.indexOf(mainHex + QLatin1Char(' '));
    const qsizetype debugAt = stack.indexOf(debugHex + QLatin1Char(' '));
    ASSERT_GE(mainAt, 0) << stack.toStdString();
    ASSERT_GE(debugAt, 0) << stack.toStdString();
    EXPECT_LT(debugAt, mainAt) << stack.toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    EXPECT_TRUE(p.waitForFinished(5000));
    x.terminate();
    x.waitForFinished(3000);
}
