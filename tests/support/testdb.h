#pragma once
// A fresh database file for this test run, made once per test process with
// the program's own structure.
#include "services/db/fibdb.h"
#include "services/db/myfibdatabase.h"

#include <QString>
#include <memory>

namespace testdb {
// Name of this run's database (created on first use).
QString Name();
// A new connection to it.
std::unique_ptr<TFibDatabase> Connect();
// Opens `db` (a component of the program's, say) on it.
void Open(TFibDatabase &db);
// A folder that lives as long as the test process.
QString TempDir();
// Lets the database server, which may run under its own account, make
// files in `dir`.
void OpenToServer(const QString &dir);
// Runs one statement in its own transaction (test set-up).
void Exec(TFibDatabase &db, const QString &sql, const QVariantList &params = {});
// Reads the first column of the first row.
QVariant Scalar(TFibDatabase &db, const QString &sql, const QVariantList &params = {});
// Makes workstation `id` when there is none (a card needs a stored one) and
// moves the id generator past it, so a workstation stored later gets a new id.
void Workstation(TFibDatabase &db, int id);
}  // namespace testdb

// A connection, a transaction and a query on this run's database, and the
// statement routines, whose silent failures are kept in `traced`.
struct DbFixture {
    DbFixture();
    std::unique_ptr<TFibDatabase> db;
    std::unique_ptr<TFibTransaction> tr;
    std::unique_ptr<TFibQuery> q;
    TmyFibDataBase fib;
    QStringList traced;  // "routine: message"
};
