#include "services/config/xdorskplus.h"

#include "services/dialogs/zephphtml.h"
#include "services/dialogs/zephtools.h"

TXDorskPlus::TXDorskPlus()
{
    DBTools.CFG = &CFG;
    // A program without windows tells on its error stream; the desktop
    // program installs its windows' facade first thing.
    SetDialog(std::make_unique<TConsoleDialog>());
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
    if (D)
        D->FastHelpFile = CFG.S.FastHelpFile;
}

TXDorskPlus &XDP()
{
    static TXDorskPlus instance;
    return instance;
}
