/*
 * Drives the main window's three linked lists held in DSA: 1 workstations, 2 cards, 3 events.
 * Build sets up their data sets, columns and handlers, and form must be set before it. Moving in
 * list 1 shows the workstation and updates KK.CS, and the card reload runs from list 1's scroll
 * timer. The card timer reloads the events. Scrolling the events shows the text and the photos of
 * a note. Each operation first checks for a selected row, runs the factory's form, then reloads
 * the list and selects the stored record again. Deletes go through kartakomendy and retry when the
 * record was changed on another computer.
 */
#include "app/ui/mt.h"

#include "cards/cardimages.h"
#include "app/ui/mainview.h"
#include "app/ui/kfactory.h"
#include "cards/cardstore.h"
#include "cards/kartakomendy.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/veltragrid.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephdebug.h"
#include "services/db/fibdataset.h"
#include "services/ui/gridmenu.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

#include <QColor>
#include <QDate>

namespace {
// Shared by the column definitions and the card grid's column lookup in Build.
const QString kID = QStringLiteral("ID");

// The list's delete question: the record as list `n` names it in `field`.
bool askDelete(TXDorskPlus &x, TDSARRAY &dsa, int n, const QString &field)
{
    return x.D
           && x.D->YesNo(QStringLiteral("Usunąć rekord<br><b>") + RichEscape(dsa.FBN(n, field)) + QStringLiteral("</b><br>"),
                         true);
}
}  // namespace

TMT::TMT(TXDorskPlus &x, TK_DB &dm, TK_Factory &kf, TKK &kk, QObject *parent)
    : QObject(parent), X(x), DM(dm), KF(kf), KK(kk)
{
    setUpColumns();
}

TMT::~TMT() = default;

void TMT::setUpColumns()
{
    DO_ST.FasBool(0, kID, QStringLiteral("ID"), false, 0);
    DO_ST.FasString(1, QStringLiteral("nazwa"), QStringLiteral("Stanowisko"), true, 200, 0, 0);
    DO_ST.FasString(2, QStringLiteral("grupa"), QStringLiteral("Grupa"), true, 150, 0, 0);
    DO_ST.FasString(3, QStringLiteral("kopis"), QStringLiteral("Opis"), true, 350, 0, 0);

    DO_K.FasInteger(0, kID, QStringLiteral("ID"), true, 30);
    DO_K.FasInteger(1, QStringLiteral("rok"), QStringLiteral("Rok"), false, 35);
    DO_K.FasInteger(2, QStringLiteral("mc"), QStringLiteral("Mc"), false, 30);
    DO_K.FasInteger(3, QStringLiteral("dz"), QStringLiteral("Dz"), false, 30);
    DO_K.FasInteger(4, QStringLiteral("zr"), QStringLiteral("ZR"), false, 30);
    // The calculated columns (cCzas, cStan, cStatus) are created by reload before each open and
    // filled row by row through dsk_calcfields.
    DO_K.FasCalc(5, QStringLiteral("cCzas"), QStringLiteral("Datowanie"), vfString, true, 300, 0);
    DO_K.FasInteger(6, QStringLiteral("status"), QString(), true, 20);
    // The status and ok values show as icons from their image lists, not as numbers.
    DO_K.F[6].Grid1.column_as_ico = true;
    DO_K.F[6].Grid1.Img = &ImageList_stan();
    DO_K.FasCalc(7, QStringLiteral("cStan"), QStringLiteral("Stan"), vfString, true, 100, 0);
    DO_K.FasString(8, QStringLiteral("user_d"), QStringLiteral("kartę dodał"), true, 200, 0, 0);
    DO_K.FasInteger(9, QStringLiteral("ok"), QString(), true, 20);
    DO_K.F[9].Grid1.column_as_ico = true;
    DO_K.F[9].Grid1.Img = &ImageList_status();
    DO_K.FasCalc(10, QStringLiteral("cStatus"), QStringLiteral("Status"), vfString, true, 100, 0);
    DO_K.FasString(11, QStringLiteral("user_z"), QStringLiteral("kartę zatwierdził"), true, 200, 0, 0);

    DO_EV.FasDateTime(0, QStringLiteral("czas"), QStringLiteral("Czas"), true);
    DO_EV.F[0].Grid1.width = 150;  // the whole "yyyy-mm-dd  hh:mm:ss"
    DO_EV.FasInteger(1, QStringLiteral("typ"), QString(), true, 20);
    DO_EV.F[1].Grid1.column_as_ico = true;
    DO_EV.F[1].Grid1.Img = &ImageList_ev();
    DO_EV.FasString(2, QStringLiteral("ev"), QStringLiteral("Zdarzenie / komentarz"), true, 300, 0, 0);
    DO_EV.FasString(3, QStringLiteral("dodal"), QStringLiteral("Pracownik"), true, 180, 0, 0);
    DO_EV.FasInteger(4, QStringLiteral("zdjecia"), QStringLiteral("Zdj."), true, 44);  // photos of a note
}

