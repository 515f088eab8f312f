#pragma once
// The values of one card as the card value editor holds them, and how they
// become the stored row: the class sums of the stop minutes, the working
// time by the workstation's method, the defects by its defect method, and
// the event that goes with the card. The editor and the card import store
// through the same functions.
#include "cards/cardstore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

class TKK;

// The largest values the card value editor's boxes take: a count or a number
// of minutes, and a cycle time in seconds. A card from a file keeps to them.
inline constexpr int kKartaMaxLiczba = 99999999;
inline constexpr double kKartaMaxCzasCyklu = 9999999.99;
// The years the program shows cards of (the main window's year box).
inline constexpr int kKartaRokMin = 1900;
inline constexpr int kKartaRokMax = 2200;

// The values of the editor's fields. Arrays are indexed as the card's
// columns are numbered (index 0 unused).
struct TKartaWartosci {
    int status = 0;  // 1 "Karta gotowa", 0 "Karta realizowana"
    int id_u = 0;    // who filled the card in
    std::array<int, 21> minutyPostojow{};  // minutes per stop reason, t1..t20
    int iw = 0;       // produced quantity
    int cp = 0;       // working time entered (minutes)
    int braki = 0;    // defects entered as one value
    double cc = 0;    // cycle time, seconds
    int lpz = 0;
    int la = 0;
    int krotnosc = 0;
    std::array<int, 11> kb{};     // defects per category (non-repairable when split)
    std::array<int, 11> kb_np{};  // repairable defects per category
    std::array<int, 11> so{};     // marks 0-5
    std::array<bool, 22> tpm{};   // group 1 item i at i, group 2 item i at i + 11

    bool operator==(const TKartaWartosci &) const = default;
};

namespace kartawartosci {

// The values of a stored card.
TKartaWartosci ZKarty(const TKartaRec &k);

// The working time in whole minutes that the produced quantity, the
// multiplicity and the cycle time give (0 unless the workstation finds its
// working time that way); halves go to the even neighbour.
int CzasPracyZCykli(const TKK &kk, const TKartaWartosci &w);

// The summary line under the stop grid, and whether the minutes it sums
// exceed the shift.
QString Walidacja(const TKK &kk, const TKartaWartosci &w);
bool CzasZmianyPrzekroczony(const TKK &kk, const TKartaWartosci &w);

// The row to store: the values, the class sums of the stop minutes
// (ZbudujWiersz), `tpracy` by the working-time method and `braki` by the
// defect method. Workstation, dating and approval are taken from `base` (a
// new card's or the stored one).
TKartaRec Wiersz(const TKK &kk, const TKartaWartosci &w, const TKartaRec &base);

// Every negative minute, quantity, defect count or cycle time of a card
// row, one Polish phrase each with its value ("czas postoju „Awaria”: -15
// min"); none for a card that may be stored.
QStringList Ujemne(const TKK &kk, const TKartaRec &k);
// What the storing routine says when it refuses such a card.
QString UjemneText(const QStringList &ujemne);

// "  stan: "Gotowa"" or "  stan: "Realizowana"".
QString StanText(int status);

// Stores a new card of the current workstation (kk.CS) with the dating
// kk.DT, and its event "Dodano nową kartę" written for `eventUser` at `czas`.
// Returns the new card's id. Throws EFibError (the unique dating among them;
// StanowiskoUsunieteText when the workstation is gone, UjemneText for a
// negative value, nothing written).
int ZapiszNowa(TFibTransaction &uow, const TKK &kk, const TKartaWartosci &w, int eventUser,
               const QDateTime &czas = QDateTime::currentDateTime());
// Stores the values into card `id` (its dating and approval untouched) and
// its event "Edycja karty". False when the card no longer exists (nothing
// written).
bool ZapiszZmiany(TFibTransaction &uow, const TKK &kk, int id, const TKartaWartosci &w, int eventUser,
                  const QDateTime &czas = QDateTime::currentDateTime());

// The dating text of a refused insert: "2025-05-06, zmiana 1".
QString DatowanieText(int rok, int mc, int dz, int zr);
// What the card value editor says when the insert of a new card is refused
// for its dating (another station stored that card meanwhile).
QString DatowanieZajeteText(const QString &datowanie);
// A card (or a note, or a status) for a card another station deleted since
// it was read.
QString KartaUsunietaText();
// A new card for a workstation another station deleted since it was read.
QString StanowiskoUsunieteText();

}  // namespace kartawartosci
