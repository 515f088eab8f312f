/*
 * Turns a small tag markup into styled items, then lays those items out into placed fragments for
 * drawing and hit-testing. RichParse scans the string and hands text runs, resolved entities and
 * parsed tags to a Parser. The Parser keeps a stack of open style tags and emits TRichItem
 * records, with tag colours going through RichParseColor. TRichText holds its inputs, and every
 * setter that affects layout marks it dirty. Each query first calls layout(), which re-parses the
 * markup and feeds the items through a LineBuilder into the cached m_frags and m_size. draw,
 * anchorAt, anchorRects and toImage all read that cache.
 */
#include "services/richlabel/richtext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

// ---------------------------------------------------------------- colours

namespace {
// One entry of the name table; the value is in Delphi byte order, so it goes straight to
// RichColorFromDelphi.
struct NamedColor {
    const char *name;
    std::uint32_t value;  // 0x00BBGGRR
};
// Standard colours first (their names are what RichColorToString gives),
// then aliases and system colours as they look on a default desktop.
const NamedColor kColors[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},      {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},       {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},        {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},      {"clMedGray", 0xA4A0A0},
    // aliases and system colours (only parsed)
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},     {"clBtnFace", 0xF0F0F0},
    {"clWindow", 0xFFFFFF},     {"clWindowText", 0x000000}, {"clHighlight", 0xD77800},
    {"clHighlightText", 0xFFFFFF}, {"clGrayText", 0x6D6D6D}, {"clInfoBk", 0xE1FFFF},
    {"clInfoText", 0x000000},   {"clBtnText", 0x000000},    {"clBtnShadow", 0xA0A0A0},
    {"clBtnHighlight", 0xFFFFFF}, {"clMenu", 0xF0F0F0},     {"clMenuText", 0x000000},
    {"clHotLight", 0xCC6600},
};
// Only the first kStandardCount entries can come out of RichColorToString; later entries parse but
// are never produced, so a new standard colour must go before the aliases with this count raised.
constexpr int kStandardCount = 20;

// Lower-case name to value map, built on the first call and reused; lower-casing the keys is what
// lets "clBlue" and "clblue" match the lower-cased lookup in RichParseColor.
const QHash<QString, std::uint32_t> &colorNames()
{
    static const QHash<QString, std::uint32_t> names = [] {
        QHash<QString, std::uint32_t> h;
        for (const NamedColor &c : kColors)
            h.insert(QString::fromLatin1(c.name).toLower(), c.value);
        return h;
    }();
    return names;
}
}  // namespace