QColor TMT::WholeYearColor() { return QColor(0xFF, 0xD5, 0xD5); }

void TMT::Build()
{
    // The services are given to DSA before any data set is created. X.Blad receives the details of
    // a failed open.
    DSA.DB = &DM.pFIBDatabase1;
    DSA.Komunikaty = X.D;
    DSA.Wybory = X.D;
    DSA.LocalIni = X.CFG.A.AppLIniFile.get();
    DSA.Blad = &X.Blad;
    TMainView &f = *form;

    // The card reload runs from list 1's scroll timer, not from its scroll handler, which only
    // updates the header and KK.CS.
    DSA.CreateDS(1, [this](TFibDataSet *ds) { ds_scroll(ds); }, f.StationGrid(), QStringLiteral("STANOWISKA"));
    DSA.ScrollTimerSet(1, [this](TFibDataSet *ds) { ds_TimeScroll(ds); }, 2);
    f.StationGrid()->SetStyl(1, true);
    DO_ST.GridCreateColumns(*f.StationGrid());
    DO_ST.GridSetColumns(*f.StationGrid());

    // The cards have no direct scroll handler; their timer reloads the events.
    DSA.CreateDS(2, TDataSetEvent(), f.CardGrid(), QStringLiteral("KARTY"));
    DSA.DS(2)->OnCalcFields = [this](TFibDataSet &ds, int row) { dsk_calcfields(ds, row); };
    DSA.ScrollTimerSet(2, [this](TFibDataSet *ds) { dsk_TimeScroll(ds); }, 2);
    f.CardGrid()->SetStyl(1, true);
    DO_K.GridCreateColumns(*f.CardGrid());
    DO_K.GridSetColumns(*f.CardGrid());
    // Four- and five-digit card ids are shown whole, not as "1…".
    if (TXDBColumn *id = f.CardGrid()->Column(kID))
        id->FitText = true;

    // Nothing depends on the events list, so it needs only a direct scroll handler.
    DSA.CreateDS(3, [this](TFibDataSet *ds) { ev_scroll(ds); }, f.EventGrid(), QStringLiteral("KEV"));
    f.EventGrid()->SetStyl(1, true);
    DO_EV.GridCreateColumns(*f.EventGrid());
    DO_EV.GridSetColumns(*f.EventGrid());
    f.EventGrid()->SetStretchColumns(true);

    AttachGridMenu(f.StationGrid(), QStringLiteral("Stanowiska"));
    AttachGridMenu(f.CardGrid(), QStringLiteral("Karty kontrolne"));
    AttachGridMenu(f.EventGrid(), QStringLiteral("Operacje i komentarze"));
}

