#pragma once
// The three lists of the main window as selects of a dataset: the
// workstations, the cards of a workstation in a year or a month, and the
// events of a card. Each takes what the window's controls say as a plain
// struct; the dataset is then opened by its owner.
#include <QString>

class TFibDataSet;

struct TStanowiskaFiltr {
    bool archiwalne = false;  // also the archived workstations
    QString nazwa;            // part of the name, letter case ignored; empty = any
    bool grupa = false;       // only the group `id_g`
    int id_g = 0;
};

struct TKartyFiltr {
    int id_sr = 0;
    int rok = 0;
    int mc = 0;                   // 0 = the whole year
    bool tylko_realizowane = false;  // only cards still being filled in (status 0)
};

struct TZdarzeniaFiltr {
    int id_kk = 0;               // 0 = no card: the workstation's own events
    int id_st = 0;               // the workstation, for id_kk 0
    bool tylko_notatki = false;  // only the notes (type 4)
    bool osoba = false;          // only the events of user `id_user`
    int id_user = 0;
};

// The dating text of a card row (" Zm 1  2024  Marzec  5 (wtorek)").
QString KartaCzasText(int zr, int rok, int mc, int dz);
// The calculated fields of a card list row: cCzas (the dating text), cStan
// and cStatus (the names of the card's state and status).
void KartyCalcFields(TFibDataSet &ds, int row);

// Each sets the dataset's select text and parameters (the dataset closed).
// The card list's rows carry the card's identity, dating, state, status and
// the two users (not the card's values: those are read by card id).
void StanowiskaSelect(TFibDataSet &ds, const TStanowiskaFiltr &f);
void KartySelect(TFibDataSet &ds, const TKartyFiltr &f);
void ZdarzeniaSelect(TFibDataSet &ds, const TZdarzeniaFiltr &f);
