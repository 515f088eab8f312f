// seed-demo: a small plant to try the program on. Twelve workstations in
// three groups with different card configurations, three months of cards up
// to today with their events, and one account per profile (and two more
// operators) whose passwords are printed once.
//
// Everything but the passwords follows from the seed and the day the plant
// is made on (today, or --today YYYY-MM-DD: the plant as it stands at noon of
// that day, the same on every run; the user guide is made from such a plant):
// the passwords come from the system's random source, so no two demo
// databases share them, unless --demo-passwords gives every account its
// fixed, published password (for a demonstration database only).
#include "app/cli/clidatabase.h"
#include "app/cli/cli.h"

#include "cards/cardrights.h"
#include "cards/cardstore.h"
#include "cards/tkk.h"
#include "cards/tkp.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "services/dialogs/formsdata.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"
#include "users/useraccounts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <sodium.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// splitmix64: the same numbers for the same seed on every platform.
class Rng {
public:
    // The seed is the whole state, so equal seeds give equal sequences on every run.
    explicit Rng(quint64 seed) : m_s(seed) {}
    quint64 next()
    {
        // Each call first adds a fixed odd increment to the state. It then mixes the value with
        // two xor-shift-and-multiply rounds and a final xor-shift. All of this arithmetic wraps
        // modulo 2^64.
        quint64 z = (m_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the top 53 bits of a draw and divides them by 2^53, so each result is a multiple of
    // 2^-53 below 1.
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    // The range is inclusive. A range of one value, or an empty one, returns lo without consuming
    // a draw. For example, range(5, 30) takes next() % 26 and adds 5.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % quint64(hi - lo + 1)); }
    // Always consumes one draw. A p of 1.0 is always true because real() stays below 1, and a p of
    // 0 is never true.
    bool chance(double p) { return real() < p; }
    // Around `mean`, spread `sd` (sum of uniforms, close enough to normal here).
    double around(double mean, double sd)
    {
        // Three uniform draws sum to a value from 0 to 3 with mean 1.5. Centring and doubling
        // keeps the result within three sd of the mean. For example, around(4.0, 1.0) with draws
        // summing to 2.1 gives 4 + (2.1 - 1.5) * 2 = 5.2.
        double u = real();
        u += real();
        u += real();
        return mean + sd * (u - 1.5) * 2.0;
    }

private:
    quint64 m_s;
};

// A stop reason and how often and how long it happens on one card.
struct Reason {
    const char *name;
    TKlasaPostoju klasa;
    double prob;
    int lo, hi;  // minutes when it happens
};

// Describes one workstation: the configuration fields that configuration() copies into its TKP,
// and the figures makeCard draws its cards from. The brace lists in stations() fill these fields
// in declaration order.
struct Station {
    const char *name;
    const char *kopis;
    // Gives both the group id, as group - 1 into the stored ids, and the starting point of the
    // operator rotation.
    int group;  // 1..3
    // Each working day has this many cards. Shift z starts at 6:00 plus (z - 1) * bazaH hours.
    int shifts;
    // The shift length in hours, used for the shift end and for the time window of the comments.
    int bazaH;
    // In makeCard, 0 derives working time from the counted cycles, 1 stores the target minutes,
    // and any other value stores the shift minus its stops.
    int mode;  // working-time method
    float cc;
    int krotnosc;
    bool user_cc, user_k;
    // Read only when user_cc is set, and it must then be non-empty because makeCard picks an
    // element from it.
    std::vector<float> ccChoices;  // operator-entered cycle times
    // Read only when user_k is set, and it must then be non-empty.
    std::vector<int> kChoices;     // operator-entered multiplicities
    bool pomin_iw, pomin_la, pomin_lpz;
    int klas_p, klas_u;
    int walidacja_pp;
    // Order matters, because reason i in this list becomes stop slot i + 1 in both the
    // configuration and the card.
    std::vector<Reason> reasons;
    bool offReason;  // a named reason switched off after the ones in use
    // 0 spreads defects over the named categories, 1 stores only their total, and any other value
    // records none.
    int kbrMode;
    bool bnpn, bnp_asb;
    int alert;
    std::vector<const char *> defects;
    bool so;
    bool tpm;
    double perf;        // share of the available time really worked
    double defectRate;  // defects per produced piece
    bool saturdays;
    const char *opis;
    const char *opis2;
};

// Three names, indexed by Station::group - 1 through the ids the dictionary returns.
const char *const kGroups[] = {"Obróbka skrawaniem", "Tłocznia", "Montaż i pakowanie"};
const char *const kDepartments[] = {"Produkcja",     "Obróbka skrawaniem", "Tłocznia", "Montaż",
                                    "Dział jakości", "Utrzymanie ruchu",   "Dział IT"};

// An entry with prob 1.0 appears on every card, because chance(1.0) is always true.
const std::vector<Reason> kMachiningReasons = {
    {"Przerwa regeneracyjna", kpPlanowany, 1.0, 15, 15},
    {"Konserwacja planowa", kpPlanowany, 0.05, 30, 90},
    {"Przezbrojenie na inny detal", kpPrzezbrajanie, 0.35, 20, 60},
    {"Ustawienie narzędzi / korekcja wymiaru", kpUstawianie, 0.5, 5, 25},
    {"Brak materiału", kpNieplanowany, 0.12, 10, 60},
    {"Oczekiwanie na kontrolę pierwszej sztuki", kpNieplanowany, 0.3, 5, 20},
    {"Awaria wrzeciona", kpAwaria, 0.025, 30, 180},
    {"Awaria układu chłodzenia", kpAwaria, 0.04, 15, 60},
    {"Mikroprzestoje (zacięcia wiórów)", kpMikropostoj, 0.7, 3, 15},
    {"Brak zleceń", kpPlanowany, 0.03, 60, 240},
};
const std::vector<Reason> kPressReasons = {
    {"Przerwa regeneracyjna", kpPlanowany, 1.0, 15, 15},
    {"Sprzątanie stanowiska", kpPlanowany, 0.9, 10, 10},
    {"Wymiana narzędzia (tłocznika)", kpPrzezbrajanie, 0.5, 20, 50},
    {"Regulacja skoku prasy", kpUstawianie, 0.3, 5, 20},
    {"Brak blachy", kpNieplanowany, 0.1, 15, 90},
    {"Brak wózka / transportu", kpNieplanowany, 0.2, 5, 20},
    {"Awaria hydrauliki", kpAwaria, 0.05, 30, 240},
    {"Awaria podajnika taśmy", kpAwaria, 0.06, 10, 45},
    {"Zacięcia taśmy", kpMikropostoj, 0.8, 2, 12},
    {"Przegląd BHP prasy", kpPlanowany, 0.03, 30, 60},
};
const std::vector<Reason> kAssemblyReasons = {
    {"Przerwa regeneracyjna", kpPlanowany, 1.0, 15, 15},
    {"Odprawa zmianowa", kpPlanowany, 1.0, 10, 10},
    {"Zmiana wariantu wyrobu", kpPrzezbrajanie, 0.3, 10, 30},
    {"Ustawienie przyrządów", kpUstawianie, 0.25, 5, 15},
    {"Brak komponentów", kpNieplanowany, 0.2, 10, 60},
    {"Brak operatora", kpNieplanowany, 0.05, 30, 120},
    {"Testy jakościowe", kpNieplanowany, 0.15, 5, 25},
    {"Awaria przenośnika", kpAwaria, 0.04, 10, 90},
    {"Awaria urządzenia", kpAwaria, 0.05, 5, 40},
    {"Drobne zatrzymania linii", kpMikropostoj, 0.9, 3, 15},
};

// A card's total of defects sums only category slots 1 to 10.
const std::vector<const char *> kMachiningDefects = {"Wymiar poza tolerancją", "Chropowatość powierzchni",
                                                     "Uszkodzenie mechaniczne", "Wada materiału", "Zadziory"};
const std::vector<const char *> kPressDefects = {"Pęknięcia", "Pofałdowania", "Zadziory na krawędzi",
                                                 "Wymiar poza tolerancją", "Rysy"};
const std::vector<const char *> kAssemblyDefects = {"Brak elementu", "Błędny montaż", "Uszkodzenie opakowania",
                                                    "Błędna etykieta", "Nieszczelność zgrzewu"};
const std::vector<const char *> kPaintDefects = {"Zacieki", "Za cienka powłoka", "Wtrącenia", "Odpryski"};

const char *const kAssessments[] = {"Porządek na stanowisku (5S)", "Stan techniczny maszyny",
                                    "Kompletność dokumentacji", "Bezpieczeństwo pracy", "Dostępność narzędzi"};
const char *const kCheckBefore[] = {"Sprawdzenie osłon i wyłączników bezpieczeństwa", "Kontrola poziomu oleju",
                                    "Kontrola ciśnienia powietrza", "Sprawdzenie narzędzi",
                                    "Zapoznanie się z raportem poprzedniej zmiany"};
const char *const kCheckAfter[] = {"Sprzątanie stanowiska", "Odłożenie narzędzi na miejsce",
                                   "Wpis do raportu zmiany", "Wyłączenie zasilania"};

// Builds the twelve workstations in a fixed order. Each one's index seeds its Rng, so reordering
// them changes every card.
std::vector<Station> stations()
{
    std::vector<Station> s;
    // name, kopis, group, shifts, bazaH, mode, cc, k, user_cc, user_k, ccChoices, kChoices,
    // pomin_iw, pomin_la, pomin_lpz, klas_p, klas_u, walidacja_pp, reasons, offReason,
    // kbrMode, bnpn, bnp_asb, alert, defects, so, tpm, perf, defectRate, saturdays, opis, opis2
    s.push_back({"Tokarka CNC T-01", "Toczenie wałków, seria", 1, 3, 8, 0, 42.5f, 1, false, false, {}, {}, false,
                 false, false, 0, 0, 60, kMachiningReasons, false, 0, true, false, 15, kMachiningDefects, true, true,
                 0.88, 0.012, true,
                 "Wpisz czasy postojów w minutach i ilość wykonanych wałków.\nCzas cyklu jest stały: 42,5 s.",
                 "Wąskie gardło działu; porównuj dostępność z T-02."});
    // user_cc is on with three cycle times to choose from. kChoices stays empty because user_k is
    // off.
    s.push_back({"Tokarka CNC T-02", "Toczenie tulei, krótkie serie", 1, 2, 8, 0, 45.0f, 1, true, false,
                 {38.0f, 55.5f, 61.25f}, {}, false, false, false, 1, 0, 0, kMachiningReasons, false, 0, false, false,
                 0, kMachiningDefects, false, true, 0.80, 0.02, false,
                 "Podaj czas cyklu z karty technologicznej wykonywanego detalu.", ""});
    // A mode 1 machine with the extra switched-off reason. Its exact name is matched later to
    // place the typing slip.
    s.push_back({"Frezarka 5-osiowa F-01", "Korpusy i pokrywy", 1, 2, 8, 1, 240.0f, 1, false, false, {}, {}, false,
                 false, false, 0, 1, 90, kMachiningReasons, true, 1, false, false, 0, {}, true, false, 0.74, 0.03,
                 false, "Czas pracy podaje operator na podstawie licznika maszyny.",
                 "Długie cykle, ręczne pomiary; ustawianie liczone jako strata."});
    // The only workstation with both user_cc and user_k on, so both choice lists must be filled.
    s.push_back({"Centrum obróbcze CO-02", "Obróbka kompletna, dwie palety", 1, 3, 8, 0, 95.0f, 1, true, true,
                 {84.0f, 95.0f, 120.5f}, {1, 2}, false, false, false, 0, 0, 0, kMachiningReasons, false, 0, true, true,
                 10, kMachiningDefects, true, true, 0.9, 0.008, true,
                 "Podaj czas cyklu i ilość detali na palecie.", ""});
    s.push_back({"Prasa mimośrodowa P-100", "Wykrawanie podkładek", 2, 2, 8, 0, 2.4f, 2, false, false, {}, {}, false,
                 false, false, 0, 0, 60, kPressReasons, false, 0, true, false, 200, kPressDefects, false, true, 0.83,
                 0.006, false, "Dwie sztuki na jeden skok prasy.", ""});
    s.push_back({"Prasa hydrauliczna PH-250", "Tłoczenie misek", 2, 1, 8, 0, 18.0f, 1, false, true, {}, {1, 4},
                 false, false, false, 1, 1, 0, kPressReasons, false, 0, false, false, 0, kPressDefects, true, true,
                 0.78, 0.015, false, "Krotność zależy od tłocznika: 1 albo 4 sztuki na cykl.",
                 "Przezbrajanie i ustawianie są tu stratą."});
    // Two twelve-hour shifts cover 6:00 to 6:00 of the next day. pomin_lpz zeroes the changeover
    // count on its cards.
    s.push_back({"Wykrawarka WK-3", "Wykrawanie blach, praca ciągła", 2, 2, 12, 2, 6.0f, 1, false, false, {}, {},
                 false, false, true, 0, 0, 0, kPressReasons, true, 1, false, false, 0, {}, false, false, 0.85, 0.01,
                 true, "Zmiany dwunastogodzinne. Czasem pracy jest to, czego nie opisano jako postój.", ""});
    // With pomin_iw no quantity is drawn, so no defects follow either. pomin_la also zeroes the
    // failure count.
    s.push_back({"Giętarka krawędziowa G-1", "Gięcie obudów", 2, 1, 8, 1, 30.0f, 1, false, false, {}, {}, true,
                 true, false, 0, 0, 0, kPressReasons, false, 2, false, false, 0, {}, true, true, 0.72, 0.0, false,
                 "Nie liczymy sztuk ani braków; podaj czas pracy i postojów.", ""});
    s.push_back({"Linia montażowa LM-1", "Montaż zespołów napędowych", 3, 3, 8, 0, 28.0f, 1, false, false, {}, {},
                 false, false, false, 0, 0, 45, kAssemblyReasons, false, 0, false, false, 20, kAssemblyDefects, true,
                 true, 0.86, 0.01, true, "Takt linii: 28 s.", ""});
    s.push_back({"Gniazdo zgrzewania ZG-2", "Zgrzewanie punktowe", 3, 2, 8, 0, 12.0f, 1, true, false,
                 {11.5f, 12.0f, 14.75f}, {}, false, false, false, 0, 0, 0, kAssemblyReasons, false, 0, true, true, 0,
                 kAssemblyDefects, false, true, 0.81, 0.018, false, "Podaj czas cyklu programu zgrzewania.", ""});
    s.push_back({"Linia pakująca LP-1", "Pakowanie i paletyzacja", 3, 2, 8, 2, 8.0f, 1, false, false, {}, {}, false,
                 false, false, 0, 0, 0, kAssemblyReasons, false, 0, false, false, 50, kAssemblyDefects, false, false,
                 0.9, 0.004, false, "", ""});
    s.push_back({"Malarnia proszkowa MP-1", "Malowanie obudów", 3, 1, 10, 1, 40.0f, 1, false, false, {}, {}, false,
                 false, true, 0, 0, 0, kAssemblyReasons, false, 0, true, true, 0, kPaintDefects, true, true, 0.8,
                 0.03, true, "Zmiana dziesięciogodzinna. Braki naprawialne to detale do ponownego malowania.",
                 "Braki naprawialne wliczane do braków."});
    return s;
}

struct Account {
    const char *nazwisko, *imie, *funkcja, *wydzial;
    int profil;  // stored index: 0 = Administrator; its usual rights (CardRights::ProfileRights)
    const char *k1;
    const char *demoPass;  // the fixed password of --demo-passwords (README)
};

// Indexed by Account::profil. The name is stored alongside the index on each account.
const char *const kProfiles[] = {"Administrator", "Szef", "Operator", "Analityk", "Audytor"};

// seedDemo relies on this order: index 1 is the manager, 2 to 4 are the operators, and 6 is the
// auditor.
const std::vector<Account> kAccounts = {
    {"Kowalska", "Anna", "Administrator systemu", "Dział IT", 0, "wew. 101", "admin"},
    {"Nowak", "Piotr", "Kierownik produkcji", "Produkcja", 1, "wew. 120", "szef"},
    {"Wiśniewski", "Marek", "Operator maszyn CNC", "Obróbka skrawaniem", 2, "wew. 210", "operator1"},
    {"Zielińska", "Joanna", "Operator prasy", "Tłocznia", 2, "wew. 230", "operator2"},
    {"Lewandowski", "Tomasz", "Operator linii", "Montaż", 2, "wew. 250", "operator3"},
    {"Wójcik", "Katarzyna", "Specjalista ds. efektywności", "Dział jakości", 3, "wew. 140", "analityk"},
    {"Kamińska", "Ewa", "Audytor wewnętrzny", "Dział jakości", 4, "wew. 141", "audytor"},
};

const char *const kComments[] = {
    "Wezwano utrzymanie ruchu, usterka usunięta.",
    "Materiał dostarczony z opóźnieniem z magazynu.",
    "Zmiana partii materiału, sprawdzono pierwszą sztukę.",
    "Operator zgłosił drgania przy wyższych obrotach.",
    "Brak etykiet, uzupełniono z rezerwy.",
    "Przekazano uwagi z przeglądu 5S.",
    "Karta uzupełniona przez brygadzistę.",
    "Sprawdzić zużycie narzędzia na następnej zmianie.",
};

// Whether the workstation works on day d: never on Sundays, on Saturdays where it has them.
bool works(const Station &st, const QDate &d)
{
    // Qt numbers the week from Monday as 1 to Sunday as 7.
    const int dow = d.dayOfWeek();
    return dow != 7 && (dow != 6 || st.saturdays);
}

// A random password: ten characters without look-alikes, from the system's random source.
QString newPassword()
{
    // The alphabet has 31 characters. sizeof also counts the closing zero, hence the - 1, so each
    // index is drawn uniformly from 0 to 30.
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    QString p;
    for (int i = 0; i < 10; ++i)
        p += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return p;
}

// Copies a Station into a card configuration. Stop reasons fill slots from 1 in list order, defect
// names start at kb[1] and assessment names at names[1]. The two check lists fill groups 1 and 2,
// each from slot 1.
TKP configuration(const Station &st)
{
    TKP k;
    TKSTOP &s = k.KSTOP;
    s.not_use = false;
    int i = 1;
    for (const Reason &r : st.reasons) {
        s.ppostoju[i].nazwa = QString::fromUtf8(r.name);
        s.ppostoju[i].klasa = r.klasa;
        ++i;
    }
    // The switched-off reason takes the slot after the last one in use, which is slot 11 for the
    // ten-reason lists.
    if (st.offReason) {
        s.ppostoju[i].nazwa = QStringLiteral("Próby nowego wyrobu");
        s.ppostoju[i].klasa = kpWylaczony;
    }
    s.mode = std::uint8_t(st.mode);
    s.dodaj_ev = true;
    s.w_integralnosc = true;
    s.pomin_iw = st.pomin_iw;
    s.pomin_la = st.pomin_la;
    s.pomin_lpz = st.pomin_lpz;
    s.cc = st.cc;
    s.krotnosc = st.krotnosc;
    s.user_cc = st.user_cc;
    s.user_k = st.user_k;
    s.klasyfikacja_p = std::uint8_t(st.klas_p);
    s.klasyfikacja_u = std::uint8_t(st.klas_u);
    s.walidacja_pp = st.walidacja_pp;

    k.KBR.mode = std::uint8_t(st.kbrMode);
    // Stations with no defect names leave kb as constructed.
    for (int d = 0; d < int(st.defects.size()); ++d)
        k.KBR.kb[d + 1] = QString::fromUtf8(st.defects[size_t(d)]);
    k.KBR.bnpn = st.bnpn;
    k.KBR.bnp_asb = st.bnp_asb;
    k.KBR.alert = st.alert;

    // When the assessment or the check list is off, its names are not set.
    k.KSO.not_use = !st.so;
    if (st.so)
        for (int n = 0; n < 5; ++n)
            k.KSO.names[n + 1] = QString::fromUtf8(kAssessments[n]);

    k.TPM.not_use = !st.tpm;
    if (st.tpm) {
        k.TPM.g1name = QStringLiteral("Przed rozpoczęciem zmiany");
        k.TPM.g2name = QStringLiteral("Po zakończeniu zmiany");
        for (int n = 0; n < 5; ++n)
            k.TPM.names[1][n + 1] = QString::fromUtf8(kCheckBefore[n]);
        for (int n = 0; n < 4; ++n)
            k.TPM.names[2][n + 1] = QString::fromUtf8(kCheckAfter[n]);
    }
    // Both values are narrowed to 8 bits, which holds the 8 to 12 hours and 1 to 3 shifts in the
    // table.
    k.BazaH = std::uint8_t(st.bazaH);
    k.IleZmian = std::uint8_t(st.shifts);
    return k;
}

// One card's values, as the card value editor would store them: the stop
// minutes, quantities, defects, assessment and check list, its state and
// approval (the caller gives the workstation and dating, ZbudujWiersz the
// class sums).
TKartaRec makeCard(Rng &rng, const Station &st, const TKP &cfg, int ageDays, double stationTrend)
{
    // Every draw comes in a fixed order for a given station and seed. Adding or skipping a draw
    // here therefore shifts every later card of that workstation.
    TKartaRec c;
    const int shiftMin = int(MinutyZmiany(cfg));
    // Stops.
    int stops = 0;
    // Reason i writes stop slot i. A failure adds one to la, and a changeover adds two to lpz when
    // it lasts over 40 minutes, otherwise one.
    for (int i = 1; i <= int(st.reasons.size()); ++i) {
        const Reason &r = st.reasons[size_t(i - 1)];
        if (!rng.chance(r.prob))
            continue;
        int m = rng.range(r.lo, r.hi);
        if (r.klasa == kpAwaria) {
            c.la += 1;
        } else if (r.klasa == kpPrzezbrajanie) {
            const int n = m > 40 ? 2 : 1;
            c.lpz += n;
        }
        c.minutyPostojow[size_t(i)] = m;
        stops += m;
    }
    // More than 85% of the shift in stops is not a plausible card: scale down.
    const int cap = shiftMin * 85 / 100;
    if (stops > cap) {
        int total = 0;
        for (int i = 1; i <= 20; ++i) {
            // Each slot rounds down, so the new total can end slightly below the cap, and stops
            // takes that rounded total.
            c.minutyPostojow[size_t(i)] = c.minutyPostojow[size_t(i)] * cap / stops;
            total += c.minutyPostojow[size_t(i)];
        }
        stops = total;
    }
    // The counts are zeroed only after drawing, so a skipped count still consumes the same draws.
    if (st.pomin_la)
        c.la = 0;
    if (st.pomin_lpz)
        c.lpz = 0;

    // Working time and quantity.
    const int available = shiftMin - stops;
    // The trend is added before clamping to 0.45 to 0.99, so even the oldest cards keep at least
    // 45% of the available time.
    const double perf = std::clamp(rng.around(st.perf + stationTrend, 0.04), 0.45, 0.99);
    const double target = available * perf;  // minutes really worked
    // With cc 42.5 s and a target of 300 minutes, cycles = int(18000 / 42.5) = 423. iw is then 423
    // * k plus up to k - 1 extra pieces.
    if (st.mode == 0) {
        const float cc = st.user_cc ? st.ccChoices[size_t(rng.range(0, int(st.ccChoices.size()) - 1))] : st.cc;
        const int k = st.user_k ? st.kChoices[size_t(rng.range(0, int(st.kChoices.size()) - 1))] : st.krotnosc;
        const int cycles = int(target * 60.0 / double(cc));
        c.iw = cycles * std::max(k, 1) + (k > 1 ? rng.range(0, k - 1) : 0);
        // The drawn cycle time and multiplicity are stored only when the operator enters them,
        // otherwise 0 is stored.
        c.cc = st.user_cc ? double(cc) : 0.0;
        c.krotnosc = st.user_k ? k : 0;
        // Working time follows from the quantity through the configuration's cycle time, not
        // directly from the target.
        TKK kk;
        kk.K = cfg;
        c.tpracy = int(MinutyZSekund(kk.CzasCykli(c.iw, c.krotnosc, float(c.cc))));
    } else {
        // Mode 1 stores the rounded target, and other modes store all non-stop minutes without the
        // performance factor. The quantity still comes from st.cc unless pomin_iw is set.
        c.tpracy = st.mode == 1 ? int(std::lround(target)) : shiftMin - stops;
        if (!st.pomin_iw)
            c.iw = int(target * 60.0 / double(st.cc));
    }

    // Defects.
    const int defects = c.iw > 0 ? int(std::lround(c.iw * std::max(0.0, rng.around(st.defectRate, st.defectRate / 2))))
                                 : 0;
    if (st.kbrMode == 0) {
        const int n = int(st.defects.size());
        for (int d = 0; d < defects; ++d) {
            // The first categories are the common ones.
            const int a = rng.range(1, n);
            const int b = rng.range(1, n);
            const int cat = std::min(a, b);
            // With bnpn set, about 30% of the defects go to kbn instead of kb.
            if (st.bnpn && rng.chance(0.3))
                ++c.kbn[size_t(cat)];
            else
                ++c.kb[size_t(cat)];
        }
        for (int d = 1; d <= 10; ++d)
            c.braki += c.kb[size_t(d)] + c.kbn[size_t(d)];
    } else if (st.kbrMode == 1) {
        c.braki = defects;
    }

    // Assessment and check list.
    if (st.so)
        for (int n = 1; n <= 5; ++n)
            c.so[size_t(n)] = rng.chance(0.04) ? 0 : std::clamp(int(std::lround(rng.around(4.0, 1.0))), 1, 5);
    if (st.tpm) {
        for (int n = 1; n <= 5; ++n)
            c.lka[size_t(n)] = rng.chance(0.94) ? 1 : 0;
        for (int n = 1; n <= 4; ++n)
            c.lkb[size_t(n)] = rng.chance(0.9) ? 1 : 0;
    }

    // State and approval: recent cards are still open or unchecked.
    c.status = ageDays == 0 ? 0 : (ageDays == 1 ? (rng.chance(0.8) ? 1 : 0) : (rng.chance(0.98) ? 1 : 0));
    if (c.status == 1) {
        // Over a week old, ok is 1 with chance 0.85, 2 with 0.05, 3 with 0.02 and 0 otherwise.
        // Three to seven days old, ok is 1 with chance 0.4. Younger or open cards keep ok as
        // constructed.
        if (ageDays > 7) {
            const double r = rng.real();
            c.ok = r < 0.85 ? 1 : r < 0.9 ? 2 : r < 0.92 ? 3 : 0;
        } else if (ageDays > 2) {
            c.ok = rng.chance(0.4) ? 1 : 0;
        }
    }
    return c;
}

int seedDemo(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    if (name.isEmpty()) {
        CliErr(QStringLiteral("Podaj bazę danych: --database NAZWA\n"));
        return kCliUsage;
    }
    // seed may be any int, negative too, and it is converted to quint64 when each generator is
    // seeded.
    const int seed = int(a.number(QStringLiteral("seed"), 1));  // checked before the command runs
    // libsodium must be initialised before newPassword uses randombytes_uniform.
    if (sodium_init() < 0) {
        CliErr(QStringLiteral("Nie można uruchomić generatora liczb losowych\n"));
        return 1;
    }
    QDateTime now = QDateTime::currentDateTime();
    if (a.has(QStringLiteral("today"))) {
        const QDate day = QDate::fromString(a.value(QStringLiteral("today")), Qt::ISODate);
        if (!day.isValid()) {
            CliErr(QStringLiteral("--today wymaga daty RRRR-MM-DD\n"));
            return 2;
        }
        // A fixed noon makes the cards, events and their times repeat from run to run. Shifts
        // still running at noon are written as open.
        now = QDateTime(day, QTime(12, 0));
    }
    // Fixed, published passwords: only for a demonstration database.
    const bool demoPasswords = a.has(QStringLiteral("demo-passwords"));
    const QString user = a.value(QStringLiteral("user"), QStringLiteral("SYSDBA"));
    QString password = a.value(QStringLiteral("password"));
    if (password.isEmpty())
        password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ISC_PASSWORD"));

    // A new database is made; an existing one must still be empty.
    const TDbCreateResult created = CreateFirebirdDatabase(name, user, password, OrbantaSchemaScript());
    // A database that already exists is accepted here, and the emptiness check below decides
    // whether it may be filled.
    if (!created.ok && !created.exists) {
        CliErr(created.error + QLatin1Char('\n'));
        return 1;
    }

    TFibDatabase db(QStringLiteral("seed-demo"));
    db.DBName = name;
    // This opens its own connection with WIN1250 as the client character set, instead of going
    // through CliOpenDatabase.
    db.DBParams = QStringList{QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
                              QStringLiteral("lc_ctype=WIN1250")};
    QJsonArray accountsOut;
    int cardCount = 0, eventCount = 0;
    try {
        db.Open();
        // One unit of work for the whole plant: a failure leaves the database as it was.
        TFibUnitOfWork uow(db);
        {
            TFibQuery q(uow);
            q.SQL = QStringList{QStringLiteral(
                "select (select count(*) from stanowiska) + (select count(*) from karty) + "
                "(select count(*) from zeph_users) from rdb$database")};
            q.ExecQuery();
            // Any workstation, card or account already present stops the run with exit code 3
            // before anything is written.
            if (q.Fields(0).toInt() > 0) {
                CliErr(QStringLiteral("Baza danych %1 zawiera już stanowiska, karty lub konta; seed-demo wypełnia "
                                      "tylko pustą bazę.\n")
                           .arg(name));
                return 3;
            }
        }

        // Dictionaries: workstation groups (1) and departments (19).
        int groupIds[3] = {};
        TZephDictRequest groups;
        groups.typ = 1;
        // groupIds keeps the returned ids in kGroups order, which Station::group relies on.
        for (int g = 0; g < 3; ++g)
            groupIds[g] = TZephDictStore::Add(uow, groups, TDictEntry{0, QString::fromUtf8(kGroups[g]), {}, {}, 0});
        TZephDictRequest departments;
        departments.typ = 19;
        for (const char *d : kDepartments)
            TZephDictStore::Add(uow, departments, TDictEntry{0, QString::fromUtf8(d), {}, {}, 0});

        // Company name for the status bar.
        cardstore::SaveSystemIni(uow, 3,
                                 ToWin1250(QStringLiteral("[names]\r\nfn1=Zakład Demonstracyjny Sp. z o.o.\r\nfsn1=\r\n"
                                                          "fsn2=\r\nfsn3=\r\nstopka1=Dane przykładowe programu "
                                                          "Orbanta\r\nstopka2=\r\n")));

        // Accounts.
        std::vector<int> userIds;
        for (const Account &acc : kAccounts) {
            // The plain password is kept only in the JSON printed at the end.
            const QString pass = demoPasswords ? QString::fromUtf8(acc.demoPass) : newPassword();
            TUserAccount u;
            u.nazwisko = QString::fromUtf8(acc.nazwisko);
            u.imie = QString::fromUtf8(acc.imie);
            u.funkcja = QString::fromUtf8(acc.funkcja);
            u.wydzial = QString::fromUtf8(acc.wydzial);
            u.profil = acc.profil;
            u.profiln = QString::fromUtf8(kProfiles[acc.profil]);
            u.k1 = QString::fromUtf8(acc.k1);
            // Each account gets the usual rights of its profile as flags in u.
            for (int n : CardRights::ProfileRights(acc.profil))
                u.u[size_t(n)] = true;
            const int id = TUserAccounts::Insert(uow, u, TPasswordChange::set(pass), TPasswordChange::keep());
            userIds.push_back(id);
            accountsOut.append(QJsonObject{{"id", id},
                                           {"nazwisko", u.nazwisko},
                                           {"imie", u.imie},
                                           {"profil", u.profiln},
                                           {"haslo", pass}});
        }
        // These positions follow kAccounts: 1 is the manager, 6 is the auditor, and 2 to 4 are the
        // operators.
        const int szef = userIds[1], audytor = userIds[6];
        const int operators[3] = {userIds[2], userIds[3], userIds[4]};

        // Short lists offered by the workstation editor.
        {
            QStringList reasons, defects, checks;
            for (const auto *list : {&kMachiningReasons, &kPressReasons, &kAssemblyReasons})
                for (const Reason &r : *list)
                    reasons << QString::fromUtf8(r.name);
            for (const auto *list : {&kMachiningDefects, &kPressDefects, &kAssemblyDefects, &kPaintDefects})
                for (const char *d : *list)
                    defects << QString::fromUtf8(d);
            QStringList assessments;
            for (const char *x : kAssessments)
                assessments << QString::fromUtf8(x);
            for (const char *x : kCheckBefore)
                checks << QString::fromUtf8(x);
            for (const char *x : kCheckAfter)
                checks << QString::fromUtf8(x);
            // Reason and defect names repeat across the station types, so those lists are sorted
            // and made unique. Assessments and checks keep their table order.
            const QStringList lists[4] = {TmyStr::SL_Sort_RemoveDuplicate(reasons),
                                          TmyStr::SL_Sort_RemoveDuplicate(defects), assessments, checks};
            for (int n = 0; n < 4; ++n)
                cardstore::SaveShortList(uow, n + 1, lists[n]);
        }

        // Workstations and their cards.
        const auto event = [&](const QDateTime &t, int typ, int card, int station, int userId, const QString &text) {
            // Writes the event in the same unit of work and counts it for the summary.
            TKartaZdarzenie e;
            e.czas = t;
            e.typ = typ;
            e.id_kk = card;
            e.id_st = station;
            e.id_user = userId;
            e.ev = text;
            cardstore::InsertZdarzenie(uow, e);
            ++eventCount;
        };

        const QDate today = now.date();
        // Cards run from three months before today up to and including today.
        const QDate first = today.addMonths(-3);
        const std::vector<Station> all = stations();
        for (int si = 0; si < int(all.size()); ++si) {
            const Station &st = all[size_t(si)];
            // Each workstation gets its own generator, mixed from the seed and its index, so no
            // workstation's draws depend on another's.
            Rng rng(quint64(seed) * 0x100000001B3ull + quint64(si + 1) * 0x9E3779B97F4A7C15ull);
            const TKP cfg = configuration(st);
            TStanowiskoRec rec;
            rec.nazwa = QString::fromUtf8(st.name);
            rec.kopis = QString::fromUtf8(st.kopis);
            rec.id_g = groupIds[st.group - 1];
            // The configuration is stored as bytes with the workstation, and the cards below are
            // built from the same cfg.
            rec.karta = cfg.ToBytes();
            rec.zmian = st.shifts;
            rec.opis = QString::fromUtf8(st.opis);
            rec.opis2 = QString::fromUtf8(st.opis2);
            const int stationId = cardstore::InsertStanowisko(uow, rec);
            // The day of the typing slip below: two weeks back, or the last
            // working day of the workstation before that.
            QDate slipDay = today.addDays(-14);
            // Sunday never works, so the walk back takes at most two steps, from Sunday past a
            // non-working Saturday to Friday.
            while (!works(st, slipDay))
                slipDay = slipDay.addDays(-1);

            for (QDate d = first; d <= today; d = d.addDays(1)) {
                if (!works(st, d))
                    continue;
                // age is 0 for today and 1 for yesterday, and it drives the trend and the card
                // state.
                const int age = int(d.daysTo(today));
                // Improvement over the three months: the older, the worse.
                const double trend = -0.0006 * age;
                for (int z = 1; z <= st.shifts; ++z) {
                    // Only F-01's first shift on slipDay becomes the slip card.
                    const bool slipCard = st.mode == 1 && d == slipDay && z == 1
                                          && std::strcmp(st.name, "Frezarka 5-osiowa F-01") == 0;
                    // chance() is evaluated first, so the draw is taken even for the slip card and
                    // the draw order stays unchanged.
                    if (rng.chance(0.02) && !slipCard)
                        continue;  // a card nobody filled in
                    // Every draw is made before the clock is looked at, so the
                    // time of day only decides which of the last cards exist.
                    TKartaRec c = makeCard(rng, st, cfg, age, trend);
                    // Operators rotate by group and shift. Group 1 uses operators 0, 1 and 2 for
                    // shifts 1 to 3, and group 2 starts one operator later.
                    c.id_u = operators[(st.group - 1 + z - 1) % 3];
                    const bool bySzef = rng.chance(0.7);
                    const int beginMin = rng.range(5, 30);
                    const int endMin = rng.range(0, 15);
                    const bool comment = rng.chance(0.1);
                    // With bazaH 8 a comment falls 60 to 420 minutes into the shift, at least an
                    // hour from either end.
                    const int commentMin = rng.range(60, st.bazaH * 60 - 60);
                    const int commentNo = rng.range(0, int(std::size(kComments)) - 1);
                    // Approval comes 1 to 6 days after the card, but at most age - 1 days. For
                    // example, age 3 gives min(6, 2) = 2, so approval falls 1 or 2 days later.
                    const int approvedAfter = rng.range(1, std::max(1, std::min(6, age - 1)));
                    const int approvedHour = rng.range(8, 14);
                    const int approvedMinute = rng.range(0, 59);

                    // With bazaH 8, shift 3 starts at 6:00 + 16 h = 22:00 and ends at 6:00 of the
                    // next day.
                    const QDateTime shiftStart = QDateTime(d, QTime(0, 0)).addSecs((6 + (z - 1) * st.bazaH) * 3600);
                    const QDateTime shiftEnd = shiftStart.addSecs(st.bazaH * 3600);
                    // With --today, now is noon, so later shifts of that day are not written at
                    // all.
                    if (shiftStart > now)
                        continue;  // not started yet
                    // A shift spanning now overrides the state drawn by makeCard.
                    if (shiftEnd > now) {
                        // Still running: the card is being filled in.
                        c.status = 0;
                        c.ok = 0;
                    }
                    if (slipCard) {
                        // One typing slip for the check before approval to find: a
                        // stop two weeks ago typed far too long, the card left unchecked.
                        int marked = c.tpracy;
                        for (int i = 1; i <= 20; ++i)
                            marked += c.minutyPostojow[size_t(i)];
                        const int extra = std::max(0, int(MinutyZmiany(cfg)) - marked) + 35;
                        const int slip = 5;  // "Brak materiału"
                        // Slot 5 is the fifth machining reason, because the reasons fill slots
                        // from 1.
                        c.minutyPostojow[slip] += extra;
                        c.status = 1;
                        c.ok = 0;
                    }
                    // bySzef is drawn for every card but used only for approved ones.
                    if (c.ok != 0)
                        c.id_u_ok = bySzef ? szef : audytor;

                    c.id_sr = stationId;
                    c.rok = d.year();
                    c.mc = d.month();
                    c.dz = d.day();
                    c.zr = z;
                    // ZbudujWiersz adds the class sums from cfg before the row is stored, and the
                    // returned id links the events.
                    const int cardId = cardstore::InsertKarta(uow, ZbudujWiersz(cfg, c));
                    ++cardCount;

                    // Events: added at the start of the shift, finished at its end,
                    // sometimes a comment, and the status change days later.
                    event(std::min(shiftStart.addSecs(beginMin * 60), now), 0, cardId, stationId, c.id_u,
                          QStringLiteral("Dodano nową kartę  stan: \"Realizowana\""));
                    // The finished event is written only for cards marked ready, endMin minutes
                    // before the shift ends.
                    if (c.status == 1)
                        event(shiftEnd.addSecs(-endMin * 60), 1, cardId, stationId, c.id_u,
                              QStringLiteral("Edycja karty  stan: \"Gotowa\""));
                    const QDateTime commentAt = shiftStart.addSecs(commentMin * 60);
                    // Comments after now are dropped, so a running shift has only its past
                    // comments.
                    if (comment && commentAt < now)
                        event(commentAt, 4, cardId, stationId, c.id_u, QString::fromUtf8(kComments[commentNo]));
                    // Only cards at least three days old are approved, and approvedAfter is at
                    // most age - 1. The approval therefore falls no later than yesterday.
                    if (c.ok != 0)
                        event(QDateTime(d.addDays(approvedAfter), QTime(approvedHour, approvedMinute)), 3, cardId,
                              stationId, c.id_u_ok,
                              QStringLiteral("Zmiana statusu  z \"") + TKK::GetStatusName(0, false)
                                  + QStringLiteral("\" na \"") + TKK::GetStatusName(c.ok, false) + QLatin1Char('"'));
                }
            }
        }
        // The early return for a non-empty database leaves before this commit.
        uow.Commit();
    } catch (const EFibError &e) {
        CliErr(QStringLiteral("Nie udało się wypełnić bazy danych: %1\n").arg(CliDatabaseError(e)));
        return 1;
    }

    // konta carries the plain passwords, which are printed only here. The workstation count comes
    // from building the list again.
    const QJsonObject out{{"database", name},
                          {"seed", seed},
                          {"stanowiska", int(stations().size())},
                          {"karty", cardCount},
                          {"zdarzenia", eventCount},
                          {"konta", accountsOut}};
    CliOut(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)));
    return 0;
}

// seed accepts any int, while today must be given as YYYY-MM-DD and is parsed in the body.
CliCommand reg("seed-demo",
               "seed-demo --database NAZWA [--seed N] [--today RRRR-MM-DD] [--demo-passwords] [--user U] [--password P]   "
               "zakład przykładowy: stanowiska, karty z trzech miesięcy i konta (hasła są wypisywane tylko raz; --demo-passwords: stałe hasła "
               "z README, tylko do pokazu)",
               seedDemo,
               CliSpec()
                   .Database()
                   .Number(QStringLiteral("seed"), INT_MIN, INT_MAX)
                   .Values({QStringLiteral("today")})
                   .Flags({QStringLiteral("demo-passwords")}));

}  // namespace
