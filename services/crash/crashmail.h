#pragma once
// Sending a crash report by e-mail (SMTP through libcurl): the note the
// user wrote in the message, the report attached.
#include <QString>

struct TCrashMail {
    QString host;
    int port = 25;
    QString login;
    QString password;  // from the keychain
    QString from;
    QString to;
    QString subject;
    QString body;
    QString attachment;  // the report file
};

// True when the server took the message; `error` says why not.
bool SendCrashMail(const TCrashMail &m, QString *error);
// The message as it goes to the server (headers and MIME parts are made by
// libcurl; this is the text part).
QString CrashMailBody(const QString &userMail, const QString &steps);
