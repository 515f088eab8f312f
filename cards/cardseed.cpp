/*
 * Fills a database with generated workstations and cards. SeedStationConfig builds each
 * workstation's TKP from patterns on its number mixed with draws from the one shared mt19937.
 * SeedCards stores the workstations in one unit of work, splits the requested card count over them
 * by shift count, then walks days backwards from lastDay, creating each card with makeCard and
 * inserting it through cardstore::InsertKarta, committing every `batch` rows. All draws come from
 * a single generator in a fixed order, so within one build the same seed and options give the same
 * data.
 */
#include "cards/cardseed.h"

#include "cards/cardstore.h"
#include "cards/tkk.h"
#include "services/db/fibdb.h"

#include <algorithm>
#include <cmath>

namespace {

// A stop reason's name and the class its minutes count under; entries fill the configuration's
// reason slots from slot 1 in table order.
struct Reason {
    const char *name;
    TKlasaPostoju klasa;
};

const Reason kReasons[] = {
    {"Brak zleceń", kpPlanowany},
    {"Przerwa śniadaniowa", kpPlanowany},
    {"Brak materiału", kpNieplanowany},
    {"Przezbrojenie na inny wyrób", kpPrzezbrajanie},
    {"Ustawianie parametrów", kpUstawianie},
    {"Awaria mechaniczna", kpAwaria},
    {"Mikropostoje", kpMikropostoj},
    {"Brak operatora", kpNieplanowany},
    {"Awaria elektryczna", kpAwaria},
    {"Wymiana narzędzia", kpPrzezbrajanie},
    {"Oczekiwanie na kontrolę jakości", kpNieplanowany},
    {"Sprzątanie stanowiska", kpPlanowany},
    {"Próby technologiczne", kpUstawianie},
    {"Brak sprężonego powietrza", kpAwaria},
};

// Like kReasons, these name tables are taken as a prefix, item i landing in slot i + 1.
const char *const kDefects[] = {"Rysy",      "Wymiar poza tolerancją", "Pęknięcia", "Przebarwienia",
                                "Niedolew",  "Zadziory",               "Uszkodzenie mechaniczne",
                                "Błąd montażu"};
const char *const kAssessments[] = {"Porządek na stanowisku", "Bezpieczeństwo pracy", "Dyscyplina",
                                    "Dokumentacja zmiany", "Współpraca w zespole"};
const char *const kChecks1[] = {"Sprawdzenie osłon", "Smarowanie prowadnic", "Kontrola ciśnienia oleju",
                                "Test wyłącznika awaryjnego", "Kontrola narzędzi"};
const char *const kChecks2[] = {"Czystość stanowiska", "Odłożenie narzędzi", "Wpis do książki maszyny",
                                "Wyłączenie zasilania"};

double uniform(std::mt19937 &rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Both ends are included: between(rng, 6, 14) can return 6 or 14.
int between(std::mt19937 &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// True with probability `p`, since the draw lies in [0, 1).
bool chance(std::mt19937 &rng, double p)
{
    return uniform(rng, 0, 1) < p;
}

// How often a stop of each class happens on a shift, and for how long
// (minutes); indexed by TKlasaPostoju.
struct StopProfile {
    double p;
    int lo, hi;
};
// Sized kpMikropostoj + 1 so every class up to kpMikropostoj can index it; makeCard indexes it
// only after JestKlasaPostoju accepts the class.
const StopProfile kStops[kpMikropostoj + 1] = {
    {0, 0, 0},        // kpWylaczony
    {0.5, 10, 40},    // kpPlanowany
    {0.3, 5, 40},     // kpNieplanowany
    {0.35, 10, 60},   // kpPrzezbrajanie
    {0.3, 5, 30},     // kpUstawianie
    {0.12, 10, 120},  // kpAwaria
    {0.6, 2, 15},     // kpMikropostoj
};

// One workstation's state during seeding: its stored id, its configuration, and how many cards are
// still to be written for it.
struct Station {
    int id = 0;
    TKK kk;
    qint64 remaining = 0;
};

}  // namespace

TKP SeedStationConfig(int n, std::mt19937 &rng)
{
    TKK kk;
    kk.reset();
    TKP &K = kk.K;
    K.IleZmian = std::uint8_t(1 + (n % 3 == 0 ? 0 : n % 3 == 1 ? 2 : 1));  // 3, 2, 1 shifts in turn
    // A 12-hour base is only possible on two-shift workstations, with a 30% chance.
    K.BazaH = std::uint8_t(K.IleZmian == 2 && chance(rng, 0.3) ? 12 : 8);

    // Between 6 and all 14 reasons, always the first ones of kReasons; slot 0 is left untouched.
    const int nReasons = between(rng, 6, int(std::size(kReasons)));
    for (int i = 1; i <= nReasons; ++i)
        K.KSTOP.ppostoju[i] = {QString::fromUtf8(kReasons[i - 1].name), kReasons[i - 1].klasa};
    K.KSTOP.mode = std::uint8_t(n % 10 == 7 ? 1 : n % 10 == 9 ? 2 : 0);  // every method of working time
    // The cycle time is rounded to a quarter: a draw of 17.38 gives 69.52, rounded to 70, then
    // divided back to 17.5.
    K.KSTOP.cc = float(std::round(uniform(rng, 4, 60) * 4) / 4);
    K.KSTOP.krotnosc = between(rng, 1, 4);
    K.KSTOP.user_cc = chance(rng, 0.25);
    K.KSTOP.user_k = chance(rng, 0.15);
    K.KSTOP.pomin_la = chance(rng, 0.1);
    K.KSTOP.klasyfikacja_p = std::uint8_t(between(rng, 0, 1));
    K.KSTOP.klasyfikacja_u = std::uint8_t(between(rng, 0, 1));
    K.KSTOP.walidacja_pp = chance(rng, 0.3) ? 60 : 0;

    // The n % 7 test wins: n = 3 or n = 38 gives mode 1, n = 5 gives mode 2, and n = 1 gives mode
    // 0.
    K.KBR.mode = std::uint8_t(n % 7 == 3 ? 1 : n % 11 == 5 ? 2 : 0);
    const int nDefects = between(rng, 3, int(std::size(kDefects)));
    for (int i = 1; i <= nDefects; ++i)
        K.KBR.kb[i] = QString::fromUtf8(kDefects[i - 1]);
    // Every even workstation gets the second defect column; every fourth one also gets bnp_asb.
    K.KBR.bnpn = n % 2 == 0;
    K.KBR.bnp_asb = n % 4 == 0;
    K.KBR.alert = chance(rng, 0.3) ? 100 : 0;

    // Assessments are switched off on every fifth workstation and TPM on every sixth, but their
    // names are still filled in.
    K.KSO.not_use = n % 5 == 4;
    const int nSO = between(rng, 2, int(std::size(kAssessments)));
    for (int i = 1; i <= nSO; ++i)
        K.KSO.names[i] = QString::fromUtf8(kAssessments[i - 1]);

    K.TPM.not_use = n % 6 == 5;
    K.TPM.g1name = QStringLiteral("Przed rozpoczęciem zmiany");
    K.TPM.g2name = QStringLiteral("Po zakończeniu zmiany");
    for (int i = 1; i <= int(std::size(kChecks1)); ++i)
        K.TPM.names[1][i] = QString::fromUtf8(kChecks1[i - 1]);
    for (int i = 1; i <= int(std::size(kChecks2)); ++i)
        K.TPM.names[2][i] = QString::fromUtf8(kChecks2[i - 1]);
    return K;
}

namespace {

// One plausible card of `st` for the dating given.
TKartaRec makeCard(std::mt19937 &rng, const Station &st, const QDate &d, int zr, bool recent)
{
    const TKP &K = st.kk.K;
    const int shiftMin = int(MinutyZmiany(K));
    TKartaRec k;
    k.id_sr = st.id;
    // Cards of the newest day stay at status 0 (being filled in); older ones get 1.
    k.status = recent ? 0 : 1;
    k.rok = d.year();
    k.mc = d.month();
    k.dz = d.day();
    k.zr = zr;
    int stops = 0;
    const int nStops = st.kk.GetOeeLength();
    for (int i = 1; i <= nStops; ++i) {
        const int c = K.KSTOP.ppostoju[i].klasa;
        // Classes that JestKlasaPostoju rejects are skipped before kStops is indexed; the others
        // get minutes with their class's probability.
        if (!JestKlasaPostoju(c) || !chance(rng, kStops[c].p))
            continue;
        // The cap keeps the stops at or under half the shift: for a 480-minute shift with 230
        // minutes already used, the cap is 240 − 230 = 10, so a draw of 35 becomes 10.
        const int m = std::min(between(rng, kStops[c].lo, kStops[c].hi), std::max(0, shiftMin / 2 - stops));
        k.minutyPostojow[size_t(i)] = m;
        stops += m;
    }
    const int unmarked = between(rng, 0, 20);
    // Work time is the shift less the stops and up to 20 unmarked minutes, never below 0.
    k.tpracy = std::max(0, shiftMin - stops - unmarked);
    // With user_cc the cycle time varies by ±10% and is rounded to two decimals; otherwise the
    // configured value is used.
    k.cc = K.KSTOP.user_cc ? std::round(double(K.KSTOP.cc) * uniform(rng, 0.9, 1.1) * 100) / 100
                           : double(K.KSTOP.cc);
    k.krotnosc = K.KSTOP.user_k ? between(rng, 1, 6) : K.KSTOP.krotnosc;
    // The count is work seconds divided by the cycle time, times the multiplicity and a 0.8–1.0
    // efficiency; for example, 24000 s with cc 12 and krotnosc 2 gives 4000 before the factor. The
    // cc check avoids dividing by zero.
    k.iw = K.KSTOP.pomin_iw || k.cc <= 0
               ? 0
               : int(double(SekundyZMinut(k.tpracy)) / k.cc * std::max(1, k.krotnosc) * uniform(rng, 0.8, 1.0));

    // Mode 0 spreads up to 1.2% of the count over the categories, plus up to 0.8% in the second
    // column when bnpn is set, and braki is their sum. Mode 1 draws only a total of up to 2%.
    // Other modes leave no defects. With no categories the loop does not run, so nothing is
    // divided by zero.
    if (K.KBR.mode == 0) {
        const int nCats = st.kk.GetBRLenght();
        for (int i = 1; i <= nCats; ++i) {
            k.kb[size_t(i)] = int(k.iw * uniform(rng, 0, 0.012) / nCats);
            if (K.KBR.bnpn)
                k.kbn[size_t(i)] = int(k.iw * uniform(rng, 0, 0.008) / nCats);
            k.braki += k.kb[size_t(i)] + k.kbn[size_t(i)];
        }
    } else if (K.KBR.mode == 1) {
        k.braki = int(k.iw * uniform(rng, 0, 0.02));
    }
    for (int i = 1; i <= st.kk.GetSOLength(); ++i)
        k.so[size_t(i)] = chance(rng, 0.1) ? 0 : between(rng, 2, 5);
    for (int i = 1; i <= st.kk.GetTPMLength(); ++i) {
        k.lka[size_t(i)] = chance(rng, 0.9) ? 1 : 0;
        k.lkb[size_t(i)] = chance(rng, 0.85) ? 1 : 0;
    }
    // The draw is made even for recent cards, so the generator advances the same way whatever the
    // card's day.
    const double okDraw = uniform(rng, 0, 1);
    // For an older card: 75% get 1, 17% get 0, 6% get 2, and 2% get 3.
    k.ok = recent ? 0 : okDraw < 0.75 ? 1 : okDraw < 0.92 ? 0 : okDraw < 0.98 ? 2 : 3;

    // la and lpz are set after ZbudujWiersz because they read tawaria and tpz from the row it
    // returns.
    k = ZbudujWiersz(K, k);
    // A breakdown and a changeover are counted where the card has their minutes.
    k.la = k.tawaria > 0 && !K.KSTOP.pomin_la ? 1 + (chance(rng, 0.2) ? 1 : 0) : 0;
    k.lpz = k.tpz > 0 ? 1 : 0;
    return k;
}

}  // namespace

TCardSeedResult SeedCards(TFibDatabase &db, const TCardSeedOptions &o)
{
    TCardSeedResult r;
    // With no workstations, nothing is written and an empty result comes back; this also avoids
    // dividing by a zero shift total below.
    if (o.stations <= 0)
        return r;
    std::mt19937 rng(o.seed);
    std::vector<Station> stations(size_t(o.stations));

    // The workstations, in one transaction.
    {
        TFibUnitOfWork uow(db);
        for (int n = 1; n <= o.stations; ++n) {
            Station &st = stations[size_t(n - 1)];
            st.kk.K = SeedStationConfig(n, rng);
            TStanowiskoRec rec;
            // Names are zero-padded to three digits (n = 7 gives "Stanowisko 007"), and lines
            // cycle from A to E.
            rec.nazwa = QStringLiteral("Stanowisko %1").arg(n, 3, 10, QLatin1Char('0'));
            rec.kopis = QStringLiteral("Linia %1").arg(QChar(u'A' + (n - 1) % 5));
            rec.karta = st.kk.K.ToBytes();
            rec.zmian = int(st.kk.K.IleZmian);
            st.id = cardstore::InsertStanowisko(uow, rec);
            r.stationIds << st.id;
        }
        uow.Commit();
    }
    // Cards in proportion to the shifts, so every workstation's history
    // covers about the same days; the rest goes to the first ones.
    qint64 shifts = 0;
    for (const Station &st : stations)
        shifts += std::max(1, int(st.kk.K.IleZmian));
    qint64 given = 0;
    for (Station &st : stations) {
        // With 1000 cards over workstations of 3, 2 and 1 shifts (6 in total), the shares are 500,
        // 333 and 166, which sum to 999.
        st.remaining = o.cards * std::max(1, int(st.kk.K.IleZmian)) / shifts;
        given += st.remaining;
    }
    // The remainder is handed out one card at a time from the first workstation, so in the example
    // above the first one ends with 501.
    for (size_t n = 0; given < o.cards; n = (n + 1) % stations.size(), ++given)
        ++stations[n].remaining;

    // The cards: day by day backwards, every workstation's shifts of the
    // day, committed in batches.
    std::unique_ptr<TFibUnitOfWork> uow = std::make_unique<TFibUnitOfWork>(db);
    int inBatch = 0;
    bool more = true;
    // Each day, every workstation gets up to one card per shift. Because the shares follow the
    // shift counts, workstations run out of cards on about the same day; the loop ends once none
    // has any left.
    for (qint64 day = 0; more; ++day) {
        more = false;
        const QDate d = o.lastDay.addDays(-day);
        for (Station &st : stations) {
            for (int zr = 1; zr <= st.kk.K.IleZmian && st.remaining > 0; ++zr) {
                cardstore::InsertKarta(*uow, makeCard(rng, st, d, zr, day == 0));
                --st.remaining;
                ++r.cards;
                // With `batch` of 0 or less, the test holds after every card, so each card is
                // committed on its own.
                if (++inBatch >= o.batch) {
                    uow->Commit();
                    if (o.progress)
                        o.progress(r.cards);
                    uow = std::make_unique<TFibUnitOfWork>(db);
                    inBatch = 0;
                }
            }
            more = more || st.remaining > 0;
        }
    }
    // This commits the last partial batch and reports the final total; when the count divides
    // evenly into batches, that total is reported twice.
    uow->Commit();
    if (o.progress)
        o.progress(r.cards);
    return r;
}
