#pragma once
// A request from outside to end the program: SIGTERM, SIGINT, SIGHUP (and
// the session's logout, which the desktop program passes on). The signal
// only wakes two listeners: the user-interface thread, which is told through
// `requested`, and a watchdog thread, which cancels the statements running
// on the program's attachments so that a long read ends at once, and ends
// the process itself when the program has not ended within `deadlineMs`.
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

class QSocketNotifier;

class TEndRequest : public QObject {
    Q_OBJECT
public:
    explicit TEndRequest(int deadlineMs = 5000, QObject *parent = nullptr);
    ~TEndRequest() override;  // the handlers stay; a late signal then only wakes nobody

    // Asks as a signal would (the session's logout).
    void Request();
    bool Requested() const { return m_requested; }

signals:
    void requested();

private:
    void onNotifier();
    void watch();

    int m_deadlineMs;
    int m_uiPipe[2] = {-1, -1};
    int m_watchPipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    std::thread m_watchdog;
    std::atomic<bool> m_requested{false};
    std::atomic<bool> m_done{false};
    bool m_told = false;  // the user-interface thread's own
};
