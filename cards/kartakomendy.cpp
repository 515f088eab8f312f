#include "cards/kartakomendy.h"

#include "cards/cardphotos.h"
#include "cards/tkk.h"
#include "cards/tkp.h"
#include "services/db/fibdb.h"

#include <optional>

namespace kartakomendy {

namespace {

// How often a command starts again after another station's write it waited
// for: each time it checks what that write left.
constexpr int kProby = 5;

TWynikKomendy wynik(TWynik w, int id = 0)
{
    TWynikKomendy r;
    r.wynik = w;
    r.id = id;
    return r;
}

// Runs `body` in a unit of work of its own, again when another station's
// write got in the way. `body` commits what it stores. For a command that
// stores a dating (`datowanie`), a unique key refused is the dating taken
// by a card stored meanwhile.
template <class Body>
TWynikKomendy wJednostce(TFibDatabase &db, bool datowanie, Body body)
{
    for (int proba = 1;; ++proba) {
        try {
            TFibUnitOfWork uow(db);
            if (!uow.Active())
                throw EFibError(QStringLiteral("Baza danych nie jest połączona"), TFibErrorKind::LostConnection);
            return body(uow);
        } catch (const EFibError &e) {
            if (datowanie && e.Kind == TFibErrorKind::UniqueViolation)
                return wynik(TWynik::DatowanieZajete);
            if (!FibLockConflict(e) || proba >= kProby)
                throw;
        }
    }
}

// The workstation's template as StanowiskoZablokowane reads it: null when
// the workstation is gone.
std::optional<QByteArray> wzorZablokowany(TFibTransaction &uow, int idSt)
{
    const std::optional<TStanowiskoRec> s = StanowiskoZablokowane(uow, idSt);
    if (!s)
        return std::nullopt;
    // The template as the program writes it: a card's window compares the
    // bytes it laid the card out by.
    try {
        TKP k;
        k.FromBytes(s->karta);
        return k.ToBytes();
    } catch (const ETKPError &) {
        return QByteArray();  // unreadable: never the one a card was opened with
    }
}

bool tenSamDzien(const TKartaRec &a, const TKartaRec &b)
{
    return a.rok == b.rok && a.mc == b.mc && a.dz == b.dz && a.zr == b.zr;
}

bool toSamoStanowisko(const TStanowiskoRec &a, const TStanowiskoRec &b)
{
    return a.id == b.id && a.nazwa == b.nazwa && a.kopis == b.kopis && a.id_g == b.id_g && a.karta == b.karta
           && a.zmian == b.zmian && a.arch == b.arch && a.opis == b.opis && a.opis2 == b.opis2;
}

bool maKarty(TFibTransaction &uow, int idSt)
{
    TFibQuery q(uow);
    q.SQL = {QStringLiteral("select first 1 1 from karty where id_sr = :id")};
    q.SetParam(QStringLiteral("id"), idSt);
    q.ExecQuery();
    return !q.Eof();
}

}  // namespace

std::optional<TStanowiskoRec> StanowiskoZablokowane(TFibTransaction &uow, int id)
{
    // A write another station committed while this one waited is a conflict
    // once; read again, the row is what it left (a read-committed unit).
    for (int proba = 1;; ++proba) {
        try {
            TFibQuery q(uow);
            q.SQL = {QStringLiteral("select id from stanowiska where id = :id with lock")};
            q.SetParam(QStringLiteral("id"), id);
            q.ExecQuery();
            if (q.Eof())
                return std::nullopt;
            break;
        } catch (const EFibError &e) {
            if (!FibLockConflict(e) || proba >= 3)
                throw;
        }
    }
    const TStanowiskoRec s = cardstore::ReadStanowisko(uow, id);
    if (s.id == 0)
        return std::nullopt;
    return s;
}

TWynikKomendy KorektaDatowania(TFibDatabase &db, const TKartaRec &odczytana, int rok, int mc, int dz, int zr)
{
    return wJednostce(db, true, [&](TFibTransaction &uow) {
        const TKartaRec teraz = cardstore::ReadKarta(uow, odczytana.id, true);
        if (teraz.id == 0 || odczytana.id == 0)
            return wynik(TWynik::UsunietaGdzieIndziej);
        if (!tenSamDzien(teraz, odczytana)) {
            TWynikKomendy r = wynik(TWynik::ZmienionaGdzieIndziej, teraz.id);
            r.teraz = teraz;
            return r;
        }
        if (cardstore::KartaIstnieje(uow, teraz.id_sr, rok, mc, dz, zr))
            return wynik(TWynik::DatowanieZajete, teraz.id);
        if (!cardstore::SetKartaDatowanie(uow, teraz.id, rok, mc, dz, zr))
            return wynik(TWynik::UsunietaGdzieIndziej);
        uow.Commit();
        return wynik(TWynik::Zapisano, teraz.id);
    });
}

TWynikKomendy NowaKarta(TFibDatabase &db, const TKK &kk, const QByteArray &wzor, const TKartaWartosci &w,
                        int user)
{
    return wJednostce(db, true, [&](TFibTransaction &uow) {
        const std::optional<QByteArray> teraz = wzorZablokowany(uow, kk.CS.id);
        if (!teraz)
            return wynik(TWynik::StanowiskoUsuniete);
        if (*teraz != wzor)
            return wynik(TWynik::WzorZmieniony);
        if (cardstore::KartaIstnieje(uow, kk.CS.id, kk.DT.rok, kk.DT.miesiac, kk.DT.dzien, kk.DT.zmiana))
            return wynik(TWynik::DatowanieZajete);
        const int id = kartawartosci::ZapiszNowa(uow, kk, w, user);
        uow.Commit();
        return wynik(TWynik::Zapisano, id);
    });
}

TWynikKomendy ZapiszWartosci(TFibDatabase &db, const TKK &kk, const QByteArray &wzor, const TKartaRec &widziana,
                             const TKartaWartosci &w, int user)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        const std::optional<QByteArray> wzorTeraz = wzorZablokowany(uow, kk.CS.id);
        const TKartaRec teraz = cardstore::ReadKarta(uow, widziana.id, true);
        if (teraz.id == 0 || widziana.id == 0)
            return wynik(TWynik::UsunietaGdzieIndziej);
        if (!wzorTeraz)
            return wynik(TWynik::StanowiskoUsuniete);
        if (*wzorTeraz != wzor)
            return wynik(TWynik::WzorZmieniony);
        // An approval given meanwhile counts as a change: the approver has
        // not seen the values typed here.
        if (!(kartawartosci::ZKarty(teraz) == kartawartosci::ZKarty(widziana)) || teraz.ok != widziana.ok) {
            TWynikKomendy r = wynik(TWynik::ZmienionaGdzieIndziej, teraz.id);
            r.teraz = teraz;
            return r;
        }
        if (!kartawartosci::ZapiszZmiany(uow, kk, teraz.id, w, user))
            return wynik(TWynik::UsunietaGdzieIndziej);
        uow.Commit();
        return wynik(TWynik::Zapisano, teraz.id);
    });
}

