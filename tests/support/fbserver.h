#pragma once
// A Firebird server of the test's own on 127.0.0.1: its own configuration
// folder (firebird.conf with its own port, its own security database), its
// own lock and temporary folders. A test may stop it hard and start it
// again without touching the shared server of the test run.
//
// It is there when the test run enables the network tests (ORBANTA_FB_SERVER
// set), the server program of the Firebird package is installed and the
// tests' helper program (ORBANTA_TESTHELPER) can make its security
// database; otherwise Unavailable() says why and the test is skipped.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TestFbServer {
public:
    TestFbServer();
    ~TestFbServer();  // stops the server
    TestFbServer(const TestFbServer &) = delete;
    TestFbServer &operator=(const TestFbServer &) = delete;

    // Why no server of the test's own can be had here; empty when it can.
    static QString Unavailable();

    // Starts the server (making its folders the first time) and waits until
    // it accepts connections; false with `error` said when it does not.
    bool Start(QString *error);
    // Stops it at once, as a crash or a power cut would, and waits for the
    // process to end. Safe to call again.
    void Kill();
    bool Running() const;
    // The server process, for a test that must stop it from another thread.
    qint64 Pid() const;

    // The connection string of `file` in Dir() on this server.
    QString DatabaseName(const QString &file) const;
    QString Dir() const;        // where its databases may go
    QString Password() const;   // of its SYSDBA account
    QStringList DBParams() const;  // the connection parameters of a TFibDatabase

private:
    bool prepare(QString *error);
    QTemporaryDir m_root;
    QString m_password;
    int m_port = 0;
    bool m_prepared = false;
    QProcess m_proc;
};
