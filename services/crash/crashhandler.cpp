/*
 * Writes a report file when the process dies of a fatal signal, an uncaught C++ exception or a Qt
 * fatal message. It also writes one on request through WriteReport, which TFreezeWatch uses when
 * the interface thread stops answering. Install fills fixed buffers beforehand, so the signal
 * handler only reads memory and calls async-signal-safe functions. The terminate and Qt message
 * hooks only store a reason and lead to abort, so those crashes also end in onFatal and
 * writeReport. A report holds a header, the registered texts and backtraces, the other threads'
 * gathered through a real-time signal; a marker file then flags it as new.
 */
#include "services/crash/crashhandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

#include <cxxabi.h>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

namespace {

// Everything the handler needs, prepared before any crash: the handler
// itself only reads these and calls async-signal-safe functions.
char g_path[4096];
// The path of the empty marker file made after a finished report; HasPendingReport needs it.
char g_marker[4100];
char g_program[256];
char g_version[256];
char g_reason[2048];  // an exception's text or a fatal message, set before abort()
// Only pointers are kept: the report prints what these objects hold at crash time, so they must
// live as long as the handlers can run.
const QString *g_esql = nullptr;
const QString *g_ecmt = nullptr;
const QStringList *g_info = nullptr;
// Fixed at Install so putTime needs no time-zone lookup inside a handler. A later change of
// offset, such as a daylight-saving switch, is not seen.
long g_utcOffset = 0;  // seconds east of UTC at install time
// The thread that called Install; reports mark it as the interface thread.
pid_t g_uiTid = 0;
std::atomic<bool> g_installed{false};
std::atomic<bool> g_active{false};
// Set by whoever starts a report. onFatal and WriteReport both exchange it, so a fatal signal
// during a running report, or a second WriteReport, writes nothing.
std::atomic<int> g_writing{0};
// Handshake with onDump: dumpOtherThreads publishes the report's descriptor here, and the
// signalled thread writes its backtrace to it and sets g_dumped.
std::atomic<int> g_dumpFd{-1};
std::atomic<int> g_dumped{0};
std::terminate_handler g_prevTerminate = nullptr;
QtMessageHandler g_prevMessages = nullptr;
std::mutex g_reportMutex;  // ordinary-context writers

constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
int dumpSignal()
{
    // SIGRTMIN is not a compile-time constant, so the number is computed at call time.
    return SIGRTMIN + 5;
}

pid_t tid()
{
    // The kernel thread id, the same number that names /proc/self/task entries and that tgkill
    // takes.
    return pid_t(syscall(SYS_gettid));
}

void put(int fd, const char *s, size_t n)
{
    // write may accept only part of the buffer, so the rest is written again; an error or a
    // zero-byte write ends the output.
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

void put(int fd, const char *s)
{
    put(fd, s, strlen(s));
}

// Digits are made from the end and then reversed. width pads with zeros, and the sign goes before
// the padding, so putNum(fd, -7, 3) writes '-007'. 0ULL - v keeps the most negative value exact.
void putNum(int fd, long long v, int width = 0)
{
    char buf[32];
    int i = 0;
    const bool neg = v < 0;
    unsigned long long u = neg ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    do {
        buf[i++] = char('0' + u % 10);
        u /= 10;
    } while (u > 0);
    while (i < width)
        buf[i++] = '0';
    if (neg)
        buf[i++] = '-';
    char out[32];
    for (int j = 0; j < i; ++j)
        out[j] = buf[i - 1 - j];
    put(fd, out, size_t(i));
}

// A QString's UTF-16 as UTF-8, without allocating; newlines become spaces.
void putQString(int fd, const QString *s)
{
    if (!s)
        return;
    const char16_t *p = reinterpret_cast<const char16_t *>(s->constData());
    const qsizetype n = s->size();
    char buf[256];
    size_t b = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        // A high surrogate followed by a low one makes one code point: D83D DE00 becomes 0x1F600,
        // written as four UTF-8 bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        }
        if (c == '\n' || c == '\r')
            c = ' ';
        // The buffer is flushed before a character could overrun it; four bytes, the longest
        // encoding, must always fit.
        if (b + 4 >= sizeof buf) {
            put(fd, buf, b);
            b = 0;
        }
        if (c < 0x80) {
            buf[b++] = char(c);
        } else if (c < 0x800) {
            buf[b++] = char(0xC0 | (c >> 6));
            buf[b++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            buf[b++] = char(0xE0 | (c >> 12));
            buf[b++] = char(0x80 | ((c >> 6) & 0x3F));
            buf[b++] = char(0x80 | (c & 0x3F));
        } else {
            buf[b++] = char(0xF0 | (c >> 18));
            buf[b++] = char(0x80 | ((c >> 12) & 0x3F));
            buf[b++] = char(0x80 | ((c >> 6) & 0x3F));
            buf[b++] = char(0x80 | (c & 0x3F));
        }
    }
    put(fd, buf, b);
}

// Local time from the clock and the offset fixed at install.
void putTime(int fd)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    long long t = (long long)ts.tv_sec + g_utcOffset;
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division truncates toward zero, so a time before the epoch gives a negative remainder, which
    // is moved into the previous day.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    putNum(fd, y, 4);
    put(fd, "-");
    putNum(fd, m, 2);
    put(fd, "-");
    putNum(fd, d, 2);
    put(fd, " ");
    putNum(fd, secs / 3600, 2);
    put(fd, ":");
    putNum(fd, (secs / 60) % 60, 2);
    put(fd, ":");
    putNum(fd, secs % 60, 2);
}

void putThreadName(int fd, pid_t t)
{
    // The path is built by hand, with the digits reversed into place, because snprintf is not
    // async-signal-safe.
    char path[64] = "/proc/self/task/";
    size_t n = strlen(path);
    char num[16];
    int k = 0;
    for (pid_t v = t; v > 0; v /= 10)
        num[k++] = char('0' + v % 10);
    while (k > 0)
        path[n++] = num[--k];
    memcpy(path + n, "/comm", 6);
    const int f = ::open(path, O_RDONLY | O_CLOEXEC);
    if (f < 0)
        return;
    char name[32];
    const ssize_t r = ::read(f, name, sizeof name - 1);
    ::close(f);
    if (r <= 0)
        return;
    size_t len = size_t(r);
    // comm ends with a newline, which is trimmed before quoting.
    while (len > 0 && (name[len - 1] == '\n' || name[len - 1] == '\0'))
        --len;
    put(fd, " \"");
    put(fd, name, len);
    put(fd, "\"");
}

void putBacktrace(int fd)
{
    void *frames[64];
    const int n = backtrace(frames, 64);
    // A return address may lie just past its function (a call that never
    // returns ends it): one byte back names the caller.
    for (int i = 1; i < n; ++i)
        frames[i] = static_cast<char *>(frames[i]) - 1;
    // backtrace_symbols_fd writes straight to the descriptor, while backtrace_symbols would
    // allocate.
    backtrace_symbols_fd(frames, n, fd);
}

void onDump(int, siginfo_t *, void *)
{
    // errno is saved because the handler's own calls change it under the interrupted code.
    const int saved = errno;
    const int fd = g_dumpFd.load();
    if (fd >= 0) {
        put(fd, "\nWątek ");
        putNum(fd, tid());
        // This runs in the signalled thread, so tid() gives that thread's id.
        putThreadName(fd, tid());
        if (tid() == g_uiTid)
            put(fd, " (wątek interfejsu)");
        put(fd, ":\n");
        putBacktrace(fd);
        g_dumped.store(1);
    }
    errno = saved;
}

// Asks every other thread for its backtrace, waiting a moment for each.
void dumpOtherThreads(int fd)
{
    const int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    const pid_t self = tid();
    const pid_t pid = getpid();
    char buf[4096];
    for (;;) {
        // getdents64 on an open descriptor lists the threads without opendir, which allocates.
        const long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long off = 0; off < n;) {
            auto *d = reinterpret_cast<struct dirent64 *>(buf + off);
            off += d->d_reclen;
            // Only numeric names are thread ids; '.' and '..' are skipped.
            if (d->d_name[0] < '0' || d->d_name[0] > '9')
                continue;
            pid_t t = 0;
            for (const char *c = d->d_name; *c; ++c)
                t = t * 10 + (*c - '0');
            if (t == self)
                continue;
            // The flag is reset and the descriptor published before the signal is sent, so onDump
            // finds them.
            g_dumped.store(0);
            g_dumpFd.store(fd);
            // A thread that has already ended cannot be signalled and gets no line.
            if (syscall(SYS_tgkill, pid, t, dumpSignal()) != 0)
                continue;
            // Up to 100 waits of 3 ms each, about 0.3 s per thread.
            for (int i = 0; i < 100 && g_dumped.load() == 0; ++i) {
                struct timespec w{0, 3000000};
                nanosleep(&w, nullptr);
            }
            // Cleared before moving on, so a late handler finds -1 and writes nothing.
            g_dumpFd.store(-1);
            if (g_dumped.load() == 0) {
                put(fd, "\nWątek ");
                putNum(fd, t);
                put(fd, ": nie odpowiedział\n");
            }
        }
    }
    ::close(dir);
}

