#pragma once
// The accounts of zeph_users as the user administration edits them.
// Passwords are never read back: an account only tells whether it has one;
// a new password is stored as its hash (users/passhash.h).
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TFibDatabase;

struct TUserAccount {
    int id = 0;  // 0 = not stored yet
    QString nazwisko, imie, funkcja, wydzial;
    int status = 0;  // 0 active, otherwise blocked
    int profil = 0;  // profile index counted from 0 (0 = Administrator)
    QString profiln;
    std::array<bool, 31> u{};  // permission flags 1..30
    QString k1, k2;
    bool hasPass = false;   // read only: a password is stored
    bool hasPassA = false;  // read only: a second password is stored
};

// What to do with one of the two passwords when an account is stored.
struct TPasswordChange {
    enum Kind { Keep, Set, Clear } kind = Keep;
    QString text;  // the new password (Set)
    static TPasswordChange keep() { return {}; }
    static TPasswordChange set(const QString &t) { return {Set, t}; }
    static TPasswordChange clear() { return {Clear, {}}; }
};

class TFibTransaction;

// The reads run in a read of their own on `db`; a write without a unit of
// work runs in one of its own. Failures throw EFibError.
class TUserAccounts {
public:
    explicit TUserAccounts(TFibDatabase *db) : m_db(db) {}

    // All accounts by surname and first name.
    QList<TUserAccount> List();
    // One account; id 0 when there is none.
    TUserAccount Load(int id);
    // Stores a new account (its id comes from the insert) and returns the id.
    int Insert(const TUserAccount &a, const TPasswordChange &pass, const TPasswordChange &passa);
    // Stores the fields of an existing account.
    void Update(const TUserAccount &a, const TPasswordChange &pass, const TPasswordChange &passa);
    // Sets the status of an account (1 blocks it, 0 makes it active again).
    void SetStatus(int id, int status);

    // The same writes in the caller's unit of work.
    static int Insert(TFibTransaction &uow, const TUserAccount &a, const TPasswordChange &pass,
                      const TPasswordChange &passa);
    static void Update(TFibTransaction &uow, const TUserAccount &a, const TPasswordChange &pass,
                       const TPasswordChange &passa);
    static void SetStatus(TFibTransaction &uow, int id, int status);
    // Stores `hash` as password column `column` ("pass" or "passa") of account `id`.
    static void SetPasswordHash(TFibTransaction &uow, int id, const QString &column, const QString &hash);
    // Phrases of dictionary `typ` (the departments), in order.
    QStringList Phrases(int typ);

private:
    TFibDatabase *m_db;
};
