#pragma once
// The sums of one workstation's cards of a month by day and shift, from one
// read of the month's cards: what the monthly and the shift report compute
// their figures from (each figure equals that of THD_K::HRaport for the
// same day and shift).
#include "oee/aggregation/hdk.h"

#include <array>

class TFibDatabase;

struct TMiesiacSumy {
    int rok = 0;
    int mc = 0;
    // [day 1..31][shift 1..3]; index 0 of either is unused.
    std::array<std::array<THD_Sumy, 4>, 32> zmiana{};
    // [day 1..31]: all cards of the day, whatever their shift.
    std::array<THD_Sumy, 32> dzien{};
    // [shift 1..3] over the month; index 0: all cards of the month.
    std::array<THD_Sumy, 4> miesiac{};

    // The sums of HRaport(rok, mc, dz, zr) (0 = no condition).
    const THD_Sumy &Sumy(int dz, int zr) const;
};

// Reads the month's cards of workstation `idsr` once (one statement, the
// columns the figures need) and sums them by day and shift. Database
// errors propagate (EFibError).
TMiesiacSumy CzytajMiesiac(TFibDatabase *db, int idsr, int rok, int mc);

// The statement CzytajMiesiac runs (parameters :idsr, :rok, :mc).
QStringList MiesiacSelect();