// The whole report. Safe inside a signal handler.
void writeReport(const char *reasonHead, const char *reasonText, int sig)
{
    if (!g_path[0])
        return;
    // Each report truncates the file, so only the latest report is kept; only the owner can read
    // it.
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    put(fd, "Raport błędu programu ");
    put(fd, g_program);
    put(fd, "\nCzas: ");
    putTime(fd);
    put(fd, "\nWersja: ");
    put(fd, g_version);
    put(fd, "\nProces: ");
    putNum(fd, getpid());
    put(fd, "\nPrzyczyna: ");
    put(fd, reasonHead);
    // sig is 0 for reports requested through WriteReport, which then carry no signal number.
    if (sig) {
        put(fd, " ");
        putNum(fd, sig);
        const char *name = sig == SIGSEGV ? " (SIGSEGV)"
                           : sig == SIGBUS ? " (SIGBUS)"
                           : sig == SIGFPE ? " (SIGFPE)"
                           : sig == SIGILL ? " (SIGILL)"
                           : sig == SIGABRT ? " (SIGABRT)"
                                            : "";
        put(fd, name);
    }
    if (reasonText && reasonText[0]) {
        put(fd, "\nOpis: ");
        put(fd, reasonText);
    }
    put(fd, "\nESQL=");
    putQString(fd, g_esql);
    put(fd, "\nECMT=");
    putQString(fd, g_ecmt);
    put(fd, "\n");
    if (g_info && !g_info->isEmpty()) {
        put(fd, "[=-----------------------\n");
        for (qsizetype i = 0; i < g_info->size(); ++i) {
            put(fd, "[");
            putNum(fd, i, 2);
            put(fd, "]=");
            putQString(fd, &g_info->at(i));
            put(fd, "\n");
        }
    }
    put(fd, "\nWątek ");
    putNum(fd, tid());
    putThreadName(fd, tid());
    put(fd, tid() == g_uiTid ? " (wątek interfejsu, tu wystąpił błąd):\n" : " (tu wystąpił błąd):\n");
    // A WriteReport call passes no signal and no text, so the writing thread's own stack is left
    // out. For a freeze report that thread is the watcher, and the interface thread's stack comes
    // from dumpOtherThreads.
    if (sig || reasonText)
        putBacktrace(fd);
    dumpOtherThreads(fd);
    ::fsync(fd);
    ::close(fd);
    // The marker is made only after the report is synced and closed, so a crash during writing
    // leaves no marker for HasPendingReport.
    const int m = ::open(g_marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m >= 0)
        ::close(m);
}

