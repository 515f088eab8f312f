#pragma once
// The application log: rows of table log1 (event type, user, text).
#include <QString>

class TFibDatabase;

class TZeph_Log {
public:
    explicit TZeph_Log(TFibDatabase *db = nullptr) : DB(db) {}

    TFibDatabase *DB;  // the main database

    // Appends a row to log1 in a write of its own: `user` cut to 50
    // characters, `ev` to 200. A failure is rolled back and only returns
    // false (the log does not log about itself).
    bool DoLogu1(int typ, const QString &user, const QString &ev);

    // Event types the program writes.
    static constexpr int kDatabaseError = 2;
    static constexpr int kSpecialLogin = 3;  // a login with a special password, accepted or not
};
