#pragma once
// The OEE engine: from one set of time totals, quantities and loss
// classifications to the OEE figures and every text shown for them. A plain
// object without database access; for a set of cards the inputs are sums.
#include "services/utils/veltrax.h"

#include <QString>
#include <array>
#include <cstdint>

// Input record. Times in whole seconds, quantities in single precision.
struct ToeeE_dwe {
    qint64 CzasZamowiony = 0;   // TZ, ordered time
    qint64 CPracy = 0;          // effective work time (used time)
    qint64 CMP = 0;             // micro stops (not read by the computation)
    qint64 CNONE = 0;           // unmarked time (not read by the computation)
    qint64 CAwarii = 0;         // TAw, breakdowns
    qint64 CPostojuP = 0;       // TPp, planned stops
    qint64 CPostojuNP = 0;      // TPnp, unplanned stops
    qint64 CPrzezbrajania = 0;  // TPz, changeover
    qint64 CUstawiania = 0;     // TUs, setup
    float Braki = 0;
    float Wykonane = 0;
    qint32 ile_awarii = 0;
    qint32 TrybStratyPrzezbrajania = 0;  // 0 not a loss, 1 a loss, 2/3 split by the norm
    qint32 TrybStratyUstawiania = 0;
    qint32 OptymalnyCzas_P = 0;  // TNPz, normative changeover time
    qint32 OptymalnyCzas_U = 0;  // TNUs, normative setup time
};

using TOeeSlots = std::array<QString, 4>;

// Operating time.
struct ToeeE_CO {
    qint64 Sec = 0;
    QString SecTXT;
    float Procent = 0;
    QString ProcentTXT;
    QString CzasZamowionyAsTxt;
    qint64 RezerwaSec = 0;
    QString RezerwaSecTxt;
    QString Skladniki;
    QString SkladnikiHTML;
    TOeeSlots sk;
    TOeeSlots skn;
    qint64 total_sec = 0;
};

// Available time and availability.
struct ToeeE_D {
    qint64 Sec = 0;
    QString SecTXT;
    float Procent = 0;
    QString ProcentTXT;
    qint64 Strata = 0;
    QString StrataTXT;
    QString Skladniki;
    QString SkladnikiHTML;
    TOeeSlots sk;
    TOeeSlots skn;
    bool error = false;
    qint64 total_sec = 0;
    float total_procent = 0;
    QString total_procent_txt;
};

// Used time and performance.
struct ToeeE_W {
    qint64 Sec = 0;
    QString SecTXT;
    float Procent = 0;
    QString ProcentTXT;
    qint64 Strata = 0;
    QString StrataTXT;
    QString Skladniki;
    QString SkladnikiHTML;
    bool error = false;
    qint64 total_sec = 0;
};

// Quality.
struct ToeeE_J {
    float Procent = 0;
    QString ProcentStr;
    float produkt = 0;
    QString produktAsStr;
    float braki = 0;
    QString brakiAsStr;
    QString Skladniki;
    QString SkladnikiHTML;
    bool error = false;
};

struct ToeeE_oee {
    float AsSingle = 0;
    QString AsString;
    float TotalAsSingle = 0;
    QString TotalAsString;
    TColor color = 0;
};

struct ToeeE_set {
    QString oee_format = QStringLiteral("##0.00%");
    std::uint8_t oee_p2 = 40;
    std::uint8_t oee_p3 = 60;
    TColor oee_color1 = 255;    // red
    TColor oee_color2 = 65535;  // yellow
    TColor oee_color3 = 65280;  // lime green
};

// Reliability.
struct TUR_set {
    qint64 MTTRtime = 0;
    QString MTTRasStr;
    QString MTTRasStrNoZero;
    qint64 MTBFtime = 0;
    QString MTBFasStr;
    QString MTBFasStrNoZero;
};

class TOEEEngine {
public:
    TOEEEngine() = default;  // inputs and results zero, settings at their values

    ToeeE_dwe dwe;
    ToeeE_CO COP;
    ToeeE_D Dostepnosc;
    ToeeE_W Wykorzystanie;
    ToeeE_J Jakosc;
    ToeeE_oee OEE;
    ToeeE_set s;
    TUR_set UR;

    // Computes every result from dwe (overwrites all results).
    void Policz();
    // The legend of the symbols (HTML); independent of the engine's state.
    static QString legenda();

    // The time text of a number of seconds (its low 32 bits, as stored).
    static QString TimeText(qint64 sec);
};
