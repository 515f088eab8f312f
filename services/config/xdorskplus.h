#pragma once
// The framework object: one per process, owner of the framework services.
// Services of the higher layers (dictionaries, users, windows …) are created
// by the program at start and registered here.
#include "services/config/zephconfig.h"
#include "services/db/dbtools.h"
#include "services/dialogs/zephdialog.h"
#include "services/utils/ostatniblad.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

class TZeph_DICTIONARY;
class TZeph_Usr;
class TZeph_Log;
class TZeph_PHTML;
class TZeph_WF;
class TZeph_Filtry;
class TZeph_VCL;
class TZeph_FOTOID;
class TXZephDebug;
class TZeph_Users;
class TZeph_Tools;

struct TZephDatatransfer {
    int nr_me = 0;
    int UseAs = 0;
    QString str;
    int int_ = 0;
    double float_ = 0;
    QDateTime data;
    QDateTime detaczas;
    bool bool_ = false;
};

class TXDorskPlus {
public:
    TXDorskPlus();
    ~TXDorskPlus();

    TZephConfig CFG;
    TZeph_Dialog *D = nullptr;  // the installed dialog facade (never null)
    TZeph_Tools *Tools = nullptr;
    TZeph_DBTools DBTools;
    TZeph_DICTIONARY *DIC = nullptr;
    TZeph_Usr *USR = nullptr;
    TZeph_Log *LOG = nullptr;
    TZeph_PHTML *PH = nullptr;
    TZeph_WF *WF = nullptr;
    TZeph_Filtry *Filtry = nullptr;
    TZeph_VCL *VCL = nullptr;
    TZeph_FOTOID *FOTOId = nullptr;
    TXZephDebug *KDebug = nullptr;
    TZeph_Users *Users = nullptr;
    QStringList eureka_info;
    QStringList s_info;
    TZephDatatransfer DataTransfer;
    // The last failing statement and the operation under way, for a crash
    // report: the program hands it to what runs statements (it lives as
    // long as the process, as the crash handler reads it).
    TOstatniBlad Blad;

    // Installs the dialog facade (the object takes ownership).
    void SetDialog(std::unique_ptr<TZeph_Dialog> d);

private:
    std::unique_ptr<TZeph_Dialog> m_dialog;
    std::unique_ptr<TZeph_Tools> m_tools;
    std::unique_ptr<TZeph_PHTML> m_ph;
};

// The process-wide framework object.
TXDorskPlus &XDP();
