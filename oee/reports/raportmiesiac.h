#pragma once
// The monthly OEE report of one workstation: for every day of a month the
// figures of shifts 1, 2, 3 and of all shifts of the day, and above the
// table a chart of the daily OEE, availability, performance and quality
// loss. Built without a display: the table, the chart view, the laid-out
// pages (preview, printer, PDF) and the JSON of the command line.
#include "oee/reports/miesiacsumy.h"
#include "oee/reports/raportpasy.h"
#include "oee/reports/tmsch.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class TFibDatabase;
class TKK;
class TJsonOut;
class TReportDoc;

// One row of the report table (field names are the report's).
struct TRaportMiesiacWiersz {
    int dzien = 0;
    int zmiana = 0;  // 1..3, 4 = all shifts of the day
    QString zmianastr;
    QString czasp_s;          // defined, left empty
    QString czasawarii_s;     // defined, left empty
    QString czaspostojunp_s;  // defined, left empty
    QString produktw_s;       // defined, left empty
    QString produkt_s;
    QString soee;
    QString soeed;
    QString soeew;
    QString soeej;
    QString braki_s;
    QString brakiprocent_s;
    QString stotald;
    QString stotaloee;
};

// The figures of one shift (or of all shifts) of a day.
struct TRaportZmianaWpis {
    bool karty = false;  // at least one card was summed
    qint64 produkt = 0;  // net quantity
    qint64 braki = 0;
    QString brakiprocent;
    QString soee;
    QString soeed;
    QString soeew;
    QString soeej;
    QString stotald;
    QString stotaloee;
};

struct TRaportMiesiac {
    int rok = 0;
    int mc = 0;
    int dni = 0;           // days of the month
    bool pomin = false;    // "pomiń dni bez kart"
    QList<TRaportMiesiacWiersz> wiersze;
    // Series 0 OEE, 1 availability, 2 performance, 3 quality loss (100 −
    // quality), whole percent, by day (slot 0 unused).
    std::array<std::array<qint32, 32>, 4> chart_oee{};
};

// Called with the day being worked on ("dzień N").
using TRaportPostep = std::function<void(int dzien)>;

// The report table from one read of the month's cards of the current
// workstation (kk.CS.id, its configuration in kk). Database errors
// propagate (EFibError).
TRaportMiesiac RaportMiesiacTabela(TFibDatabase *db, TKK &kk, int rok, int mc, bool pomin,
                                   const TRaportPostep &postep = {});
// The same from sums already read.
TRaportMiesiac RaportMiesiacZSum(const TMiesiacSumy &sumy, TKK &kk, bool pomin, const TRaportPostep &postep = {});
// The same with one aggregation statement per day and shift (HRaport): the
// reference the one-read table is held to.
TRaportMiesiac RaportMiesiacHRaport(TFibDatabase *db, TKK &kk, int rok, int mc, bool pomin);

// The five panes of the chart (four shown) for the report's chart values.
void RaportMiesiacWykres(TTMSChView &view, const TRaportMiesiac &r, const TTMSCh &tool = TTMSCh());
// "Jakość [100-%]" with "     max: N%" when the largest quality loss is above 0.
QString RaportMiesiacJakoscTytul(const TRaportMiesiac &r);

TRaportNaglowki RaportMiesiacNaglowki(const QString &stanowisko, int rok, int mc, const QString &stopka);

// Lays the report out: page header, the chart (unless bezWykresu), one group
// per day, page footer.
void RaportMiesiacDoc(TReportDoc &doc, const TRaportMiesiac &r, const TRaportNaglowki &n, bool bezWykresu);

// {"naglowek":…, "naglowek2":…, "rok":…, "mc":…, "wiersze":[{dzien, zmiana, zmianastr, …}], "wykres":{…}}
void RaportMiesiacJson(TJsonOut &j, const TRaportMiesiac &r, const TRaportNaglowki &n, bool bezWykresu);
