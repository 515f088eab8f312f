#pragma once
// The card configuration of the current workstation (one process-wide
// object, KK()), the identity of that workstation and the dating of the card
// being worked on; the answers the card forms, prints and analysis ask of a
// configuration.
#include "cards/tkp.h"
#include "services/utils/veltrax.h"

#include <QDate>
#include <QString>
#include <cstdint>

class TFibQuery;

// The current workstation (follows the selected row of the workstation list).
struct TCurrentST {
    int id = 0;
    QString nazwa;
    QString grupa;
    QString opis;  // the short description (kopis)
};

// Dating of a card: year, month, day, shift.
class TDatowanie {
public:
    std::uint16_t rok = 0;
    std::uint16_t miesiac = 0;
    std::uint16_t dzien = 0;
    std::uint16_t zmiana = 0;

    void DateToRMD(const QDate &d);  // zmiana unchanged
    QString asString() const;
    QString asHTMLString() const;
    QString asHTMLStringLong() const;
};

class TKK {
public:
    TKK();

    TKP K;
    TCurrentST CS;
    TDatowanie DT;

    // Reads the configuration of workstation `n` (stanowiska.karta) into K
    // and makes `n` the current workstation (CS.id). A missing row or a
    // record shorter than TKP::Size or with a field outside its range
    // (tkp::RangeErrors) raises ETKPError and leaves K as it was;
    // database errors arrive as EFibError. The first form reads in the
    // caller's transaction and leaves it as it is (the caller ends it); the
    // second reads in a read transaction of its own.
    bool LoadFromDB(int n, TFibTransaction &tr);
    bool LoadFromDB(int n, TFibDatabase &db);

    // Defaults for a new workstation (other fields keep their values).
    void reset();

    int GetOeeLength() const;
    int GetBRLenght() const;
    int GetSOLength() const;
    int GetTPMLength() const;

    // Names and colours do not depend on the configuration. Values outside
    // the tables give an empty text (and white).
    static QString KatByName(int klasa);
    static TColor KategoriaColor(int klasa);
    static QString GetStanName(int stan, bool html);    // karty.status
    static QString GetStatusName(int status, bool html);  // karty.ok

    // Working time in seconds that follows from a produced quantity
    // (0 unless the configuration derives it from the cycle).
    int CzasCykli(int ilosc, int krotnosc, float cc) const;
    QString CzasCykliLegenda(int ilosc, int krotnosc, float cc) const;
};

// The program's card configuration object.
TKK &KK();
