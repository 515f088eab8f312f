#pragma once
// The card configuration of a workstation: the 7720-byte record kept in
// stanowiska.karta, as named fields with a codec to and from the stored form.
// The stored bytes the program does not interpret (reserved fields, padding,
// the unused tail of a stop entry, text bytes after the length) are kept
// with the record, so a record loaded and saved unchanged is byte-identical.
#include "services/db/fibdb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// A fixed array indexed from 1, as the lists of the configuration are
// numbered (stop reason 1..20, defect category 1..10 ...).
template <class T, int N>
struct TArray1 {
    std::array<T, N> v{};
    T &operator[](int i) { return v.at(std::size_t(i - 1)); }
    const T &operator[](int i) const { return v.at(std::size_t(i - 1)); }
    static constexpr int Low() { return 1; }
    static constexpr int High() { return N; }
    bool operator==(const TArray1 &) const = default;
};

// The class of a stop reason (TPPostoju::klasa, the workstation editor's
// "Klasyfikacja czasu postoju"): what its minutes count as. Each class has
// a sum column of its own on the card; the names are TKK::KatByName's.
enum TKlasaPostoju : std::uint8_t {
    kpWylaczony = 0,      // "WYŁĄCZONY": in no sum; the card lists the reasons before the first such one
    kpPlanowany = 1,      // "POSTÓJ PLANOWANY", karty.tpp
    kpNieplanowany = 2,   // "POSTÓJ NIEPLANOWANY", karty.tpnp
    kpPrzezbrajanie = 3,  // "PRZEZBRAJANIE", karty.tpz
    kpUstawianie = 4,     // "USTAWIANIE", karty.tu
    kpAwaria = 5,         // "AWARIA", karty.tawaria
    kpMikropostoj = 6,    // "Mikro Postoje", karty.tmp
};

// A stored class byte names one of the classes above that count (any
// other value counts nowhere).
constexpr bool JestKlasaPostoju(int klasa)
{
    return klasa >= kpPlanowany && klasa <= kpMikropostoj;
}

// One stop reason (an entry of KSTOP.ppostoju).
struct TPPostoju {
    QString nazwa;           // "Przyczyna postoju"; empty = not configured
    std::uint8_t klasa = 0;  // TKlasaPostoju as stored (0 switched off)
    bool operator==(const TPPostoju &) const = default;
};

// Stop reasons and the method of the effective working time.
struct TKSTOP {
    bool not_use = false;
    TArray1<TPPostoju, 20> ppostoju;
    std::uint8_t mode = 0;  // 0 from quantity x cycle, 1 entered, 2 the unclassified rest
    bool dodaj_ev = false;
    bool pomin_iw = false;
    bool staly_cc = false;
    float cc = 0;
    bool w_integralnosc = false;
    bool pomin_la = false;
    bool pomin_lpz = false;
    std::int32_t krotnosc = 0;
    bool user_cc = false;
    bool user_k = false;
    std::uint8_t klasyfikacja_p = 0;
    std::uint8_t klasyfikacja_u = 0;
    float walidacja_cc_min = 0;
    float walidacja_cc_max = 0;
    std::int32_t walidacja_k_min = 0;
    std::int32_t walidacja_k_max = 0;
    std::int32_t walidacja_pp = 0;
    std::int32_t i2 = 0, i3 = 0, i4 = 0, i5 = 0;
    float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    bool b1 = false, b2 = false, b3 = false, b4 = false, b5 = false;
    bool operator==(const TKSTOP &) const = default;
};

// Defects.
struct TKBR {
    std::uint8_t mode = 0;  // 0 per category, 1 one value, 2 none
    TArray1<QString, 10> kb;
    bool bnpn = false;       // split into repairable / non-repairable
    std::int32_t alert = 0;  // warning limit, 0 = none
    std::int32_t i1 = 0, i2 = 0;
    bool bnp_asb = false;    // repairable defects count as defects
    bool b2 = false;
    bool operator==(const TKBR &) const = default;
};

// Subjective assessment.
struct TKSO {
    bool not_use = false;
    TArray1<QString, 10> names;
    TArray1<QString, 10> kryteria;
    std::int32_t i1 = 0, i2 = 0;
    bool b1 = false, b2 = false;
    bool operator==(const TKSO &) const = default;
};

// Check list: two groups of ten items.
struct TTPM {
    bool not_use = false;
    QString g1name;
    QString g2name;
    TArray1<TArray1<QString, 10>, 2> names;  // names[group][item]
    std::int32_t i1 = 0, i2 = 0;
    bool b1 = false, b2 = false;
    bool operator==(const TTPM &) const = default;
};

// Raised when a configuration cannot be read (a short record, a missing
// workstation). It is a database-layer error, so the handlers that abandon an
// operation on a failed read handle it as well.
class ETKPError : public EFibError {
public:
    explicit ETKPError(const QString &message) : EFibError(message) {}
};

class TKP {
public:
    static constexpr int Size = 7720;
    static constexpr int TextLen = 100;  // characters of a counted text

    TKSTOP KSTOP;
    TKBR KBR;
    TKSO KSO;
    TTPM TPM;
    std::uint8_t BazaH = 0;     // shift length, hours
    std::uint8_t IleZmian = 0;  // shifts per day
    std::int32_t i1 = 0, i2 = 0;
    bool b1 = false, b2 = false;

    // All fields zero, all stored bytes zero.
    TKP();

    // Reads the first Size bytes of `b`. A shorter array raises ETKPError
    // and leaves the record unchanged.
    void FromBytes(const QByteArray &b);
    // The stored form: Size bytes.
    QByteArray ToBytes() const;

    // Field equality (the kept stored bytes are not compared).
    bool operator==(const TKP &o) const;

private:
    QByteArray m_image;  // the stored form last read (zeros when none)
};

// Counted text helpers of the stored form (exposed for tests and tools).
namespace tkp {
// The Windows-1250 bytes a text is stored as: unrepresentable characters
// become "?", and the text is cut to TKP::TextLen characters.
QByteArray EncodeText(const QString &s);

// The fields the figures are computed from that hold a value outside their
// range (shift length 1-24 h, shifts 1-3, the two methods 0-2, a cycle time
// that is a finite number >= 0), one Polish line each naming the field, its
// value and the range. Empty when the record is sound.
QStringList RangeErrors(const TKP &k);
// Brings those fields to the nearest value in range (a cycle time that is
// not a number, or negative, becomes 0), so the editor can repair a record.
void ClampRanges(TKP &k);
}  // namespace tkp
