#pragma once
// Memo phrases: longer texts to pick into a memo. Each is an entry of a
// dictionary in zeph_dict (typ = dictionary number, fraza = its short name)
// with its text in sspec under the same id.
#include <QList>
#include <QString>

class TFibDatabase;

struct TMemoPhrase {
    int id = 0;
    QString fraza;
    QString sx;
};

class TMemoPhraseStore {
public:
    explicit TMemoPhraseStore(TFibDatabase *db) : DB(db) {}
    TFibDatabase *DB;

    // Entries of dictionary `typ` in name order. Throws EFibError.
    QList<TMemoPhrase> List(int typ) const;
    // The text of entry `id` (empty when none).
    QString Text(int id) const;
    // A new entry and its text in one write; its id (from the insert).
    int Add(int typ, const QString &fraza, const QString &sx);
    void Update(int id, const QString &fraza, const QString &sx);
    void Delete(int id);

    static constexpr int kTextMax = 8000;
};
