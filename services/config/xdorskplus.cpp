#include "services/config/xdorskplus.h"

#include "services/db/myfibdatabase.h"
#include "services/dialogs/zephphtml.h"
#include "services/dialogs/zephtools.h"
#include "services/utils/veltrax.h"

TXDorskPlus::TXDorskPlus()
{
    DBTools.CFG = &CFG;
    SetDialog(std::make_unique<TScriptedDialog>());
    m_tools = std::make_unique<TZeph_Tools>();
    Tools = m_tools.get();
    m_ph = std::make_unique<TZeph_PHTML>();
    PH = m_ph.get();
}

TXDorskPlus::~TXDorskPlus() = default;

void TXDorskPlus::SetDialog(std::unique_ptr<TZeph_Dialog> d)
{
    m_dialog = std::move(d);
    D = m_dialog.get();
    DBTools.D = D;
    if (VS().myFib) {
        TZeph_Dialog *dlg = D;
        VS().myFib->ShowMessage = [dlg](const QString &m) { dlg->PlainMessage(m); };
    }
}

TXDorskPlus &XDP()
{
    static TXDorskPlus instance;
    return instance;
}
