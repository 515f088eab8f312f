/*
 * Writes compact JSON into one growing QString. Each begin call writes an opening bracket and
 * pushes a "nothing written yet" flag, and each end call writes the closing bracket and pops that
 * flag. Every value or nested container first goes through prefix, which adds the separating comma
 * and the quoted key. Nesting follows only the order in which the caller makes begin and end
 * calls. Floats and doubles become the shortest text that reads back to the same number, and
 * non-finite ones become null. OEEEngineToJson walks the engine's six result records in a fixed
 * order, using the field names as keys.
 */
#include "oee/engine/oeejson.h"

#include "oee/engine/oeeengine.h"

#include <charconv>
#include <cmath>

// The flag stack is empty only at top level, where no comma is ever written. Inside a container
// the first element clears the flag, and every later element is preceded by a comma. For example,
// beginObject() then value("a",1) then value("b",2) gives {"a":1,"b":2}. A null key writes no key,
// which is how array items come out bare.
void TJsonOut::prefix(const char *key)
{
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out += QLatin1Char(',');
        m_first.back() = false;
    }
    if (key)
        m_out += Quote(QString::fromUtf8(key)) + QLatin1Char(':');
}

TJsonOut &TJsonOut::beginObject(const char *key)
{
    prefix(key);
    m_out += QLatin1Char('{');
    // The new container starts with its own flag, so its first element gets no comma even when the
    // enclosing container already has elements.
    m_first.push_back(true);
    return *this;
}

TJsonOut &TJsonOut::endObject()
{
    m_out += QLatin1Char('}');
    // Popping returns control of commas to the enclosing container, whose flag is already false if
    // this container was not its first element.
    m_first.pop_back();
    return *this;
}

TJsonOut &TJsonOut::beginArray(const char *key)
{
    prefix(key);
    m_out += QLatin1Char('[');
    m_first.push_back(true);
    return *this;
}

TJsonOut &TJsonOut::endArray()
{
    m_out += QLatin1Char(']');
    m_first.pop_back();
    return *this;
}

TJsonOut &TJsonOut::value(const char *key, const QString &v)
{
    prefix(key);
    m_out += Quote(v);
    return *this;
}

