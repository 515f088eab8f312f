#include "services/utils/win1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToWin1250(const QString &s)
{
    // Encode character by character so that anything Windows-1250 cannot
    // hold becomes a single "?" (the encoder alone would drop or mangle it).
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        qsizetype len = 1;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            len = 2;
        const QStringView piece(s.constData() + i, len);
        // A fresh encoder each time: an error flag, once set, would stay set.
        QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
        QByteArray b = enc.encode(piece);
        if (enc.hasError() || b.size() != 1 || b == "?")
            out.append('?');
        else
            out.append(b);
        i += len - 1;
    }
    return out;
}

QString FromWin1250(const QByteArray &b)
{
    QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
    return dec.decode(b);
}

QString Win1250Safe(const QString &s)
{
    return FromWin1250(ToWin1250(s));
}
