#pragma once
// The date-range selector's items and ranges, without a display: the texts
// of the items (always showing the concrete dates), the range each preset
// stands for, the range as text and as a number of seconds.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dtsel {

// Item indexes.
enum : int {
    kRok = 0,          // the current year
    kMiesiac = 1,      // the current month
    kDoba = 2,         // today
    kStyczen = 3,      // 3..14: a month of the year of the range's start
    kGrudzien = 14,
    kOdDo = 15,        // a free range from the dialog
    kMinionyRok = 16,  // the previous year
    kWylaczony = 17,   // the filter off (not offered with hideRes)
};

// The end of a day: the date plus 0.99999 of a day.
QDateTime EndOfDay(const QDate &d);

// The range of a preset item (0–14, 16) on `today`; a month item takes the
// year of `start` (this year when the range is not set). False for the free
// range and the filter off.
bool PresetRange(int index, const QDate &today, const QDateTime &start, QDateTime &from, QDateTime &to);

// The text of item `index` (markup): the image, the name, the dates.
QString ItemText(int index, const QDate &today, const QDateTime &start, const QDateTime &stop, bool dateOnly,
                 int iconid, int iconc);
// Every item (17 with hideRes, otherwise 18).
QStringList Items(const QDate &today, const QDateTime &start, const QDateTime &stop, bool dateOnly, bool hideRes,
                  int iconid, int iconc);

// A range end as text: date format 7 with dateOnly, otherwise date-time format 4.
QString DateText(const QDateTime &t, bool dateOnly);
// "Zakres czasu od " + start + " do " + end.
QString RangeAsStr(const QDateTime &start, const QDateTime &stop, bool dateOnly);
// Seconds the range covers up to `now`: a range already over counts to its
// end (an end-of-day end counts its whole last day), a range still running
// counts to now; never negative.
qint64 RangeAsSec(const QDateTime &start, const QDateTime &stop, const QDateTime &now);

}  // namespace dtsel
