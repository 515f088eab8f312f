#pragma once
// The card rights of an account as a login grants them (the numbers the
// data module registers): the administrator profile has every right and
// none of the restrictions, any other profile its ticked ones.
#include "users/useraccounts.h"
#include "users/zephusr.h"

#include <QList>

namespace CardRights {

inline constexpr int kStanowiska = 1;        // "dodawanie i edycja stanowisk, edycja słowników"
inline constexpr int kDodawanieKart = 2;     // "dodawanie kart kontrolnych"
inline constexpr int kTylkoJedenDzien = 3;   // restriction: a card within a day of today
inline constexpr int kEdycjaKart = 4;        // "edycja kart kontrolnych"
inline constexpr int kTylkoRealizowane = 5;  // restriction: editing only cards being filled in
inline constexpr int kNotatki = 6;           // "dodawanie komentarzy do kart kontrolnych"
inline constexpr int kKasowanieKart = 7;     // "kasowanie i zmiana datoania kart kontrolnych"
inline constexpr int kZatwierdzanie = 8;     // "zatwierdzanie kart kontrolnych"
inline constexpr int kAnaliza = 9;           // "dostęp do modułu Analiza"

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

// The logged-in user may open card editing at all: right 4, or right 5,
// which opens it for cards being filled in only.
inline bool MayOpenCardEditor(const TZeph_Usr &u)
{
    return u.TUNR(kEdycjaKart) || u.TUNR(kTylkoRealizowane);
}

// The logged-in user may edit a card of state `status` (0 = being filled in,
// "realizowana"): restriction 5, while it holds, leaves only such cards.
inline bool MayEditCard(const TZeph_Usr &u, int status)
{
    return MayOpenCardEditor(u) && !(u.TUNR(kTylkoRealizowane) && status != 0);
}

// Said when restriction 5 keeps a ready card closed.
inline QString ReadyCardRefusedText()
{
    return QStringLiteral("Nie masz uprawnień<br>Ta karta jest gotowa; Twoje uprawnienia pozwalają edytować tylko "
                          "karty realizowane.");
}

// The usual rights of a profile (stored index: 0 Administrator, 1 Szef,
// 2 Operator, 3 Analityk, 4 Audytor): what the demo plant's accounts have
// and what the account editor offers on choosing the profile.
inline QList<int> ProfileRights(int profil)
{
    switch (profil) {
    case 0:  // every right; the profile lifts the restrictions anyway
    case 1: return {kStanowiska, kDodawanieKart, kEdycjaKart, kNotatki, kKasowanieKart, kZatwierdzanie, kAnaliza};
    case 2: return {kDodawanieKart, kTylkoJedenDzien, kTylkoRealizowane, kNotatki};
    case 3: return {kNotatki, kAnaliza};
    case 4: return {kZatwierdzanie, kAnaliza};
    default: return {};
    }
}

}  // namespace CardRights
