/*
 * Maps the fixed-size stored record of a workstation's card configuration to and from the named
 * fields of TKP. FromBytes checks the length, reads every field into a fresh record through Reader
 * and keeps the raw bytes with it. ToBytes writes each field back through Writer into a copy of
 * those kept bytes, so bytes that no field covers come back as they were read. The offset table in
 * off is shared by both directions: each field is read and written at the same offset and width.
 * RangeErrors and ClampRanges check and repair the fields that must stay within a range.
 */
#include "cards/tkp.h"

#include "services/utils/win1250.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Offsets of the stored form (little-endian throughout).
namespace off {
constexpr int kstop_not_use = 0;
constexpr int ppostoju = 4;  // 20 entries of 116 bytes
constexpr int ppostoju_size = 116;
// The class byte follows the entry's counted text, which takes 1 + 100 bytes, so bytes 102 to 115
// of each 116-byte entry belong to no field and keep their stored values.
constexpr int ppostoju_klasa = 101;
constexpr int kstop_mode = 2324;
constexpr int dodaj_ev = 2325;
constexpr int pomin_iw = 2326;
constexpr int staly_cc = 2327;
constexpr int cc = 2328;
constexpr int w_integralnosc = 2332;
constexpr int pomin_la = 2333;
constexpr int pomin_lpz = 2334;
constexpr int krotnosc = 2336;
constexpr int user_cc = 2340;
constexpr int user_k = 2341;
constexpr int klasyfikacja_p = 2342;
constexpr int klasyfikacja_u = 2343;
constexpr int walidacja_cc_min = 2344;
constexpr int walidacja_cc_max = 2348;
constexpr int walidacja_k_min = 2352;
constexpr int walidacja_k_max = 2356;
constexpr int walidacja_pp = 2360;
// i2..i5 are four 4-byte integers at +0, +4, +8 and +12, ending where s1 starts. s1..s4 are laid
// out the same way up to 2396. b1..b5 are single bytes, 2396 to 2400.
constexpr int kstop_i2 = 2364;  // i2..i5
constexpr int kstop_s1 = 2380;  // s1..s4
constexpr int kstop_b1 = 2396;  // b1..b5

constexpr int kbr_mode = 2404;
constexpr int kbr_kb = 2405;  // 10 texts
constexpr int bnpn = 3415;
constexpr int alert = 3416;
constexpr int kbr_i1 = 3420;
constexpr int kbr_i2 = 3424;
constexpr int bnp_asb = 3428;
constexpr int kbr_b2 = 3429;

constexpr int kso_not_use = 3432;
constexpr int kso_names = 3433;
constexpr int kso_kryteria = 4443;
constexpr int kso_i1 = 5456;
constexpr int kso_i2 = 5460;
constexpr int kso_b1 = 5464;
constexpr int kso_b2 = 5465;

constexpr int tpm_not_use = 5468;
constexpr int g1name = 5469;
constexpr int g2name = 5570;
// Group g starts ten texts after the previous one. For example, group 2, item 3 is at 5671 + 1010
// + 202 = 6883.
constexpr int tpm_names = 5671;  // + (g-1)*1010 + (i-1)*101
constexpr int tpm_i1 = 7692;
constexpr int tpm_i2 = 7696;
constexpr int tpm_b1 = 7700;
constexpr int tpm_b2 = 7701;

constexpr int BazaH = 7704;
constexpr int IleZmian = 7705;
constexpr int i1 = 7708;
constexpr int i2 = 7712;
constexpr int b1 = 7716;
constexpr int b2 = 7717;

// One length byte plus TKP::TextLen bytes of characters.
constexpr int text = 101;  // size of a counted text
}  // namespace off

// Each table of repeated entries must end exactly where the next field starts. Changing a count or
// an entry size without moving the following offsets stops the build here.
static_assert(off::ppostoju + 20 * off::ppostoju_size == off::kstop_mode);
static_assert(off::kbr_kb + 10 * off::text == off::bnpn);
static_assert(off::tpm_names + 20 * off::text == 7691);

