#include "services/config/endrequest.h"

#include "services/db/dbbackup.h"
#include "services/db/fibdb.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Written by the signal handler (only write(2): safe in a handler).
std::atomic<int> g_uiFd{-1};
std::atomic<int> g_watchFd{-1};

void onSignal(int)
{
    const int saved = errno;
    const char c = 'S';
    const int ui = g_uiFd.load();
    const int watch = g_watchFd.load();
    if (ui >= 0)
        [[maybe_unused]] auto r1 = ::write(ui, &c, 1);
    if (watch >= 0)
        [[maybe_unused]] auto r2 = ::write(watch, &c, 1);
    errno = saved;
}

void nonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

TEndRequest::TEndRequest(int deadlineMs, QObject *parent) : QObject(parent), m_deadlineMs(deadlineMs)
{
    if (::pipe(m_uiPipe) != 0 || ::pipe(m_watchPipe) != 0)
        return;
    nonBlocking(m_uiPipe[0]);
    nonBlocking(m_uiPipe[1]);
    ::fcntl(m_watchPipe[0], F_SETFD, FD_CLOEXEC);
    nonBlocking(m_watchPipe[1]);
    m_notifier = new QSocketNotifier(m_uiPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TEndRequest::onNotifier);
    m_watchdog = std::thread([this] { watch(); });
    g_uiFd = m_uiPipe[1];
    g_watchFd = m_watchPipe[1];

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &sa, nullptr);
}

TEndRequest::~TEndRequest()
{
    g_uiFd = -1;
    g_watchFd = -1;
    m_done = true;
    if (m_watchPipe[1] >= 0) {
        const char c = 'E';
        [[maybe_unused]] auto r = ::write(m_watchPipe[1], &c, 1);
    }
    if (m_watchdog.joinable())
        m_watchdog.join();
    for (int fd : {m_uiPipe[0], m_uiPipe[1], m_watchPipe[0], m_watchPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

void TEndRequest::Request()
{
    onSignal(0);
}

void TEndRequest::onNotifier()
{
    char buf[16];
    while (::read(m_uiPipe[0], buf, sizeof buf) > 0) {
    }
    m_requested = true;
    if (m_told)
        return;
    m_told = true;
    emit requested();
}

void TEndRequest::watch()
{
    char c = 0;
    while (::read(m_watchPipe[0], &c, 1) < 0 && errno == EINTR) {
    }
    if (m_done || c != 'S')
        return;
    m_requested = true;
    // A statement the user-interface thread is waiting for ends now; a
    // backup stops and removes its file.
    FibCancelRunningStatements();
    CancelRunningBackups();
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(m_deadlineMs);
    // A backup or restore that is removing what it made is waited for (a
    // forced end would leave a part of a file or a database behind), as
    // long as the server takes, within reason.
    const auto cleanupUntil = start + std::chrono::minutes(5);
    const auto inTime = [&] {
        const auto now = std::chrono::steady_clock::now();
        return now < until || (RunningBackups() > 0 && now < cleanupUntil);
    };
    while (!m_done && inTime()) {
        // Still connecting (a server that takes the connection and never
        // answers): the client library cannot be interrupted, and nothing of
        // the program is open on the database yet, so it ends here, as asked.
        if (FibConnectsInProgress() > 0 && RunningBackups() == 0
            && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300))
            ::_exit(0);
        pollfd p{m_watchPipe[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && ::read(m_watchPipe[0], &c, 1) == 1 && c == 'E')
            return;
        FibCancelRunningStatements();
    }
    if (!m_done)
        ::_exit(1);  // the program did not end: the server rolls back what was open
}