// Returns false when list n does not exist or fails to open. On a failed open, the select text and
// the message go to X.Blad and the message is shown.
bool TMT::reload(int n, const TVeltraDataObject &DO, const std::function<void(TFibDataSet &)> &select)
{
    TFibDataSet *ds = DSA.DS(n);
    if (!ds)
        return false;
    select(*ds);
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

void TMT::ST_Get()
{
    const TStanowiskaFiltr filtr = form->StationFilter();
    reload(1, DO_ST, [&](TFibDataSet &ds) { StanowiskaSelect(ds, filtr); });
    const TFibDataSet *ds = DSA.DS(1);
    // Shows 0 when the list does not exist.
    form->ShowStationCount(ds ? ds->RecordCount() : 0);
}

void TMT::ds_scroll(TFibDataSet *)
{
    form->ShowStation(DSA.FBN(1, QStringLiteral("nazwa")), DSA.FBN(1, QStringLiteral("kopis")));
    // KK.CS is the current workstation that loadConfiguration and the factory's forms use, so it
    // follows every scroll.
    KK.CS.id = DSA.ID(1);
    KK.CS.nazwa = DSA.FBN(1, QStringLiteral("nazwa"));
    KK.CS.grupa = DSA.FBN(1, QStringLiteral("grupa"));
    KK.CS.opis = DSA.FBN(1, QStringLiteral("kopis"));
}

void TMT::ds_TimeScroll(TFibDataSet *) { K_Get(); }

void TMT::K_Get()
{
    TKartyFiltr filtr = form->CardFilter();
    // The workstation always comes from list 1, whatever the view's filter holds.
    filtr.id_sr = DSA.ID(1);
    // Month 0 means the whole year is listed.
    form->ShowWholeYear(filtr.mc == 0);
    reload(2, DO_K, [&](TFibDataSet &ds) { KartySelect(ds, filtr); });
    // dsk_TimeScroll skips an empty card list, so the events are reloaded here instead.
    if (DSA.NoRecord(2))
        EV_Get();
}

void TMT::dsk_calcfields(TFibDataSet &DS, int row) { KartyCalcFields(DS, row); }

QString TMT::CzasText(int zr, int rok, int mc, int dz) { return KartaCzasText(zr, rok, mc, dz); }

void TMT::dsk_TimeScroll(TFibDataSet *)
{
    // An empty card list has already shown the workstation's events of no card (K_Get).
    if (!DSA.NoRecord(2))
        EV_Get();
}

void TMT::EV_Get()
{
    TZdarzeniaFiltr filtr = form->EventFilter();
    // The events are filtered by both the selected card and the selected workstation.
    filtr.id_kk = DSA.ID(2);
    filtr.id_st = DSA.ID(1);
    reload(3, DO_EV, [&](TFibDataSet &ds) { ZdarzeniaSelect(ds, filtr); });
}

void TMT::ev_scroll(TFibDataSet *)
{
    form->ShowEventText(DSA.FBN(3, QStringLiteral("ev")));
    // The photos of a note, read only for a note that has any.
    form->ShowEventPhotos(DSA.NoRecord(3) || DSA.FBNI(3, QStringLiteral("zdjecia")) <= 0
                              ? QList<TZephZdjecie>{}
                              : DM.ZdjeciaNotatki(DSA.ID(3)));
}

// ---------------------------------------------------------------------------

bool TMT::loadConfiguration()
{
    // Loads the card configuration of the workstation in KK.CS into KK. On a database error it
    // shows the workstation's name and returns false, so the caller opens no editor.
    try {
        KK.LoadFromDB(KK.CS.id, DM.pFIBDatabase1);
        return true;
    } catch (const EFibError &e) {
        X.D->OK_Stop(QStringLiteral("Nie można odczytać konfiguracji karty stanowiska <b>") + RichEscape(KK.CS.nazwa)
                     + QStringLiteral("</b><br>") + RichEscape(e.Message));
        return false;
    }
}

void TMT::ST_Edit(int mode)
{
    // Adding (mode 0) works on an empty list; editing and cloning need a selected workstation.
    if (mode != 0 && DSA.NoRecord(1))
        return;
    const int id = KF.EdytorKarty(mode, DSA.ID(1));
    // A cancelled editor returns 0 and the list is left as it was.
    if (id > 0) {
        ST_Get();
        DSA.LocateId(1, id);
    }
}

void TMT::ST_Delete()
{
    if (DSA.NoRecord(1))
        return;
    const int id = DSA.ID(1);
    const QString name = DSA.FBN(1, QStringLiteral("nazwa"));
    // Only the administrator deletes cards with their workstation, and says so.
    const auto cardsToo = [&] {
        const QString head = QStringLiteral("do stanowiska ") + RichEscape(name)
                             + QStringLiteral(" przypisane są karty kontrolne<br>usunięcie stanowiska jest "
                                              "jednoznaczne z usunieciem wszytskich kart<br>");
        if (!X.USR || X.USR->CU.profil != 1) {
            X.D->OK_Stop(head + QStringLiteral("<b>Tylko administrator moze wykonać tę operację</b> "));
            return false;
        }
        return X.D->YesNo(head + QStringLiteral("<b>KONTYNUOWAĆ ??\?</b> "), true);
    };
    // When DM.TestUEK reports cards, the administrator check and its question come before the
    // ordinary delete question.
    bool zKartami = DM.TestUEK(id);
    if (zKartami && !cardsToo())
        return;
    if (!askDelete(X, DSA, 1, QStringLiteral("nazwa")))
        return;
    // There are at most two attempts. If the first finds cards added elsewhere and the
    // administrator agrees, it retries with cards included. A second change with zKartami already
    // true breaks out.
    for (;;) {
        kartakomendy::TWynikKomendy r;
        try {
            r = kartakomendy::UsunStanowisko(DM.pFIBDatabase1, id, zKartami);
        } catch (const EFibError &e) {
            // A database error is recorded and shown, and the list is not reloaded.
            X.Blad.error = e.Message;
            X.D->PlainMessage(e.Message);
            return;
        }
        switch (r.wynik) {
        case kartakomendy::TWynik::ZmienionaGdzieIndziej:
            // Cards stored on another computer since the question.
            if (!zKartami && cardsToo()) {
                zKartami = true;
                continue;
            }
            break;
        case kartakomendy::TWynik::UsunietaGdzieIndziej:
            X.D->OK_Stop(QStringLiteral("Stanowisko nie istnieje.<br>Mogło zostać usunięte na innym komputerze."));
            break;
        default: break;
        }
        // Every outcome except a database error reloads the workstation list.
        ST_Get();
        return;
    }
}

void TMT::NowaKarta()
{
    if (DSA.NoRecord(1))
        return;
    // The workstation row's number of shifts is passed to the new-card form.
    const int zmian = DSA.FBNI(1, QStringLiteral("zmian"));
    // Only tag 10 goes on. The dating is then in KK.DT, and the configuration is loaded before the
    // value editor works on KK.
    if (KF.NowaKarta(DSA.ID(1), zmian) != 10)
        return;
    if (!loadConfiguration())
        return;
    const int id = KF.KartaVEdit(0, 0);
    if (id > 0) {
        K_Get();
        // A stored card that the current filter hides cannot be selected, so the user is told.
        if (!DSA.LocateId(2, id))
            X.D->OK_Note(QStringLiteral("Dodana karta jest niewidoczna z powodu ustawienia filtrów !"));
    }
}

void TMT::EdycjaKarty()
{
    if (DSA.NoRecord(2))
        return;
    if (!loadConfiguration())
        return;
    const int id = KF.KartaVEdit(1, DSA.ID(2));
    if (id > 0) {
        K_Get();
        DSA.LocateId(2, id);
    }
}

void TMT::KorektaDatowania()
{
    if (DSA.NoRecord(2))
        return;
    const int id = DSA.ID(2);
    // The number of shifts comes from the selected workstation row, list 1.
    if (KF.KorektaDatowania(id, DSA.FBNI(1, QStringLiteral("zmian")))) {
        K_Get();
        DSA.LocateId(2, id);
    }
}

void TMT::K_Delete()
{
    if (DSA.NoRecord(2))
        return;
    // The card as the user saw it: what the list shows, the rest as stored
    // when the delete was chosen.
    TKartaRec widziana = DM.Karta(DSA.ID(2));
    // The snapshot's list fields override the stored copy. UsunKarte uses the snapshot to tell
    // whether the card changed since it was read.
    widziana.id = DSA.ID(2);
    widziana.id_sr = DSA.FBNI(2, QStringLiteral("id_sr"));
    widziana.rok = DSA.FBNI(2, QStringLiteral("rok"));
    widziana.mc = DSA.FBNI(2, QStringLiteral("mc"));
    widziana.dz = DSA.FBNI(2, QStringLiteral("dz"));
    widziana.zr = DSA.FBNI(2, QStringLiteral("zr"));
    widziana.status = DSA.FBNI(2, QStringLiteral("status"));
    widziana.ok = DSA.FBNI(2, QStringLiteral("ok"));
    if (!askDelete(X, DSA, 2, QStringLiteral("cCzas")))
        return;
    for (;;) {
        kartakomendy::TWynikKomendy r;
        try {
            r = kartakomendy::UsunKarte(DM.pFIBDatabase1, widziana);
        } catch (const EFibError &e) {
            X.Blad.error = e.Message;
            X.D->PlainMessage(e.Message);
            return;
        }
        // If the card changed elsewhere and the user still agrees, the current state becomes the
        // snapshot and the delete is retried. This repeats for as long as both happen. A refusal
        // falls through to the reload.
        if (r.wynik == kartakomendy::TWynik::ZmienionaGdzieIndziej
            && X.D->YesNo(QStringLiteral("Karta została zmieniona na innym stanowisku od chwili jej odczytania.<br>"
                                         "Usunąć ją mimo to ?"),
                          true)) {
            widziana = r.teraz;
            continue;
        }
        if (r.wynik == kartakomendy::TWynik::UsunietaGdzieIndziej)
            X.D->OK_Stop(kartawartosci::KartaUsunietaText());
        // Every outcome except a database error reloads the cards.
        K_Get();
        return;
    }
}

void TMT::NotatkaKarty()
{
    if (DSA.NoRecord(2))
        return;
    // The note is logged for both the card and the workstation; reloading the events shows it.
    DM.CommentToLog(DSA.ID(2), DSA.ID(1));
    EV_Get();
}

void TMT::WydrukKarty()
{
    // A blank card needs only a workstation; the preview of a filled card below needs a selected
    // card.
    if (DSA.NoRecord(1))
        return;
    KF.KartaPrint(false);
}

void TMT::PodgladKarty()
{
    if (DSA.NoRecord(2))
        return;
    KF.KartaPrintGotowa(DSA.ID(2));
}

void TMT::Analiza()
{
    if (DSA.NoRecord(1))
        return;
    // The card is remembered before the modal analysis because K_Get replaces the list. With no
    // card, 0 means nothing is selected again.
    const int card = DSA.NoRecord(2) ? 0 : DSA.ID(2);
    KF.ShowAnaliza(1, QString());
    // Cards approved, edited or commented in the analysis show so here at
    // once, the same card selected.
    K_Get();
    if (card)
        DSA.LocateId(2, card);
}
