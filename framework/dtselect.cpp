/*
 * Builds the period selector's item labels as markup and turns a chosen item into a from/to pair
 * of date-times. PresetRange and ItemText take the same item index, so a list built by Items can
 * be read back by row position. Both look at today's date, and month items also look at the
 * current range start. RangeAsStr and RangeAsSec then describe whatever range the caller holds, as
 * text or as elapsed whole seconds.
 */
#include "framework/dtselect.h"

#include "services/utils/veltrax.h"

namespace dtsel {

namespace {

// 0.99999 of a day in milliseconds (rounded as the stored time is).
constexpr qint64 kEndOfDayMs = 86399136;

// An image tag pointing at icon number idx; the two trailing spaces keep the label text off the
// picture.
QString image(int idx)
{
    return QStringLiteral("<IMG src=\"idx:") + QString::number(idx) + QStringLiteral("\" align=\"top\">  ");
}

const QString kIndent = QStringLiteral("<IND x=\"130\">");

QDateTime dayStart(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Month items follow the year the current range starts in, so they stay in that year once a range
// is chosen; an unset (invalid) start falls back to today's year.
int yearOf(const QDateTime &start, const QDate &today)
{
    return start.isValid() ? start.date().year() : today.year();
}

}  // namespace

QDateTime EndOfDay(const QDate &d) { return dayStart(d).addMSecs(kEndOfDayMs); }

bool PresetRange(int index, const QDate &today, const QDateTime &start, QDateTime &from, QDateTime &to)
{
    if (index == kRok || index == kMinionyRok) {
        const int y = today.year() - (index == kMinionyRok ? 1 : 0);
        from = dayStart(QDate(y, 1, 1));
        to = EndOfDay(QDate(y, 12, 31));
        return true;
    }
    if (index == kMiesiac) {
        const QDate first(today.year(), today.month(), 1);
        from = dayStart(first);
        // One month ahead minus one day is the month's last day whatever its length, so the first
        // of month 2 leads to its 28th or 29th.
        to = EndOfDay(first.addMonths(1).addDays(-1));
        return true;
    }
    if (index == kDoba) {
        from = dayStart(today);
        to = EndOfDay(today);
        return true;
    }
    if (index >= kStyczen && index <= kGrudzien) {
        // Month indexes start at 3, so index - 2 is the month number: index 5 gives month 3.
        const QDate first(yearOf(start, today), index - 2, 1);
        from = dayStart(first);
        to = EndOfDay(first.addMonths(1).addDays(-1));
        return true;
    }
    return false;
}

QString DateText(const QDateTime &t, bool dateOnly) { return Tmytime::CzasToStr(t, dateOnly ? 7 : 4); }

QString ItemText(int index, const QDate &today, const QDateTime &start, const QDateTime &stop, bool dateOnly,
                 int iconid, int iconc)
{
    const QString img = image(iconid);
    switch (index) {
    case kRok:
        return img + QStringLiteral("Bieżący <b>rok</b>") + kIndent + QLatin1Char('(') + QString::number(today.year())
               + QLatin1Char(')');
    case kMiesiac:
        return img + QStringLiteral("Bieżący <b>miesiac</b>") + kIndent + QLatin1Char('(')
               + Tmytime::MiesiacAsString(today.month()) + QLatin1Char(' ') + QString::number(today.year())
               + QLatin1Char(')');
    case kDoba:
        return img + QStringLiteral("Bieżąca <b>doba</b>") + kIndent + QLatin1Char('(') + Tmytime::DateStr(today)
               + QLatin1Char(')');
    case kOdDo:
        return img + QStringLiteral("<b>OdDo</b> ") + QStringLiteral(" <b>od </b>") + QStringLiteral("<font color=\"clgreen\">")
               + DateText(start, dateOnly) + QStringLiteral("</font>  <b>do</b> ") + QStringLiteral("<font color=\"clred\">")
               + DateText(stop, dateOnly) + QStringLiteral("</font>");
    case kMinionyRok:
        return img + QStringLiteral("<b>Miniony Rok</b>") + kIndent + QLatin1Char('(')
               + QString::number(today.year() - 1) + QLatin1Char(')');
    // The filter-off item uses its own icon, iconc, instead of iconid.
    case kWylaczony:
        return image(iconc) + QStringLiteral("<b>") + QStringLiteral("<font color=\"clred\">")
               + QStringLiteral("Filtr czasu wyłączony") + QStringLiteral("</font></b>");
    default:
        break;
    }
    if (index >= kStyczen && index <= kGrudzien) {
        const int m = index - 2;
        // Zero-padded to two digits, so month 3 shows as "03".
        return img + QStringLiteral("<b>") + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) + QStringLiteral("</b>  <i>")
               + Tmytime::MiesiacAsString(m) + QStringLiteral("</i>") + kIndent + QLatin1Char('(')
               + QString::number(yearOf(start, today)) + QLatin1Char(')');
    }
    return QString();
}

QStringList Items(const QDate &today, const QDateTime &start, const QDateTime &stop, bool dateOnly, bool hideRes,
                  int iconid, int iconc)
{
    QStringList r;
    // Item i lands at list position i, so a row number is also the index constant; hideRes stops
    // after kMinionyRok and drops only kWylaczony.
    const int last = hideRes ? kMinionyRok : kWylaczony;
    for (int i = 0; i <= last; ++i)
        r << ItemText(i, today, start, stop, dateOnly, iconid, iconc);
    return r;
}

QString RangeAsStr(const QDateTime &start, const QDateTime &stop, bool dateOnly)
{
    return QStringLiteral("Zakres czasu od ") + DateText(start, dateOnly) + QStringLiteral(" do ")
           + DateText(stop, dateOnly);
}

qint64 RangeAsSec(const QDateTime &start, const QDateTime &stop, const QDateTime &now)
{
    // Either end unset means no range, counted as 0 seconds.
    if (!start.isValid() || !stop.isValid())
        return 0;
    const QDateTime end = now >= stop ? stop : now;
    // Whole seconds, rounded up: an end-of-day end covers its whole last day.
    const qint64 ms = start.msecsTo(end);
    // Adding 999 before dividing rounds up: one day from dayStart to EndOfDay is 86399136 ms,
    // which gives 86400 seconds rather than 86399. An empty or reversed range gives 0.
    return ms <= 0 ? 0 : (ms + 999) / 1000;
}

}  // namespace dtsel