// Reads typed fields straight from the bytes, with no bounds check. The array must hold at least
// TKP::Size bytes, which FromBytes makes sure of before building one.
class Reader {
public:
    explicit Reader(const QByteArray &b) : d(reinterpret_cast<const unsigned char *>(b.constData())) {}
    bool boolean(int o) const { return d[o] != 0; }
    std::uint8_t byte(int o) const { return d[o]; }
    // Little-endian: the bytes 01 02 00 00 give 0x0201 = 513, and FF FF FF FF gives -1.
    std::int32_t integer(int o) const
    {
        std::uint32_t u = std::uint32_t(d[o]) | std::uint32_t(d[o + 1]) << 8 | std::uint32_t(d[o + 2]) << 16
                          | std::uint32_t(d[o + 3]) << 24;
        return std::int32_t(u);
    }
    float single(int o) const
    {
        // The 32 bits are taken as a float as they are, with no numeric conversion. NaN and
        // infinity patterns come through unchanged.
        const std::uint32_t u = std::uint32_t(integer(o));
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    QString text(int o) const
    {
        // The length byte can claim up to 255. Only at most TextLen bytes after it belong to this
        // text.
        int len = d[o];
        if (len > TKP::TextLen)  // a damaged length never reads into the next field
            len = TKP::TextLen;
        return FromWin1250(QByteArray(reinterpret_cast<const char *>(d + o + 1), len));
    }

private:
    const unsigned char *d;
};

// Writes over a copy of the stored form last read, so bytes without a field
// keep their values; a field whose value reads back the same keeps its bytes.
class Writer {
public:
    // Writes go into the caller's array itself, through the held reference.
    explicit Writer(QByteArray &b) : b(b) {}
    void boolean(int o, bool v)
    {
        // Writing false always stores 0. Writing true over a stored 0x05 keeps 0x05, so an
        // unchanged record saves byte for byte.
        if (v && b[o] != 0)
            return;  // any non-zero byte reads as true: keep it
        b[o] = char(v ? 1 : 0);
    }
    void byte(int o, std::uint8_t v) { b[o] = char(v); }
    void integer(int o, std::int32_t v)
    {
        // The same little-endian order Reader::integer reads: -2 becomes FE FF FF FF.
        const std::uint32_t u = std::uint32_t(v);
        for (int i = 0; i < 4; ++i)
            b[o + i] = char((u >> (8 * i)) & 0xFF);
    }
    void single(int o, float f)
    {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        integer(o, std::int32_t(u));
    }
    void text(int o, const QString &s)
    {
        const QByteArray e = tkp::EncodeText(s);
        const int len = int(e.size());
        // EncodeText caps len at TextLen, so the zero fill below never goes negative. Saving "ab"
        // over a longer text stores length 2, then 'a', 'b', then 98 zero bytes.
        if (std::uint8_t(b[o]) == len && std::memcmp(b.constData() + o + 1, e.constData(), size_t(len)) == 0)
            return;  // unchanged text: its trailing bytes stay as they were
        b[o] = char(len);
        std::memcpy(b.data() + o + 1, e.constData(), size_t(len));
        std::memset(b.data() + o + 1 + len, 0, size_t(TKP::TextLen - len));
    }

private:
    QByteArray &b;
};

// Stop reasons are numbered from 1. For example, i = 3 starts at 4 + 2 × 116 = 236, and its class
// byte is at 337.
int ppOffset(int i) { return off::ppostoju + (i - 1) * off::ppostoju_size; }
int tpmOffset(int g, int i) { return off::tpm_names + (g - 1) * 10 * off::text + (i - 1) * off::text; }

}  // namespace

QByteArray tkp::EncodeText(const QString &s)
{
    // The cut counts bytes of the encoded form, not characters of the QString.
    QByteArray e = ToWin1250(s);
    if (e.size() > TKP::TextLen)
        e.truncate(TKP::TextLen);
    return e;
}

// A new record has an all-zero image, so ToBytes of a record never read fills every byte without a
// field with 0.
TKP::TKP() : m_image(Size, '\0') {}

