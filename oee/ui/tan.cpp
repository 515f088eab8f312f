/*
 * Loads the current workstation's cards (KK.CS.id) for Filtr into dataset 1 and the selected
 * card's events into dataset 2, and aggregates all listed cards in HDG. Every cursor move on the
 * cards runs dsk_Scroll, which fills the header labels at once. The timer callback dsk_TimeScroll
 * then builds the card's charts and figures and reloads its events. Build creates the datasets,
 * grids and HDG, so it must run before K_Get and everything that uses HDG. Card edit, print and
 * status changes reload the list and move back to the card by its id.
 */
#include "oee/ui/tan.h"

#include "cards/cardimages.h"
#include "cards/cardrights.h"
#include "cards/cardstore.h"
#include "cards/cardlists.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/veltragrid.h"
#include "oee/analysis/analiza.h"
#include "oee/analysis/kartauwagi.h"
#include "oee/charts/agtool.h"
#include "oee/ui/analizaokno.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephdebug.h"
#include "services/db/fibdataset.h"
#include "services/photo/ui/fotopasek.h"
#include "services/ui/gridmenu.h"
#include "services/ui/richlabel.h"

#include <QCheckBox>
#include <QImage>
#include <QHeaderView>
#include <QPlainTextEdit>

namespace {
// Key field of the cards grid; column 0 binds to it.
const QString kID = QStringLiteral("ID");
}  // namespace

// Only the grid columns are described here; the datasets and HDG are created later, in Build.
TAN::TAN(TXDorskPlus &x, TK_DB &dm, TKK &kk, TAnaliza &form, QObject *parent)
    : QObject(parent), X(x), DM(dm), KK(kk), F(form)
{
    setUpColumns();
}

TAN::~TAN() = default;

void TAN::setUpColumns()
{
    DO_K.FasInteger(0, kID, QStringLiteral("ID"), false, 30);
    DO_K.FasInteger(1, QStringLiteral("rok"), QStringLiteral("Rok"), true, 42);  // four digits must fit
    DO_K.FasInteger(2, QStringLiteral("mc"), QStringLiteral("Mc"), true, 30);
    DO_K.FasInteger(3, QStringLiteral("dz"), QStringLiteral("Dz"), true, 30);
    DO_K.FasInteger(4, QStringLiteral("zr"), QStringLiteral("ZR"), true, 30);
    // Calculated columns are created on the dataset by open and filled by dsk_calcfields through
    // OnCalcFields.
    DO_K.FasCalc(5, QStringLiteral("cCzas"), QStringLiteral("Datowanie"), vfString, false, 260, 0);
    DO_K.FasInteger(6, QStringLiteral("status"), QString(), true, 20);
    // The status and ok columns are drawn as icons from image lists, with no header text and a
    // width of 20.
    DO_K.F[6].Grid1.column_as_ico = true;
    DO_K.F[6].Grid1.Img = &ImageList_stan();
    DO_K.FasInteger(7, QStringLiteral("ok"), QString(), true, 20);
    DO_K.F[7].Grid1.column_as_ico = true;
    DO_K.F[7].Grid1.Img = &ImageList_status();
    DO_K.FasCalc(8, QStringLiteral("cStan"), QStringLiteral("Stan"), vfString, true, 100, 0);
    DO_K.FasCalc(9, QStringLiteral("cStanHTML"), QStringLiteral("Stan"), vfString, false, 90, 0);
    DO_K.FasString(10, QStringLiteral("user_d"), QStringLiteral("kartę dodał"), true, 150, 0, 0);
    DO_K.FasCalc(11, QStringLiteral("cStatus"), QStringLiteral("Status"), vfString, true, 90, 0);
    DO_K.FasCalc(12, QStringLiteral("cStatusHTML"), QStringLiteral("Status"), vfString, false, 90, 0);
    DO_K.FasString(13, QStringLiteral("user_z"), QStringLiteral("kartę zatwierdził"), true, 150, 0, 0);

    DO_EV.FasDateTime(0, QStringLiteral("czas"), QStringLiteral("Czas"), true);
    DO_EV.F[0].Grid1.width = 150;  // the whole "yyyy-mm-dd  hh:mm:ss"
    DO_EV.FasInteger(1, QStringLiteral("typ"), QString(), true, 20);
    DO_EV.F[1].Grid1.column_as_ico = true;
    DO_EV.F[1].Grid1.Img = &ImageList_ev();
    DO_EV.FasString(2, QStringLiteral("ev"), QStringLiteral("Zdarzenie / komentarz"), true, 300, 0, 0);
    DO_EV.FasString(3, QStringLiteral("dodal"), QStringLiteral("Pracownik"), true, 180, 0, 0);
    DO_EV.FasInteger(4, QStringLiteral("zdjecia"), QStringLiteral("Zdj."), true, 44);  // photos of a note
}

