#pragma once
// Card commands: a user's action on a card or a workstation is one function
// here. Each opens and commits its own unit of work and re-checks inside it,
// with the rows it relies on locked, what the window saw when it was opened:
// the card as read, its workstation's template, that the card and the
// workstation still exist, that no other card has the dating. It returns
// what happened; the windows and the command line only turn that into
// words. A write another station holds at that moment is waited for, and
// the checks are made again on what it left.
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "services/photo/zephfoto.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TFibDatabase;
class TKK;

namespace kartakomendy {

enum class TWynik {
    Zapisano,
    ZmienionaGdzieIndziej,  // the card (workstation) was changed elsewhere since it was read (`teraz`, `stanowisko`)
    UsunietaGdzieIndziej,   // the card (workstation) was deleted elsewhere
    StanowiskoUsuniete,     // its workstation was deleted elsewhere
    DatowanieZajete,        // another card has the dating
    WzorZmieniony,          // the workstation's template changed since the card was opened
    Odmowa,                 // refused: `powod`
};

struct TWynikKomendy {
    TWynik wynik = TWynik::Odmowa;
    int id = 0;          // the row stored: the card, the note's event, the workstation
    TKartaRec teraz;     // ZmienionaGdzieIndziej: the card as stored now
    TStanowiskoRec stanowisko;  // ZmienionaGdzieIndziej of a workstation: as stored now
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

// Workstations. `zdjecie`: the machine's photo to store with it (empty bytes
// remove it); none leaves it as it is.

// Stores `s` as a new workstation (s.id is not used); also a clone of
// another one, its photo given. `id`: the new workstation.
TWynikKomendy NoweStanowisko(TFibDatabase &db, const TStanowiskoRec &s,
                             const std::optional<TZephZdjecie> &zdjecie = std::nullopt);

// Stores `s` over workstation `odczytany.id`. `odczytany` is the row as the
// editor read it (or as another station left it, when the user chose to
// store over that): any other change since is not overwritten
// (ZmienionaGdzieIndziej, the row now in `stanowisko`).
TWynikKomendy ZmienStanowisko(TFibDatabase &db, const TStanowiskoRec &odczytany, const TStanowiskoRec &s,
                              const std::optional<TZephZdjecie> &zdjecie = std::nullopt);

// Deletes workstation `id` with its cards, their events and its own events
// (STANOWISKO_DELETE). `zKartami`: the user agreed to lose its cards; without
// it a workstation that has cards by now is not deleted
// (ZmienionaGdzieIndziej).
TWynikKomendy UsunStanowisko(TFibDatabase &db, int id, bool zKartami);

// For a write that is not one of these commands (the card import): workstation
// `id` read with its row locked until `uow` ends, so neither its deletion
// nor a change of its template gets in between; none when it is gone.
// Another station's write it waited for is looked at again, a few times.
std::optional<TStanowiskoRec> StanowiskoZablokowane(TFibTransaction &uow, int id);

}  // namespace kartakomendy
