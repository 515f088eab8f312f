#pragma once
// The data side of the analysis window: the cards of the chosen period of
// the current workstation, the summary of all of them, the detail of the
// selected card (texts at once, charts once the cursor has rested) and its
// events; editing, notes, status and print of the selected card.
#include "framework/dsarray.h"
#include "framework/veltradataobject.h"
#include "oee/aggregation/hdk.h"

#include <QObject>

#include <functional>
#include <memory>

class TAnaliza;
class TK_DB;
class TKK;
class TXDorskPlus;

// What the analysis reaches beyond itself (the card operations set them).
struct TAnalizaHooks {
    // The card value editor in edit mode: the stored card's id, 0 when nothing was stored.
    std::function<int(int idk)> EdytujKarte;
    // The filled-card print of card idk.
    std::function<void(int idk)> DrukujKarte;
    // The monthly report and the collective shift report windows, on the
    // year and month the analysis shows (month 0: its whole year).
    std::function<void(int rok, int mc)> RaportMiesieczny;
    std::function<void(int rok, int mc)> RaportZmianowy;
};

class TAN : public QObject {
    Q_OBJECT
public:
    TAN(TXDorskPlus &x, TK_DB &dm, TKK &kk, TAnaliza &form, QObject *parent = nullptr);
    ~TAN() override;

    TXDorskPlus &X;
    TK_DB &DM;
    TKK &KK;
    TAnaliza &F;
    TAnalizaHooks Hooks;

    // The period and shift the window's fields say; written by the window,
    // read by the card list and the sums (declared before HDG, which keeps it).
    TAnalizaFiltr Filtr;
    TDSARRAY DSA;  // 1 cards ("KARTY"), 2 events ("KEV")
    TVeltraDataObject DO_K;
    TVeltraDataObject DO_EV;
    std::unique_ptr<THD_K> HDG;  // all listed cards
    int Przeladowania = 0;       // reloads of the card list so far

    void Build();
    void K_Get();
    void dsk_calcfields(TFibDataSet &DS, int row);
    void dsk_Scroll(TFibDataSet *DS);
    void dsk_TimeScroll(TFibDataSet *DS);
    void OpisKarty();
    void OpisGrupy();
    void EV_Get();
    void ev_scroll(TFibDataSet *DS);
    // Edits the selected card; true when it could be located again.
    bool EdycjaKarty();
    void Notatka();
    void KPrint();
    // Sets the selected card's status (0-3) after the plausibility check
    // for an approval; reloads and returns to the card.
    void UstawStatus(int status);

    // The selected card's figures (a fresh aggregation object); null when
    // no card is selected.
    std::unique_ptr<THD_K> Karta() const;

private:
    void setUpColumns();
    bool open(int n, const TVeltraDataObject &DO);
    void clearCard();
    // The stop, OEE and defect charts of the card (null: empty pictures) and of all cards.
    void wykresyKarty(const THD_K *hd);
    void wykresyGrupy();
};
