#pragma once
// The card rights of an account as a login grants them (the numbers the
// data module registers): the administrator profile has every right and
// none of the restrictions, any other profile its ticked ones.
#include "users/useraccounts.h"

namespace CardRights {

inline constexpr int kDodawanieKart = 2;    // "dodawanie kart kontrolnych"
inline constexpr int kTylkoJedenDzien = 3;  // restriction: a card within a day of today

inline bool Administrator(const TUserAccount &a)
{
    return a.profil == 0;
}

inline bool MayAddCards(const TUserAccount &a)
{
    return Administrator(a) || a.u[kDodawanieKart];
}

inline bool OneDayOnly(const TUserAccount &a)
{
    return !Administrator(a) && a.u[kTylkoJedenDzien];
}

}  // namespace CardRights