void TKP::FromBytes(const QByteArray &bytes)
{
    // Checked before anything is read, so a short array leaves both the fields and the kept image
    // as they were.
    if (bytes.size() < Size)
        throw ETKPError(QStringLiteral("Konfiguracja karty jest niepełna: %1 bajtów zamiast %2")
                            .arg(bytes.size())
                            .arg(Size));
    // Bytes past Size are dropped, so the kept image is always exactly Size bytes long.
    const QByteArray img = bytes.left(Size);
    const Reader r(img);
    TKP k;  // filled completely before it replaces this record

    k.KSTOP.not_use = r.boolean(off::kstop_not_use);
    // The loop bounds follow the TArray1 sizes. An index outside 1..N would throw from
    // std::array::at.
    for (int i = 1; i <= 20; ++i) {
        k.KSTOP.ppostoju[i].nazwa = r.text(ppOffset(i));
        k.KSTOP.ppostoju[i].klasa = r.byte(ppOffset(i) + off::ppostoju_klasa);
    }
    k.KSTOP.mode = r.byte(off::kstop_mode);
    k.KSTOP.dodaj_ev = r.boolean(off::dodaj_ev);
    k.KSTOP.pomin_iw = r.boolean(off::pomin_iw);
    k.KSTOP.staly_cc = r.boolean(off::staly_cc);
    k.KSTOP.cc = r.single(off::cc);
    k.KSTOP.w_integralnosc = r.boolean(off::w_integralnosc);
    k.KSTOP.pomin_la = r.boolean(off::pomin_la);
    k.KSTOP.pomin_lpz = r.boolean(off::pomin_lpz);
    k.KSTOP.krotnosc = r.integer(off::krotnosc);
    k.KSTOP.user_cc = r.boolean(off::user_cc);
    k.KSTOP.user_k = r.boolean(off::user_k);
    k.KSTOP.klasyfikacja_p = r.byte(off::klasyfikacja_p);
    k.KSTOP.klasyfikacja_u = r.byte(off::klasyfikacja_u);
    k.KSTOP.walidacja_cc_min = r.single(off::walidacja_cc_min);
    k.KSTOP.walidacja_cc_max = r.single(off::walidacja_cc_max);
    k.KSTOP.walidacja_k_min = r.integer(off::walidacja_k_min);
    k.KSTOP.walidacja_k_max = r.integer(off::walidacja_k_max);
    k.KSTOP.walidacja_pp = r.integer(off::walidacja_pp);
    k.KSTOP.i2 = r.integer(off::kstop_i2);
    k.KSTOP.i3 = r.integer(off::kstop_i2 + 4);
    k.KSTOP.i4 = r.integer(off::kstop_i2 + 8);
    k.KSTOP.i5 = r.integer(off::kstop_i2 + 12);
    k.KSTOP.s1 = r.single(off::kstop_s1);
    k.KSTOP.s2 = r.single(off::kstop_s1 + 4);
    k.KSTOP.s3 = r.single(off::kstop_s1 + 8);
    k.KSTOP.s4 = r.single(off::kstop_s1 + 12);
    k.KSTOP.b1 = r.boolean(off::kstop_b1);
    k.KSTOP.b2 = r.boolean(off::kstop_b1 + 1);
    k.KSTOP.b3 = r.boolean(off::kstop_b1 + 2);
    k.KSTOP.b4 = r.boolean(off::kstop_b1 + 3);
    k.KSTOP.b5 = r.boolean(off::kstop_b1 + 4);

    k.KBR.mode = r.byte(off::kbr_mode);
    for (int i = 1; i <= 10; ++i)
        k.KBR.kb[i] = r.text(off::kbr_kb + (i - 1) * off::text);
    k.KBR.bnpn = r.boolean(off::bnpn);
    k.KBR.alert = r.integer(off::alert);
    k.KBR.i1 = r.integer(off::kbr_i1);
    k.KBR.i2 = r.integer(off::kbr_i2);
    k.KBR.bnp_asb = r.boolean(off::bnp_asb);
    k.KBR.b2 = r.boolean(off::kbr_b2);

    k.KSO.not_use = r.boolean(off::kso_not_use);
    for (int i = 1; i <= 10; ++i) {
        k.KSO.names[i] = r.text(off::kso_names + (i - 1) * off::text);
        k.KSO.kryteria[i] = r.text(off::kso_kryteria + (i - 1) * off::text);
    }
    k.KSO.i1 = r.integer(off::kso_i1);
    k.KSO.i2 = r.integer(off::kso_i2);
    k.KSO.b1 = r.boolean(off::kso_b1);
    k.KSO.b2 = r.boolean(off::kso_b2);

    k.TPM.not_use = r.boolean(off::tpm_not_use);
    k.TPM.g1name = r.text(off::g1name);
    k.TPM.g2name = r.text(off::g2name);
    for (int g = 1; g <= 2; ++g)
        for (int i = 1; i <= 10; ++i)
            k.TPM.names[g][i] = r.text(tpmOffset(g, i));
    k.TPM.i1 = r.integer(off::tpm_i1);
    k.TPM.i2 = r.integer(off::tpm_i2);
    k.TPM.b1 = r.boolean(off::tpm_b1);
    k.TPM.b2 = r.boolean(off::tpm_b2);

    k.BazaH = r.byte(off::BazaH);
    k.IleZmian = r.byte(off::IleZmian);
    k.i1 = r.integer(off::i1);
    k.i2 = r.integer(off::i2);
    k.b1 = r.boolean(off::b1);
    k.b2 = r.boolean(off::b2);

    // The image goes with the fields so ToBytes can restore the bytes no field covers. Replacing
    // *this last means the record changes only after every read has succeeded.
    k.m_image = img;
    *this = std::move(k);
}

