#pragma once
// Card printing: the blank control card of a workstation (to be filled in by
// hand on the shop floor, from its card configuration) and one filled card
// with its values and OEE figures. The card's tables are the rows of the
// report's datasets; the pages are laid out on A4.
#include "framework/report.h"

#include <QList>
#include <QString>

class TFibDatabase;
class THD_K;
class TKK;

// "oee_p": a parameter to write down, with its value on a filled card.
struct TKartaParametr {
    QString par;
    QString val;
};
// "OEE": a stop position, its class and its time.
struct TKartaPostoj {
    QString name;
    QString kl;
    QString val;
};
// "braki" (split: val repairable, valnn non-repairable, vals their sum) and
// "braki2" (not split: val).
struct TKartaBrak {
    QString name;
    QString val;
    QString valnn;
    QString vals;
};
// "KSO": an assessment item; var = its criteria (blank) or the score (filled).
struct TKartaSO {
    QString par;
    QString var;
};
// "TPM": the item's names in groups 1 and 2; "X" when ticked.
struct TKartaTPM {
    QString k1;
    QString k2;
    QString v1;
    QString v2;
};

struct TKartaPrint {
    bool gotowa = false;  // a filled card
    QList<TKartaParametr> oee_p;
    QList<TKartaPostoj> OEE;
    QList<TKartaBrak> braki;
    QList<TKartaBrak> braki2;
    QList<TKartaSO> KSO;
    QList<TKartaTPM> TPM;
    // "v_header" (the workstation), "v_header2", "v_stopka", "v_tpm_g1",
    // "v_tpm_g2" and, on a filled card, the OEE variables ("oee_…").
    TReportVars V;
    // Filled card: dating, status name, who added and who approved it.
    QString cczas;
    QString status;
    QString kd;
    QString kz;
};

// What the filled card shows beside the aggregation of the card.
struct TKartaGotowaInfo {
    QString cczas;
    QString status;
    QString kd;
    QString kz;
    qint64 krotnosc = 0;  // the card's multiplicity
    qint64 tpracy = 0;    // the working time entered, minutes
};

// The blank card of the configuration in `kk` (its workstation name kk.CS.nazwa).
TKartaPrint KartaPusta(const TKK &kk, const QString &header2, const QString &stopka);
// The filled card: `hd` holds the card (DataFromDS) under the configuration `kk`.
TKartaPrint KartaGotowa(const TKK &kk, const THD_K &hd, const TKartaGotowaInfo &info, const QString &header2,
                        const QString &stopka);
// Reads card `idk`: the configuration and name of its workstation into `kk`,
// the card's figures and texts. False with a reason when the card or its
// workstation cannot be read.
bool KartaGotowaCzytaj(TFibDatabase *db, int idk, TKK &kk, const QString &header2, const QString &stopka,
                       TKartaPrint &out, QString *error);

// The card's dating as the print shows it: "Zmiana 2  2024  Marzec  5 (Wtorek)".
QString KartaCzasPlain(int zr, int rok, int mc, int dz);

// Lays the card out (blank or filled).
void KartaPrintDoc(TReportDoc &doc, const TKartaPrint &k);
