// Crash reports: a child process crashes on purpose (signal, uncaught
// exception, fatal Qt message) and leaves a report; SIGTERM is no crash;
// the next start finds the report; the freeze watchdog; mail sending.
#include "formstest.h"
#include "services/crash/crashhandler.h"
#include "services/crash/crashmail.h"
#include "services/ui/crashdialog.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

// Exported (not file-local), so the report can name them.
__attribute__((noinline)) void crashHereOnPurpose()
{
    crash::CrashNow();
}

__attribute__((noinline)) void waitingWorker()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

namespace {

// The crash setup points at these strings, so the report copies them into its ESQL, ECMT and
// numbered info lines.
QString g_esql = QStringLiteral("select * from karty where id = 42");
QString g_ecmt = QStringLiteral("Edycja karty");
QStringList g_info{QStringLiteral("stacja=PC-01"), QStringLiteral("użytkownik=Nowak")};

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Child {
    QProcess::ExitStatus status;
    int code;
    QString err;
};

// Runs this same test binary again with only CrashChild.Run, passing the report folder and the
// kind of crash through the environment.
Child runChild(const QString &dir, const QString &kind)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORBANTA_CRASH_CHILD", dir);
    env.insert("ORBANTA_CRASH_KIND", kind);
    // The sanitizers' own reports would stand in for ours.
    env.insert("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CrashChild.Run"});
    // Waits up to 60 seconds; the caller reads exitStatus afterwards to tell a crash from a normal
    // end.
    p.waitForFinished(60000);
    // stderr is kept so a failed assert can show what the child printed.
    return Child{p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

// Runs only as the child of the tests below.
TEST(CrashChild, Run)
{
    const QString dir = qEnvironmentVariable("ORBANTA_CRASH_CHILD");
    // Outside a child the variable is unset and the test skips itself.
    if (dir.isEmpty())
        GTEST_SKIP() << "only as a child process";
    TCrashSetup s;
    s.reportPath = dir + "/orbanta_Log_Error.elf";
    s.programName = "Orbanta";
    s.version = "4.2 c:7";
    s.esql = &g_esql;
    s.ecmt = &g_ecmt;
    s.info = &g_info;
    crash::Install(s);
    // Detached, so it is still running at the moment of the crash.
    std::thread(waitingWorker).detach();
    // Gives the worker time to start before the crash.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const QString kind = qEnvironmentVariable("ORBANTA_CRASH_KIND");
    if (kind == "segv")
        crashHereOnPurpose();
    else if (kind == "throw")  // out of a thread: nobody catches it
        std::thread([] { throw std::runtime_error("zły stan karty"); }).join();
    else if (kind == "fatal")
        qFatal("koniec: %s", "brak bazy");
    else if (kind == "term")
        raise(SIGTERM);
    // Reached only if the chosen kind did not end the process; the child then exits normally.
    std::this_thread::sleep_for(std::chrono::seconds(2));
}

TEST(CrashReport, ACrashLeavesAReportWithBacktraceAndContext)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("orbanta_Log_Error.elf");
    const Child c = runChild(dir.path(), "segv");
    EXPECT_EQ(c.status, QProcess::CrashExit);
    const QString text = readAll(report);
    ASSERT_FALSE(text.isEmpty()) << c.err.toStdString();
    // The header line, then the time, starting with today's date.
    EXPECT_TRUE(text.startsWith("Raport błędu programu Orbanta\nCzas: " + QDate::currentDate().toString("yyyy-MM-dd")))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("\nWersja: 4.2 c:7\n"));
    EXPECT_TRUE(text.contains("Przyczyna: Sygnał 11 (SIGSEGV)"));
    EXPECT_TRUE(text.contains("\nESQL=select * from karty where id = 42\nECMT=Edycja karty\n"
                              "[=-----------------------\n[00]=stacja=PC-01\n[01]=użytkownik=Nowak\n"));
    EXPECT_TRUE(text.contains("crashHereOnPurpose")) << text.toStdString();
    EXPECT_TRUE(text.contains("waitingWorker")) << "the other thread's backtrace";
    // At least two thread sections: the crashing one and the worker.
    EXPECT_GE(text.count("\nWątek "), 2);

    // The next start finds it, once.
    EXPECT_TRUE(crash::HasPendingReport(report));
    EXPECT_TRUE(crash::ReadableReport(report).contains("crashHereOnPurpose()"));
    TEurekaSet set;
    QStringList seen;
    // Runs when the dialog opens modally: collects title, message and whether the details hold
    // ESQL, takes a screenshot, then refuses to send.
    formstest::WhenModal([&](QDialog *d) {
        seen << d->windowTitle() << formstest::Find<QLabel>(d, "LabelMessage")->text();
        auto *details = formstest::Find<QPlainTextEdit>(d, "MemoDetails");
        static_cast<TZeph_CrashDialog *>(d)->ShowDetails();
        seen << (details->toPlainText().contains("ESQL=select") ? "details" : "");
        Shoot(d, QStringLiteral("crash_dialog"));
        formstest::Click(d, "BtnNoSend");
    });
    EXPECT_TRUE(ZephOfferCrashReport(report, set, QString(), "Orbanta"));
    EXPECT_EQ(seen, (QStringList{"Veltra Error System", "W programie wystąpił nieoczekiwany problem ! :(", "details"}));
    // The second offer returns false, so one report is offered only once.
    EXPECT_FALSE(ZephOfferCrashReport(report, set, QString(), "Orbanta"));
    EXPECT_TRUE(QFile::exists(report));  // the report stays for a later look
}

