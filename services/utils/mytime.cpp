// Time and date texts. A null QDateTime stands for the date-time value 0,
// i.e. 1899-12-30 00:00.
#include "services/utils/veltrax.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Null QDateTime and QDate values are read as this date at midnight.
const QDate kZeroDate(1899, 12, 30);

// An invalid value and an explicit midnight on the zero date both count as zero.
bool IsZero(const QDateTime &t)
{
    return !t.isValid() || (t.date() == kZeroDate && t.time().msecsSinceStartOfDay() == 0);
}

QDate DateOf(const QDateTime &t) { return t.isValid() ? t.date() : kZeroDate; }
QTime TimeOf(const QDateTime &t) { return t.isValid() ? t.time() : QTime(0, 0); }
QDate DateOf(const QDate &d) { return d.isValid() ? d : kZeroDate; }

// At least two digits, as the pattern "00" prints them.
QString Two(qint64 v)
{
    // The sign goes before the padding: -5 gives "-05".
    if (v < 0)
        return QLatin1Char('-') + Two(-v);
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

// Wall-clock milliseconds since the zero date-time (as the original
// day-count date-time type measures them: no time-zone shifts).
qint64 WallMsecs(const QDateTime &t)
{
    // Uses only the date and time fields, so no time-zone offset enters the count.
    return (DateOf(t).toJulianDay() - kZeroDate.toJulianDay()) * qint64(86400000)
           + TimeOf(t).msecsSinceStartOfDay();
}

}  // namespace

// For 3725.6 s the hour is 1 and the rest is 125.6, giving 2 minutes and 6 seconds, so the text is
// "01:02:06". NaN gives zeros and negative values get a leading minus.
QString Tmytime::SecToGMS(double s)
{
    if (std::isnan(s))
        return QStringLiteral("00:00:00");
    if (s < 0)
        return QLatin1Char('-') + SecToGMS(-s);
    const float q = float(s) / 3600.0f;
    double h = std::trunc(double(q));
    double rest = s - h * 3600.0;
    if (rest < 0 || rest >= 3600.0) {  // single precision was off by an hour or more
        h = std::floor(s / 3600.0);
        rest = std::clamp(s - h * 3600.0, 0.0, 3599.0);
    }
    qint64 m = qint64(std::trunc(rest / 60.0));
    // Rounds half to even: 2.5 s shows 2 and 3.5 s shows 4.
    qint64 sec = RoundHalfEven(rest - double(m) * 60.0);
    // 59.5 s and more round up to a whole minute instead of showing ":60".
    if (sec >= 60) {
        sec -= 60;
        ++m;
    }
    // 3599.6 s first becomes 59 minutes and 60 seconds, then 60 minutes, then "01:00:00".
    if (m >= 60) {
        m -= 60;
        h += 1;
    }
    // Hours are capped at 999. Values of 100 or more print three digits, and smaller ones are
    // padded to two.
    const qint64 hh = h > 999 ? 999 : qint64(h);
    // Built in one go: the OEE texts ask for thousands of these.
    char buf[80];
    char *p = buf;
    for (const qint64 v : {hh, m, sec}) {
        if (p != buf)
            *p++ = ':';
        qint64 x = v;
        if (x < 0) {
            *p++ = '-';
            x = -x;
        }
        if (x < 10)
            *p++ = '0';
        p = std::to_chars(p, buf + sizeof buf, x).ptr;
    }
    return QString::fromLatin1(buf, p - buf);
}

// Only more than a day adds a day count. 90061 s gives "1D 01:01:01", while 86400 s stays
// "24:00:00". Zero, negative and NaN input give zeros.
QString Tmytime::SecTcDGM(double s)
{
    if (!(s > 0))
        return QStringLiteral("00:00:00");
    if (s > 86400) {
        const double d = std::trunc(s / 86400.0);
        return QString::number(qint64(d)) + QStringLiteral("D ") + SecToGMS(s - d * 86400.0);
    }
    return SecToGMS(s);
}

QString Tmytime::SecTcDGM2(double s)
{
    // Differs from SecTcDGM only in returning "0".
    if (!(s > 0))
        return QStringLiteral("0");
    return SecTcDGM(s);
}

