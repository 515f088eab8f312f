#pragma once
// The table karty in one place: the row of a card and its columns (names,
// order, types, the member each is kept in), the unit its times are kept
// in, and the one builder of a card's row. The card's insert, update and
// read statements are made from the column table, the readers of the
// figures name their columns through it, and a test holds it against the
// structure the database is made with (db/schema.sql and its steps).
#include "cards/tkp.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <string_view>
#include <type_traits>

// A row of karty. Arrays are indexed from 1 as their columns are numbered.
struct TKartaRec {
    using TPostoje = std::array<int, 21>;  // stop reasons 1..20
    using TPozycje = std::array<int, 11>;  // defect categories, assessment and check-list items 1..10

    int id = 0;  // 0 = not stored yet
    int id_sr = 0;
    int status = 0;
    int rok = 0, mc = 0, dz = 0, zr = 0;
    int id_u = 0;
    int ok = 0;
    int id_u_ok = 0;
    int tpp = 0, tpnp = 0, tpz = 0, tu = 0, tawaria = 0, tmp = 0;
    int la = 0, lpz = 0, iw = 0;
    double cc = 0;
    int tpracy = 0, braki = 0, krotnosc = 0;
    TPostoje minutyPostojow{};  // t1..t20: minutes of each stop reason
    TPozycje kb{}, kbn{}, so{}, lka{}, lkb{};
};

// Card times (stop minutes, the class sums, the working time) are kept in
// whole minutes; the figures count seconds.
constexpr qint64 SekundyZMinut(qint64 minuty)
{
    return minuty * 60;
}
// A time in seconds as the whole minutes a card keeps and its texts show,
// halves to the even neighbour.
qint64 MinutyZSekund(double sekundy);
// The length of a shift of configuration K in the card's minutes.
inline qint64 MinutyZmiany(const TKP &K)
{
    return qint64(K.BazaH) * 60;
}

// The row a card is stored as: `k` with its class sums (tpp, tpnp, tpz, tu,
// tawaria, tmp) made from its stop minutes by the classes the stop reasons
// have in configuration K; a reason switched off, or of no known class,
// counts in no sum but keeps its minutes. Every other column is taken from
// `k` as it is. The card value editor, the card seeder and the demo seeder
// build every card they store here.
TKartaRec ZbudujWiersz(const TKP &K, TKartaRec k);

// The columns of karty.
namespace karty {

enum class TTyp { Integer, DoublePrecision };

// One column, or a run of numbered ones (nazwa1 … nazwa<ile>), and the
// member of TKartaRec it is kept in.
struct TKolumna {
    std::string_view nazwa;
    TTyp typ = TTyp::Integer;
    int ile = 0;  // 0: one column
    int TKartaRec::*liczba = nullptr;
    double TKartaRec::*ulamek = nullptr;
    TKartaRec::TPostoje TKartaRec::*postoje = nullptr;
    TKartaRec::TPozycje TKartaRec::*pozycje = nullptr;

