#pragma once
// The collective monthly report of one workstation split into shifts: one
// block per shift 1, 2, 3 and one for all shifts, each with availability,
// performance, quality, OEE, net quantity and defects.
#include "oee/reports/miesiacsumy.h"
#include "oee/reports/raportpasy.h"

#include <QList>
#include <QString>

class TFibDatabase;
class TKK;
class TJsonOut;
class TReportDoc;

// One row (block) of the report table; the field names are the report's.
struct TRaportZmianyWiersz {
    int z = 0;  // 1..3, 4 = all shifts
    QString nzr;
    QString mwg;      // defined, left empty
    QString mp;       // defined, left empty
    QString noactiv;  // defined, left empty
    QString produkt;
    QString braki;
    QString brakip;
    QString kg;   // defined, left empty
    QString kwh;  // defined, left empty
    QString oee;
    QString oeed;
    QString oeew;
    QString oeej;
};

struct TRaportZmiany {
    int rok = 0;
    int mc = 0;
    QList<TRaportZmianyWiersz> wiersze;  // always four
};

// From one read of the month's cards of the current workstation (kk.CS.id).
TRaportZmiany RaportZmianyTabela(TFibDatabase *db, TKK &kk, int rok, int mc);
TRaportZmiany RaportZmianyZSum(const TMiesiacSumy &sumy, TKK &kk);

// "Raport zmianowy OEE " + name; "rok: … miesiąc: …"; the footer.
TRaportNaglowki RaportZmianyNaglowki(const QString &stanowisko, int rok, int mc, const QString &stopka);

void RaportZmianyDoc(TReportDoc &doc, const TRaportZmiany &r, const TRaportNaglowki &n);
// {"naglowek":…, "rok":…, "mc":…, "bloki":[{z, nzr, …, oeej}]}
void RaportZmianyJson(TJsonOut &j, const TRaportZmiany &r, const TRaportNaglowki &n);