// Every field FromBytes reads must be written here at the same offset and width. A field read but
// left out here would silently save its old bytes.
QByteArray TKP::ToBytes() const
{
    QByteArray img = m_image;
    // The writes below go into img's own buffer, so m_image stays as it was read.
    img.detach();
    Writer w(img);

    w.boolean(off::kstop_not_use, KSTOP.not_use);
    for (int i = 1; i <= 20; ++i) {
        w.text(ppOffset(i), KSTOP.ppostoju[i].nazwa);
        w.byte(ppOffset(i) + off::ppostoju_klasa, KSTOP.ppostoju[i].klasa);
    }
    w.byte(off::kstop_mode, KSTOP.mode);
    w.boolean(off::dodaj_ev, KSTOP.dodaj_ev);
    w.boolean(off::pomin_iw, KSTOP.pomin_iw);
    w.boolean(off::staly_cc, KSTOP.staly_cc);
    w.single(off::cc, KSTOP.cc);
    w.boolean(off::w_integralnosc, KSTOP.w_integralnosc);
    w.boolean(off::pomin_la, KSTOP.pomin_la);
    w.boolean(off::pomin_lpz, KSTOP.pomin_lpz);
    w.integer(off::krotnosc, KSTOP.krotnosc);
    w.boolean(off::user_cc, KSTOP.user_cc);
    w.boolean(off::user_k, KSTOP.user_k);
    w.byte(off::klasyfikacja_p, KSTOP.klasyfikacja_p);
    w.byte(off::klasyfikacja_u, KSTOP.klasyfikacja_u);
    w.single(off::walidacja_cc_min, KSTOP.walidacja_cc_min);
    w.single(off::walidacja_cc_max, KSTOP.walidacja_cc_max);
    w.integer(off::walidacja_k_min, KSTOP.walidacja_k_min);
    w.integer(off::walidacja_k_max, KSTOP.walidacja_k_max);
    w.integer(off::walidacja_pp, KSTOP.walidacja_pp);
    w.integer(off::kstop_i2, KSTOP.i2);
    w.integer(off::kstop_i2 + 4, KSTOP.i3);
    w.integer(off::kstop_i2 + 8, KSTOP.i4);
    w.integer(off::kstop_i2 + 12, KSTOP.i5);
    w.single(off::kstop_s1, KSTOP.s1);
    w.single(off::kstop_s1 + 4, KSTOP.s2);
    w.single(off::kstop_s1 + 8, KSTOP.s3);
    w.single(off::kstop_s1 + 12, KSTOP.s4);
    w.boolean(off::kstop_b1, KSTOP.b1);
    w.boolean(off::kstop_b1 + 1, KSTOP.b2);
    w.boolean(off::kstop_b1 + 2, KSTOP.b3);
    w.boolean(off::kstop_b1 + 3, KSTOP.b4);
    w.boolean(off::kstop_b1 + 4, KSTOP.b5);

    w.byte(off::kbr_mode, KBR.mode);
    for (int i = 1; i <= 10; ++i)
        w.text(off::kbr_kb + (i - 1) * off::text, KBR.kb[i]);
    w.boolean(off::bnpn, KBR.bnpn);
    w.integer(off::alert, KBR.alert);
    w.integer(off::kbr_i1, KBR.i1);
    w.integer(off::kbr_i2, KBR.i2);
    w.boolean(off::bnp_asb, KBR.bnp_asb);
    w.boolean(off::kbr_b2, KBR.b2);

    w.boolean(off::kso_not_use, KSO.not_use);
    for (int i = 1; i <= 10; ++i) {
        w.text(off::kso_names + (i - 1) * off::text, KSO.names[i]);
        w.text(off::kso_kryteria + (i - 1) * off::text, KSO.kryteria[i]);
    }
    w.integer(off::kso_i1, KSO.i1);
    w.integer(off::kso_i2, KSO.i2);
    w.boolean(off::kso_b1, KSO.b1);
    w.boolean(off::kso_b2, KSO.b2);

    w.boolean(off::tpm_not_use, TPM.not_use);
    w.text(off::g1name, TPM.g1name);
    w.text(off::g2name, TPM.g2name);
    for (int g = 1; g <= 2; ++g)
        for (int i = 1; i <= 10; ++i)
            w.text(tpmOffset(g, i), TPM.names[g][i]);
    w.integer(off::tpm_i1, TPM.i1);
    w.integer(off::tpm_i2, TPM.i2);
    w.boolean(off::tpm_b1, TPM.b1);
    w.boolean(off::tpm_b2, TPM.b2);

    w.byte(off::BazaH, BazaH);
    w.byte(off::IleZmian, IleZmian);
    w.integer(off::i1, i1);
    w.integer(off::i2, i2);
    w.boolean(off::b1, b1);
    w.boolean(off::b2, b2);
    // Always Size bytes, because it starts from an image of that length and no write goes past it.
    return img;
}

