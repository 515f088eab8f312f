// The program's hidden crash switch: a report is left, and the next start
// offers it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(CrashTest, TheProgramLeavesAReportAndTheNextStartOffersIt)
{
    const QString gui = qEnvironmentVariable("ORBANTA_GUI");
    if (gui.isEmpty())
        GTEST_SKIP() << "ORBANTA_GUI not set";
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORBANTA_DATA_DIR", data.path());
    env.insert("ORBANTA_PROGRAM_DIR", data.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // handle_segv=0 leaves SIGSEGV to the program's own handler, so it, not the sanitizer, writes
    // the report; detect_leaks=0 keeps leak checking out of the forced crash.
    env.insert("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(gui, {"--crash-test"});
    ASSERT_TRUE(first.waitForFinished(120000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    // ORBANTA_DATA_DIR above puts the report inside the temporary folder.
    const QString report = data.path() + "/veltrasoft/orbanta/orbanta_Log_Error.elf";
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << report.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("\nESQL=select * from karty where id = 1 /* --crash-test */\n"));
    EXPECT_TRUE(text.contains("\nWersja: PID:"));
    EXPECT_TRUE(text.contains("CrashNow"));
    // The ".nowy" file next to the report marks it as not yet offered.
    ASSERT_TRUE(QFile::exists(report + ".nowy"));

    // The next start takes the report up (its dialog is then on screen).
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(gui);
    QElapsedTimer t;
    t.start();
    // Polls every 100 ms for up to 60 s until the second start has removed the marker.
    while (QFile::exists(report + ".nowy") && t.elapsed() < 60000)
        QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(report + ".nowy"));
    EXPECT_TRUE(QFile::exists(report));
    second.terminate();  // SIGTERM: no crash, no new report
    // If SIGTERM has not ended it within 20 s, it is killed so the test does not hang.
    if (!second.waitForFinished(20000)) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_FALSE(QFile::exists(report + ".nowy"));
}