void TAN::Build()
{
    // DSA gets its database, dialogs, local settings and error record before any dataset is
    // created.
    DSA.DB = &DM.pFIBDatabase1;
    DSA.Komunikaty = X.D;
    DSA.Wybory = X.D;
    DSA.LocalIni = X.CFG.A.AppLIniFile.get();
    DSA.Blad = &X.Blad;

    // Dataset 1 reads "KARTY" into the cards grid, and dsk_Scroll runs on every cursor move.
    DSA.CreateDS(1, [this](TFibDataSet *ds) { dsk_Scroll(ds); }, F.NXDBGrid_k, QStringLiteral("KARTY"));
    DSA.DS(1)->OnCalcFields = [this](TFibDataSet &ds, int row) { dsk_calcfields(ds, row); };
    // The heavier per-card work runs from this timer callback rather than on each scroll.
    DSA.ScrollTimerSet(1, [this](TFibDataSet *ds) { dsk_TimeScroll(ds); }, 2);
    F.NXDBGrid_k->SetStyl(1, true);
    DO_K.GridCreateColumns(*F.NXDBGrid_k);
    DO_K.GridSetColumns(*F.NXDBGrid_k);

    DSA.CreateDS(2, [this](TFibDataSet *ds) { ev_scroll(ds); }, F.NXDBGrid_ev, QStringLiteral("KEV"));
    F.NXDBGrid_ev->SetStyl(1, true);
    DO_EV.GridCreateColumns(*F.NXDBGrid_ev);
    DO_EV.GridSetColumns(*F.NXDBGrid_ev);
    F.NXDBGrid_ev->horizontalHeader()->setStretchLastSection(true);
    AttachGridMenu(F.NXDBGrid_k, QStringLiteral("Karty kontrolne"));
    AttachGridMenu(F.NXDBGrid_ev, QStringLiteral("Operacje i komentarze"));

    // HDG keeps a reference to Filtr, so a change to Filtr takes effect at the next K_Get without
    // making HDG again.
    HDG = std::make_unique<THD_K>(&DM.pFIBDatabase1, KK, Filtr);

    // The two descriptions of the workstation.
    try {
        // A failed read of the workstation record is only reported, and Build goes on.
        TFibTransaction tr(&DM.pFIBDatabase1, TFibTrKind::Read);
        const TStanowiskoRec s = cardstore::ReadStanowisko(tr, KK.CS.id);
        F.ShowOpisy(s.opis, s.opis2);
    } catch (const EFibError &e) {
        X.D->PlainMessage(e.Message);
    }
}

// Returns false when dataset n does not exist or Open throws; on a throw, the statement text and
// message are written to X.Blad before the user is told.
bool TAN::open(int n, const TVeltraDataObject &DO)
{
    TFibDataSet *ds = DSA.DS(n);
    if (!ds)
        return false;
    // Calculated fields have to exist on the dataset before it is opened.
    DO.CreateCalcFields(*ds);
    try {
        ds->Open();
    } catch (const EFibError &e) {
        X.Blad.Zapisz(ds->SelectSQL.join(QLatin1Char('\n')), e.Message);
        X.D->PlainMessage(e.Message);
        return false;
    }
    DO.AfterOpenSetFormat(*ds);
    if (X.KDebug)
        X.KDebug->LogFIBDataSet(*ds, false);
    return true;
}

void TAN::K_Get()
{
    TFibDataSet *ds = DSA.DS(1);
    if (!ds)
        return;
    // Counts every reload, including one whose open fails.
    ++Przeladowania;
    // The select is rebuilt from the station id and Filtr before each open.
    AnalizaKartySelect(*ds, KK.CS.id, Filtr);
    const bool opened = open(1, DO_K);
    try {
        // The group figures are read even when the card list failed to open; their errors are
        // reported, and the summary is drawn anyway.
        HDG->GetAllCard(false);
        if (!KK.K.KSO.not_use)
            HDG->GetSOAvg();
    } catch (const EFibError &e) {
        X.D->PlainMessage(e.Message);
    }
    OpisGrupy();
    // With no card, no scroll callback clears the last card's detail, so it is cleared here and
    // the events are read again for the empty selection.
    if (!opened || DSA.NoRecord(1)) {
        clearCard();
        EV_Get();
    }
}

