/*
 * Derives the program's folders, settings files, server database path and start flags from S and
 * the program folder, in numbered steps. Each derived value is also added to config_info as one
 * line for diagnostics. The server settings file is only read: a file with unusable content is
 * reported once, and the station falls back to its local database folder while the problem text is
 * kept in A.SerwerIniNieczytelny. SerwerIniProblem decides whether that file is usable, and
 * StandardWersjonID formats the version strings from S.
 */
#include "services/config/zephconfig.h"

#include "services/db/dbtools.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Turns backslashes into slashes and adds one trailing slash; an empty path stays empty, for
// example "C:\dane" becomes "C:/dane/".
QString withSlash(QString p)
{
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}
}  // namespace

TZephConfig::TZephConfig() = default;
TZephConfig::~TZephConfig() = default;

void TZephConfig::Start(TZeph_DBTools *tools, TZephKomunikaty *dialog)
{
    // 1. Number and time display.
    FormatSettings = TFormatSettings();

    // 2.
    config_info.clear();
    // config_info is rebuilt on every Start.
    config_info << QStringLiteral("appname: ") + S.AppName;

    // A program folder set before Start is kept and only normalized.
    if (ProgramDir.isEmpty())
        ProgramDir = Tmysystem::MojKatalog();
    ProgramDir = withSlash(ProgramDir);

    // 4. User folder: absolute when it names a drive or starts at the root,
    // otherwise below the all-users application-data folder; empty = program folder.
    const QString uf = S.path_user_folder;
    QString userFolder;
    // For example, "D:\x" or "/srv/x" is used as given, "firma" goes below the application-data
    // folder, and an empty value means the program folder.
    if (uf.contains(QLatin1Char(':')) || uf.startsWith(QLatin1Char('/')))
        userFolder = withSlash(uf);
    else if (!uf.isEmpty())
        userFolder = withSlash(Tmyfile::f_DaneAplikacji()) + withSlash(uf);
    else
        userFolder = ProgramDir;
    A.path_user_folder = userFolder;

    // 5.
    DB.Local_Database_path = userFolder + QStringLiteral("bazy/");
    // The warning is only for a standalone station with a database program; Start goes on, and
    // with no dialog nothing is said.
    if (!S.w_sieciowa && !S.no_database_program && !QFileInfo::exists(DB.Local_Database_path) && dialog)
        dialog->OK_Stop(QStringLiteral("Brak katalogu DB: <br>") + RichEscape(DB.Local_Database_path));

    // 6.
    QDir().mkpath(userFolder);
    config_info << QStringLiteral("path_user: ") + userFolder;
    config_info << QStringLiteral("local_database_path: ") + DB.Local_Database_path;

    // 7. Settings files. The program's file name without extension is its name.
    A.FileNameNoExt = S.AppName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                          : S.AppName;
    A.SetIniFile = userFolder + A.FileNameNoExt + QStringLiteral("Sets.ini");
    A.SetIniFileEx = QFileInfo(A.SetIniFile).fileName();
    // Drops ".ini" and appends "LSets.ini", for example "progSets.ini" becomes
    // "progSetsLSets.ini".
    A.SetLIniFile = A.SetIniFile.left(A.SetIniFile.size() - 4) + QStringLiteral("LSets.ini");
    A.SetLIniFileEx = QFileInfo(A.SetLIniFile).fileName();
    // Both settings objects are replaced on each Start.
    A.AppIniFile = std::make_unique<TZephIniFile>(A.SetIniFile);
    A.AppLIniFile = std::make_unique<TZephIniFile>(A.SetLIniFile);
    config_info << QStringLiteral("setini: ") + A.SetIniFile;

    // 8.
    A.path_temp_directory = withSlash(Tmyfile::f_FolderTemp()) + QStringLiteral("veltra_temporary/");
    QDir().mkpath(A.path_temp_directory);
    config_info << QStringLiteral("temp: ") + A.path_temp_directory;

    // 9. Server settings file.
    if (DB.serwer_ini_name.isEmpty())
        DB.serwer_ini_name = QStringLiteral("serwer.ini");
    A.SerwerIniFileName = ProgramDir + DB.serwer_ini_name;
    // SerwerIni is given a copy of the file's text, and the file object itself is closed at the
    // end of the block.
    A.SerwerIni = std::make_unique<TZephIniFile>();
    A.SerwerIniNieczytelny.clear();
    QString problem;
    {
        // Read only: the program never writes this file.
        TZephIniFile f(A.SerwerIniFileName);
        A.SerwerIni->SetText(f.Text());
        // Settings the program cannot use would leave the station on its
        // local database without a word: said once, then start goes on.
        problem = SerwerIniProblem(f);
        if (!problem.isEmpty()) {
            config_info << QStringLiteral("serwerini: ") + problem;
            if (dialog)
                dialog->OK_Stop(QStringLiteral("Plik ustawień serwera <b>") + RichEscape(A.SerwerIniFileName)
                                + QStringLiteral("</b> nie jest używany:<br>") + RichEscape(problem)
                                + QStringLiteral("<br><br>Program łączy się z lokalną bazą danych."));
        }
    }
    const QString sql = QLatin1String(kSqlSection);
    // An explicit server path overrides the "baza" key of the sql section.
    if (!DB.set_serwer_path.isEmpty())
        A.path_SerwerDataBase = DB.set_serwer_path;
    else
        A.path_SerwerDataBase = A.SerwerIni->ReadString(sql, QStringLiteral("baza"), QString());
    // Without a server the database is the local file in the local database folder.
    if (A.path_SerwerDataBase.isEmpty() && !S.no_database_program) {
        A.path_SerwerDataBase = DB.Local_Database_path;
        // Cards typed here would never reach the server: the main window
        // keeps saying so for as long as the program runs.
        A.SerwerIniNieczytelny = problem;
    }
    // With no tools object, the server settings are not passed on.
    if (tools)
        tools->ReadServerSettings(*A.SerwerIni);
    config_info << QStringLiteral("serwerini: ") + A.SerwerIniFileName;
    config_info << QStringLiteral("serwer: ") + A.path_SerwerDataBase;

    // 10.
    A.Title = S.AppName;
    A.TimeProgramStart = QDateTime::currentDateTime();
    A.Computer_Name = Tmysystem::GetNetworkName();

    // 11.
    A.TestMode = QFileInfo::exists(ProgramDir + QStringLiteral("testemode.txt"));
    if (A.TestMode)
        A.Title = QStringLiteral("[CM!]") + A.Title;

    // 13.
    const QString projectInfo = ProgramDir + QStringLiteral("__projekt_info.ini");
    // The project information file is written only when it already exists.
    if (QFileInfo::exists(projectInfo)) {
        TZephIniFile pi(projectInfo);
        pi.WriteString(QStringLiteral("dane"), QStringLiteral("start"), Tmytime::DateTimeStr(QDateTime::currentDateTime()));
        pi.WriteString(QStringLiteral("dane"), QStringLiteral("appname"), S.AppName);
        pi.WriteString(QStringLiteral("dane"), QStringLiteral("exename"), QCoreApplication::applicationFilePath());
        pi.WriteBool(QStringLiteral("ver"), QStringLiteral("s"), S.w_sieciowa);
        pi.WriteString(QStringLiteral("path"), QStringLiteral("fu"), userFolder);
        pi.WriteString(QStringLiteral("path"), QStringLiteral("localdb"), DB.Local_Database_path);
    }

    // 14.
    const QString debugIni = ProgramDir + QStringLiteral("_debug.ini");
    // Debugging is on only when the file exists and its set/use key is true.
    A.Use_Debug = QFileInfo::exists(debugIni)
                  && TZephIniFile(debugIni).ReadBool(QStringLiteral("set"), QStringLiteral("use"), false);
}

