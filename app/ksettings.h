#pragma once
// Settings of the program: the shared settings kept as an INI text in row 3
// of zeph_system (company name, footers) and the station's presets kept in
// the settings files (group filter preset, automatic login).
#include <QString>

class TFibDatabase;
class TFibQuery;
class TmyFibDataBase;
class TZephIniFile;

// The shared settings as read at start-up and after every change.
struct TSets {
    QString nazwa_firmy;
    QString snazwa_firmy1;
    QString snazwa_firmy2;
    QString snazwa_firmy3;
    QString stopka1;
    QString stopka2;
    QString stopka;  // stopka1, LF CR, stopka2
};

// Where the shared settings live.
namespace ksettings {
inline constexpr int kRow = 3;
inline const QString kTable = QStringLiteral("zeph_system");
inline const QString kColumn = QStringLiteral("ini");
inline const QString kSection = QStringLiteral("names");
}  // namespace ksettings

// Reads the shared settings on the tool query; a missing row, key or a
// failed read gives empty texts.
TSets GetSetup(TmyFibDataBase &fib, TFibQuery &toolQuery);

// Stores the shared settings: a new INI text holding only section "names"
// (the short names empty). False when it could not be stored (the old text
// stays; the failure is traced through `fib`).
bool StoreSetup(TFibDatabase &db, TmyFibDataBase &fib, const QString &nazwa_firmy, const QString &stopka1,
                const QString &stopka2);

// Start-up preset of the workstation-group filter (program settings file,
// section "filtr"): mode 0 normal, 1 preset, 2 preset and locked.
struct TFilterPreset {
    int fmode = 0;
    int f_ID = 0;
    QString f_name;
};
TFilterPreset ReadFilterPreset(const TZephIniFile &appIni);
void WriteFilterPreset(TZephIniFile &appIni, const TFilterPreset &p);

// The automatic-login switch (local settings file, "gs"/"al").
bool ReadAutoLogin(const TZephIniFile &localIni);
void WriteAutoLogin(TZephIniFile &localIni, bool on);