void TAN::dsk_calcfields(TFibDataSet &DS, int row) { AnalizaKartyCalcFields(DS, row); }

// An empty dataset leaves the labels as they are; K_Get clears them through clearCard.
void TAN::dsk_Scroll(TFibDataSet *DS)
{
    if (!DS || DS->IsEmpty())
        return;
    const TCardRow row(*DS);
    F.Label_naglowek->setText(AnalizaNaglowek(row));
    F.Label_ilosci->setText(AnalizaIlosci(row));
}

void TAN::dsk_TimeScroll(TFibDataSet *)
{
    if (DSA.NoRecord(1))
        return;
    OpisKarty();
    EV_Get();
}

// Returns a new object that the caller owns, reset and filled from the current card row; null when
// there is no dataset or it is empty.
std::unique_ptr<THD_K> TAN::Karta() const
{
    const TFibDataSet *ds = DSA.DS(1);
    if (!ds || ds->IsEmpty())
        return nullptr;
    auto hd = std::make_unique<THD_K>(&DM.pFIBDatabase1, KK, Filtr);
    hd->Reset();
    hd->DataFromDS(TCardRow(*ds));
    return hd;
}

void TAN::OpisKarty()
{
    // With no card selected, nothing is changed.
    const std::unique_ptr<THD_K> hd = Karta();
    if (!hd)
        return;
    wykresyKarty(hd.get());
    F.Label_straty->setText(AnalizaStraty(KK.K));
    F.Label_so1->setText(AnalizaSOKarty(*hd));
    F.UlozSO(AnalizaSOHeight(*hd));
    F.Label_tpm1->setText(AnalizaTPM(*hd, KK.K, 1));
    F.Label_tpm2->setText(AnalizaTPM(*hd, KK.K, 2));
    F.Label_walidacja->setText(hd->walidacja_html);
}

void TAN::clearCard()
{
    // Empties these six labels and replaces all three card charts with empty pictures.
    for (TRichLabel *l : {F.Label_naglowek, F.Label_ilosci, F.Label_walidacja, F.Label_so1, F.Label_tpm1, F.Label_tpm2})
        l->setText(QString());
    wykresyKarty(nullptr);
}

void TAN::wykresyKarty(const THD_K *hd)
{
    // Charts are rendered at the window's device pixel ratio so they are sharp on high-density
    // screens.
    const qreal dpr = F.devicePixelRatioF();
    // A null hd yields an empty QImage for each chart.
    const auto chart = [&](TAnalysisChart kind, bool pareto, bool minutes) {
        return hd ? AnalysisChartImage(*hd, kind, false, pareto, minutes, dpr) : QImage();
    };
    // Only the stop chart uses the minutes check box; the third argument is false here and true in
    // wykresyGrupy.
    F.UstawObraz(F.Image_pp1, chart(TAnalysisChart::Stops, F.CheckBox_pareto_pp->isChecked(), F.CheckBox_minuty->isChecked()));
    F.UstawObraz(F.Image_oee1, chart(TAnalysisChart::OEE, false, false));
    F.UstawObraz(F.Image_kb1, chart(TAnalysisChart::Defects, F.CheckBox_pareto_kb->isChecked(), false));
}

void TAN::wykresyGrupy()
{
    const qreal dpr = F.devicePixelRatioF();
    // Dereferences HDG, so it needs Build to have run.
    F.UstawObraz(F.Image_pp2, AnalysisChartImage(*HDG, TAnalysisChart::Stops, true, F.CheckBox_pareto_pp->isChecked(), false, dpr));
    F.UstawObraz(F.Image_oee2, AnalysisChartImage(*HDG, TAnalysisChart::OEE, true, false, false, dpr));
    F.UstawObraz(F.Image_kb2, AnalysisChartImage(*HDG, TAnalysisChart::Defects, true, F.CheckBox_pareto_kb->isChecked(), false, dpr));
}