TEST(CrashReport, UncaughtExceptionAndFatalMessageAreReportedWithTheirText)
{
    const struct {
        const char *kind;
        const char *text;
    } cases[] = {{"throw", "nieobsłużony wyjątek C++: zły stan karty"}, {"fatal", "komunikat krytyczny Qt: koniec: brak bazy"}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const Child child = runChild(dir.path(), c.kind);
        EXPECT_EQ(child.status, QProcess::CrashExit) << c.kind;
        const QString text = readAll(dir.filePath("orbanta_Log_Error.elf"));
        EXPECT_TRUE(text.contains("Przyczyna: Sygnał 6 (SIGABRT)\nOpis: " + QString::fromUtf8(c.text)))
            << c.kind << "\n" << text.left(400).toStdString();
        EXPECT_TRUE(text.contains("ESQL=select * from karty where id = 42")) << c.kind;
    }
}

TEST(CrashReport, SigtermIsNoCrash)
{
    QTemporaryDir dir;
    const Child c = runChild(dir.path(), "term");
    // Killed by the signal, so QProcess still reports CrashExit, yet no report is written.
    EXPECT_EQ(c.status, QProcess::CrashExit);  // ended by the signal itself
    EXPECT_FALSE(QFile::exists(dir.filePath("orbanta_Log_Error.elf")));
    EXPECT_FALSE(crash::HasPendingReport(dir.filePath("orbanta_Log_Error.elf")));
}

TEST(CrashReport, FreezeWatchdogWritesOneReportPerFreeze)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("freeze_Log_Error.elf");
    // Static so the string outlives this scope while the handler keeps a pointer to it.
    static QString esql = "select 1 from rdb$database";
    TCrashSetup s;
    s.reportPath = report;
    s.programName = "Orbanta";
    s.version = "t";
    s.esql = &esql;
    crash::Install(s);
    // Checked again after a database query, the case named in the comment below.
    EXPECT_TRUE(crash::HandlersInPlace());
    {
        // The database client, embedded engine included, leaves them alone.
        auto db = testdb::Connect();
        testdb::Scalar(*db, "select count(*) from rdb$relations");
        EXPECT_TRUE(crash::HandlersInPlace());
    }
    QObject ui;
    {
        TFreezeWatch watch(&ui, 1);
        QElapsedTimer t;
        t.start();
        // Events are processed every 50 ms for 1.5 s, and the watch writes nothing.
        while (t.elapsed() < 1500)  // answering
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(watch.Reports(), 0);
        // Blocks the thread for 2.6 s without events, which produces exactly one report.
        QThread::msleep(2600);  // not answering
        EXPECT_EQ(watch.Reports(), 1);
        const QString text = readAll(report);
        EXPECT_TRUE(text.contains("Przyczyna: Zamrożenie: wątek interfejsu nie odpowiada od")) << text.toStdString();
        EXPECT_TRUE(text.contains("(wątek interfejsu)")) << "the frozen thread's backtrace";
        EXPECT_TRUE(text.contains("ESQL=select 1 from rdb$database"));
    }
    // Turns the handlers off and clears the report so later tests in this process are not
    // reported.
    crash::SetActive(false);
    crash::ClearPendingReport(report);
}

