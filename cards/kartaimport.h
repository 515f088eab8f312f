#pragma once
// Cards from a file: plants that collect shift data elsewhere. One header
// line names the columns (stanowisko, rok, mc, dz, zr, then any of t1..t20,
// iw, la, lpz, cc, krotnosc, tpracy, braki, kb1..kb10, kbn1..kbn10,
// so1..so10, lka1..lka10, lkb1..lkb10, status); UTF-8, fields separated by
// ";" or ",". Every row is stored as the card value editor stores a new card
// with those values. The whole file is checked first; one bad row and
// nothing is stored.
#include <QList>
#include <QString>

class TFibDatabase;

struct TImportBlad {
    int linia = 0;  // line of the file, from 1
    QString tekst;
};

struct TImportWynik {
    QList<int> ids;             // the stored cards, in file order
    QList<TImportBlad> bledy;   // empty when the file was stored
};

// `user`: the account the cards and their events are written for.
TImportWynik ImportKart(TFibDatabase &db, const QString &text, int user);