TWynikKomendy UstawStatus(TFibDatabase &db, int idk, int idSt, int status, int user)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        const TKartaRec k = cardstore::ReadKarta(uow, idk, true);
        if (k.id == 0)
            return wynik(TWynik::UsunietaGdzieIndziej);
        if (k.ok == status) {
            TWynikKomendy r = wynik(TWynik::Odmowa, k.id);
            r.powod = QStringLiteral("Karta ma już ten status.");
            return r;
        }
        if (!cardstore::SetKartaStatus(uow, idk, status, user))
            return wynik(TWynik::UsunietaGdzieIndziej);
        const auto quoted = [](int s) { return QLatin1Char('"') + TKK::GetStatusName(s, false) + QLatin1Char('"'); };
        TKartaZdarzenie e;
        e.czas = QDateTime::currentDateTime();
        e.typ = 3;
        e.id_kk = idk;
        e.id_st = idSt;
        e.id_user = user;
        e.ev = QStringLiteral("Zmiana statusu  z ") + quoted(k.ok) + QStringLiteral(" na ") + quoted(status);
        cardstore::InsertZdarzenie(uow, e);
        uow.Commit();
        return wynik(TWynik::Zapisano, idk);
    });
}

TWynikKomendy Notatka(TFibDatabase &db, int idk, int idSt, const QString &tekst, const QList<TZephZdjecie> &zdjecia,
                      int user)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        // A note on a card another station deleted would be kept where
        // nobody sees it.
        if (idk > 0 && cardstore::ReadKarta(uow, idk, true).id == 0)
            return wynik(TWynik::UsunietaGdzieIndziej);
        TKartaZdarzenie e;
        e.czas = QDateTime::currentDateTime();
        e.typ = 4;
        e.id_kk = idk;
        e.id_st = idSt;
        e.id_user = user;
        e.ev = tekst.left(cardstore::kEventTextMax);
        const int idev = cardstore::InsertZdarzenie(uow, e);
        for (const TZephZdjecie &z : zdjecia)
            cardphotos::Dodaj(uow, cardphotos::kNotatka, idev, z);
        uow.Commit();
        return wynik(TWynik::Zapisano, idev);
    });
}