// Positive when t1 is later than t2. The wall-clock difference is taken in days and rounded half
// to even to a whole count.
qint64 Tmytime::SekundOdDo(const QDateTime &t1, const QDateTime &t2)
{
    const double days = double(WallMsecs(t1) - WallMsecs(t2)) / 86400000.0;
    return RoundHalfEven(days / 1.1574079e-5);
}

float Tmytime::LhToLh(double sec) { return float(sec / 3600.0); }

// 5400 s gives "1.50", and 3 600 000 s gives "1 000.00".
QString Tmytime::LhToLhStr(double sec) { return TmyStr::MyFormatFloat(QStringLiteral("#,##0.00"), sec / 3600.0); }

QString Tmytime::TimeToGM(const QDateTime &t)
{
    const QTime tm = TimeOf(t);
    return Two(tm.hour()) + QLatin1Char(':') + Two(tm.minute());
}

QString Tmytime::DateToDM(const QDateTime &t)
{
    const QDate d = DateOf(t);
    return Two(d.day()) + QLatin1Char('-') + Two(d.month());
}

QString Tmytime::DateFileName(const QDateTime &t, bool sec)
{
    const QDate d = DateOf(t);
    const QTime tm = TimeOf(t);
    // The year is not padded, while the other fields are padded to two digits.
    QString r = QString::number(d.year()) + QLatin1Char('_') + Two(d.month()) + QLatin1Char('_') + Two(d.day())
                + QLatin1Char('_') + Two(tm.hour()) + QLatin1Char('_') + Two(tm.minute());
    if (sec)
        r += QLatin1Char('_') + Two(tm.second());
    return r;
}

QString Tmytime::date_time_code(const QDateTime &dt)
{
    const QDate d = DateOf(dt);
    const QTime tm = TimeOf(dt);
    // Twelve digits in the order decode_date_time reads back; seconds are dropped.
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + Two(d.month()) + Two(d.day())
           + Two(tm.hour()) + Two(tm.minute());
}

QDateTime Tmytime::decode_date_time(const QString &sx)
{
    // Anything other than exactly twelve ASCII digits gives a null value, which this file reads as
    // the zero date-time.
    if (sx.size() != 12)
        return {};
    for (QChar c : sx)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    const QDate d(sx.mid(0, 4).toInt(), sx.mid(4, 2).toInt(), sx.mid(6, 2).toInt());
    const QTime t(sx.mid(8, 2).toInt(), sx.mid(10, 2).toInt());
    if (!d.isValid() || !t.isValid())  // e.g. month 13: no such date-time
        return {};
    return QDateTime(d, t);
}

QString Tmytime::TTostr(const QDateTime &dt)
{
    if (IsZero(dt))
        return QStringLiteral("-- -- --");
    return CzasToStr(dt, 0);
}

int Tmytime::Dni_w_miesiacu(int mc, int rok)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mc < 1 || mc > 12)
        return 0;
    // Gregorian rule: 1900 is not a leap year and 2000 is. Months outside 1..12 give 0.
    const bool leap = (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0;
    return (mc == 2 && leap) ? 29 : days[mc - 1];
}

int Tmytime::Rok(const QDateTime &t) { return DateOf(t).year(); }
int Tmytime::Mies(const QDateTime &t) { return DateOf(t).month(); }
int Tmytime::Dzien(const QDateTime &t) { return DateOf(t).day(); }
int Tmytime::Godzina(const QDateTime &t) { return TimeOf(t).hour(); }
int Tmytime::Minuta(const QDateTime &t) { return TimeOf(t).minute(); }

QString Tmytime::MiesiacAsString(int nr, const QString &def)
{
    static const char *const names[12] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                          "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    if (nr < 1 || nr > 12)
        return def;
    return QString::fromUtf8(names[nr - 1]);
}

QString Tmytime::DzienT(int d)
{
    static const char *const names[7] = {"Niedziela", "Poniedziałek", "Wtorek", "Środa",
                                         "Czwartek", "Piątek", "Sobota"};
    if (d < 1 || d > 7)
        return QString();
    return QString::fromUtf8(names[d - 1]);
}

