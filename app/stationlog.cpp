/*
 * Names the four local logs and the program's log1 event types, and writes text to a local log
 * through X.LOG. Each function does nothing while X.LOG is null. A write that throws
 * std::runtime_error only prints the error text as a warning, so the caller goes on.
 */
#include "app/stationlog.h"

#include "services/config/xdorskplus.h"
#include "services/log/zephlog.h"

#include <QDebug>

#include <stdexcept>

QStringList MiniLogNames()
{
    return {QStringLiteral("Program"), QStringLiteral("Baza danych"), QStringLiteral("Kopie i odtwarzanie"),
            QStringLiteral("Struktura bazy danych")};
}

void MiniLog(TXDorskPlus &X, int nr, const QString &text)
{
    if (!X.LOG)
        return;
    try {
        X.LOG->AddLocalMiniLog(nr, text);
    } catch (const std::runtime_error &e) {
        qWarning().noquote() << QString::fromLocal8Bit(e.what());
    }
}

void NameLog1Types(TXDorskPlus &X)
{
    if (!X.LOG)
        return;
    TLog1set &s = X.LOG->Log1Set;
    s.name[TZeph_Log::kDatabaseError] = QStringLiteral("Błąd bazy danych");
    s.name[TZeph_Log::kSpecialLogin] = QStringLiteral("Logowanie hasłem specjalnym");
    s.name[TZeph_Log::kBazaLokalna] = QStringLiteral("Baza lokalna zamiast serwera");
    s.name[TZeph_Log::kStrukturaBazy] = QStringLiteral("Aktualizacja struktury bazy danych");
    // The count of positions is only ever raised here, to at least kStrukturaBazy; a larger count
    // already set is kept.
    s.pozycji = std::max(s.pozycji, TZeph_Log::kStrukturaBazy);
}
