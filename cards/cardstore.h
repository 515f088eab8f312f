#pragma once
// Reads and writes of the card domain's rows: workstations, cards, card
// events, short lists and the framework's system rows. A write runs in the
// caller's unit of work and throws EFibError on failure; nothing here
// commits, so a card and its event, a status and its event, are stored
// together or not at all.
#include "cards/kartaschemat.h"
#include "services/db/fibdb.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QString>
#include <QStringList>

// A row of stanowiska.
struct TStanowiskoRec {
    int id = 0;  // 0 = not stored yet
    QString nazwa;
    QString kopis;
    int id_g = 0;
    QByteArray karta;  // the configuration record
    int zmian = 1;
    int arch = 0;
    QString opis;
    QString opis2;
};

// A row of kev.
struct TKartaZdarzenie {
    QDateTime czas;
    int mode = 0;
    int typ = 0;
    int id_kk = 0;
    int id_st = 0;
    int id_user = 0;
    QString ev;
};

namespace cardstore {

// The longest event text kev holds.
inline constexpr int kEventTextMax = 2000;

int InsertStanowisko(TFibTransaction &tr, const TStanowiskoRec &s);
// False when the workstation does not exist.
bool UpdateStanowisko(TFibTransaction &tr, const TStanowiskoRec &s);
void DeleteStanowisko(TFibTransaction &tr, int id);  // with its cards and events
// The workstation; id 0 when there is none. `grupa` gets the phrase of its
// group (dictionary entry id_g), empty when it has none.
TStanowiskoRec ReadStanowisko(TFibTransaction &tr, int id, QString *grupa = nullptr);

// The card's columns by their lower-case names, as a read of the row gives them.
QHash<QString, QVariant> KartaKolumny(const TKartaRec &k);

int InsertKarta(TFibTransaction &tr, const TKartaRec &k);
bool UpdateKarta(TFibTransaction &tr, const TKartaRec &k);
// The values of card k.id as the card value editor changes them: everything
// but the workstation, the dating and the approval. False when no row changed.
bool UpdateKartaWartosci(TFibTransaction &tr, const TKartaRec &k);
void DeleteKarta(TFibTransaction &tr, int id);  // with its events
// False when the card does not exist (nothing changed).
bool SetKartaDatowanie(TFibTransaction &tr, int id, int rok, int mc, int dz, int zr);
bool SetKartaStatus(TFibTransaction &tr, int id, int ok, int id_u_ok);
// The card; id 0 when there is none. With `lock` (a write only) the row
// stays locked against other writers until the transaction ends.
TKartaRec ReadKarta(TFibTransaction &tr, int id, bool lock = false);
// The card's latest event: when and by whom (empty when it has none).
struct TOstatnieZdarzenie {
    QDateTime czas;
    QString kto;
};
TOstatnieZdarzenie OstatnieZdarzenie(TFibTransaction &tr, int idk);
// "Nazwisko Imię" of account `id_u` (empty when there is none).
QString NazwiskoImie(TFibTransaction &tr, int id_u);
// The description for the worker (stanowiska.opis) of workstation `id`.
QString OpisStanowiska(TFibTransaction &tr, int id);
// A card of workstation `id_sr` with this dating exists.
bool KartaIstnieje(TFibTransaction &tr, int id_sr, int rok, int mc, int dz, int zr);

// The text is cut to what kev holds.
int InsertZdarzenie(TFibTransaction &tr, const TKartaZdarzenie &e);

// Short list `nr` (rows 1-4 of spl): one entry a line, each ended by CR LF.
// A missing row stays missing.
void SaveShortList(TFibTransaction &tr, int nr, const QStringList &entries);
// Row `id` of zeph_system (row 3: the shared settings), made when missing.
void SaveSystemIni(TFibTransaction &tr, int id, const QByteArray &ini);

}  // namespace cardstore
