#pragma once
// Photos of the plant's database (table fotografie): the JPEG photos a note
// on a card carries and the photo of a workstation's machine. Each runs in
// the caller's transaction, so a note and its photos, or a workstation and
// its photo, are stored together or not at all. A photo goes with its owner
// (the database deletes it with the note or the workstation).
#include "services/photo/zephfoto.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TFibTransaction;

namespace cardphotos {

inline constexpr int kNotatka = 1;     // owner: a note (kev.id)
inline constexpr int kStanowisko = 2;  // owner: a workstation (stanowiska.id)

struct TZdjecie {
    int id = 0;
    QString nazwa;  // the file name it came from
    QByteArray jpeg;
};

// Stores a photo of owner (`idp`, `id1`); its id. Throws EFibError (also
// for bytes ZephFotoNiepoprawne refuses, nothing stored then).
int Dodaj(TFibTransaction &tr, int idp, int id1, const TZephZdjecie &z);
// The photos of an owner, oldest first; with their bytes when `zBajtami`.
QList<TZdjecie> Lista(TFibTransaction &tr, int idp, int id1, bool zBajtami);
// The bytes of photo `id` (empty when there is none).
QByteArray Bajty(TFibTransaction &tr, int id);
// Removes every photo of an owner.
void Usun(TFibTransaction &tr, int idp, int id1);

// The machine photo of a workstation: empty bytes remove it.
void UstawZdjecieStanowiska(TFibTransaction &tr, int idSt, const TZephZdjecie &z);
TZdjecie ZdjecieStanowiska(TFibTransaction &tr, int idSt);

}  // namespace cardphotos
