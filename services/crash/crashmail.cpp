/*
 * Builds and sends one crash-report e-mail over SMTP with libcurl. CrashMailBody makes the
 * plain-text note. SendCrashMail checks the host and recipient, sets the connection, encryption
 * and timeout options, adds Subject, From and To headers, and posts a MIME message holding the
 * text part and the optional report file. Every libcurl object it creates is freed after the
 * single transfer, whether it succeeded or not.
 */
#include "services/crash/crashmail.h"

#include <QFileInfo>

#include <curl/curl.h>

namespace {

// Constructed once, as the function-local static in SendCrashMail, so libcurl's global setup runs
// on the first send and never again; C++ initialises such a static once even with concurrent
// callers.
struct CurlInit {
    CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// An RFC 2047 word for a header that is not plain ASCII.
QByteArray headerText(const QString &s)
{
    // Any byte of 0x80 or above in the UTF-8 form turns the whole text into a base64 encoded-word;
    // a subject with a Polish letter goes out as =?UTF-8?B?...?=, while a pure ASCII subject is
    // sent as it is.
    const QByteArray u = s.toUtf8();
    bool ascii = true;
    for (char c : u)
        ascii = ascii && quint8(c) < 0x80;
    return ascii ? u : QByteArray("=?UTF-8?B?") + u.toBase64() + "?=";
}

QByteArray angle(const QString &address)
{
    return "<" + address.trimmed().toUtf8() + ">";
}

}  // namespace

QString CrashMailBody(const QString &userMail, const QString &steps)
{
    // Lines end in CRLF as SMTP text expects; the address and steps lines are added only when
    // non-blank after trimming, so with both empty the body is the opening line and a blank line.
    QString b = QStringLiteral("This is a BUG Report.\r\n\r\n");
    if (!userMail.trimmed().isEmpty())
        b += QStringLiteral("Adres e-mail użytkownika: ") + userMail.trimmed() + QStringLiteral("\r\n");
    if (!steps.trimmed().isEmpty())
        b += QStringLiteral("Czynności przed błędem:\r\n") + steps.trimmed() + QStringLiteral("\r\n");
    return b;
}

bool SendCrashMail(const TCrashMail &m, QString *error)
{
    static CurlInit init;
    if (m.host.isEmpty() || m.to.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Brak serwera poczty albo adresu odbiorcy");
        return false;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        if (error)
            *error = QStringLiteral("libcurl nie działa");
        return false;
    }
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(m.host).arg(m.port).toUtf8();
    // With no sender given, the recipient's address serves as both envelope sender and From
    // header.
    const QByteArray from = angle(m.from.isEmpty() ? m.to : m.from);
    const QByteArray to = angle(m.to);
    const QByteArray login = m.login.toUtf8();
    const QByteArray password = m.password.toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    struct curl_slist *rcpt = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    if (!login.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // A password goes only over an encrypted connection.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    } else {
        // Without a login, STARTTLS is attempted, but the message still goes unencrypted if the
        // server does not offer it.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);

    struct curl_slist *headers = nullptr;
    const QByteArray hSubject = "Subject: " + headerText(m.subject);
    const QByteArray hFrom = "From: " + from;
    const QByteArray hTo = "To: " + to;
    headers = curl_slist_append(headers, hSubject.constData());
    headers = curl_slist_append(headers, hFrom.constData());
    headers = curl_slist_append(headers, hTo.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    const QByteArray body = m.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    if (!m.attachment.isEmpty()) {
        curl_mimepart *att = curl_mime_addpart(mime);
        const QByteArray path = m.attachment.toUtf8();
        // The report is read only when the transfer runs and is sent base64-encoded.
        curl_mime_filedata(att, path.constData());
        curl_mime_type(att, "text/plain; charset=UTF-8");
        curl_mime_encoder(att, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    const CURLcode rc = curl_easy_perform(curl);
    // libcurl's detailed error buffer is preferred, and the generic text for the code is used when
    // the buffer stayed empty; on success `error` is left untouched.
    if (rc != CURLE_OK && error)
        *error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}
