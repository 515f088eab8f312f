#include "services/utils/win1250.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace {

// The code page as two tables, built once from the system's converter:
// every database text passes through here, and a converter per call costs
// more than the whole row it converts.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    Tables()
    {
        for (int b = 0; b < 256; ++b) {
            if (b < 0x80) {
                toUnicode[size_t(b)] = char16_t(b);
                continue;
            }
            const char byte = char(b);
            QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
            const QString s = dec.decode(QByteArrayView(&byte, 1));
            const char16_t u = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
            toUnicode[size_t(b)] = u;
            if (u != 0xFFFD && !dec.hasError())
                fromUnicode.insert(u, byte);
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

}  // namespace

QByteArray ToWin1250(const QString &s)
{
    const Tables &t = tables();
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        // A character outside the code page is one "?", a surrogate pair too.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        const auto it = t.fromUnicode.constFind(c);
        out.append(it == t.fromUnicode.cend() ? '?' : it.value());
    }
    return out;
}

QString FromWin1250(const QByteArray &b)
{
    return FromWin1250(b.constData(), b.size());
}

QString FromWin1250(const char *data, qsizetype size)
{
    const Tables &t = tables();
    QString out(size, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        d[i] = t.toUnicode[static_cast<unsigned char>(data[i])];
    return out;
}

QString Win1250Safe(const QString &s)
{
    return FromWin1250(ToWin1250(s));
}
