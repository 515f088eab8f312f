#pragma once
// The analysis period (year, month, days of the month) and the ranges of
// the date-range selector: a range chosen as the period, and the period as
// the selector's item and range.
#include "oee/aggregation/hdk.h"

#include <QDate>
#include <QDateTime>

// The range as the period: a whole year (month 0), a whole month, or days
// of one month (day to 0 for a single day); false for any other range.
// The shift and "only unapproved" are left as they are.
bool AnalizaOkresZakresu(const QDateTime &from, const QDateTime &to, TAnalizaFiltr &f);

// The period as the selector shows it: its range, and the item that names
// it (the current year, month or day, a month of the range's year, the
// previous year) or else the free range (dtsel::kOdDo); -1 while the days
// are reversed (the period is not applied then).
int AnalizaZakresOkresu(const TAnalizaFiltr &f, const QDate &today, QDateTime &from, QDateTime &to);