void onFatal(int sig, siginfo_t *, void *)
{
    // Writes only while active and only for the first report. The exchange is never undone on this
    // path because the process ends.
    if (g_active.load() && g_writing.exchange(1) == 0) {
        writeReport("Sygnał", g_reason, sig);
    }
    // The end the signal would have given (status, core file).
    signal(sig, SIG_DFL);
    raise(sig);
}

void onTerminate()
{
    // Used as is when terminate is reached with no current exception.
    const char *what = "nieobsłużony wyjątek C++";
    std::string text;
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &ex) {
            text = std::string("nieobsłużony wyjątek C++: ") + ex.what();
        } catch (...) {
            text = "nieobsłużony wyjątek C++ nieznanego typu";
        }
        what = text.c_str();
    }
    // The buffer's last byte is never written and stays zero, so the copied text is always
    // terminated.
    strncpy(g_reason, what, sizeof g_reason - 1);
    // abort raises SIGABRT, and its handler puts this reason into the report as the description.
    std::abort();
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt aborts after a fatal message, so the text stored here becomes the description in
    // onFatal's report.
    if (type == QtFatalMsg) {
        const QByteArray b = (QStringLiteral("komunikat krytyczny Qt: ") + text).toUtf8();
        strncpy(g_reason, b.constData(), sizeof g_reason - 1);
    }
    if (g_prevMessages)
        g_prevMessages(type, context, text);
}

