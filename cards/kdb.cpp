/*
 * Builds the data module and ties it to the configuration. The constructor sets the SQL dialect of
 * each of the three databases and sends main-database errors through the error filter.
 * DataModuleCreate points the configuration's database slots and DBTools.Fib at this module's
 * components, registers profiles and permissions, then starts the configuration; password settings
 * are read only after that start, and only when it produced a server settings file. The destructor
 * clears those pointers only while they still point here. EnsureLocalDatabase creates a missing
 * local database file with the program's schema.
 */
#include "cards/kdb.h"

#include "cards/cardrights.h"

#include "services/config/zephconfig.h"
#include "services/db/dbtools.h"
#include "services/db/dbcreate.h"
#include "services/db/structure.h"
#include "services/db/myfibdatabase.h"

#include <QFileInfo>

TK_DB::TK_DB(TZephConfig &cfg, TZeph_DBTools &tools, TmyFibDataBase &fib) : CFG(cfg), DBTools(tools), Fib(fib)
{
    pFIBDatabase1.SQLDialect = 3;
    pFIBDatabaseFOTO.SQLDialect = 1;
    pFIBDatabaseFILE.SQLDialect = 1;
    // The lambda captures this, so the filter is valid only while this module lives; the photo and
    // file databases get no filter.
    pFIBDatabase1.OnError = [this](const EFibError &e, bool &raise) { pFibErrorHandler1FIBErrorEvent(e, raise); };
}

TK_DB::~TK_DB()
{
    // Cleared only when still pointing at this module, so no pointer into a destroyed object stays
    // behind, while wiring that another object set is left alone.
    if (DBTools.Fib == &Fib)
        DBTools.Fib = nullptr;
    // The six slots are set together in DataModuleCreate, so the main database slot alone decides
    // whether all of them are this module's.
    if (CFG.DB.BaseDataBase == &pFIBDatabase1) {
        CFG.DB.BaseDataBase = nullptr;
        CFG.DB.TOOLIBQ = nullptr;
        CFG.DB.FOTODataBase = nullptr;
        CFG.DB.Foto_TOOL_IBQ = nullptr;
        CFG.DB.FileDataBase = nullptr;
        CFG.DB.File_TOOL_IBQ = nullptr;
    }
}

void TK_DB::DataModuleCreate()
{
    // 1. Configuration values.
    CFG.S.AppName = QStringLiteral("Orbanta");
    CFG.S.nr_wersji_bazy = OrbantaStructureVersion();
    CFG.S.w_sieciowa = true;
    // Default only: the server settings file may set another (read below);
    // the default works only while the database has no active account.
    CFG.S.a_pass = TZeph_Usr::DefaultEmergencyPassword();
    CFG.S.path_user_folder = QStringLiteral("veltrasoft\\orbanta\\");
    CFG.S.GuideFileName = QStringLiteral("orbanta_podrecznik.pdf");
    CFG.S.useGuide = true;
    CFG.DB.BaseDataBase = &pFIBDatabase1;
    DBTools.Fib = &Fib;
    CFG.DB.TOOLIBQ = &pFIBQueryP1;
    CFG.DB.Use_DataBase_Foto = false;
    CFG.DB.FOTODataBase = &pFIBDatabaseFOTO;
    CFG.DB.Foto_TOOL_IBQ = &pFIBQueryFOTO;
    CFG.DB.Use_DataBase_Files = false;
    CFG.DB.FileDataBase = &pFIBDatabaseFILE;
    CFG.DB.File_TOOL_IBQ = &pFIBQueryFILE;

    // 3., 4. Profiles and permissions.
    RegisterUserModule();

    // 5. Folders, settings files, server path.
    CFG.Start(&DBTools, Komunikaty);
    if (CFG.A.SerwerIni)
        Usr.ReadPasswordSettings(*CFG.A.SerwerIni);
}

bool TK_DB::EnsureLocalDatabase(QString *error)
{
    // A server name, or a local file that already exists, needs nothing and counts as success.
    const QString name = DBTools.NetworkDatabaseName(MainDatabaseFileName());
    if (!IsLocalDatabaseName(name) || QFileInfo::exists(name))
        return true;
    // The login and password are kept as "key=value" text; section keeps everything after the
    // first '=', so "user=abc" gives "abc".
    const QString user = DBTools.dbc_login.section(QLatin1Char('='), 1);
    const QString password = DBTools.dbc_password.section(QLatin1Char('='), 1);
    const TDbCreateResult r = CreateFirebirdDatabase(name, user, password, OrbantaSchemaScript());
    // The reason is written only on failure and only when the caller passed somewhere to put it; a
    // null pointer is accepted.
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

void TK_DB::RegisterUserModule()
{
    TZeph_USR_SET &u = Usr.uset;
    u.profil_pomocniczo = true;
    // Profiles are numbered 1 to p_max, while CardRights counts from 0: profile n takes
    // ProfileRights(n - 1), so "Szef" (2) takes ProfileRights(1).
    u.p_max = 5;
    u.p_names[1] = QStringLiteral("Administrator");
    u.p_names[2] = QStringLiteral("Szef");
    u.p_names[3] = QStringLiteral("Operator");
    u.p_names[4] = QStringLiteral("Analityk");
    u.p_names[5] = QStringLiteral("Audytor");
    for (int n = 1; n <= u.p_max; ++n)
        u.p_rights[size_t(n)] = CardRights::ProfileRights(n - 1);
    u.w_sl = 19;
    // The texts are kept as they are, trailing blanks included.
    Usr.AddU(1, QStringLiteral("dodawanie i edycja stanowisk, edycja słowników"), false);
    Usr.AddU(CardRights::kDodawanieKart, QStringLiteral("dodawanie kart kontrolnych "), false);
    Usr.AddU(CardRights::kTylkoJedenDzien, QStringLiteral("dodawanie kart kontrolnych tylko +/- 1 dzień "), true);
    Usr.AddU(4, QStringLiteral("edycja kart kontrolnych"), false);
    Usr.AddU(5, QStringLiteral("edycja kart kontrolnych o statusie „realizowane”"), true);
    Usr.AddU(6, QStringLiteral("dodawanie komentarzy do kart kontrolnych"), false);
    Usr.AddU(7, QStringLiteral("kasowanie i zmiana datoania kart kontrolnych"), false);
    Usr.AddU(8, QStringLiteral("zatwierdzanie kart kontrolnych"), false);
    Usr.AddU(9, QStringLiteral("dostęp do modułu Analiza"), false);
    // Nobody is logged in yet: every restriction holds from the start.
    Usr.wyloguj();
}

bool TK_DB::TestUEK(int ids)
{
    // True when any karty row has id_sr equal to ids; it runs on the shared query pFIBQueryP1.
    return Fib.IsIntInTable(pFIBQueryP1, ids, QStringLiteral("karty"), QStringLiteral("id_sr"));
}

void TK_DB::pFibErrorHandler1FIBErrorEvent(const EFibError &e, bool &raise)
{
    if (CFG.DB.AutoReconnect && e.Kind == TFibErrorKind::LostConnection)
        raise = false;
}
