#pragma once
// Card commands: a user's action on a card is one function here. Each opens
// and commits its own unit of work and re-checks inside it, with the rows it
// relies on locked, what the window saw when it was opened: the card as read,
// its workstation's template, that the card and the workstation still exist,
// that no other card has the dating. It returns what happened; the windows
// and the command line only turn that into words. A write another station
// holds at that moment is waited for, and the checks are made again on what
// it left.
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "services/photo/zephfoto.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TFibDatabase;
class TKK;

namespace kartakomendy {

enum class TWynik {
    Zapisano,
    ZmienionaGdzieIndziej,  // the card was changed elsewhere since it was read (`teraz`)
    UsunietaGdzieIndziej,   // the card was deleted elsewhere
    StanowiskoUsuniete,     // its workstation was deleted elsewhere
    DatowanieZajete,        // another card has the dating
    WzorZmieniony,          // the workstation's template changed since the card was opened
    Odmowa,                 // refused: `powod`
};

struct TWynikKomendy {
    TWynik wynik = TWynik::Odmowa;
    int id = 0;          // the row stored: the card, the note's event
    TKartaRec teraz;     // ZmienionaGdzieIndziej: the card as stored now
    QString powod;       // Odmowa: why, in Polish
};

// Each throws EFibError when the database fails (nothing is stored then),
// a value the card may not hold (a negative one) among them.

// Moves card `odczytana.id` to the dating rok-mc-dz, shift zr. `odczytana`
// is the card as the window read it: a dating changed elsewhere since is not
// overwritten (ZmienionaGdzieIndziej).
TWynikKomendy KorektaDatowania(TFibDatabase &db, const TKartaRec &odczytana, int rok, int mc, int dz, int zr);

// Stores a new card of kk.CS with the dating kk.DT and the values `w`, and
// its event. `wzor` is the template (TKP bytes) the card was laid out by.
TWynikKomendy NowaKarta(TFibDatabase &db, const TKK &kk, const QByteArray &wzor, const TKartaWartosci &w,
                        int user);

// Stores the values `w` into card `widziana.id` and its event. `widziana` is
// the card as the user last saw it (as read, or as another station left it
// when the user chose to store over that): any other change since, an
// approval included, is not overwritten (ZmienionaGdzieIndziej).
TWynikKomendy ZapiszWartosci(TFibDatabase &db, const TKK &kk, const QByteArray &wzor, const TKartaRec &widziana,
                             const TKartaWartosci &w, int user);

// Sets card `idk`'s status (karty.ok, 0–3) for `user` and writes the
// event "Zmiana statusu  z … na …" naming the status it really replaced;
// Odmowa when the card already has it (nothing written).
TWynikKomendy UstawStatus(TFibDatabase &db, int idk, int idSt, int status, int user);

// Writes the note `tekst` (cut to what kev holds) on card `idk` of
// workstation `idSt` as `user`'s event of type 4, with its photos: all or
// nothing. The card stays locked until the note is stored, so a deletion
// waits for it; a card deleted elsewhere gets no note (UsunietaGdzieIndziej).
// idk 0: a note of the workstation itself, of no card. `id`: the note's event.
TWynikKomendy Notatka(TFibDatabase &db, int idk, int idSt, const QString &tekst, const QList<TZephZdjecie> &zdjecia,
                      int user);

// Deletes card `widziana.id` with its events and their photos. `widziana` is
// the card as the user saw it: a card changed since (any column) is not
// deleted (ZmienionaGdzieIndziej); deleting it anyway is a second call with
// `teraz`.
TWynikKomendy UsunKarte(TFibDatabase &db, const TKartaRec &widziana);

}  // namespace kartakomendy
