// The card-import file: any text is checked row by row, and a file whose
// rows are all well formed reaches the database checks (here a database
// that is not connected, so nothing is stored and the failure is said).
#include "cards/kartaimport.h"
#include "services/db/fibdb.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // As orbanta-cli reads the file: UTF-8 only.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (utf8.hasError())
        return 0;
    static TFibDatabase db;
    const TImportWynik r = ImportKart(db, text, 1);
    if (!r.ids.isEmpty() || r.bledy.isEmpty())
        std::abort();  // nothing can be stored without a database
    for (const TImportBlad &b : r.bledy)
        if (b.tekst.isEmpty() || b.linia < 0)
            std::abort();
    return 0;
}