void TAN::OpisGrupy()
{
    wykresyGrupy();
    F.Label_so2->setText(AnalizaSOGrupy(*HDG));
    F.UlozSO();
    const TAnalizaPodsumowanie p = AnalizaPodsumowanie(*HDG);
    F.Label_sum1->setText(p.karty);
    F.Label_sum2->setText(p.postoje);
    F.Label_sum3->setText(p.oee);
}

void TAN::EV_Get()
{
    TFibDataSet *ds = DSA.DS(2);
    if (!ds)
        return;
    TZdarzeniaFiltr f;
    // Events of the selected card at this station, limited by the notes-only check box and by the
    // employee multi-filter when it is on.
    f.id_kk = DSA.ID(1);
    f.id_st = KK.CS.id;
    f.tylko_notatki = F.CheckBox_notatki->isChecked();
    f.osoba = F.MultiFiltr_pracownik->filtr_on();
    f.id_user = F.MultiFiltr_pracownik->idd;
    ZdarzeniaSelect(*ds, f);
    open(2, DO_EV);
    // With no event, the text and photo strip are emptied so they do not keep a previous card's
    // event.
    if (DSA.NoRecord(2)) {
        F.AdvMemo_ev->setPlainText(QString());
        F.Pasek_ev->Pokaz({});
    }
}

void TAN::ev_scroll(TFibDataSet *)
{
    // Shows the current event's text.
    F.AdvMemo_ev->setPlainText(DSA.FBN(2, QStringLiteral("ev")));
    // The photos of a note, read only for a note that has any.
    F.Pasek_ev->Pokaz(DSA.NoRecord(2) || DSA.FBNI(2, QStringLiteral("zdjecia")) <= 0 ? QList<TZephZdjecie>{}
                                                                                    : DM.ZdjeciaNotatki(DSA.ID(2)));
}

// Returns false with no card, no edit hook, no rights, or when the editor stored nothing (id 0 or
// below). A user who may open the editor but not edit a card of this status gets the ready-card
// text; anyone else gets the plain refusal.
bool TAN::EdycjaKarty()
{
    if (DSA.NoRecord(1) || !Hooks.EdytujKarte)
        return false;
    if (!X.USR || !CardRights::MayEditCard(*X.USR, DSA.FBNI(1, QStringLiteral("status")))) {
        X.D->OK_Stop(X.USR && CardRights::MayOpenCardEditor(*X.USR) ? CardRights::ReadyCardRefusedText()
                                                                     : QStringLiteral("Nie masz uprawnień"));
        return false;
    }
    const int id = Hooks.EdytujKarte(DSA.ID(1));
    if (id <= 0)
        return false;
    // Reloads so the edited values show, then moves to the id the editor returned.
    K_Get();
    return DSA.LocateId(1, id);
}

void TAN::Notatka()
{
    if (DSA.NoRecord(1))
        return;
    // Stores a comment for the selected card and station, then reloads its events so the new entry
    // appears.
    DM.CommentToLog(DSA.ID(1), KK.CS.id);
    EV_Get();
}

void TAN::KPrint()
{
    if (DSA.NoRecord(1) || !Hooks.DrukujKarte)
        return;
    Hooks.DrukujKarte(DSA.ID(1));
}

void TAN::UstawStatus(int status)
{
    // Status values outside 0 to 3 are ignored without a message.
    if (DSA.NoRecord(1) || status < 0 || status > 3)
        return;
    const int id = DSA.ID(1);
    // The card as it is stored now: another station may have changed it
    // (the plausibility check must see its values) or deleted it since the
    // list was read.
    K_Get();
    if (!DSA.LocateId(1, id)) {
        X.D->OK_Stop(kartawartosci::KartaUsunietaText());
        return;
    }
    // Only approval (status 1) runs the plausibility check; remarks the user declines leave the
    // status unchanged.
    if (status == 1) {
        const std::unique_ptr<THD_K> hd = Karta();
        const QStringList uwagi = hd ? KartaUwagi(*hd, KK.K) : QStringList();
        if (!uwagi.isEmpty() && !X.D->YesNo(KartaUwagiPytanie(uwagi), true))
            return;
    }
    // After storing, the list is reloaded and the cursor returned to the card; the result of
    // LocateId is not used.
    DM.SetStatus(id, KK.CS.id, status);
    K_Get();
    DSA.LocateId(1, id);
}
