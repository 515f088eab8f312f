#pragma once
// The entry-point object: opens the card forms, prints and the analysis
// modally and reads the program settings. A form that is not part of the
// program yet says so.
#include "app/ksettings.h"

#include <QString>

#include <functional>

class QWidget;
class TKK;
class TAnaliza;
class TK_DB;
struct TAnalizaHooks;
class TXDorskPlus;

class TK_Factory {
public:
    TK_Factory(TXDorskPlus &x, TKK &kk);

    TXDorskPlus &X;
    TKK &KK;
    TK_DB *DM = nullptr;  // the data module, set when it has been made
    QWidget *Parent = nullptr;  // owner of the modal forms (the main window)

    // Replacements of the two dating forms (tests); empty = the forms themselves.
    struct Forms {
        // The new-card form: its tag (10 accepted); leaves the dating in TKK.DT.
        std::function<int(int ids, int zmian)> NowaKarta;
        // The dating-correction form: true when a new dating was stored.
        std::function<bool(int idk, int zmian)> KorektaDatowania;
        // The workstation editor: the stored workstation's id, 0 when cancelled.
        std::function<int(int mode, int id)> EdytorKarty;
        // The card value editor: the stored card's id, 0 when nothing was stored.
        std::function<int(int mode, int id)> KartaVEdit;
        // Runs the analysis window in place of its modal loop.
        std::function<void(TAnaliza &)> Analiza;
    } F;

    // The shared settings (company name, footers), read by GetSetup.
    TSets Sets;

    int EdytorKarty(int mode, int id);
    int KartaVEdit(int mode, int id);
    int NowaKarta(int ids, int zmian);
    bool KorektaDatowania(int idk, int zmian);
    // The blank card: of the current workstation, its configuration loaded
    // first, or (preview) of the configuration in memory.
    void KartaPrint(bool preview);
    // The filled card `idk` in the print preview (the analysis's "Wydruk karty").
    void KartaPrintGotowa(int idk);
    // The monthly and the shift report of the current workstation (its
    // configuration loaded in KK; the analysis's report menu), opened on
    // the analysis's year and month (0: its whole year).
    void RaportMiesieczny(int rok, int mc);
    void RaportZmianowy(int rok, int mc);
    // The analysis window of the current workstation, with its configuration loaded.
    void ShowAnaliza(int id, const QString &name);
    // What the analysis reaches through the card operations.
    TAnalizaHooks AnalizaHooks();
    void GetSetup();
    void Ustawienia();

    // The note shown by an operation whose window is not part of the program yet.
    static QString NotAvailableText(const QString &what);
};