// The kept image is left out, so two records that differ only in bytes without a field compare
// equal.
bool TKP::operator==(const TKP &o) const
{
    return KSTOP == o.KSTOP && KBR == o.KBR && KSO == o.KSO && TPM == o.TPM && BazaH == o.BazaH
           && IleZmian == o.IleZmian && i1 == o.i1 && i2 == o.i2 && b1 == o.b1 && b2 == o.b2;
}

QStringList tkp::RangeErrors(const TKP &k)
{
    QStringList e;
    // Appends one line per value outside lo..hi, with the unit after both the value and the
    // bounds. For example, BazaH 0 gives "długość zmiany (BazaH) = 0 h, dozwolone 1–24 h".
    const auto range = [&e](const char *what, int value, int lo, int hi, const char *unit) {
        if (value < lo || value > hi)
            e << QStringLiteral("%1 = %2%3, dozwolone %4–%5%3")
                     .arg(QString::fromUtf8(what))
                     .arg(value)
                     .arg(QString::fromUtf8(unit))
                     .arg(lo)
                     .arg(hi);
    };
    range("długość zmiany (BazaH)", k.BazaH, 1, 24, " h");
    range("liczba zmian (IleZmian)", k.IleZmian, 1, 3, "");
    range("sposób wyznaczania czasu pracy (KSTOP.mode)", k.KSTOP.mode, 0, 2, "");
    range("sposób podawania braków (KBR.mode)", k.KBR.mode, 0, 2, "");
    // A NaN fails std::isfinite and so is reported, even though it would pass the < 0 test.
    if (!std::isfinite(k.KSTOP.cc) || k.KSTOP.cc < 0)
        e << QStringLiteral("czas cyklu (KSTOP.cc) = %1, dozwolona liczba skończona ≥ 0")
                 .arg(QString::number(double(k.KSTOP.cc)));
    return e;
}

// Each value is changed only as far as needed to pass RangeErrors, so RangeErrors of the result is
// empty. For example, BazaH 0 becomes 1, 30 becomes 24, and an infinite cycle time becomes 0.
void tkp::ClampRanges(TKP &k)
{
    k.BazaH = std::clamp<std::uint8_t>(k.BazaH, 1, 24);
    k.IleZmian = std::clamp<std::uint8_t>(k.IleZmian, 1, 3);
    // The modes are unsigned, so only the upper bound can be broken. A stored 7 becomes 2.
    k.KSTOP.mode = std::min<std::uint8_t>(k.KSTOP.mode, 2);
    k.KBR.mode = std::min<std::uint8_t>(k.KBR.mode, 2);
    if (!std::isfinite(k.KSTOP.cc) || k.KSTOP.cc < 0)
        k.KSTOP.cc = 0;
}