void copy(char *dst, size_t size, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // Longer text is cut to fit, and the result is always terminated.
    const size_t n = std::min(size - 1, size_t(b.size()));
    memcpy(dst, b.constData(), n);
    dst[n] = '\0';
}

void installSignals()
{
    // A stack of its own, so that a stack overflow can still be reported.
    static std::unique_ptr<char[]> altStack(new char[1 << 16]);
    stack_t ss{};
    ss.ss_sp = altStack.get();
    ss.ss_size = 1 << 16;
    sigaltstack(&ss, nullptr);

    struct sigaction sa{};
    sa.sa_sigaction = onFatal;
    // SA_ONSTACK runs onFatal on that stack; the empty mask blocks no further signals while it
    // runs.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int s : kFatal)
        sigaction(s, &sa, nullptr);

    struct sigaction dump{};
    dump.sa_sigaction = onDump;
    // SA_RESTART resumes system calls that the dump signal interrupts in the other threads.
    dump.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&dump.sa_mask);
    sigaction(dumpSignal(), &dump, nullptr);
}

}  // namespace

namespace crash {

void Install(const TCrashSetup &setup)
{
    // Install may be called again: the buffers and pointers are refreshed each time, while the
    // hooks are set only once.
    copy(g_path, sizeof g_path, setup.reportPath);
    copy(g_marker, sizeof g_marker, setup.reportPath.isEmpty() ? QString() : PendingMarker(setup.reportPath));
    copy(g_program, sizeof g_program, setup.programName);
    copy(g_version, sizeof g_version, setup.version);
    g_esql = setup.esql;
    g_ecmt = setup.ecmt;
    g_info = setup.info;
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    g_uiTid = tid();
    if (!g_installed.exchange(true)) {
        // backtrace() loads its unwinder on first use: not inside a handler.
        void *warm[4];
        backtrace(warm, 4);
        installSignals();
        g_prevTerminate = std::set_terminate(onTerminate);
        // The previous Qt handler is kept, and onMessage passes every message on to it.
        g_prevMessages = qInstallMessageHandler(onMessage);
    }
    g_active.store(true);
}

bool Installed()
{
    return g_installed.load();
}

bool Active()
{
    return g_installed.load() && g_active.load();
}

void SetActive(bool on)
{
    // The report cannot be switched on before Install.
    g_active.store(on && g_installed.load());
}

bool HandlersInPlace()
{
    if (!g_installed.load())
        return false;
    for (int sig : kFatal) {
        struct sigaction now{};
        sigaction(sig, nullptr, &now);
        // False when any fatal signal's handler has been replaced since Install.
        if (!(now.sa_flags & SA_SIGINFO) || now.sa_sigaction != onFatal)
            return false;
    }
    return true;
}

QString ReportPath()
{
    return QString::fromUtf8(g_path);
}

bool WriteReport(const QString &reason)
{
    if (!Active() || !g_path[0])
        return false;
    // The mutex orders ordinary callers. A fatal signal arriving during this report finds
    // g_writing set and writes nothing.
    std::lock_guard<std::mutex> lock(g_reportMutex);
    if (g_writing.exchange(1) != 0)
        return false;
    const QByteArray r = reason.toUtf8();
    writeReport(r.constData(), nullptr, 0);
    // Reset so that later reports can be written.
    g_writing.store(0);
    return true;
}

QString PendingMarker(const QString &reportPath)
{
    return reportPath + QStringLiteral(".nowy");
}

bool HasPendingReport(const QString &reportPath)
{
    // Both the marker and the report must exist; a report without its marker was cleared or cut
    // short.
    return !reportPath.isEmpty() && QFile::exists(PendingMarker(reportPath)) && QFile::exists(reportPath);
}

void ClearPendingReport(const QString &reportPath)
{
    QFile::remove(PendingMarker(reportPath));
}

QString ReadableReport(const QString &reportPath)
{
    QFile f(reportPath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll());
    // Backtrace lines name functions as (mangled+offset). Each _Z name between '(' and '+' is
    // demangled, so (_Z3foov+0x10) reads (foo()+0x10). A name the demangler rejects stays as it
    // was.
    static const QRegularExpression mangled(QStringLiteral("\\((_Z[A-Za-z0-9_]+)\\+"));
    QString out;
    qsizetype last = 0;
    auto it = mangled.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart(1) - last);
        int status = 0;
        char *d = abi::__cxa_demangle(m.captured(1).toLatin1().constData(), nullptr, nullptr, &status);
        out += status == 0 && d ? QString::fromUtf8(d) : m.captured(1);
        // The demangled name is allocated with malloc; free(nullptr) does nothing when demangling
        // failed.
        std::free(d);
        last = m.capturedEnd(1);
    }
    out += text.mid(last);
    return out;
}

