#pragma once
// The program's configuration: what the program says about itself before
// start (S), what Start derives (A), the database components and paths (DB)
// and the current-profile values (CS).
#include "services/config/zephini.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class TFibDatabase;
class TFibQuery;
class TZephKomunikaty;
class TZeph_DBTools;

struct TZephConfigSetup {
    QString path_user_folder;
    QString AppName;
    QString spl_name1;
    QString spl_name2;
    bool no_database_program = false;
    int nr_wersji_bazy = 0;
    int nr_kompilacji = 0;
    int nr_poprawki = 0;
    QString WersjaAsStr;
    QString UniqueString;
    bool w_sieciowa = false;
    bool w_pro = false;
    QString a_pass;
    QString dm_caption;
    QString FastHelpFile;
    bool useGuide = false;
    QString GuideFileName;
    bool useHTMLHelp = false;
    QString HTMLHelpBaseLink;
};

struct TZephConfigAfter {
    QString WersjaAsStr;
    QString WersjaAsStrHTML;
    QString path_user_folder;
    QString path_SerwerDataBase;
    QString path_temp_directory;
    QString FileNameNoExt;
    int nr_wersji_bazy = -1;
    QString nr_wersji_txt;
    QString SetIniFile;
    QString SetIniFileEx;
    QString SetLIniFile;
    QString SetLIniFileEx;
    std::unique_ptr<TZephIniFile> AppIniFile;
    std::unique_ptr<TZephIniFile> AppLIniFile;
    std::unique_ptr<TZephIniFile> SerwerIni;
    QString SerwerIniFileName;
    // What is wrong with the server settings file when the station works on
    // its local database because of it; empty otherwise.
    QString SerwerIniNieczytelny;
    bool tray_icon_use = false;
    bool TestMode = false;
    QDateTime TimeProgramStart;
    QString Computer_Name;
    bool Use_Debug = false;
    QString Title;  // the application title
};

struct TZephConfigDB {
    QString Local_Database_path;
    bool AutoReconnect = false;
    TFibDatabase *BaseDataBase = nullptr;
    TFibQuery *TOOLIBQ = nullptr;
    QString set_serwer_path;
    QString serwer_ini_name;
    bool Use_DataBase_Files = false;
    bool Use_DataBase_Foto = false;
    TFibDatabase *FOTODataBase = nullptr;
    TFibQuery *Foto_TOOL_IBQ = nullptr;
    TFibDatabase *FileDataBase = nullptr;
    TFibQuery *File_TOOL_IBQ = nullptr;
    bool Use_PData_Base1 = false;
    bool Use_PData_Base2 = false;
    TFibDatabase *PDataBase1 = nullptr;
    TFibQuery *PBTOOLIBQ1 = nullptr;
    QString PDataBase1Name;
    QString PDataBase1path;
    bool PDataBase1Start = false;
    QString PDataBase2Name;
    QString PDataBase2path;
    bool PDataBase2Start = false;
};

struct TZephConfigCSet {
    bool manual_refresh = false;
    bool max_window = false;
    int profil_c_id = 0;
    QString profil_c_name;
};

// Display formats fixed at start.
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    QChar DateSeparator = QLatin1Char('-');
    QChar TimeSeparator = QLatin1Char(':');
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
};

class TZephConfig {
public:
    TZephConfig();
    ~TZephConfig();

    TZephConfigSetup S;
    TZephConfigAfter A;
    TZephConfigDB DB;
    TZephConfigCSet CS;
    QStringList config_info;
    TFormatSettings FormatSettings;

    // The program's own folder (ends with "/"); the server settings file and
    // the marker files are looked for there.
    QString ProgramDir;

    // Derives folders, settings files and the server path. `tools` receives
    // the connection settings of the server settings file; `dialog` shows the
    // stop message of a missing local database folder.
    void Start(TZeph_DBTools *tools = nullptr, TZephKomunikaty *dialog = nullptr);

    // "PID:<ver>.<build> c:<patch>" and its HTML form.
    void StandardWersjonID();

    // What makes the server settings file `f` unusable in part or whole (a
    // file in UTF-16, a line over 64 KB, keys outside section [sql]), in
    // Polish for the administrator; empty when nothing.
    static QString SerwerIniProblem(const TZephIniFile &f);

    // The server settings file's name and its key names.
    static constexpr const char *kSqlSection = "sql";
};
