#pragma once
// The crash handler: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT), an uncaught C++ exception or a fatal Qt message writes a report
// file with the time, the program's version, the last statement and comment,
// the context lines and a backtrace of every thread that answers, then the
// program ends as the signal would end it. SIGTERM, SIGINT and SIGHUP are
// not crashes and are left alone. A freeze watchdog writes the same report
// when the user-interface thread stops answering.
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

struct TCrashSetup {
    QString reportPath;  // empty: no report file
    QString programName;
    QString version;
    // Read at the moment of the crash (their text, without allocating).
    const QString *esql = nullptr;
    const QString *ecmt = nullptr;
    const QStringList *info = nullptr;
};

namespace crash {

// Installs (or re-configures) the handlers; the calling thread is taken as
// the user-interface thread.
void Install(const TCrashSetup &setup);
bool Installed();
bool Active();
void SetActive(bool on);
QString ReportPath();
// Whether every fatal signal still reaches the handler (a library may have
// taken one over since).
bool HandlersInPlace();

// Writes a report now from an ordinary context (the freeze watchdog, a test):
// `reason` is its cause line. False when there is no report file.
bool WriteReport(const QString &reason);

// The marker left beside a report that nobody has seen yet.
QString PendingMarker(const QString &reportPath);
bool HasPendingReport(const QString &reportPath);
void ClearPendingReport(const QString &reportPath);
// The report's text with C++ names demangled.
QString ReadableReport(const QString &reportPath);

// Crashes on purpose (the hidden --crash-test switch).
[[noreturn]] void CrashNow();

}  // namespace crash

// Freeze detection: every half second the user-interface thread is asked to
// answer; when it has not answered for `seconds`, one report is written for
// that freeze (and another only after it answered again).
class TFreezeWatch {
public:
    TFreezeWatch(QObject *uiObject, int seconds);
    ~TFreezeWatch();
    TFreezeWatch(const TFreezeWatch &) = delete;
    TFreezeWatch &operator=(const TFreezeWatch &) = delete;
    int Reports() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
