/*
 * Translates between the analysis filter's period (rok, mc, dz_od, dz_do) and a date range.
 * AnalizaOkresZakresu reads a chosen range into the period, and AnalizaZakresOkresu turns the
 * period back into a range plus the selector item that names it.
 */
#include "oee/analysis/analizaokres.h"

#include "framework/dtselect.h"

#include <algorithm>

bool AnalizaOkresZakresu(const QDateTime &from, const QDateTime &to, TAnalizaFiltr &f)
{
    const QDate a = from.date(), b = to.date();
    if (!a.isValid() || !b.isValid() || b < a || a.year() != b.year())
        return false;
    f.rok = std::uint16_t(a.year());
    // This is checked before the month test, since a whole year spans months; 1 Jan to 31 Dec
    // gives mc 0.
    if (a == QDate(a.year(), 1, 1) && b == QDate(a.year(), 12, 31)) {
        f.mc = 0;
        f.dz_od = f.dz_do = 0;
        return true;
    }
    if (a.month() != b.month())
        return false;
    f.mc = std::uint16_t(a.month());
    if (a.day() == 1 && b.day() == b.daysInMonth()) {
        f.dz_od = f.dz_do = 0;
    } else {
        f.dz_od = std::uint16_t(a.day());
        // 5 to 5 March stores dz_od 5 and dz_do 0; 5 to 9 March stores 5 and 9.
        f.dz_do = std::uint16_t(a == b ? 0 : b.day());
    }
    return true;
}

int AnalizaZakresOkresu(const TAnalizaFiltr &f, const QDate &today, QDateTime &from, QDateTime &to)
{
    const int rok = f.rok;
    if (rok < 1 || f.mc > 12)
        return -1;
    if (f.mc == 0) {
        from = QDateTime(QDate(rok, 1, 1), QTime(0, 0));
        to = dtsel::EndOfDay(QDate(rok, 12, 31));
        return rok == today.year() ? dtsel::kRok : rok == today.year() - 1 ? dtsel::kMinionyRok : dtsel::kOdDo;
    }
    const QDate first(rok, f.mc, 1);
    const int last = first.daysInMonth();
    if (f.dz_od == 0) {  // day to alone restricts nothing
        from = QDateTime(first, QTime(0, 0));
        to = dtsel::EndOfDay(QDate(rok, f.mc, last));
        return first == QDate(today.year(), today.month(), 1) ? dtsel::kMiesiac : dtsel::kStyczen + f.mc - 1;
    }
    if (f.dz_do != 0 && f.dz_do < f.dz_od)
        return -1;
    // Days past the month's end are clamped: dz_od 31 in February 2023 gives the 28th.
    const QDate a(rok, f.mc, std::min<int>(f.dz_od, last));
    const QDate b(rok, f.mc, std::min<int>(f.dz_do == 0 ? f.dz_od : f.dz_do, last));
    from = QDateTime(a, QTime(0, 0));
    to = dtsel::EndOfDay(b);
    return a == b && a == today ? dtsel::kDoba : dtsel::kOdDo;
}
