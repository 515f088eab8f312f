// Text helpers and the number patterns of the program.
#include "services/utils/veltrax.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// One section of a number pattern ("0.00", "# ### ##0", "#00.00%" ...).
struct Token {
    // Zero and Hash are digit places and Point is the first decimal point. Everything else, quoted
    // text included, becomes a Literal, and commas produce no token.
    enum Kind { Zero, Hash, Point, Literal } kind;
    QString text;  // Literal only
};

// For "#,##0.00" the counts are intPlaces 4, intRequired 1, fracPlaces 2 and fracRequired 2, with
// grouping on.
struct Section {
    QList<Token> tokens;
    // Set by a comma anywhere in the section, even after the point.
    bool grouping = false;
    int intPlaces = 0;      // digit places before the decimal point
    int intRequired = 0;    // from the first '0' before the point onwards
    int fracPlaces = 0;     // digit places after the decimal point
    int fracRequired = 0;   // up to the last '0' after the point
    bool hasPlaces() const { return intPlaces + fracPlaces > 0; }
};

// Splits a pattern at ';' outside quotes.
QStringList SplitSections(const QString &fmt)
{
    // Quote characters are kept in the part so that ParseSection still reads quoted text as
    // literal. A quote left open shields any later ';'. "0.00;(0.00);-" gives three parts, and an
    // empty pattern gives one empty part.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

Section ParseSection(const QString &fmt)
{
    Section s;
    bool afterPoint = false;
    int firstZero = -1;
    // Adjacent literal characters and quoted runs merge into one Literal token.
    auto literal = [&](const QString &t) {
        if (!s.tokens.isEmpty() && s.tokens.last().kind == Token::Literal)
            s.tokens.last().text += t;
        else
            s.tokens.append({Token::Literal, t});
    };
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = fmt.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? fmt.size() : end;
            literal(fmt.mid(i + 1, stop - i - 1));
            // Leaves i on the closing quote, so the loop increment steps past it. Without a
            // closing quote, the rest of the section is literal.
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            s.tokens.append({zero ? Token::Zero : Token::Hash, QString()});
            if (afterPoint) {
                ++s.fracPlaces;
                // fracRequired is the 1-based place of the last '0', so "0.0#0#" gives fracPlaces
                // 4 and fracRequired 3.
                if (zero)
                    s.fracRequired = s.fracPlaces;
            } else {
                if (zero && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.tokens.append({Token::Point, QString()});
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
        } else {
            literal(QString(c));
        }
    }
    // Every integer place from the first '0' on is required: "#00" gives firstZero 1, intPlaces 3
    // and intRequired 2.
    s.intRequired = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    return s;
}

// |v| as decimal digits: v = 0.d1d2d3... x 10^exp, 15 significant digits,
// then rounded half away from zero to `decimals` places.
struct Decimal {
    char digits[20];  // no trailing zeros
    int n = 0;        // 0 = zero
    int exp = 0;
};

// Takes the 15 significant digits, cuts them after place `decimals` and rounds on the first
// dropped digit. For 1234.5678 with 2 decimals, exp is 4 and keep is 6. The dropped '7' rounds
// 123456 up to 123457, which is 1234.57.
Decimal ToDecimal(double v, int decimals)
{
    Decimal d;
    v = std::fabs(v);
    if (v == 0)
        return d;
    // The correctly rounded "%.14e" form (to_chars: the same digits, far cheaper).
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const char *e = std::find(buf, r.ptr, 'e');
    char dig[20];
    int n = 0;
    dig[n++] = buf[0];
    for (const char *c = buf + 2; c < e && n < 18; ++c)  // the digits after the point
        dig[n++] = *c;
    int ex = 0;
    // from_chars rejects a leading '+', so it is skipped.
    std::from_chars(e + 1 + (e + 1 < r.ptr && e[1] == '+' ? 1 : 0), r.ptr, ex);
    d.exp = ex + 1;
    const qint64 keep = qint64(d.exp) + decimals;
    // A negative keep means the value is below a tenth of the last kept place and rounds to zero:
    // 0.0009 with 2 decimals gives keep -1.
    if (keep < 0)
        return {};
    // For 0.006 with 2 decimals, keep is 0 and the '6' rounds up. The carry below then gives digit
    // 1 with exp -1, which is 0.01.
    if (keep < n) {
        const bool up = dig[keep] >= '5';
        n = int(keep);
        if (up) {
            int i = n - 1;
            for (; i >= 0; --i) {
                if (dig[i] == '9') {
                    dig[i] = '0';
                } else {
                    ++dig[i];
                    break;
                }
            }
            // Every kept digit was '9'. For 9.996 with 2 decimals, 999 becomes 1000 and exp goes
            // from 1 to 2, which reads as 10 after trimming.
            if (i < 0) {
                std::memmove(dig + 1, dig, size_t(n));
                dig[0] = '1';
                ++n;
                ++d.exp;
            }
        }
    }
    while (n > 0 && dig[n - 1] == '0')
        --n;
    if (n == 0)
        return {};
    std::memcpy(d.digits, dig, size_t(n));
    d.n = n;
    return d;
}

// Right-aligns the integer digits to the integer places, writes any surplus digits at the first
// place and fills the fraction places. "#,##0.00" with 1234.5 gives "1 234.50".
QString FormatSection(const Section &sec, const Decimal &dec)
{
    // Integer digits (no leading zeros), padded to the required count.
    QString intDigits;
    intDigits.reserve(std::max(dec.exp, sec.intRequired));
    // With exp of 0 or less there are no integer digits. Places past the stored digits are zeros,
    // so digits 12 with exp 4 give 1200.
    for (int i = 0; i < dec.exp; ++i)
        intDigits += QLatin1Char(i < dec.n ? dec.digits[i] : '0');
    if (intDigits.size() < sec.intRequired)
        intDigits = QString(sec.intRequired - intDigits.size(), QLatin1Char('0')) + intDigits;
    // Fraction digits, trailing zeros dropped down to the required count.
    QString frac;
    frac.reserve(sec.fracPlaces);
    for (int i = 0; i < sec.fracPlaces; ++i) {
        const int pos = dec.exp + i;
        // For 0.05, exp is -1, so the first fraction position is before the digits and shows 0.
        frac += QLatin1Char(pos >= 0 && pos < dec.n ? dec.digits[pos] : '0');
    }
    // "0.##" shows 1.5 as "1.5" and 1 as "1"; with an empty fraction the point is dropped too.
    while (frac.size() > sec.fracRequired && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    const qsizetype n = intDigits.size();
    QString out;
    out.reserve(n + n / 3 + sec.fracPlaces + 16);
    auto putDigit = [&](qsizetype k) {
        // Groups count from the right, so 1234567 gets a space before the 2 and before the 5.
        if (sec.grouping && k > 0 && (n - k) % 3 == 0)
            out += QLatin1Char(' ');
        out += intDigits.at(k);
    };
    int place = 0;      // integer place index
    int fracPlace = 0;  // fraction place index
    bool afterPoint = false;
    // With no integer places, the integer digits are written at the Point token; with no point
    // either, only literals print.
    bool intWritten = sec.intPlaces > 0;
    for (const Token &t : sec.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            if (!intWritten) {  // no integer places: the digits go before the point
                for (qsizetype k = 0; k < n; ++k)
                    putDigit(k);
                intWritten = true;
            }
            afterPoint = true;
            if (!frac.isEmpty())
                out += QLatin1Char('.');
            break;
        case Token::Zero:
        case Token::Hash:
            if (afterPoint) {
                if (fracPlace < frac.size())
                    out += frac.at(fracPlace);
                ++fracPlace;
            } else {
                // Place j shows digit j - (places - n); extra digits go before the first place.
                const qsizetype first = qsizetype(place) - (sec.intPlaces - n);
                if (place == 0)
                    for (qsizetype k = 0; k < first; ++k)
                        putDigit(k);
                if (first >= 0)
                    putDigit(first);
                ++place;
            }
            break;
        }
    }
    return out;
}

QString TrimLeadingSpaces(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString TrimTrailingSpaces(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// A pattern split into its sections and parsed, kept per pattern: the
// program formats thousands of figures with a handful of patterns.
struct Pattern {
    // Holds the positive, negative and zero sections, in that order.
    Section sec[3];
    bool given[3] = {false, false, false};  // section i is present and not empty
};

const Pattern &ParsedPattern(const QString &fmt)
{
    // The cache is per thread, so it needs no lock. A returned reference lasts only until a later
    // miss on the same thread, because the clear or insert can move or drop entries.
    thread_local QHash<QString, Pattern> cache;
    const auto it = cache.constFind(fmt);
    if (it != cache.cend())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    Pattern p;
    const QStringList parts = SplitSections(fmt);
    for (int i = 0; i < 3; ++i) {
        const QString part = i < parts.size() ? parts.at(i) : QString();
        // Missing parts are parsed as empty sections, so every sec[i] can be used.
        p.given[i] = !part.isEmpty();
        p.sec[i] = ParseSection(part);
    }
    return *cache.insert(fmt, p);
}

}  // namespace

// Chooses the section by sign and rounds the magnitude to that section's fraction places. If
// nothing is left it switches to the zero section, then adds a minus sign only when the positive
// section shows a negative value.
QString TmyStr::MyFormatFloat(const QString &aFormat, double aValue)
{
    if (std::isnan(aValue))
        return QStringLiteral("NAN");
    if (std::isinf(aValue))
        return aValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    if (aFormat.isEmpty())  // no pattern: general form, 15 significant digits
        return QString::number(aValue, 'g', 15);
    const Pattern &pat = ParsedPattern(aFormat);
    const bool negative = aValue < 0;
    // The negative section, when given, shows the value without a sign.
    const bool useNegSection = negative && pat.given[1];
    const Section *sec = &pat.sec[useNegSection ? 1 : 0];
    Decimal dec = ToDecimal(aValue, sec->fracPlaces);
    bool sign = negative && !useNegSection;
    // -0.004 under "0.00" gives "0.00" with no sign. Without a zero section, the negative section
    // falls back to the positive one.
    if (dec.n == 0) {  // zero after rounding: the zero section, never a sign
        sign = false;
        if (pat.given[2])
            sec = &pat.sec[2];
        else if (useNegSection)
            sec = &pat.sec[0];
        dec = Decimal();
    }
    // Leading spaces, such as those from literals, are trimmed before the sign is added.
    QString out = TrimLeadingSpaces(FormatSection(*sec, dec));
    if (sign)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString TmyStr::BezSpacji(const QString &s)
{
    QString r = s;
    r.remove(QLatin1Char(' '));
    return r;
}

QString TmyStr::BezSpacjiZLewej(const QString &s) { return TrimLeadingSpaces(s); }

QString TmyStr::BezSpacjiZPrawej(const QString &s) { return TrimTrailingSpaces(s); }

// An empty oldS would make the replace match everywhere, so str is returned unchanged.
QString TmyStr::MyStringReplace(const QString &str, const QString &oldS, const QString &newS)
{
    if (oldS.isEmpty())
        return str;
    QString r = str;
    r.replace(oldS, newS, Qt::CaseInsensitive);
    return r;
}

// An empty or absent SubStr returns all of S. The first case-sensitive match decides the cut.
QString TmyStr::StrBefore(const QString &SubStr, const QString &S)
{
    const qsizetype i = SubStr.isEmpty() ? -1 : S.indexOf(SubStr);
    return i < 0 ? S : S.left(i);
}

QString TmyStr::StrAfter(const QString &SubStr, const QString &S)
{
    const qsizetype i = SubStr.isEmpty() ? -1 : S.indexOf(SubStr);
    // StrAfter gives an empty string where StrBefore gives all of S.
    return i < 0 ? QString() : S.mid(i + SubStr.size());
}

QString TmyStr::StrLeft(const QString &s, int n) { return n <= 0 ? QString() : s.left(n); }

// An n of 1 or less gives the whole string, and n = 3 on "abcdef" gives "cdef".
QString TmyStr::StrRestOf(const QString &s, int n) { return s.mid(std::max(n, 1) - 1); }

bool TmyStr::IsCharInString(QChar c, const QString &s) { return s.contains(c); }

int TmyStr::CountCharInStr(QChar c, const QString &s) { return int(s.count(c)); }

// Counts runs of characters that are neither a space nor ds: "a  b,c" with ',' gives 3.
int TmyStr::WordInString(const QString &s, QChar ds)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : s) {
        const bool sep = c == QLatin1Char(' ') || c == ds;
        if (!sep && !inWord)
            ++words;
        inWord = !sep;
    }
    return words;
}

QString TmyStr::FirstWord(const QString &s)
{
    const QString t = TrimLeadingSpaces(s);
    const qsizetype i = t.indexOf(QLatin1Char(' '));
    return i < 0 ? t : t.left(i);
}

QString TmyStr::WywalOstatniZnak(const QString &s, QChar znak)
{
    QString t = TrimTrailingSpaces(s);
    if (!t.isEmpty() && t.back() != znak)
        t.chop(1);
    return t;
}

// Each break character becomes one space, so "\r\n" leaves two spaces.
QString TmyStr::DeleteLineBreaks(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

QString TmyStr::DeleteSubStringInString(const QString &sub, const QString &s)
{
    if (sub.isEmpty())
        return s;
    QString r = s;
    r.remove(sub);
    return r;
}

// True only for '0' to '9'.
bool TmyStr::CharIsAlpha(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool TmyStr::StrIsAlpha(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return CharIsAlpha(c); });
}

bool TmyStr::StrIsRealAlpha(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
        return CharIsAlpha(c) || c == QLatin1Char('.') || c == QLatin1Char(',');
    });
}

bool TmyStr::CharIsHex(QChar c)
{
    return CharIsAlpha(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool TmyStr::StrIsHex(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return CharIsHex(c); });
}

// Ties are broken exactly, so equal strings end up adjacent and std::unique drops the repeats.
// Strings that differ only in case are all kept.
QStringList TmyStr::SL_Sort_RemoveDuplicate(const QStringList &l)
{
    QStringList r = l;
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

QString TmyStr::WywalOgonki(const QString &s)
{
    // Both strings list the letters in the same order, so an index into one gives the replacement
    // from the other. Both Ź and Ż become Z.
    static const QString from = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString to = QStringLiteral("acelnoszzACELNOSZZ");
    QString r = s;
    for (QChar &c : r) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return r;
}
