/*
 * Opens the card, print, report, analysis and settings windows for the card operations. Each
 * operation first calls the matching function in F when one is set. Otherwise it runs its window
 * on DM and KK, with Parent as the owner. Without DM most operations return 0 or false, or do
 * nothing, though a print preview still prints. Sets, filled by GetSetup, supplies the company
 * name and footer used by the prints and reports.
 */
#include "app/ui/kfactory.h"

#include "app/ui/ksetform.h"
#include "cards/ui/kartadatowanie.h"
#include "cards/ui/stanowiskoedytor.h"
#include "cards/ui/kartavedytor.h"
#include "oee/analysis/kartauwagi.h"
#include "oee/reports/ui/raportokna.h"
#include "oee/ui/analizaokno.h"
#include "services/ui/forms/formsbase.h"

#include <QLabel>

#include "cards/kdb.h"
#include "cards/tkk.h"
#include "services/config/xdorskplus.h"
#include "services/richlabel/richtext.h"

TK_Factory::TK_Factory(TXDorskPlus &x, TKK &kk) : X(x), KK(kk) {}

QString TK_Factory::NotAvailableText(const QString &what)
{
    return QStringLiteral("<b>") + what + QStringLiteral("</b><br>Ta funkcja nie jest jeszcze dostępna w tej wersji programu.");
}

int TK_Factory::EdytorKarty(int mode, int id)
{
    // A function set in F takes the place of the window, so the same call can be redirected and
    // then needs no database.
    if (F.EdytorKarty)
        return F.EdytorKarty(mode, id);
    if (!DM)
        return 0;
    // The previews show the template in memory: the electronic card in the
    // card value editor's preview mode, the printed card through the print.
    return TKarta_edytor::Run(
        *DM, KK, mode, id, Parent, [this] { KartaVEdit(5, 0); }, [this] { KartaPrint(true); }, X.DIC);
}

int TK_Factory::KartaVEdit(int mode, int id)
{
    if (F.KartaVEdit)
        return F.KartaVEdit(mode, id);
    return DM ? TKarta_VEdytor::Run(*DM, KK, mode, id, Parent, KartaUwagiWartosci) : 0;
}

int TK_Factory::NowaKarta(int ids, int zmian)
{
    if (F.NowaKarta)
        return F.NowaKarta(ids, zmian);
    return DM ? TKarta_Nowa::Run(*DM, KK, zmian, Parent) : 0;  // for the current workstation (KK.CS)
}

bool TK_Factory::KorektaDatowania(int idk, int zmian)
{
    if (F.KorektaDatowania)
        return F.KorektaDatowania(idk, zmian);
    // Only a result of 10 from the dating window counts as a correction; any other result, or a
    // missing DM, gives false.
    return DM && TKarta_KDatowania::Run(*DM, KK, idk, zmian, Parent) == 10;
}

void TK_Factory::KartaPrint(bool preview)
{
    // A real print first reloads the workstation's card configuration from the database, while the
    // preview prints the template already held in KK.
    if (!preview) {
        if (!DM)
            return;
        try {
            KK.LoadFromDB(KK.CS.id, DM->pFIBDatabase1);
        } catch (const EFibError &e) {
            X.D->OK_Stop(QStringLiteral("Nie można odczytać konfiguracji karty stanowiska <b>")
                         + KK.CS.nazwa.toHtmlEscaped() + QStringLiteral("</b><br>") + e.Message.toHtmlEscaped());
            return;
        }
    }
    TKarta_print::Run(KK, Sets.nazwa_firmy, Sets.stopka1, Parent);
}

void TK_Factory::KartaPrintGotowa(int idk)
{
    if (DM)
        TKarta_print_gotowa::Run(&DM->pFIBDatabase1, idk, Sets.nazwa_firmy, Sets.stopka1, Parent, X.D);
}

void TK_Factory::RaportMiesieczny(int rok, int mc)
{
    if (DM)
        TRaport_miesiac::Run(&DM->pFIBDatabase1, KK, Sets.stopka1, Parent, rok, mc);
}

void TK_Factory::RaportZmianowy(int rok, int mc)
{
    if (DM)
        TRaport_Zmiany::Run(&DM->pFIBDatabase1, KK, Sets.stopka1, Parent, rok, mc);
}

void TK_Factory::ShowAnaliza(int /*id*/, const QString &name)
{
    if (!DM)
        return;
    // The analysis always reloads the configuration of the current workstation KK.CS; the id
    // argument is ignored.
    try {
        KK.LoadFromDB(KK.CS.id, DM->pFIBDatabase1);
    } catch (const EFibError &e) {
        X.D->OK_Stop(QStringLiteral("Nie można odczytać konfiguracji karty stanowiska <b>") + RichEscape(KK.CS.nazwa)
                     + QStringLiteral("</b><br>") + RichEscape(e.Message));
        return;
    }
    TAnaliza f(X, *DM, KK, Parent);
    zephforms::SetFittedText(f.Label_nazwa, name);
    // The hooks route card editing (mode 1), saved-card printing and both reports back through
    // this factory, so the functions set in F apply inside the analysis too.
    f.AN->Hooks = AnalizaHooks();
    if (F.Analiza)
        F.Analiza(f);
    else
        f.exec();
}

TAnalizaHooks TK_Factory::AnalizaHooks()
{
    TAnalizaHooks h;
    h.EdytujKarte = [this](int idk) { return KartaVEdit(1, idk); };
    h.DrukujKarte = [this](int idk) { KartaPrintGotowa(idk); };
    h.RaportMiesieczny = [this](int rok, int mc) { RaportMiesieczny(rok, mc); };
    h.RaportZmianowy = [this](int rok, int mc) { RaportZmianowy(rok, mc); };
    return h;
}

void TK_Factory::GetSetup()
{
    // Without DM the settings fall back to a default-constructed TSets.
    Sets = DM ? ::GetSetup(DM->Fib, DM->pFIBQueryP1) : TSets();
}

void TK_Factory::Ustawienia()
{
    if (!DM)
        return;
    TK_SetForm f(X, *DM, Sets, Parent);
    f.exec();
}
