// Card events, status changes, short lists and the dating check of the data module.
#include "cards/kdb.h"
#include "cards/cardphotos.h"
#include "cards/cardstore.h"
#include "cards/kartakomendy.h"
#include "cards/kartawartosci.h"
#include "cards/tkk.h"

#include "services/dialogs/zephdialog.h"
#include "services/db/myfibdatabase.h"
#include "services/utils/win1250.h"

#include <QRegularExpression>

namespace {

// Lines of a stored list, as the list boxes show them (no empty last line).
QStringList splitLines(const QString &text)
{
    // All three line-end forms are split on, and only one trailing empty line is dropped:
    // "a\r\nb\r\n" gives [a, b], while "a\n\n" gives [a, ""].
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

int TK_DB::EventToLog(TFibTransaction &uow, int idk, int id_st, const QString &ev, int typ)
{
    TKartaZdarzenie e;
    // The time and the user (Usr.CU.id) are those of the moment of the call, not of the card.
    e.czas = QDateTime::currentDateTime();
    e.typ = typ;
    e.id_kk = idk;
    e.id_st = id_st;
    e.id_user = Usr.CU.id;
    e.ev = ev;
    return cardstore::InsertZdarzenie(uow, e);
}

int TK_DB::EventToLog(int idk, int id_st, const QString &ev, int typ)
{
    try {
        TFibUnitOfWork uow(pFIBDatabase1);
        // The event id is discarded; this form returns 0 whatever happens.
        EventToLog(uow, idk, id_st, ev, typ);
        uow.Commit();
    } catch (const EFibError &e) {
        // The failure is only traced; the uncommitted unit of work is left to its destructor.
        Fib.Trace(QStringLiteral("EventToLog"), e);
    }
    return 0;
}

int TK_DB::CommentToLog(int idk, int id_st)
{
    // Without a note editor nothing is asked and nothing is written.
    if (!Wybory)
        return 0;
    QList<TZephZdjecie> zdjecia;
    QString s = Wybory->NotatkaEdit(QStringLiteral("Komentarz dla karty "), zdjecia);
    // An empty editor result with no photos is treated as a cancel: 0, nothing written.
    if (s.isEmpty() && zdjecia.isEmpty())
        return 0;
    // Text of blanks only, with photos, is replaced by their names: photos "a.jpg" and "b.jpg"
    // give "Zdjęcia: a.jpg, b.jpg".
    if (s.trimmed().isEmpty()) {
        // Photos alone: the note names them, so the history has a line to show.
        QStringList names;
        for (const TZephZdjecie &z : zdjecia)
            names << z.nazwa;
        s = QStringLiteral("Zdjęcia: ") + names.join(QStringLiteral(", "));
    }
    // Unlike the events the program writes itself, a note typed by hand is
    // not dropped in silence: a failed write is said, with the note to copy.
    try {
        // If an earlier write lost the connection, the server is joined again first; a failed
        // rejoin throws and is handled like a failed write, with the note offered for copying.
        PolaczZnowuPoPrzerwaniu();
        switch (kartakomendy::Notatka(pFIBDatabase1, idk, id_st, s, zdjecia, Usr.CU.id).wynik) {
        case kartakomendy::TWynik::Zapisano: return 1;
        case kartakomendy::TWynik::UsunietaGdzieIndziej:
            NieZapisanoTekstu(QStringLiteral("Nie udało się zapisać notatki"),
                              EFibError(kartawartosci::KartaUsunietaText()), s);
            return 0;
        default: return 0;  // a note has no other outcome
        }
    } catch (const EFibError &e) {
        Fib.Trace(QStringLiteral("CommentToLog"), e);
        // NieZapisanoTekstu also records a lost connection, so the next typed write tries to
        // reconnect first.
        NieZapisanoTekstu(QStringLiteral("Nie udało się zapisać notatki"), e, s);
        return 0;
    }
}

QList<TZephZdjecie> TK_DB::ZdjeciaNotatki(int idev)
{
    QList<TZephZdjecie> out;
    // No id or a closed database gives the same empty list as a note without photos.
    if (idev <= 0 || !pFIBDatabase1.Connected())
        return out;
    try {
        TFibTransaction tr(&pFIBDatabase1, TFibTrKind::Read);
        for (const cardphotos::TZdjecie &z : cardphotos::Lista(tr, cardphotos::kNotatka, idev, true))
            out << TZephZdjecie{z.nazwa, z.jpeg};
        // The transaction only reads, so it is ended with a rollback.
        tr.Rollback();
    } catch (const EFibError &e) {
        Fib.Trace(QStringLiteral("ZdjeciaNotatki"), e);
    }
    return out;
}

void TK_DB::NieZapisanoTekstu(const QString &title, const EFibError &e, const QString &text)
{
    // The lost-connection mark is recorded even when there is no Komunikaty to show the message.
    ZapisPrzerwany(e);
    if (Komunikaty)
        Komunikaty->DBError(title, pFIBDatabase1.DBName,
                     e.ForUser() + QStringLiteral("\n\nNic nie zapisano; wpisany tekst (\"Kopiuj\" kopiuje go do "
                                                  "schowka):\n\n")
                         + text,
                     QString());
}

QString TK_DB::BladZapisuFormularza(const EFibError &e)
{
    ZapisPrzerwany(e);
    // For a lost connection the user also learns that the form keeps the typed values and that OK
    // may be pressed again once the server is back.
    return e.ForUser()
           + (e.Kind == TFibErrorKind::LostConnection
                  ? QStringLiteral("\n\nWpisane wartości zostają w oknie: naciśnij OK ponownie, gdy serwer znów działa.")
                  : QString());
}

void TK_DB::PolaczZnowuPoPrzerwaniu()
{
    // The flag is cleared only after Open returns; when Open throws, the flag stays set, so the
    // next write tries again.
    if (!m_polaczeniePrzerwane)
        return;
    pFIBDatabase1.Open();
    m_polaczeniePrzerwane = false;
}

bool TK_DB::SetStatus(int idk, int ids, int astatus)
{
    try {
        // The status and its event are one write: both or neither.
        return kartakomendy::UstawStatus(pFIBDatabase1, idk, ids, astatus, Usr.CU.id).wynik
               == kartakomendy::TWynik::Zapisano;
    } catch (const EFibError &e) {
        Fib.Trace(QStringLiteral("SetStatus"), e);
        return false;
    }
}

QStringList TK_DB::SLList(int nr)
{
    QByteArray b;
    // Short list nr is row nr of spl; its lista blob holds Windows-1250 text.
    Fib.GetBlob(pFIBQueryP1, nr, QStringLiteral("spl"), QStringLiteral("lista"), b);
    return splitLines(FromWin1250(b));
}

QString TK_DB::GetFromSLlist(int nr)
{
    const QStringList entries = SLList(nr);
    // With no picker installed the result is empty, just like a cancel.
    return ListPicker ? ListPicker(entries) : QString();
}

void TK_DB::SLListEdit(int nr)
{
    if (!Wybory)
        return;
    // Entries go to the editor joined with CRLF and come back through splitLines; an empty result
    // counts as a cancel, so this editor cannot store an empty list.
    const QString edited = Wybory->ADVMemoEdit(SLList(nr).join(QStringLiteral("\r\n")));
    if (edited.isEmpty())
        return;
    try {
        PolaczZnowuPoPrzerwaniu();
        TFibUnitOfWork uow(pFIBDatabase1);
        cardstore::SaveShortList(uow, nr, splitLines(edited));
        uow.Commit();
    } catch (const EFibError &e) {
        Fib.Trace(QStringLiteral("SLListEdit"), e);
        NieZapisanoTekstu(QStringLiteral("Nie udało się zapisać listy"), e, edited);
    }
}

bool TK_DB::CzyJest(int id_sr, int rok, int mc, int dz, int zr)
{
    try {
        TFibTransaction tr(&pFIBDatabase1, TFibTrKind::Read);
        // A failed read also gives false, so false does not prove the dating is free.
        return cardstore::KartaIstnieje(tr, id_sr, rok, mc, dz, zr);
    } catch (const EFibError &e) {
        Fib.Trace(QStringLiteral("CzyJest"), e);
        return false;
    }
}

TKartaRec TK_DB::Karta(int id)
{
    try {
        TFibTransaction tr(&pFIBDatabase1, TFibTrKind::Read);
        return cardstore::ReadKarta(tr, id);
    } catch (const EFibError &e) {
        Fib.Trace(QStringLiteral("Karta"), e);
        // The default record has id 0, which tells callers that no card was read.
        return TKartaRec();
    }
}
