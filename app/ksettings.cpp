/*
 * Company settings live as an ini blob in a database row, while the filter preset and the
 * auto-login switch live in ini objects that the caller loads and saves. GetSetup loads the blob
 * and copies its keys into a TSets, and StoreSetup builds a new ini with the same keys and saves
 * it in one unit of work. The preset and auto-login helpers only read or write keys in the ini
 * they are given.
 */
#include "app/ksettings.h"

#include "cards/cardstore.h"
#include "services/config/zephini.h"
#include "services/db/myfibdatabase.h"

namespace {
const QString kFiltr = QStringLiteral("filtr");
const QString kGs = QStringLiteral("gs");
}  // namespace

TSets GetSetup(TmyFibDataBase &fib, TFibQuery &toolQuery)
{
    TZephIniFile ini;
    // The blob is located by the table, column and row constants, and the keys are then read from
    // the single ksettings::kSection section.
    ini.LoadFromBlob(fib, toolQuery, ksettings::kRow, ksettings::kColumn, ksettings::kTable);
    const QString &n = ksettings::kSection;
    TSets s;
    s.nazwa_firmy = ini.ReadString(n, QStringLiteral("fn1"), QString());
    s.snazwa_firmy1 = ini.ReadString(n, QStringLiteral("fsn1"), QString());
    s.snazwa_firmy2 = ini.ReadString(n, QStringLiteral("fsn2"), QString());
    s.snazwa_firmy3 = ini.ReadString(n, QStringLiteral("fsn3"), QString());
    s.stopka1 = ini.ReadString(n, QStringLiteral("stopka1"), QString());
    s.stopka2 = ini.ReadString(n, QStringLiteral("stopka2"), QString());
    // Line feed first, then carriage return: the printed footers rely on it.
    s.stopka = s.stopka1 + QStringLiteral("\n\r") + s.stopka2;
    return s;
}

bool StoreSetup(TFibDatabase &db, TmyFibDataBase &fib, const QString &nazwa_firmy, const QString &stopka1,
                const QString &stopka2)
{
    // The ini starts empty, so only these six keys are written, and fsn1 to fsn3 are always stored
    // empty; a later GetSetup then returns empty snazwa_firmy1 to 3.
    TZephIniFile ini;
    const QString &n = ksettings::kSection;
    ini.WriteString(n, QStringLiteral("fn1"), nazwa_firmy);
    ini.WriteString(n, QStringLiteral("fsn1"), QString());
    ini.WriteString(n, QStringLiteral("fsn2"), QString());
    ini.WriteString(n, QStringLiteral("fsn3"), QString());
    ini.WriteString(n, QStringLiteral("stopka1"), stopka1);
    ini.WriteString(n, QStringLiteral("stopka2"), stopka2);
    try {
        // If saving or committing throws, Commit is never reached, the error is traced and the
        // caller gets false.
        TFibUnitOfWork uow(db);
        cardstore::SaveSystemIni(uow, ksettings::kRow, ini.ToWin1250Bytes());
        uow.Commit();
        return true;
    } catch (const EFibError &e) {
        fib.Trace(QStringLiteral("Zapis ustawień wspólnych"), e);
        return false;
    }
}

TFilterPreset ReadFilterPreset(const TZephIniFile &appIni)
{
    TFilterPreset p;
    // A missing section or key gives 0 or an empty name, which is a zero preset.
    p.fmode = appIni.ReadInteger(kFiltr, QStringLiteral("fmode"), 0);
    // Written as "f_ID", read as "f_id": keys are matched without regard to case.
    p.f_ID = appIni.ReadInteger(kFiltr, QStringLiteral("f_id"), 0);
    p.f_name = appIni.ReadString(kFiltr, QStringLiteral("f_name"), QString());
    return p;
}

void WriteFilterPreset(TZephIniFile &appIni, const TFilterPreset &p)
{
    appIni.WriteInteger(kFiltr, QStringLiteral("fmode"), p.fmode);
    appIni.WriteString(kFiltr, QStringLiteral("f_name"), p.f_name);
    appIni.WriteInteger(kFiltr, QStringLiteral("f_ID"), p.f_ID);
}

bool ReadAutoLogin(const TZephIniFile &localIni)
{
    // A missing key means auto-login is off.
    return localIni.ReadBool(kGs, QStringLiteral("al"), false);
}

void WriteAutoLogin(TZephIniFile &localIni, bool on)
{
    localIni.WriteBool(kGs, QStringLiteral("al"), on);
}
