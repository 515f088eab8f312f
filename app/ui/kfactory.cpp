#include "app/ui/kfactory.h"

#include "app/ui/ksetform.h"
#include "cards/ui/kartadatowanie.h"
#include "cards/ui/kartaedytor.h"
#include "cards/ui/kartavedytor.h"
#include "oee/ui/analiza.h"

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
    if (F.EdytorKarty)
        return F.EdytorKarty(mode, id);
    if (!DM)
        return 0;
    // The previews show the template in memory: the electronic card in the
    // card value editor's preview mode, the printed card through the print.
    return TKarta_edytor::Run(
        *DM, KK, mode, id, Parent, [this] { KartaVEdit(5, 0); }, [this] { KartaPrint(true); });
}

int TK_Factory::KartaVEdit(int mode, int id)
{
    if (F.KartaVEdit)
        return F.KartaVEdit(mode, id);
    return DM ? TKarta_VEdytor::Run(*DM, KK, mode, id, Parent) : 0;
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
    return DM && TKarta_KDatowania::Run(*DM, KK, idk, zmian, Parent) == 10;
}

void TK_Factory::KartaPrint(bool /*preview*/)
{
    X.D->OK_Note(NotAvailableText(QStringLiteral("Wydruk wzoru karty")));
}

void TK_Factory::ShowAnaliza(int /*id*/, const QString &name)
{
    if (!DM)
        return;
    try {
        KK.LoadFromDB(KK.CS.id, DM->pFIBQueryP1);
    } catch (const EFibError &e) {
        X.D->OK_Stop(QStringLiteral("Nie można odczytać konfiguracji karty stanowiska <b>") + RichEscape(KK.CS.nazwa)
                     + QStringLiteral("</b><br>") + RichEscape(e.Message));
        return;
    }
    TAnaliza f(X, *DM, KK, Parent);
    f.Label_nazwa->setText(name);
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
    h.DrukujKarte = [this](int, const TCardRow &) {
        X.D->OK_Note(NotAvailableText(QStringLiteral("Wydruk karty")));
    };
    h.RaportMiesieczny = [this] { X.D->OK_Note(NotAvailableText(QStringLiteral("Raport miesięczny"))); };
    h.RaportZmianowy = [this] {
        X.D->OK_Note(NotAvailableText(QStringLiteral("Raport zbiorczy z podzialem na zmiany")));
    };
    return h;
}

void TK_Factory::GetSetup()
{
    Sets = DM ? ::GetSetup(DM->Fib, DM->pFIBQueryP1) : TSets();
}

void TK_Factory::Ustawienia()
{
    if (!DM)
        return;
    TK_SetForm f(X, *DM, Sets, Parent);
    f.exec();
}