    // The column's name (lower case); of a numbered run, column n (1 … ile).
    const QString &Nazwa(int n = 0) const;
};

constexpr TKolumna Liczba(std::string_view nazwa, int TKartaRec::*m)
{
    return {nazwa, TTyp::Integer, 0, m, nullptr, nullptr, nullptr};
}
constexpr TKolumna Ulamek(std::string_view nazwa, double TKartaRec::*m)
{
    return {nazwa, TTyp::DoublePrecision, 0, nullptr, m, nullptr, nullptr};
}
constexpr TKolumna Numerowane(std::string_view nazwa, TKartaRec::TPostoje TKartaRec::*m)
{
    return {nazwa, TTyp::Integer, int(std::tuple_size_v<TKartaRec::TPostoje>) - 1, nullptr, nullptr, m, nullptr};
}
constexpr TKolumna Numerowane(std::string_view nazwa, TKartaRec::TPozycje TKartaRec::*m)
{
    return {nazwa, TTyp::Integer, int(std::tuple_size_v<TKartaRec::TPozycje>) - 1, nullptr, nullptr, nullptr, m};
}

// The key, made by the database (generator gen_karty_id).
inline constexpr TKolumna id = Liczba("id", &TKartaRec::id);

// Whose card, of which day and shift, its state and approval.
inline constexpr TKolumna id_sr = Liczba("id_sr", &TKartaRec::id_sr);
inline constexpr TKolumna status = Liczba("status", &TKartaRec::status);
inline constexpr TKolumna rok = Liczba("rok", &TKartaRec::rok);
inline constexpr TKolumna mc = Liczba("mc", &TKartaRec::mc);
inline constexpr TKolumna dz = Liczba("dz", &TKartaRec::dz);
inline constexpr TKolumna zr = Liczba("zr", &TKartaRec::zr);
inline constexpr TKolumna id_u = Liczba("id_u", &TKartaRec::id_u);
inline constexpr TKolumna ok = Liczba("ok", &TKartaRec::ok);
inline constexpr TKolumna id_u_ok = Liczba("id_u_ok", &TKartaRec::id_u_ok);
// The class sums of the stop minutes (TKlasaPostoju).
inline constexpr TKolumna tpp = Liczba("tpp", &TKartaRec::tpp);
inline constexpr TKolumna tpnp = Liczba("tpnp", &TKartaRec::tpnp);
inline constexpr TKolumna tpz = Liczba("tpz", &TKartaRec::tpz);
inline constexpr TKolumna tu = Liczba("tu", &TKartaRec::tu);
inline constexpr TKolumna tawaria = Liczba("tawaria", &TKartaRec::tawaria);
inline constexpr TKolumna tmp = Liczba("tmp", &TKartaRec::tmp);
// Counts, the cycle and the working time.
inline constexpr TKolumna la = Liczba("la", &TKartaRec::la);
inline constexpr TKolumna lpz = Liczba("lpz", &TKartaRec::lpz);
inline constexpr TKolumna iw = Liczba("iw", &TKartaRec::iw);
inline constexpr TKolumna cc = Ulamek("cc", &TKartaRec::cc);
inline constexpr TKolumna tpracy = Liczba("tpracy", &TKartaRec::tpracy);
inline constexpr TKolumna braki = Liczba("braki", &TKartaRec::braki);
inline constexpr TKolumna krotnosc = Liczba("krotnosc", &TKartaRec::krotnosc);
// The numbered runs: stop minutes, defects, assessment, check list.
inline constexpr TKolumna t = Numerowane("t", &TKartaRec::minutyPostojow);
inline constexpr TKolumna kb = Numerowane("kb", &TKartaRec::kb);
inline constexpr TKolumna kbn = Numerowane("kbn", &TKartaRec::kbn);
inline constexpr TKolumna so = Numerowane("so", &TKartaRec::so);
inline constexpr TKolumna lka = Numerowane("lka", &TKartaRec::lka);
inline constexpr TKolumna lkb = Numerowane("lkb", &TKartaRec::lkb);

// The columns after id, in the table's order: the order the card's insert
// and update bind them and its read reads them.
inline constexpr std::array<const TKolumna *, 28> kKolumny = {
    &id_sr, &status, &rok,  &mc,  &dz,      &zr,  &id_u,   &ok,     &id_u_ok, &tpp,
    &tpnp,  &tpz,    &tu,   &tawaria, &tmp, &la,  &lpz,    &iw,     &cc,      &tpracy,
    &braki, &krotnosc, &t,  &kb,  &kbn,     &so,  &lka,    &lkb};

// The names of kKolumny one by one, numbered runs spelled out: every
// column after id.
const QStringList &Nazwy();
// The position of column `c` (its first one, of a numbered run) in Nazwy().
int Pozycja(const TKolumna &c);

// Calls f(column, n, value) for every column of kKolumny one by one (n the
// number within a run, 0 for a single column); `value` is the member of `k`
// it is kept in, an int& or a double& (const of a const k).
template <class Rec, class F>
void KazdaKolumna(Rec &k, F &&f)
{
    static_assert(std::is_same_v<std::remove_const_t<Rec>, TKartaRec>);
    for (const TKolumna *c : kKolumny) {
        if (c->liczba)
            f(*c, 0, k.*(c->liczba));
        else if (c->ulamek)
            f(*c, 0, k.*(c->ulamek));
        else if (c->postoje)
            for (int n = 1; n <= c->ile; ++n)
                f(*c, n, (k.*(c->postoje))[size_t(n)]);
        else
            for (int n = 1; n <= c->ile; ++n)
                f(*c, n, (k.*(c->pozycje))[size_t(n)]);
    }
}

// The values of `k` in the order of Nazwy().
QVector<QVariant> Wartosci(const TKartaRec &k);

}  // namespace karty
