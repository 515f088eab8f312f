#pragma once
// The page bands the OEE reports share.
#include <QString>

class TFibDatabase;
class TKK;
class TReportBuilder;

// The texts above and below a report.
struct TRaportNaglowki {
    QString header;   // the window caption
    QString header2;  // "rok: " + year + " miesiąc: " + month name
    QString stopka;   // the footer of the program settings
};

// Page footer: the footer text and "[Page] z [TotalPages#]". With
// naglowekStron, also a page header on every page: the header in bold,
// "strona [Page] z [TotalPages#]" on the right and the second header below.
void RaportPasy(TReportBuilder &b, const QString &header, const QString &header2, const QString &stopka,
                bool naglowekStron);

// Loads workstation `ids` into `kk`: its card configuration and its name
// (kk.CS). False with the reason when it cannot be read.
bool RaportStanowisko(TFibDatabase *db, int ids, TKK &kk, QString *error);
