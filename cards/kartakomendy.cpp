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

// The workstation's template, its row locked until the unit of work ends:
// neither a template change nor the workstation's deletion gets in between
// the checks and the write. Null when the workstation is gone.
std::optional<QByteArray> wzorZablokowany(TFibTransaction &uow, int idSt)
{
    TFibQuery q(uow);
    q.SQL = {QStringLiteral("select karta from stanowiska where id = :id with lock")};
    q.SetParam(QStringLiteral("id"), idSt);
    q.ExecQuery();
    if (q.Eof())
        return std::nullopt;
    const QByteArray karta = q.AsBytes(QStringLiteral("karta"));
    q.Close();
    // The template as the program writes it: a card's window compares the
    // bytes it laid the card out by.
    try {
        TKP k;
        k.FromBytes(karta);
        return k.ToBytes();
    } catch (const ETKPError &) {
        return QByteArray();  // unreadable: never the one a card was opened with
    }
}

bool tenSamDzien(const TKartaRec &a, const TKartaRec &b)
{
    return a.rok == b.rok && a.mc == b.mc && a.dz == b.dz && a.zr == b.zr;
}

}  // namespace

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

}  // namespace kartakomendy