TWynikKomendy UsunKarte(TFibDatabase &db, const TKartaRec &widziana)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        const TKartaRec teraz = cardstore::ReadKarta(uow, widziana.id, true);
        if (teraz.id == 0 || widziana.id == 0)
            return wynik(TWynik::UsunietaGdzieIndziej);
        if (cardstore::KartaKolumny(teraz) != cardstore::KartaKolumny(widziana)) {
            TWynikKomendy r = wynik(TWynik::ZmienionaGdzieIndziej, teraz.id);
            r.teraz = teraz;
            return r;
        }
        cardstore::DeleteKarta(uow, teraz.id);
        uow.Commit();
        return wynik(TWynik::Zapisano, teraz.id);
    });
}

TWynikKomendy NoweStanowisko(TFibDatabase &db, const TStanowiskoRec &s, const std::optional<TZephZdjecie> &zdjecie)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        const int id = cardstore::InsertStanowisko(uow, s);
        if (id == 0)
            throw EFibError(QStringLiteral("Baza danych nie nadała numeru nowemu stanowisku"));
        // The machine's photo with the workstation, together or not at all.
        if (zdjecie)
            cardphotos::UstawZdjecieStanowiska(uow, id, *zdjecie);
        uow.Commit();
        return wynik(TWynik::Zapisano, id);
    });
}

TWynikKomendy ZmienStanowisko(TFibDatabase &db, const TStanowiskoRec &odczytany, const TStanowiskoRec &s,
                              const std::optional<TZephZdjecie> &zdjecie)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        const std::optional<TStanowiskoRec> teraz = StanowiskoZablokowane(uow, odczytany.id);
        if (!teraz || odczytany.id == 0)
            return wynik(TWynik::UsunietaGdzieIndziej);
        if (!toSamoStanowisko(*teraz, odczytany)) {
            TWynikKomendy r = wynik(TWynik::ZmienionaGdzieIndziej, teraz->id);
            r.stanowisko = *teraz;
            return r;
        }
        TStanowiskoRec row = s;
        row.id = teraz->id;
        if (!cardstore::UpdateStanowisko(uow, row))
            return wynik(TWynik::UsunietaGdzieIndziej);
        if (zdjecie)
            cardphotos::UstawZdjecieStanowiska(uow, row.id, *zdjecie);
        uow.Commit();
        return wynik(TWynik::Zapisano, row.id);
    });
}

namespace {

TWynikKomendy usunStanowisko(TFibDatabase &db, int id, bool zKartami)
{
    return wJednostce(db, false, [&](TFibTransaction &uow) {
        const std::optional<TStanowiskoRec> teraz = StanowiskoZablokowane(uow, id);
        if (!teraz)
            return wynik(TWynik::UsunietaGdzieIndziej);
        // Cards stored since the user was asked are not lost without a word
        // (nor by an account that may not delete cards).
        if (!zKartami && maKarty(uow, id)) {
            TWynikKomendy r = wynik(TWynik::ZmienionaGdzieIndziej, id);
            r.stanowisko = *teraz;
            return r;
        }
        cardstore::DeleteStanowisko(uow, id);
        uow.Commit();
        return wynik(TWynik::Zapisano, id);
    });
}

}  // namespace

TWynikKomendy UsunStanowisko(TFibDatabase &db, int id, bool zKartami)
{
    // A card another station stored for the workstation while this delete
    // ran (past the cards it deleted) makes the database's key refuse the
    // delete once that card is committed: looked at again, with that card.
    for (int proba = 1;; ++proba) {
        try {
            return usunStanowisko(db, id, zKartami);
        } catch (const EFibError &e) {
            if (e.Kind != TFibErrorKind::ForeignKey || proba >= kProby)
                throw;
        }
    }
}

}  // namespace kartakomendy
