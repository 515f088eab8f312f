/*
 * Sets up the framework object's presentation services and shows record counts in labels. The
 * dictionary, filter facade, window framework and VCL objects are created only when the framework
 * object does not hold one yet. Function-local statics own these objects until the process ends.
 * Hooks are installed on every call, whichever object is in place.
 */
#include "framework/ui/frameworkservices.h"

#include "framework/dsarray.h"
#include "framework/ui/doedit.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/filtry.h"
#include "framework/ui/gridmenuitems.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/zephvcl.h"
#include "framework/ui/zephwf.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/zephtools.h"
#include "services/ui/richlabel.h"

#include <memory>

void CreateFrameworkServices(TXDorskPlus &x)
{
    static std::unique_ptr<TZeph_DICTIONARY> dic;
    static std::unique_ptr<TZeph_Filtry> filtry;
    static std::unique_ptr<TZeph_WF> wf;
    if (!x.DIC) {
        dic = std::make_unique<TZeph_DICTIONARY>();
        x.DIC = dic.get();
    }
    if (!x.Filtry) {
        filtry = std::make_unique<TZeph_Filtry>();
        x.Filtry = filtry.get();
    }
    // This runs even when Filtry was preset, so the installed object's hook is used.
    x.Filtry->InstallFindHook();
    gridmenu::Install();
    InstallRecordEditor(x);
    if (!x.WF) {
        wf = std::make_unique<TZeph_WF>();
        x.WF = wf.get();
    }
    static std::unique_ptr<TZeph_VCL> vcl;
    if (!x.VCL) {
        vcl = std::make_unique<TZeph_VCL>();
        x.VCL = vcl.get();
    }
    // The station's settings file, once the configuration has made it.
    if (!x.VCL->LocalIni)
        x.VCL->LocalIni = x.CFG.A.AppLIniFile.get();
}

void LabelCount(TDSARRAY &A, int n, TRichLabel *label, int imageIndex)
{
    // Without a tools object the hint is empty.
    const QString hint = XDP().Tools ? XDP().Tools->pomiar_stop_txt() : QString();
    // The look is computed before the null check, so A.LabelCount runs even when no label is
    // given.
    const TLabelCountLook look = A.LabelCount(n, imageIndex, hint);
    if (!label)
        return;
    label->setText(look.html);
    label->setColor(ColorOf(look.colorFrom));  // opaque
    label->setToolTip(look.hint);
}