// A real invalid write, also in the sanitized build (whose checks would
// end the program their own way first).
__attribute__((no_sanitize("undefined", "address"))) void CrashNow()
{
    // volatile keeps the compiler from dropping the write through the null pointer.
    volatile int *p = nullptr;
    *p = 1;
    // Reached only if the write did not end the program.
    std::abort();
}

}  // namespace crash

// ---------------------------------------------------------------------------

struct TFreezeWatch::State {
    // Shared between the owner and the watcher thread through shared_ptr, so the thread's copy
    // stays valid.
    std::atomic<qint64> lastBeat{0};
    std::atomic<bool> stop{false};
    std::atomic<int> reports{0};
};

namespace {
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

TFreezeWatch::TFreezeWatch(QObject *uiObject, int seconds) : m_state(std::make_shared<State>())
{
    // Starts at the current time so the first round sees no silence.
    m_state->lastBeat = nowMs();
    std::shared_ptr<State> st = m_state;
    // QPointer turns null once the object is destroyed; from then on no beat is posted and the
    // silence grows.
    QPointer<QObject> ui(uiObject);
    // Values below 1 second count as 1, and the limit is kept in ms, so 5 gives 5000.
    const qint64 limit = qint64(std::max(1, seconds)) * 1000;
    m_thread = std::thread([st, ui, limit] {
        bool reported = false;
        while (!st->stop.load()) {
            // The beat is queued to the object's thread and runs only when its event loop
            // processes events, so a blocked loop leaves lastBeat unchanged.
            if (ui)
                QMetaObject::invokeMethod(
                    ui.data(), [st] { st->lastBeat = nowMs(); }, Qt::QueuedConnection);
            // Each round lasts about 0.5 s, slept in 50 ms steps so a stop request is seen
            // quickly.
            for (int i = 0; i < 10 && !st->stop.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const qint64 silent = nowMs() - st->lastBeat.load();
            // One report per freeze: reported clears once beats arrive in time again.
            if (silent < limit) {
                reported = false;
            } else if (!reported) {
                reported = true;
                // silent / 1000 cuts to whole seconds, so 7300 ms shows as 7. Only a report
                // actually written is counted.
                if (crash::WriteReport(QStringLiteral("Zamrożenie: wątek interfejsu nie odpowiada od %1 s")
                                           .arg(silent / 1000)))
                    ++st->reports;
            }
        }
    });
}

TFreezeWatch::~TFreezeWatch()
{
    // The thread is stopped and joined before its object is destroyed, since destroying a joinable
    // std::thread terminates the program.
    m_state->stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

int TFreezeWatch::Reports() const
{
    return m_state->reports.load();
}
