#pragma once
// What the analysis window lists and writes: the select of its card list,
// the calculated columns of a card row, and the texts of the selected card
// and of all listed cards. Plain functions of a row or of card figures, so
// the window only shows them.
#include "oee/aggregation/hdk.h"

#include <QString>

class TFibDataSet;

// The dating text of the analysis card list:
// "Zmiana <b>1</b>  2024  Marzec  5 (wtorek)".
QString AnalizaCzasText(int zr, int rok, int mc, int dz);

// The calculated columns of an analysis card row: cCzas, cStan, cStanHTML,
// cStatus, cStatusHTML.
void AnalizaKartyCalcFields(TFibDataSet &ds, int row);

// The select of the analysis card list: every column of the workstation's
// cards in the filter's period (and only the unapproved ones when the
// filter says so), newest first. The dataset is closed first.
void AnalizaKartySelect(TFibDataSet &ds, int idsr, const TAnalizaFiltr &f);

// The header and quantity labels of the selected card, from its row
// (the card columns and the calculated ones above).
QString AnalizaNaglowek(const TCardRow &r);
QString AnalizaIlosci(const TCardRow &r);

// Whether changeover and setup count as losses in the configuration.
QString AnalizaStraty(const TKP &K);

// s stars for a score s of 1 to 5 (image s - 1 of the assessment list);
// nothing for any other score.
QString AnalizaGwiazdki(int s);
// The assessment of the selected card and the averages of all listed cards.
QString AnalizaSOKarty(const THD_K &hd);
QString AnalizaSOGrupy(const THD_K &hd);
// Height of the assessment labels for the configured items.
int AnalizaSOHeight(const THD_K &hd);

// The check-list group (1 or 2) of the selected card: a ticked or an empty
// box (image 1 or 0 of the window's check images) before each item.
QString AnalizaTPM(const THD_K &hd, const TKP &K, int group);

// The three summary labels of all listed cards.
struct TAnalizaPodsumowanie {
    QString karty;    // cards and quantities
    QString postoje;  // breakdowns, changeovers, setups
    QString oee;      // availability, performance, quality, OEE
};
TAnalizaPodsumowanie AnalizaPodsumowanie(const THD_K &hd);