// Reads the low byte as red, for example 0x00123456 gives red 0x56, green 0x34, blue 0x12; the top
// byte is ignored.
QColor RichColorFromDelphi(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Inverse of RichColorFromDelphi; alpha is dropped and the top byte is always zero.
std::uint32_t RichColorToDelphi(const QColor &c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// First match in table order wins, and the aliases lie past the count, so a value shared with an
// alias still gets the standard name; any other value such as 0x123456 becomes "$00123456",
// zero-padded to 8 digits and upper-cased.
QString RichColorToString(std::uint32_t c)
{
    for (int i = 0; i < kStandardCount; ++i)
        if (kColors[i].value == c)
            return QString::fromLatin1(kColors[i].name);
    return QStringLiteral("$") + QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// Tries, in order, the name table, "$" hex, "#" hex, decimal and Qt's own colour names; empty or
// whitespace-only text gives nullopt.
std::optional<QColor> RichParseColor(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const QString low = s.toLower();
    const auto &names = colorNames();
    if (auto it = names.find(low); it != names.end())
        return RichColorFromDelphi(it.value());
    bool ok = false;
    // The value is masked to 24 bits, so a high byte is dropped; bad hex returns nullopt instead
    // of falling through to the later forms.
    if (s.startsWith(QLatin1Char('$'))) {  // Delphi hex: $00BBGGRR
        const uint v = s.mid(1).toUInt(&ok, 16);
        if (ok)
            return RichColorFromDelphi(v & 0xFFFFFF);
        return std::nullopt;
    }
    if (s.startsWith(QLatin1Char('#'))) {
        const QString hex = s.mid(1);
        const uint v = hex.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // Six digits are read in RGB order, the reverse of the "$" form: "#102030" gives red 0x10.
        if (hex.size() == 6)
            return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
        // Each nibble of the three-digit form is multiplied by 17: "#F80" gives 255, 136, 0. Any
        // other digit count is rejected even when the hex parsed.
        if (hex.size() == 3)
            return QColor(int(((v >> 8) & 0xF) * 17), int(((v >> 4) & 0xF) * 17), int((v & 0xF) * 17));
        return std::nullopt;
    }
    // Any text starting with a digit is taken as decimal only and never reaches the SVG names.
    if (s.front().isDigit()) {  // a TColor in decimal
        const uint v = s.toUInt(&ok);
        if (ok)
            return RichColorFromDelphi(v & 0xFFFFFF);
        return std::nullopt;
    }
    // Last resort: Qt's named colours, looked up with the lower-cased text.
    if (QColor::isValidColorName(low))
        return QColor::fromString(low);
    return std::nullopt;
}

// ---------------------------------------------------------------- parser

namespace {
// An attribute as written in a tag; the bare form is stored with an empty name so attr(QString())
// can find it.
struct Attr {
    QString name;  // lower case; empty for a bare value (<img "idx:0">, <ind="5">)
    QString value;
};

// attr returns the first match or an empty string, so has is the only way to tell an absent
// attribute from one written empty, such as color="".
struct Tag {
    QString name;  // lower case, without "/"
    bool closing = false;
    QList<Attr> attrs;
    QString attr(const QString &n) const
    {
        for (const Attr &a : attrs)
            if (a.name == n)
                return a.value;
        return QString();
    }
    bool has(const QString &n) const
    {
        return std::any_of(attrs.begin(), attrs.end(), [&](const Attr &a) { return a.name == n; });
    }
};

// Index of the ">" closing the tag that starts at `from` ("<"), quotes respected.
qsizetype tagEnd(const QString &s, qsizetype from)
{
    // quote holds the open quote character while inside a quoted value, where '>' and '<' do not
    // count. An unquoted '<' before any '>' gives -1, so in "a < b <i>" the first '<' stays text.
    // Reaching the end also gives -1.
    QChar quote;
    for (qsizetype i = from + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        } else if (c == QLatin1Char('<')) {
            return -1;
        }
    }
    return -1;
}

// body is the text between '<' and '>'. The name is the run of letters and digits after an
// optional '/', lower-cased. Stray '/' characters are skipped, so "br/" yields name "br", and "IND
// x=\"130\"" yields name "ind" with attribute x = 130.
Tag parseTag(const QString &body)
{
    Tag t;
    qsizetype i = 0;
    const qsizetype n = body.size();
    auto skipSpace = [&] {
        while (i < n && body.at(i).isSpace())
            ++i;
    };
    skipSpace();
    if (i < n && body.at(i) == QLatin1Char('/')) {
        t.closing = true;
        ++i;
    }
    const qsizetype ns = i;
    while (i < n && (body.at(i).isLetterOrNumber()))
        ++i;
    t.name = body.mid(ns, i - ns).toLower();
    // A quoted value runs to the matching quote, or to the end if that quote never comes; an
    // unquoted value stops at whitespace or '/'.
    auto readValue = [&]() -> QString {
        skipSpace();
        if (i < n && (body.at(i) == QLatin1Char('"') || body.at(i) == QLatin1Char('\''))) {
            const QChar q = body.at(i++);
            const qsizetype vs = i;
            while (i < n && body.at(i) != q)
                ++i;
            const QString v = body.mid(vs, i - vs);
            if (i < n)
                ++i;
            return v;
        }
        const qsizetype vs = i;
        while (i < n && !body.at(i).isSpace() && body.at(i) != QLatin1Char('/'))
            ++i;
        return body.mid(vs, i - vs);
    };
    while (true) {
        skipSpace();
        if (i >= n)
            break;
        const QChar c = body.at(i);
        if (c == QLatin1Char('/')) {
            ++i;
            continue;
        }
        // A '=' straight after the name, with or without spaces, stores an unnamed attribute,
        // which is how <ind="100"> carries its value.
        if (c == QLatin1Char('=')) {  // the tag's own value: <ind="100">, <ind = "50">
            ++i;
            t.attrs.append({QString(), readValue()});
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            t.attrs.append({QString(), readValue()});
            continue;
        }
        // Attribute names are lower-cased; a name without '=' is still stored, with an empty
        // value.
        const qsizetype as = i;
        while (i < n && !body.at(i).isSpace() && body.at(i) != QLatin1Char('=') && body.at(i) != QLatin1Char('/'))
            ++i;
        Attr a{body.mid(as, i - as).toLower(), QString()};
        skipSpace();
        if (i < n && body.at(i) == QLatin1Char('=')) {
            ++i;
            a.value = readValue();
        }
        t.attrs.append(a);
    }
    return t;
}

// Keys are lower case and entityAt lower-cases before the lookup, so "&AMP;" also resolves.
const QHash<QString, QChar> &entities()
{
    static const QHash<QString, QChar> e = {
        {QStringLiteral("nbsp"), QChar(0x00A0)},   {QStringLiteral("amp"), QLatin1Char('&')},
        {QStringLiteral("lt"), QLatin1Char('<')},  {QStringLiteral("gt"), QLatin1Char('>')},
        {QStringLiteral("quot"), QLatin1Char('"')}, {QStringLiteral("apos"), QLatin1Char('\'')},
        {QStringLiteral("copy"), QChar(0x00A9)},   {QStringLiteral("reg"), QChar(0x00AE)},
        {QStringLiteral("trade"), QChar(0x2122)},  {QStringLiteral("deg"), QChar(0x00B0)},
        {QStringLiteral("plusmn"), QChar(0x00B1)}, {QStringLiteral("micro"), QChar(0x00B5)},
        {QStringLiteral("middot"), QChar(0x00B7)}, {QStringLiteral("bull"), QChar(0x2022)},
        {QStringLiteral("laquo"), QChar(0x00AB)},  {QStringLiteral("raquo"), QChar(0x00BB)},
        {QStringLiteral("ndash"), QChar(0x2013)},  {QStringLiteral("mdash"), QChar(0x2014)},
        {QStringLiteral("hellip"), QChar(0x2026)}, {QStringLiteral("euro"), QChar(0x20AC)},
        {QStringLiteral("sect"), QChar(0x00A7)},   {QStringLiteral("sup2"), QChar(0x00B2)},
        {QStringLiteral("sup3"), QChar(0x00B3)},   {QStringLiteral("frac12"), QChar(0x00BD)},
        {QStringLiteral("times"), QChar(0x00D7)},  {QStringLiteral("divide"), QChar(0x00F7)},
        {QStringLiteral("larr"), QChar(0x2190)},   {QStringLiteral("rarr"), QChar(0x2192)},
        {QStringLiteral("uarr"), QChar(0x2191)},   {QStringLiteral("darr"), QChar(0x2193)},
    };
    return e;
}

// Resolves the entity at s[i] == '&'; returns the characters and advances i,
// or returns empty (then "&" is plain text).
QString entityAt(const QString &s, qsizetype &i)
{
    // The ';' must come within ten characters of '&', leaving at most nine for the name; for
    // "&amp;" at i = 0, semi = 4 and the name is "amp".
    const qsizetype semi = s.indexOf(QLatin1Char(';'), i + 1);
    if (semi < 0 || semi - i > 10)
        return QString();
    const QString name = s.mid(i + 1, semi - i - 1);
    QString out;
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "&#x41;" reads 0x41 as hex, "&#65;" reads decimal; zero, values above 0x10FFFF and
        // unparsable digits make the '&' plain text.
        const uint code = (name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X')))
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF)
            return QString();
        const char32_t c32 = code;
        out = QString::fromUcs4(&c32, 1);
    } else {
        const auto &e = entities();
        auto it = e.find(name.toLower());
        if (it == e.end())
            return QString();
        out = QString(it.value());
    }
    // i moves past the ';' only on success; on failure the caller's index stays at '&'.
    i = semi + 1;
    return out;
}

// Turns the scanner's events into items. m_stack keeps the open style tags in opening order, and
// m_style is rebuilt from it after each change so that new items pick up the current style.
class Parser {
public:
    QList<TRichItem> items;

    // Carriage returns are dropped and a line feed becomes a LineBreak. A space or tab is skipped
    // when the last text item already ends in a space, so only the first space after a break or a
    // style change survives.
    void text(const QString &t)
    {
        for (const QChar c : t) {
            if (c == QLatin1Char('\r'))
                continue;
            if (c == QLatin1Char('\n')) {
                add(TRichItem::LineBreak);
                continue;
            }
            const bool space = c == QLatin1Char(' ') || c == QLatin1Char('\t');
            if (space && lastIsSpace())
                continue;
            appendChar(space ? QLatin1Char(' ') : c);
        }
    }
    // Entity characters bypass the space collapsing, so repeated &nbsp; or &#32; all stay.
    void entity(const QString &t)
    {
        for (const QChar c : t)
            appendChar(c);
    }

    void tag(const Tag &t)
    {
        const QString &n = t.name;
        if (n == QLatin1String("br")) {
            add(TRichItem::LineBreak);
        } else if (n == QLatin1String("hr")) {
            add(TRichItem::Rule);
        } else if (n == QLatin1String("p") || n == QLatin1String("div")) {
            // Opening and closing p/div take the same path and add a break only after content that
            // is not already a break: "<p>a</p><p>b" gives a, break, b.
            if (!items.isEmpty() && items.last().kind != TRichItem::LineBreak)
                add(TRichItem::LineBreak);
        } else if (n == QLatin1String("ind")) {
            if (t.closing)
                return;
            // The x attribute wins over the bare value; text that is not a number gives 0 and
            // negatives are clamped to 0.
            QString v = t.attr(QStringLiteral("x"));
            if (v.isEmpty())
                v = t.attr(QString());
            TRichItem it = make(TRichItem::Indent);
            it.value = std::max(0, v.trimmed().toInt());
            items.append(it);
        } else if (n == QLatin1String("img")) {
            if (t.closing)
                return;
            QString src = t.attr(QStringLiteral("src"));
            if (src.isEmpty())
                src = t.attr(QString());
            // Only sources starting with "idx:" and digits, in any case and after leading spaces,
            // make an image; any other img tag is dropped.
            static const QRegularExpression idx(QStringLiteral("^\\s*idx:\\s*(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
            const auto m = idx.match(src);
            if (!m.hasMatch())
                return;
            TRichItem it = make(TRichItem::Image);
            it.value = m.captured(1).toInt();
            it.align = t.attr(QStringLiteral("align")).toLower();
            items.append(it);
        } else if (n == QLatin1String("b") || n == QLatin1String("strong") || n == QLatin1String("i")
                   || n == QLatin1String("em") || n == QLatin1String("u") || n == QLatin1String("s")
                   || n == QLatin1String("strike") || n == QLatin1String("font") || n == QLatin1String("a")) {
            // A closing tag removes its most recent open match; a closing tag with no match
            // changes nothing. The style is rebuilt either way.
            if (t.closing)
                pop(n);
            else
                m_stack.append(t);
            restyle();
        }
        // other tags are ignored
    }

private:
    QList<Tag> m_stack;
    TRichStyle m_style;

    // Stamps the current style on every new item, including breaks and images, which is how an
    // image inside <a> gets its href.
    TRichItem make(TRichItem::Kind k) const
    {
        TRichItem it;
        it.kind = k;
        it.style = m_style;
        return it;
    }
    void add(TRichItem::Kind k) { items.append(make(k)); }
    bool lastIsSpace() const
    {
        if (items.isEmpty() || items.last().kind != TRichItem::Text)
            return false;
        return items.last().text.endsWith(QLatin1Char(' '));
    }
    // A new Text item starts whenever the style differs from the last one, so each Text item
    // carries one style.
    void appendChar(QChar c)
    {
        if (items.isEmpty() || items.last().kind != TRichItem::Text || !(items.last().style == m_style)) {
            TRichItem it = make(TRichItem::Text);
            items.append(it);
        }
        items.last().text += c;
    }
    // strong/b, em/i and strike/s count as the same tag. Searching from the top removes the
    // innermost match only: in "<b><i>x</b>" the b goes and the i stays open.
    void pop(const QString &name)
    {
        auto alias = [](const QString &x) {
            if (x == QLatin1String("strong"))
                return QStringLiteral("b");
            if (x == QLatin1String("em"))
                return QStringLiteral("i");
            if (x == QLatin1String("strike"))
                return QStringLiteral("s");
            return x;
        };
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
            if (alias(m_stack.at(i).name) == alias(name)) {
                m_stack.removeAt(i);
                return;
            }
    }
    // Starts from defaults and applies the whole stack in opening order, so an inner font or a tag
    // overrides an outer one's colour, size, face or href; an inner tag cannot switch bold,
    // italic, underline or strike off.
    void restyle()
    {
        TRichStyle s;
        for (const Tag &t : m_stack) {
            const QString &n = t.name;
            if (n == QLatin1String("b") || n == QLatin1String("strong"))
                s.bold = true;
            else if (n == QLatin1String("i") || n == QLatin1String("em"))
                s.italic = true;
            else if (n == QLatin1String("u"))
                s.underline = true;
            else if (n == QLatin1String("s") || n == QLatin1String("strike"))
                s.strike = true;
            else if (n == QLatin1String("a"))
                s.href = t.attr(QStringLiteral("href"));
            else if (n == QLatin1String("font")) {
                // A colour that does not parse leaves whatever an outer font tag set.
                if (t.has(QStringLiteral("color")))
                    if (auto c = RichParseColor(t.attr(QStringLiteral("color"))))
                        s.color = *c;
                if (t.has(QStringLiteral("bgcolor")))
                    if (auto c = RichParseColor(t.attr(QStringLiteral("bgcolor"))))
                        s.background = *c;
                bool ok = false;
                const qreal size = t.attr(QStringLiteral("size")).trimmed().toDouble(&ok);
                // A letter above 200 points (a third of a screen high) is
                // drawn at 200: such sizes are typing errors or hostile
                // markup, and a glyph of thousands of pixels costs a tenth
                // of a second each.
                if (ok && size > 0)
                    s.pointSize = std::min(size, qreal(200));
                // An empty face keeps the outer or default family.
                const QString face = t.attr(QStringLiteral("face"));
                if (!face.isEmpty())
                    s.face = face;
            }
        }
        m_style = s;
    }
};
}  // namespace

// A character goes to run unless it starts a comment, a tag or a known entity; run is flushed to
// the Parser before each of those so order is kept.
QList<TRichItem> RichParse(const QString &s)
{
    Parser p;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            p.text(run);
        run.clear();
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('<') && i + 1 < s.size()) {
            const QChar n = s.at(i + 1);
            // An unterminated comment swallows the rest of the markup.
            if (s.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype e = s.indexOf(QLatin1String("-->"), i + 4);
                flush();
                i = e < 0 ? s.size() : e + 3;
                continue;
            }
            // Only '<' followed by a letter or '/' can start a tag, so "< b" and "<3" stay text,
            // as does a '<' whose tagEnd fails.
            if (n.isLetter() || n == QLatin1Char('/')) {
                const qsizetype e = tagEnd(s, i);
                if (e > 0) {
                    flush();
                    p.tag(parseTag(s.mid(i + 1, e - i - 1)));
                    i = e + 1;
                    continue;
                }
            }
        } else if (c == QLatin1Char('&')) {
            // entityAt gets a copy of the index, so a failed entity leaves i at '&' and the '&'
            // falls through to plain text.
            qsizetype j = i;
            const QString ent = entityAt(s, j);
            if (!ent.isEmpty()) {
                flush();
                p.entity(ent);
                i = j;
                continue;
            }
        }
        run += c;
        ++i;
    }
    flush();
    return p.items;
}

// Replaces only &, <, > and the double quote, copying everything else as is: "a<b" becomes
// "a&lt;b".
QString RichEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Non-breaking spaces become ordinary spaces, rules become line feeds, indents become tabs and
// images vanish.
QString RichPlainText(const QString &markup)
{
    QString out;
    for (const TRichItem &it : RichParse(markup)) {
        switch (it.kind) {
        case TRichItem::Text: out += QString(it.text).replace(QChar(0x00A0), QLatin1Char(' ')); break;
        case TRichItem::LineBreak:
        case TRichItem::Rule: out += QLatin1Char('\n'); break;
        case TRichItem::Indent: out += QLatin1Char('\t'); break;
        case TRichItem::Image: break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- layout

TRichText::TRichText(const QString &markup) : m_markup(markup) {}

// Setting identical markup keeps the cached layout.
void TRichText::setText(const QString &markup)
{
    if (markup != m_markup) {
        m_markup = markup;
        m_dirty = true;
    }
}
void TRichText::setFont(const QFont &f)
{
    m_font = f;
    m_dirty = true;
}
// Does not dirty the layout: this colour is read only in draw, for fragments without their own
// colour.
void TRichText::setColor(const QColor &c)
{
    m_color = c;
}
// Anchor colour is copied into fragments during layout, so a change needs a new layout.
void TRichText::setAnchorColor(const QColor &c)
{
    m_anchorColor = c;
    m_dirty = true;
}
void TRichText::setImages(const QList<QImage> &images)
{
    m_images = images;
    m_dirty = true;
}
void TRichText::setWrapWidth(qreal w)
{
    if (w != m_wrap) {
        m_wrap = w;
        m_dirty = true;
    }
}
// Stored as a raw pointer and read by every later layout for font metrics.
void TRichText::setPaintDevice(QPaintDevice *device)
{
    m_device = device;
    m_dirty = true;
}

// Like every query below, this first brings the cached layout up to date.
QSizeF TRichText::size() const
{
    layout();
    return m_size;
}

// The reference points at the cache, which the next layout after an input change clears and
// refills.
const QList<TRichFragment> &TRichText::fragments() const
{
    layout();
    return m_frags;
}

namespace {
// Used when the pen is already past an indent target.
constexpr qreal kIndentGap = 4;   // an indent already passed continues after this gap
constexpr qreal kRuleHeight = 8;

// Collects the current line with fragments at top 0 and their x already set; finish places them
// vertically and appends them to out, while y is the top of the next line.
struct LineBuilder {
    QList<TRichFragment> *out;
    QList<TRichFragment> line;
    qreal y = 0;
    qreal x = 0;
    qreal width = 0;
    qreal emptyHeight = 0;  // height of an empty line (default font)

    void finish(qreal minHeight)
    {
        qreal ascent = 0, descent = 0, topImages = 0;
        for (const TRichFragment &f : line) {
            if (f.kind == TRichFragment::Text) {
                ascent = std::max(ascent, f.baseline);
                descent = std::max(descent, f.rect.height() - f.baseline);
            } else if (f.kind == TRichFragment::Image) {
                if (f.baseline < 0)  // top or middle aligned: fits in the line height
                    topImages = std::max(topImages, f.rect.height());
                else
                    ascent = std::max(ascent, f.rect.height());
            }
        }
        qreal h = ascent + descent;
        // An empty line, or one holding only top or middle images, falls back to minHeight; those
        // images then stretch it to their own height.
        if (line.isEmpty() || h <= 0)
            h = std::max(h, minHeight);
        h = std::max(h, topImages);
        for (TRichFragment &f : line) {
            if (f.kind == TRichFragment::Text) {
                const qreal top = y + ascent - f.baseline;
                f.rect.moveTop(top);
                f.baseline = y + ascent;
            } else if (f.kind == TRichFragment::Image) {
                // In the baseline field, -1 means top, -2 middle and 0 bottom; bottom images stand
                // on the baseline, and after placement the field holds the image's bottom.
                const bool middle = f.baseline == -2;
                if (f.baseline < 0)
                    f.rect.moveTop(middle ? y + (h - f.rect.height()) / 2 : y);
                else
                    f.rect.moveTop(y + ascent - f.rect.height());
                f.baseline = f.rect.bottom();
            }
            width = std::max(width, f.rect.right());
            out->append(f);
        }
        line.clear();
        y += h;
        x = 0;
    }
};

// Style flags only switch font features on. Anchors are always underlined, and size and family
// change only when the style sets them.
QFont styledFont(const QFont &base, const TRichStyle &s, bool anchor)
{
    QFont f = base;
    if (s.bold)
        f.setBold(true);
    if (s.italic)
        f.setItalic(true);
    if (s.underline || anchor)
        f.setUnderline(true);
    if (s.strike)
        f.setStrikeOut(true);
    if (s.pointSize > 0)
        f.setPointSizeF(s.pointSize);
    if (!s.face.isEmpty())
        f.setFamily(s.face);
    return f;
}
}  // namespace

// Rebuilds all fragments from the markup when an input has changed; m_dirty is cleared first.
void TRichText::layout() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_frags.clear();
    LineBuilder lb;
    lb.out = &m_frags;
    // Measuring on the target device makes sizes match a printer's resolution rather than the
    // screen's.
    const QFontMetricsF baseFm = m_device ? QFontMetricsF(m_font, m_device) : QFontMetricsF(m_font);
    lb.emptyHeight = baseFm.height();
    // Height of the most recently measured text font; it sizes empty lines, so a blank line after
    // large text is as tall as that text.
    qreal lastHeight = lb.emptyHeight;

    for (const TRichItem &it : RichParse(m_markup)) {
        switch (it.kind) {
        case TRichItem::LineBreak:
            // A break ends the line even when it is empty, so "<br><br>" leaves one blank line.
            lb.finish(lastHeight);
            break;
        case TRichItem::Rule: {
            // The rule gets zero width here; draw stretches it across the whole width.
            if (!lb.line.isEmpty())
                lb.finish(lastHeight);
            TRichFragment f;
            f.kind = TRichFragment::Rule;
            f.rect = QRectF(0, lb.y, 0, kRuleHeight);
            m_frags.append(f);
            lb.y += kRuleHeight;
            break;
        }
        case TRichItem::Indent:
            // Jumps to the indent x, or, when already past it, moves on by kIndentGap: at x = 30
            // "<ind=100>" gives 100, at x = 120 it gives 124.
            lb.x = lb.x > it.value ? lb.x + kIndentGap : qreal(it.value);
            break;
        case TRichItem::Image: {
            // Out-of-range indices and null images are skipped without a fragment.
            if (it.value < 0 || it.value >= m_images.size() || m_images.at(it.value).isNull())
                break;
            const QImage &img = m_images.at(it.value);
            // Uses the device-independent size, so a high-DPI image takes its logical size.
            const QSizeF sz = img.deviceIndependentSize();
            // An image that would cross the wrap width starts a new line, unless it is the first
            // thing on the line.
            if (m_wrap > 0 && !lb.line.isEmpty() && lb.x + sz.width() > m_wrap)
                lb.finish(lastHeight);
            TRichFragment f;
            f.kind = TRichFragment::Image;
            f.image = it.value;
            f.href = it.style.href;
            f.rect = QRectF(lb.x, 0, sz.width(), sz.height());
            // Encodes the alignment in baseline for LineBuilder::finish; any align other than top
            // or middle means bottom.
            f.baseline = it.align == QLatin1String("top") ? -1 : it.align == QLatin1String("middle") ? -2 : 0;
            lb.line.append(f);
            lb.x += sz.width();
            break;
        }
        case TRichItem::Text: {
            const bool anchor = !it.style.href.isEmpty();
            const QFont font = styledFont(m_font, it.style, anchor);
            const QFontMetricsF fm = m_device ? QFontMetricsF(font, m_device) : QFontMetricsF(font);
            lastHeight = fm.height();
            QColor color = it.style.color;
            // An anchor without its own colour takes the anchor colour; other text keeps an
            // invalid colour and gets m_color at draw time.
            if (anchor && !color.isValid())
                color = m_anchorColor;
            // Measures with the same metrics as lastHeight; the rect top and baseline are relative
            // until finish moves them.
            auto place = [&](const QString &t) {
                if (t.isEmpty())
                    return;
                TRichFragment f;
                f.kind = TRichFragment::Text;
                f.text = t;
                f.font = font;
                f.color = color;
                f.background = it.style.background;
                f.href = it.style.href;
                const qreal w = fm.horizontalAdvance(t);
                f.rect = QRectF(lb.x, 0, w, fm.height());
                f.baseline = fm.ascent();
                lb.line.append(f);
                lb.x += w;
            };
            // Without a wrap width, the whole item becomes one fragment, however long.
            if (m_wrap <= 0) {
                place(it.text);
                break;
            }
            // Words keep their trailing space; a word that does not fit starts a new line.
            QString pending;
            const QString &t = it.text;
            qsizetype start = 0;
            // Each word keeps its trailing space but is measured without it. With wrap 100 and x
            // 0, "aaa bbb" (60 each, "aaa " 65) first fills pending; then 65 + 60 > 100, so "aaa"
            // is placed, the line finishes, and "bbb" starts the next one.
            while (start < t.size()) {
                qsizetype end = t.indexOf(QLatin1Char(' '), start);
                end = end < 0 ? t.size() : end + 1;
                const QString word = t.mid(start, end - start);
                const qreal ww = fm.horizontalAdvance(word.trimmed());
                const qreal pw = fm.horizontalAdvance(pending);
                // A word on an empty line is always accepted, so a word wider than the wrap width
                // overflows instead of looping.
                const bool lineHasContent = !lb.line.isEmpty() || !pending.isEmpty();
                if (lineHasContent && lb.x + pw + ww > m_wrap) {
                    // Trailing spaces are chopped so they do not widen the line; a whitespace-only
                    // word is not carried to the new line.
                    while (pending.endsWith(QLatin1Char(' ')))
                        pending.chop(1);
                    place(pending);
                    pending.clear();
                    lb.finish(lastHeight);
                    if (!word.trimmed().isEmpty())
                        pending = word;
                } else {
                    pending += word;
                }
                start = end;
            }
            place(pending);
            break;
        }
        }
    }
    // The last line has no closing break and must be finished here.
    if (!lb.line.isEmpty())
        lb.finish(lastHeight);
    qreal width = 0;
    for (const TRichFragment &f : m_frags)
        width = std::max(width, f.rect.right());
    // Both extents are rounded up, so 120.3 pixels wide becomes 121.
    m_size = QSizeF(std::ceil(width), std::ceil(lb.y));
}

// Text is drawn at its baseline, with no-break spaces shown as spaces; during layout they are no
// wrap points because only ' ' splits words. Rules are one-pixel grey lines from x 0.
void TRichText::draw(QPainter &p, const QPointF &pos, qreal width) const
{
    layout();
    const qreal ruleWidth = std::max(width, m_size.width());
    p.save();
    p.translate(pos);
    for (const TRichFragment &f : m_frags) {
        switch (f.kind) {
        case TRichFragment::Text:
            if (f.background.isValid())
                p.fillRect(f.rect, f.background);
            p.setFont(f.font);
            p.setPen(f.color.isValid() ? f.color : m_color);
            p.drawText(QPointF(f.rect.left(), f.baseline), QString(f.text).replace(QChar(0x00A0), QLatin1Char(' ')));
            break;
        case TRichFragment::Image:
            // The index was checked during layout, and setImages dirties the layout, so the list
            // still matches the fragments here.
            p.drawImage(f.rect, m_images.at(f.image));
            break;
        case TRichFragment::Rule: {
            const qreal y = f.rect.top() + f.rect.height() / 2;
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
            p.drawLine(QPointF(0, y), QPointF(ruleWidth, y));
            break;
        }
        }
    }
    p.restore();
}

// Returns the first fragment in layout order that has an href and contains the point.
QString TRichText::anchorAt(const QPointF &pt) const
{
    layout();
    for (const TRichFragment &f : m_frags)
        if (!f.href.isEmpty() && f.rect.contains(pt))
            return f.href;
    return QString();
}

// An anchor split over lines or styles yields several rectangles.
QList<QRectF> TRichText::anchorRects(const QString &href) const
{
    layout();
    QList<QRectF> r;
    for (const TRichFragment &f : m_frags)
        if (!f.href.isEmpty() && f.href == href)
            r.append(f.rect);
    return r;
}

namespace {
// A side of the image: at least 1 pixel, at most 16384; what lies beyond is
// cut (markup with an indent of two billion pixels or a giant font must not
// overflow the conversion or ask for gigabytes).
constexpr int kMaxSide = 16384;
// The whole picture: at most 32 million pixels (128 MB). Two sides each
// within the cap could still ask for a gigabyte; a taller text is cut at the
// bottom, a wider one keeps its width and loses lines.
constexpr qint64 kMaxArea = qint64(kMaxSide) * 2048;

// Anything below 1, NaN included since the comparison then fails, gives 1; larger values are
// truncated and capped, for example 99.9 gives 99.
int imageSide(qreal v)
{
    if (!(v >= 1))
        return 1;
    return v >= kMaxSide ? kMaxSide : int(v);
}
}  // namespace

// The height is also limited to kMaxArea / w: at the full width of 16384 only 2048 rows remain,
// and drawing past the image is clipped.
QImage TRichText::toImage(const QColor &background) const
{
    const QSizeF s = size();
    const int w = imageSide(s.width());
    const int h = int(std::min<qint64>(imageSide(s.height()), kMaxArea / w));
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    draw(p, QPointF(0, 0));
    return img;
}
