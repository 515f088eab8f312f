#pragma once
// The data module: owner of the program's database components and of the
// login state, and the place where the program tells its configuration who
// it is. It is given what it uses; the program wires it to the rest.
#include "services/db/fibdb.h"
#include "services/photo/zephfoto.h"
#include "users/zephusr.h"

#include <QString>
#include <QStringList>
#include <functional>

class TmyFibDataBase;
class TZephConfig;
class TZeph_DBTools;
class TZephKomunikaty;
class TZephWybory;
struct TKartaRec;

class TK_DB {
public:
    // `cfg`: the program's configuration, which the data module fills and
    // starts; `tools`: how databases are connected; `fib`: the statement
    // routines (the program's).
    TK_DB(TZephConfig &cfg, TZeph_DBTools &tools, TmyFibDataBase &fib);
    ~TK_DB();

    TZephConfig &CFG;
    TZeph_DBTools &DBTools;
    TmyFibDataBase &Fib;
    // Set by the program: the messages (a text that could not be stored, the
    // configuration's start) and the note and list editors (null: nothing
    // shown, nothing asked).
    TZephKomunikaty *Komunikaty = nullptr;
    TZephWybory *Wybory = nullptr;

    // Components, in declaration order.
    TFibDatabase pFIBDatabase1{QStringLiteral("pFIBDatabase1")};
    TFibTransaction pFIBTransaction1{&pFIBDatabase1};
    TFibQuery pFIBQueryP1{&pFIBDatabase1, &pFIBTransaction1};
    TFibDatabase pFIBDatabaseFOTO{QStringLiteral("pFIBDatabaseFOTO")};
    TFibTransaction pFIBTransactionFOTO{&pFIBDatabaseFOTO};
    TFibQuery pFIBQueryFOTO{&pFIBDatabaseFOTO, &pFIBTransactionFOTO};
    TFibDatabase pFIBDatabaseFILE{QStringLiteral("pFIBDatabaseFILE")};
    TFibTransaction pFIBTransactionFILE{&pFIBDatabaseFILE};
    TFibQuery pFIBQueryFILE{&pFIBDatabaseFILE, &pFIBTransactionFILE};

    // Writes of what a user typed (a card's values, a note) that lost the
    // connection mark it here; the next such write joins the server again
    // first, so the typed data can still be stored without a restart.
    void ZapisPrzerwany(const EFibError &e) { m_polaczeniePrzerwane = e.Kind == TFibErrorKind::LostConnection; }
    void PolaczZnowuPoPrzerwaniu();  // throws EFibError when the server is still away
    // A text the user typed could not be stored: said, with the text to copy.
    void NieZapisanoTekstu(const QString &title, const EFibError &e, const QString &text);
    // A form's store failed and the form stays: the error for the user (and
    // marked, when it lost the connection, with what to do).
    QString BladZapisuFormularza(const EFibError &e);

    // The login state of the program (the program makes it the framework's USR).
    TZeph_Usr Usr{CFG, Fib};

    // The program's name, structure version and the rest of its set-up, then
    // the framework's start (folders, settings files, server path).
    void DataModuleCreate();

    // With no server configured the database is a local file; when it does
    // not exist yet it is made here with the program's structure. True when
    // there is nothing to do or the file was made; `error` says why not.
    bool EnsureLocalDatabase(QString *error);

    // At least one card refers to the workstation.
    bool TestUEK(int ids);

    // The user module's profiles and permissions (part of DataModuleCreate).
    void RegisterUserModule();

    // --- Card events, status and short lists (kdb_events.cpp) ---
    // Writes an event of card `idk` of workstation `id_st` for the logged-in
    // user (text cut to 2000 characters); a failure is rolled back and
    // traced, never shown. Always 0.
    int EventToLog(int idk, int id_st, const QString &ev, int typ);
    // The same event as part of the caller's unit of work (throws EFibError); its id.
    int EventToLog(TFibTransaction &uow, int idk, int id_st, const QString &ev, int typ);
    // Asks for a comment in the note editor and writes it as an event of
    // type 4 with the photos chosen there (together or not at all:
    // kartakomendy::Notatka); 0 when nothing was written (a failure, or a
    // card deleted elsewhere, is said with the text to copy), 1 otherwise.
    int CommentToLog(int idk, int id_st);
    // The photos of note `idev` with their bytes, oldest first (none when
    // it has none or they cannot be read; a failure is traced).
    QList<TZephZdjecie> ZdjeciaNotatki(int idev);
    // Changes the card's status (karty.ok, 0-3) and writes the type-3 event,
    // both or neither; nothing happens when the status is already `astatus`
    // or the card is gone. True when the status was changed.
    bool SetStatus(int idk, int ids, int astatus);
    // The entries of short list `nr` (1-4); empty when its row is missing.
    QStringList SLList(int nr);
    // Lets the user pick an entry of short list `nr`; empty when cancelled.
    QString GetFromSLlist(int nr);
    // Edits short list `nr` in the memo editor; an empty result stores nothing.
    void SLListEdit(int nr);
    // The short-list picker form: entries → the chosen one, empty when cancelled.
    std::function<QString(const QStringList &entries)> ListPicker;
    // A card of workstation `id_sr` with this dating exists (false when the
    // check itself fails).
    bool CzyJest(int id_sr, int rok, int mc, int dz, int zr);
    // The card `id`; id 0 when it is missing or cannot be read (traced).
    TKartaRec Karta(int id);

    // Error filter of the main database: with AutoReconnect on, a lost
    // connection is swallowed; every other error is raised.
    void pFibErrorHandler1FIBErrorEvent(const EFibError &e, bool &raise);

    // The program's constants.
    static QString MainDatabaseFileName() { return QStringLiteral("ORBANTA_DB.FDB"); }

private:
    bool m_polaczeniePrzerwane = false;
};