// Returns an empty string for a usable file. Otherwise it returns the load problem when there is
// one, or else the list of keys outside any section or in a section other than sql (compared
// without case). For example, twelve such keys show the first ten followed by " …".
QString TZephConfig::SerwerIniProblem(const TZephIniFile &f)
{
    if (!f.LoadProblem().isEmpty())
        return f.LoadProblem();
    QStringList outside;
    for (const QString &key : f.KeysOutsideSections())
        outside << key;
    const QString sql = QLatin1String(kSqlSection);
    for (const QString &section : f.ReadSections())
        if (section.compare(sql, Qt::CaseInsensitive) != 0)
            for (const QString &key : f.ReadSection(section))
                outside << QLatin1Char('[') + section + QStringLiteral("] ") + key;
    if (outside.isEmpty())
        return QString();
    constexpr int kShown = 10;
    const QString more = outside.size() > kShown ? QStringLiteral(" …") : QString();
    return QStringLiteral("klucze poza sekcją [sql] są pomijane: ") + outside.mid(0, kShown).join(QStringLiteral(", "))
           + more;
}

void TZephConfig::StandardWersjonID()
{
    // For example, database version 3, build 12 and revision 4 give "PID:3.12 c:4"; the HTML form
    // bolds "3.12".
    A.WersjaAsStr = QStringLiteral("PID:%1.%2 c:%3").arg(S.nr_wersji_bazy).arg(S.nr_kompilacji).arg(S.nr_poprawki);
    A.WersjaAsStrHTML =
        QStringLiteral("PID:<b>%1.%2</b> c:%3").arg(S.nr_wersji_bazy).arg(S.nr_kompilacji).arg(S.nr_poprawki);
}
