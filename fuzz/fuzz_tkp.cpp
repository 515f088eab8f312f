// The workstation's configuration record as it comes from the database:
// any bytes decode or are refused, the decoded record writes back to a form
// that decodes to itself, and what the program computes from a freshly read
// configuration (list lengths, working time, the card row) stays defined.
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "cards/tkp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TKK kk;
    try {
        kk.K.FromBytes(bytes);
    } catch (const ETKPError &) {
        if (size >= size_t(TKP::Size))
            std::abort();  // a whole record is never refused
        return 0;
    }
    if (size < size_t(TKP::Size))
        std::abort();

    const QByteArray once = kk.K.ToBytes();
    if (once.size() != TKP::Size)
        std::abort();
    TKP again;
    again.FromBytes(once);
    if (again.ToBytes() != once)
        std::abort();

    // Card values from the bytes after the record, when there are any.
    TKartaWartosci w;
    const std::uint8_t *extra = data + TKP::Size;
    size_t left = size - size_t(TKP::Size);
    auto next = [&]() -> int {
        std::int32_t v = 0;
        if (left >= sizeof v) {
            std::memcpy(&v, extra, sizeof v);
            extra += sizeof v;
            left -= sizeof v;
        }
        return v;
    };
    for (int i = 1; i <= 20; ++i)
        w.minutyPostojow[size_t(i)] = next() % 100000;
    w.iw = next();
    w.krotnosc = next();
    w.cp = next() % 100000;
    w.braki = next();
    float cc = 0;
    const std::int32_t ccBits = next();
    std::memcpy(&cc, &ccBits, sizeof cc);
    w.cc = double(cc);
    for (int i = 1; i <= 10; ++i) {
        w.kb[size_t(i)] = next() % 100000;
        w.kb_np[size_t(i)] = next() % 100000;
    }

    // Kept so that nothing is optimised away; unsigned, as the results may be anything.
    volatile unsigned sink = unsigned(kk.GetOeeLength() + kk.GetBRLenght() + kk.GetSOLength() + kk.GetTPMLength());
    sink = sink + unsigned(kk.CzasCykli(w.iw, w.krotnosc, cc));
    sink = sink + unsigned(kk.CzasCykliLegenda(w.iw, w.krotnosc, cc).size());
    sink = sink + unsigned(kartawartosci::Walidacja(kk, w).size());
    const TKartaRec row = kartawartosci::Wiersz(kk, w, TKartaRec());
    sink = sink + unsigned(row.tpracy) + unsigned(row.braki);
    (void)sink;
    return 0;
}
