#pragma once
// The main-window controller: the three linked lists (workstations → cards
// of a year or month → events of a card), their reloads, and the card and
// workstation operations carried out through the entry-point object.
#include "framework/dsarray.h"
#include "framework/veltradataobject.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TFibDataSet;
class TMainView;
class TKK;
class TK_DB;
class TK_Factory;
class TXDorskPlus;

class TMT : public QObject {
    Q_OBJECT
public:
    TMT(TXDorskPlus &x, TK_DB &dm, TK_Factory &kf, TKK &kk, QObject *parent = nullptr);
    ~TMT() override;

    TXDorskPlus &X;
    TK_DB &DM;
    TK_Factory &KF;
    TKK &KK;

    TMainView *form = nullptr;  // set by the main window's creation
    TDSARRAY DSA;                // 1 workstations, 2 cards, 3 events
    TVeltraDataObject DO_ST;
    TVeltraDataObject DO_K;
    TVeltraDataObject DO_EV;

    // The lists (Build once, after the connection).
    void Build();
    void ST_Get();
    void K_Get();
    void EV_Get();

    void ds_scroll(TFibDataSet *DS);
    void ds_TimeScroll(TFibDataSet *DS);
    void dsk_calcfields(TFibDataSet &DS, int row);
    void dsk_TimeScroll(TFibDataSet *DS);
    void ev_scroll(TFibDataSet *DS);

    // Operations (the caller has checked the login and the permission).
    void ST_Edit(int mode);  // 0 add, 1 edit, 2 clone
    void ST_Delete();
    void NowaKarta();
    void EdycjaKarty();
    void KorektaDatowania();
    void K_Delete();
    void NotatkaKarty();
    void WydrukKarty();
    // The selected card filled in, in the print preview (as the analysis's "Wydruk karty").
    void PodgladKarty();
    void Analiza();

    // The dating text of a card row (" Zm 1  2024  Marzec  5 (wtorek)").
    static QString CzasText(int zr, int rok, int mc, int dz);
    // The light red of the month box when the whole year is listed.
    static QColor WholeYearColor();

private:
    void setUpColumns();
    // Closes the list, lets `select` set its select text and parameters,
    // opens it with its calculated fields and formats; a failure is reported.
    bool reload(int n, const TVeltraDataObject &DO, const std::function<void(TFibDataSet &)> &select);
    bool loadConfiguration();
};

