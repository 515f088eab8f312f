#pragma once
// Data behind the forms module's pickers and the SQL editor, kept apart from
// the windows so it is testable without a display.
#include "services/dialogs/zephdialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TFibDatabase;
class TFibTransaction;

// ---- users (table zeph_users)

struct TUserRow {
    int id = 0;
    QString nazwisko, imie, funkcja, wydzial;
    // "surname first name  job department", as the login keeps it
    QString full() const;
};

class TUserListProvider {
public:
    virtual ~TUserListProvider() = default;
    // All users meeting the condition (a condition written by the program,
    // empty: all), by surname and first name. Throws EFibError.
    virtual QList<TUserRow> Users(const QString &condition) = 0;
};

class TFibUserListProvider : public TUserListProvider {
public:
    explicit TFibUserListProvider(TFibDatabase *db) : m_db(db) {}
    QList<TUserRow> Users(const QString &condition) override;

private:
    TFibDatabase *m_db;
};

// Rows whose any column contains every word of the search text (letter case
// and Polish diacritics ignored).
QList<int> FilterUsers(const QList<TUserRow> &rows, const QString &search);

// ---- dictionaries (table zeph_dict, older table slownik)

struct TDictEntry {
    int id = 0;
    QString fraza, kod, uwagi;
    int id_o = 0;
};

// A column of the program's own tables that holds ids of a dictionary's
// entries (the workstations' group, for one). An entry still held there is
// not deleted: the rows would be left pointing at nothing.
struct TDictReference {
    int typ = 0;     // dictionary number
    QString table;   // written by the program, never by a user
    QString column;
    QString rows;    // what the rows are, for the message ("stanowiska")
};
// Registered once at start, before any dictionary window opens.
void RegisterDictReference(const TDictReference &r);

class TZephDictStore {
public:
    explicit TZephDictStore(TFibDatabase *db) : m_db(db) {}
    // Entries of the request's dictionary by phrase (caller-given select:
    // its rows, id and phrase read from the named columns). Throws EFibError.
    QList<TDictEntry> List(const TZephDictRequest &r);
    // New entry; returns its id.
    int Add(const TZephDictRequest &r, const TDictEntry &e);
    // The same in the caller's unit of work.
    static int Add(TFibTransaction &uow, const TZephDictRequest &r, const TDictEntry &e);
    void Update(const TZephDictRequest &r, const TDictEntry &e);
    // Refused (EFibError, nothing deleted) while a registered reference
    // holds the entry.
    void Delete(const TZephDictRequest &r, int id);
    // Phrase of one entry of zeph_dict (the category of the two-level picker).
    QString Phrase(int id);

private:
    void exec(const QString &sql, const QVariantList &params);
    TFibDatabase *m_db;
};

// ---- read-only SQL

// True when the text is exactly one SELECT (or WITH … SELECT) statement;
// comments and one trailing ";" allowed. *statement gets the text to run.
bool SqlIsSingleSelect(const QString &sql, QString *statement = nullptr, QString *why = nullptr);

struct TSqlRows {
    QStringList columns;
    QList<QVariantList> rows;
    bool truncated = false;  // more rows than the limit
};
// Runs one select in its own transaction, which is always rolled back, and
// reads at most maxRows rows. Throws EFibError; refuses other statements with
// EFibError too.
TSqlRows RunReadOnlySelect(TFibDatabase *db, const QString &sql, int maxRows = 10000);
