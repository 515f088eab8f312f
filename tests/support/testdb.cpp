/*
 * Gives each test process one Firebird database file in a temporary folder, made from the
 * program's schema script on the first call to Name. It also has helpers to open connections on
 * that file and to run single statements. Exec and Scalar share run, which wraps each statement in
 * its own transaction and commits it. DbFixture builds a connection, a transaction and a query on
 * the file, and records silent statement errors.
 */
#include "support/testdb.h"

#include "services/db/dbcreate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testdb {

QString TempDir()
{
    // A function-local static: it is made on the first call and removed when the process exits.
    // All callers in the process share the same folder.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orbanta-test-XXXXXX"));
    return dir.path();
}

void OpenToServer(const QString &dir)
{
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                   | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
}

QString Name()
{
    static QString name;
    // An empty name means the file has not been made yet. After a failed creation the name stays
    // empty, so a later call tries again after the exception.
    if (name.isEmpty()) {
        const QString n = TempDir() + QStringLiteral("/test.fdb");
        const TDbCreateResult r = CreateFirebirdDatabase(n, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                                                         OrbantaSchemaScript());
        if (!r.ok)
            throw std::runtime_error(r.error.toStdString());
        name = n;
    }
    return name;
}

void Open(TFibDatabase &db)
{
    db.DBName = Name();
    // The account and password are those the file was created with. lc_ctype sets the character
    // set the connection talks in.
    db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                              QStringLiteral("lc_ctype=WIN1250")};
    db.Open();
}

std::unique_ptr<TFibDatabase> Connect()
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("testdb"));
    Open(*db);
    return db;
}

static void run(TFibDatabase &db, const QString &sql, const QVariantList &params, QVariant *out)
{
    TFibTransaction tr(&db);
    TFibQuery q(&db, &tr);
    q.SQL = QStringList{sql};
    const QStringList names = q.ParamNames();
    // Values are bound to parameters by position, in the order ParamNames returns them. Values
    // beyond the parameters are ignored, and parameters beyond the values are not set.
    for (int i = 0; i < names.size() && i < params.size(); ++i)
        q.SetParam(names[i], params[i]);
    q.ExecQuery();
    // Only the first column of the first row is kept. A statement that is not a select, or one
    // that returns no rows, gives a null QVariant.
    if (out)
        *out = q.IsSelect() && !q.Eof() ? q.Fields(0) : QVariant();
    q.Close();
    tr.Commit();
}

void Exec(TFibDatabase &db, const QString &sql, const QVariantList &params)
{
    run(db, sql, params, nullptr);
}

QVariant Scalar(TFibDatabase &db, const QString &sql, const QVariantList &params)
{
    QVariant v;
    run(db, sql, params, &v);
    return v;
}

void Workstation(TFibDatabase &db, int id)
{
    Exec(db, QStringLiteral("update or insert into stanowiska (id, nazwa) values (:id, :nazwa) matching (id)"),
         {id, QStringLiteral("Stanowisko %1").arg(id)});
    // The increment is max(0, id minus the current value), so the generator rises to id when it is
    // below and stays put otherwise. For example, at 3 with id 7 it moves by 4 to 7; at 10 it
    // stays at 10.
    Exec(db, QStringLiteral("select gen_id(gen_stanowiska_id, maxvalue(0, :id - gen_id(gen_stanowiska_id, 0))) "
                            "from rdb$database"),
         {id});
}

}  // namespace testdb

// Members are built in declaration order: the connection first, then the transaction on it, then
// the query on both.
DbFixture::DbFixture()
    : db(testdb::Connect()), tr(std::make_unique<TFibTransaction>(db.get())),
      q(std::make_unique<TFibQuery>(db.get(), tr.get()))
{
    // The handler captures this, so traced is the list of this fixture object.
    fib.OnSilentError = [this](const QString &routine, const EFibError &e) {
        traced << routine + QStringLiteral(": ") + e.Message;
    };
}
