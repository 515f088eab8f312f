#include "app/ui/program.h"

#include "app/polaczenia.h"
#include "app/stationlog.h"

#include "app/ui/formmain.h"
#include "app/ui/kfactory.h"
#include "app/ui/mt.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "cards/ui/listasl.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/filtry.h"
#include "framework/ui/frameworkservices.h"
#include "framework/ui/zephvcl.h"
#include "services/config/xdorskplus.h"
#include "services/db/myfibdatabase.h"
#include "services/dialogs/formsdata.h"
#include "services/log/zephlog.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/kdebugform.h"
#include "services/utils/veltrax.h"
#include "users/ui/usersadmin.h"

TOrbanta::TOrbanta(TXDorskPlus &x) : X(x), Debug(x.CFG), Fib(std::make_unique<TmyFibDataBase>()) {}

TOrbanta::~TOrbanta()
{
    DebugForm.reset();  // a window of the main window's: goes first
    Form.reset();
    Controller.reset();
    if (X.LOG == Log.get())
        X.LOG = nullptr;
    Log.reset();
    if (X.KDebug == &Debug)
        X.KDebug = nullptr;
    if (DM)
        RozlaczModulDanych(X, *DM);
    // The filter box outlives the program object (it is the framework's).
    if (X.Filtry && X.Filtry->Blad == &X.Blad)
        X.Filtry->Blad = nullptr;
    DM.reset();
    Factory.reset();
}

void TOrbanta::Create(TRememberedPasswordStore *store)
{
    // The framework object's services and the entry-point object.
    CreateFrameworkServices(X);
    zephforms::Start();
    X.KDebug = &Debug;
    Factory = std::make_unique<TK_Factory>(X, KK());

    // The data module: who the program is, its profiles and permissions,
    // the configuration's start.
    DM = std::make_unique<TK_DB>(X.CFG, X.DBTools, *Fib);
    PolaczModulDanych(X, *DM);
    Factory->DM = DM.get();
    DM->Usr.SetPasswordStore(store);
    DM->DataModuleCreate();
    if (X.VCL && !X.VCL->LocalIni)
        X.VCL->LocalIni = X.CFG.A.AppLIniFile.get();
    Log = std::make_unique<TZeph_Log>(&DM->pFIBDatabase1, &X.CFG);
    Log->Version = X.CFG.A.WersjaAsStr;
    Log->eureka_info = &X.eureka_info;
    if (X.CFG.A.AppIniFile)
        Log->Eureka_LoadConfig(*X.CFG.A.AppIniFile);
    X.LOG = Log.get();
    PolaczModulDanych(X, *DM);  // again, now with the log
    // What runs statements keeps its last failure where a crash report reads it.
    Log->Blad = &X.Blad;
    Fib->Blad = &X.Blad;
    X.DBTools.Blad = &X.Blad;
    if (X.Filtry)
        X.Filtry->Blad = &X.Blad;
    NameLog1Types(X);
    if (X.DIC)
        X.DIC->SetDict(1, QStringLiteral("Grupa stanowisk"), QStringLiteral("Grupa"), QString(), QString());
    // A group still given to a workstation is not deleted from the dictionary.
    RegisterDictReference({1, QStringLiteral("stanowiska"), QStringLiteral("id_g"), QStringLiteral("stanowiska")});
    X.D->FastHelpFile = X.CFG.S.FastHelpFile;
    X.D->RegisterDialogForComponents();

    if (X.CFG.A.Use_Debug) {
        DebugForm = std::make_unique<TZeph_KDEBUG_FORM>(Debug);
        DebugForm->Setup(X.CFG.S.AppName, X.CFG.config_info);
        DebugForm->show();
    }

    // The controller and the main window.
    Controller = std::make_unique<TMT>(X, *DM, *Factory, KK());
    Form = std::make_unique<TForm_main>(X, *DM, *Controller, *Factory);
    // The debug window is a tool window of the main window: window managers
    // keep it in front of the main window instead of behind it.
    if (DebugForm)
        DebugForm->setParent(Form.get(), DebugForm->windowFlags() | Qt::Tool);
    installForms();
}

void TOrbanta::Show()
{
    Form->show();
    if (DebugForm) {
        DebugForm->show();
        DebugForm->raise();
        DebugForm->activateWindow();
    }
}

void TOrbanta::TraceDatabaseError(const QString &text)
{
    static bool busy = false;  // writing the log must not trace itself
    if (busy)
        return;
    busy = true;
    Debug.SMessageTime(QStringLiteral("Błąd bazy danych: ") + text, false);
    // What the database's log cannot take (the connection is gone, say)
    // stays in this computer's own log.
    if (!Log || !Log->DoLogu1(TZeph_Log::kDatabaseError, X.USR && X.USR->CU.zalogowany ? X.USR->CU.user2 : QString(), text))
        MiniLog(X, kMiniLogBaza, text);
    busy = false;
}

void TOrbanta::installForms()
{
    // The user administration and the short-list picker of the other modules.
    InstallUserScreens(DM->Usr, X.D, X.DIC);
    InstallListPicker(*DM);
}