namespace {

// A one-message SMTP server on the loopback for the mail test.
struct SmtpStub {
    // A listening socket bound to the loopback; port stays 0 until getsockname reads back the
    // chosen one.
    int listenFd = -1;
    int port = 0;
    std::string received;
    std::thread th;
    SmtpStub()
    {
        listenFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 from the zeroed address lets the system pick a free port.
        bind(listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(listenFd, 1);
        socklen_t len = sizeof a;
        getsockname(listenFd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        // One thread serves one connection.
        th = std::thread([this] { serve(); });
    }
    ~SmtpStub()
    {
        // shutdown wakes an accept that is still waiting, so join cannot hang when no client ever
        // connected.
        shutdown(listenFd, SHUT_RDWR);
        close(listenFd);
        if (th.joinable())
            th.join();
    }
    void serve()
    {
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            return;
        // The (void)! drops write's return value without an unused-result warning.
        auto say = [fd](const char *s) { (void)!write(fd, s, strlen(s)); };
        say("220 stub\r\n");
        std::string buf;
        // True between the DATA reply and the line holding only a dot that ends the message.
        bool data = false;
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            buf.append(chunk, size_t(n));
            for (;;) {
                if (data) {
                    // The message ends at CRLF, dot, CRLF; the body is kept without it and those
                    // five bytes are erased.
                    const size_t end = buf.find("\r\n.\r\n");
                    if (end == std::string::npos)
                        break;
                    received += buf.substr(0, end);
                    buf.erase(0, end + 5);
                    data = false;
                    say("250 ok\r\n");
                    continue;
                }
                // Outside DATA, input is handled one CRLF-ended command at a time, and each
                // command is kept with a newline.
                const size_t eol = buf.find("\r\n");
                if (eol == std::string::npos)
                    break;
                const std::string line = buf.substr(0, eol);
                buf.erase(0, eol + 2);
                received += line + "\n";
                // EHLO/HELO get 250, DATA gets 354, QUIT gets 221 and ends the session, everything
                // else gets 250.
                if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0)
                    say("250 stub\r\n");
                else if (line.rfind("DATA", 0) == 0) {
                    say("354 go\r\n");
                    data = true;
                } else if (line.rfind("QUIT", 0) == 0) {
                    say("221 bye\r\n");
                    break;
                } else
                    say("250 ok\r\n");
            }
        }
        // Reached after QUIT, or when the client closes or read fails.
        close(fd);
    }
};

}  // namespace

TEST(CrashMail, ModeTwoSendsThroughTheSmtpSettingsAndModeOneNeedsAMakerAddress)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("r.elf");
    {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Raport błędu programu Orbanta\nESQL=select 1\n");
    }
    TEurekaSet set;
    set.Mail_Mode = 1;
    set.Mail_host = "127.0.0.1";
    {
        TZeph_CrashDialog d(report, set, QString(), "Orbanta");
        // Mode 1 sends to the maker, and with no built-in maker address sending is off.
        EXPECT_FALSE(d.CanSend());  // no built-in address of the maker
        EXPECT_FALSE(d.BtnSend->isEnabled());
        EXPECT_EQ(d.BtnSend->text(), "Wyslij e-mail do producenta");
        EXPECT_NE(d.findChild<QLabel *>("LabelNoMail"), nullptr);  // says why the button is grey
    }
    SmtpStub stub;
    // Mode 2 sends through the SMTP settings, here the stub's loopback port.
    set.Mail_Mode = 2;
    set.Mail_port = stub.port;
    set.Mail_atarget = "serwis@zaklad.example";
    set.Mail_adress = "stacja@zaklad.example";
    TZeph_CrashDialog d(report, set, QString(), "Orbanta");
    ASSERT_TRUE(d.CanSend());
    EXPECT_EQ(d.findChild<QLabel *>("LabelNoMail"), nullptr);
    d.EditMail->setText("operator@zaklad.example");
    d.MemoSteps->setPlainText("Zapisywałem kartę.");
    // Mail() builds the message from the report and the fields filled in above.
    const TCrashMail m = d.Mail();
    EXPECT_EQ(m.subject, "Raport bledów Orbanta");
    EXPECT_TRUE(m.body.startsWith("This is a BUG Report."));
    d.SendReport();
    // The dialog is accepted only if sending worked; LastError explains a failure.
    EXPECT_EQ(d.result(), QDialog::Accepted) << d.LastError.toStdString();
    const QString got = QString::fromStdString(stub.received);
    // The sender comes from Mail_adress and the recipient from Mail_atarget.
    EXPECT_TRUE(got.contains("MAIL FROM:<stacja@zaklad.example>")) << got.toStdString();
    EXPECT_TRUE(got.contains("RCPT TO:<serwis@zaklad.example>"));
    // The subject is sent as a Base64 encoded-word, because it holds a non-ASCII letter.
    EXPECT_TRUE(got.contains("Subject: =?UTF-8?B?" + QString::fromLatin1(QStringLiteral("Raport bledów Orbanta").toUtf8().toBase64())));
    // Only the ASCII start of the operator's steps is matched.
    EXPECT_TRUE(got.contains("Zapisywa")) ;
    // The report arrives Base64-encoded; its first 40 characters are matched.
    EXPECT_TRUE(got.contains(QString::fromLatin1(QByteArray("Raport błędu programu Orbanta\nESQL=select 1\n").toBase64().left(40))));
}