TJsonOut &TJsonOut::value(const char *key, bool v)
{
    prefix(key);
    m_out += v ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

// Every smaller integer overload in the header funnels into this one.
TJsonOut &TJsonOut::value(const char *key, std::int64_t v)
{
    prefix(key);
    m_out += QString::number(qint64(v));
    return *this;
}

TJsonOut &TJsonOut::value(const char *key, float v)
{
    prefix(key);
    m_out += FloatText(v);
    return *this;
}

// JSON has no NaN or Infinity literals, so non-finite doubles are written as null.
TJsonOut &TJsonOut::value(const char *key, double v)
{
    prefix(key);
    if (!std::isfinite(v)) {
        m_out += QLatin1String("null");
        return *this;
    }
    char buf[64];
    // With no format argument, to_chars gives the shortest text that round-trips to the same
    // double, and 64 bytes is more than any such text needs.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_out += QString::fromLatin1(buf, int(r.ptr - buf));
    return *this;
}

// The float overload of to_chars rounds to float precision. For example, 0.1f prints as "0.1"
// rather than the longer text its double value would give, and 1.0f prints as "1".
QString TJsonOut::FloatText(float v)
{
    if (!std::isfinite(v))
        return QStringLiteral("null");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString TJsonOut::Quote(const QString &s)
{
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('"');
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': r += QLatin1String("\\\""); break;
        case '\\': r += QLatin1String("\\\\"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        case '\b': r += QLatin1String("\\b"); break;
        case '\f': r += QLatin1String("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += QLatin1Char('"');
    return r;
}

namespace {

// Writes the four texts of a slot array as string items in index order.
void slotArray(TJsonOut &j, const char *key, const TOeeSlots &s)
{
    j.beginArray(key);
    for (const QString &t : s)
        j.item(t);
    j.endArray();
}

}  // namespace

// Only the result records are read: the input record dwe and the settings s are not written. With
// a null key the object is written bare, which is how it appears at top level or as an array
// element.
void OEEEngineToJson(TJsonOut &j, const TOEEEngine &e, const char *key)
{
    j.beginObject(key);

    const ToeeE_CO &c = e.COP;
    j.beginObject("COP")
        .value("Sec", c.Sec)
        .value("SecTXT", c.SecTXT)
        .value("Procent", c.Procent)
        .value("ProcentTXT", c.ProcentTXT)
        .value("CzasZamowionyAsTxt", c.CzasZamowionyAsTxt)
        .value("RezerwaSec", c.RezerwaSec)
        .value("RezerwaSecTxt", c.RezerwaSecTxt)
        .value("Skladniki", c.Skladniki)
        .value("SkladnikiHTML", c.SkladnikiHTML);
    slotArray(j, "sk", c.sk);
    slotArray(j, "skn", c.skn);
    // total_sec comes after the two slot arrays, and the same order holds in Dostepnosc, so the
    // key order matches the calls exactly.
    j.value("total_sec", c.total_sec).endObject();

    const ToeeE_D &d = e.Dostepnosc;
    j.beginObject("Dostepnosc")
        .value("Sec", d.Sec)
        .value("SecTXT", d.SecTXT)
        .value("Procent", d.Procent)
        .value("ProcentTXT", d.ProcentTXT)
        .value("Strata", d.Strata)
        .value("StrataTXT", d.StrataTXT)
        .value("Skladniki", d.Skladniki)
        .value("SkladnikiHTML", d.SkladnikiHTML);
    slotArray(j, "sk", d.sk);
    slotArray(j, "skn", d.skn);
    j.value("error", d.error)
        .value("total_sec", d.total_sec)
        .value("total_procent", d.total_procent)
        .value("total_procent_txt", d.total_procent_txt)
        .endObject();

    const ToeeE_W &w = e.Wykorzystanie;
    j.beginObject("Wykorzystanie")
        .value("Sec", w.Sec)
        .value("SecTXT", w.SecTXT)
        .value("Procent", w.Procent)
        .value("ProcentTXT", w.ProcentTXT)
        .value("Strata", w.Strata)
        .value("StrataTXT", w.StrataTXT)
        .value("Skladniki", w.Skladniki)
        .value("SkladnikiHTML", w.SkladnikiHTML)
        .value("error", w.error)
        .value("total_sec", w.total_sec)
        .endObject();

    const ToeeE_J &q = e.Jakosc;
    j.beginObject("Jakosc")
        .value("Procent", q.Procent)
        .value("ProcentStr", q.ProcentStr)
        .value("produkt", q.produkt)
        .value("produktAsStr", q.produktAsStr)
        .value("braki", q.braki)
        .value("brakiAsStr", q.brakiAsStr)
        .value("Skladniki", q.Skladniki)
        .value("SkladnikiHTML", q.SkladnikiHTML)
        .value("error", q.error)
        .endObject();

    // color is converted to uint32 so it goes through the integer overload and is printed as a
    // plain JSON number.
    const ToeeE_oee &o = e.OEE;
    j.beginObject("OEE")
        .value("AsSingle", o.AsSingle)
        .value("AsString", o.AsString)
        .value("TotalAsSingle", o.TotalAsSingle)
        .value("TotalAsString", o.TotalAsString)
        .value("color", std::uint32_t(o.color))
        .endObject();

    const TUR_set &u = e.UR;
    j.beginObject("UR")
        .value("MTTRtime", u.MTTRtime)
        .value("MTTRasStr", u.MTTRasStr)
        .value("MTTRasStrNoZero", u.MTTRasStrNoZero)
        .value("MTBFtime", u.MTBFtime)
        .value("MTBFasStr", u.MTBFasStr)
        .value("MTBFasStrNoZero", u.MTBFasStrNoZero)
        .endObject();

    j.endObject();
}