QString Tmytime::DzienTshort(int d)
{
    static const char *const names[7] = {"Nd", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    if (d < 1 || d > 7)
        return QString();
    return QString::fromUtf8(names[d - 1]);
}

int Tmytime::DayOfWeek(const QDate &d)
{
    // Monday, which is 1 in Qt, becomes 2, and Sunday, which is 7, becomes 0 + 1 = 1.
    return DateOf(d).dayOfWeek() % 7 + 1;  // Qt: 1 = Monday .. 7 = Sunday
}

QString Tmytime::DateToDzienT(const QDate &d) { return DzienT(DayOfWeek(d)); }

// Positive for past dates, and a null date counts from the zero date. DniOdTerazDo is positive for
// future dates.
int Tmytime::DniOdDoTeraz(const QDate &d) { return int(DateOf(d).daysTo(QDate::currentDate())); }

int Tmytime::DniOdTerazDo(const QDate &d) { return int(QDate::currentDate().daysTo(DateOf(d))); }

QDateTime Tmytime::RokMcToDate(int rok, int mc)
{
    // A zero year or month, or any invalid date, gives a null value.
    if (rok == 0 || mc == 0)
        return {};
    const QDate d(rok, mc, 1);
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime(0, 0));
}

bool Tmytime::GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM)
{
    // Both ends are inclusive, compared as minutes since midnight. A range that wraps past
    // midnight, such as 22:00 to 06:00, never matches.
    const int t = G * 60 + M;
    return t >= OdG * 60 + OdM && t <= DoG * 60 + DoM;
}

bool Tmytime::CzasWZakresie(const QDateTime &t, int OdG, int OdM, int DoG, int DoM)
{
    const QTime tm = TimeOf(t);
    return GMwZakresie(tm.hour(), tm.minute(), OdG, OdM, DoG, DoM);
}

QString Tmytime::DateStr(const QDate &d)
{
    const QDate x = DateOf(d);
    return QString::number(x.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') + Two(x.month())
           + QLatin1Char('-') + Two(x.day());
}

QString Tmytime::TimeStr(const QTime &t)
{
    const QTime x = t.isValid() ? t : QTime(0, 0);
    return Two(x.hour()) + QLatin1Char(':') + Two(x.minute()) + QLatin1Char(':') + Two(x.second());
}

QString Tmytime::DateTimeStr(const QDateTime &dt)
{
    return DateStr(DateOf(dt)) + QLatin1Char(' ') + TimeStr(TimeOf(dt));
}

QString Tmytime::CzasToStr(const QDateTime &aDT, int Styl)
{
    const QDate d = DateOf(aDT);
    const QString date = DateStr(d);
    const QString time = TimeStr(TimeOf(aDT));
    const QString dow = DzienTshort(DayOfWeek(d));
    auto sinceNow = [&] {
        return QStringLiteral("  [ ") + SecTcDGM(double(SekundOdDo(QDateTime::currentDateTime(), aDT)))
               + QStringLiteral(" ]");
    };
    // Unknown styles give an empty string. Styles 9 and 10 append the time since aDT, which shows
    // zeros for future values.
    switch (Styl) {
    case 0: return date + QStringLiteral("  ") + time;
    case 1: return DateToDM(aDT) + QLatin1Char('/') + TimeToGM(aDT);
    case 2: return DateToDM(aDT) + QLatin1Char(' ') + TimeToGM(aDT);
    case 3: return DateToDM(aDT) + QLatin1Char('_') + TimeToGM(aDT);
    case 4: return date + QLatin1Char('(') + dow + QStringLiteral(") ") + time;
    case 5: return DateToDM(aDT) + QStringLiteral(" [") + DzienT(DayOfWeek(d)) + QStringLiteral("] ") + TimeToGM(aDT);
    case 6: return MiesiacAsString(d.month()) + QStringLiteral("  ") + QString::number(d.year());
    case 7: return date + QLatin1Char('(') + dow + QLatin1Char(')');
    case 8: return DateToDM(aDT) + QLatin1Char('(') + dow + QStringLiteral(") ") + time;
    case 9: return DateToDM(aDT) + QLatin1Char('(') + dow + QStringLiteral(") ") + time + sinceNow();
    case 10: return date + QLatin1Char('(') + dow + QStringLiteral(") ") + time + sinceNow();
    // Style 11 gives an empty string for the zero date-time and style 4 otherwise.
    case 11: return IsZero(aDT) ? QString() : CzasToStr(aDT, 4);
    default: return QString();
    }
}
