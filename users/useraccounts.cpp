/*
 * Reads and writes the zeph_users account table through the Fib database layer. Reads run inside
 * FibInTransaction and return only has_pass/has_passa flags computed in SQL, not the password
 * columns. Each write method has two forms: one runs in a unit of work of its own that inUnit
 * commits, and the other runs inside a transaction the caller supplies. Insert and Update first
 * refuse any new password that matches a hash stored for another account, then store hashes from
 * passhash rather than the text. Failures are reported by throwing EFibError.
 */
#include "users/useraccounts.h"

#include "services/db/fibdb.h"
#include "users/passhash.h"

namespace {

const char *kTable = "zeph_users";

// Builds the column list u1, u2, ..., u30 shared by the select and insert statements.
QString uColumns()
{
    QStringList c;
    for (int n = 1; n <= 30; ++n)
        c << QStringLiteral("u%1").arg(n);
    return c.join(QStringLiteral(", "));
}

// Maps one result row: nonzero u columns become true, and the has_ flags come from the computed
// columns of selectText.
TUserAccount read(const TFibQuery &q)
{
    TUserAccount a;
    a.id = q.AsInteger(QStringLiteral("id"));
    a.nazwisko = q.AsString(QStringLiteral("nazwisko"));
    a.imie = q.AsString(QStringLiteral("imie"));
    a.funkcja = q.AsString(QStringLiteral("funkcja"));
    a.wydzial = q.AsString(QStringLiteral("wydzial"));
    a.status = q.AsInteger(QStringLiteral("status"));
    a.profil = q.AsInteger(QStringLiteral("profil"));
    a.profiln = q.AsString(QStringLiteral("profiln"));
    for (int n = 1; n <= 30; ++n)
        a.u[size_t(n)] = q.AsInteger(QStringLiteral("u%1").arg(n)) != 0;
    a.k1 = q.AsString(QStringLiteral("k1"));
    a.k2 = q.AsString(QStringLiteral("k2"));
    a.hasPass = q.AsInteger(QStringLiteral("has_pass")) != 0;
    a.hasPassA = q.AsInteger(QStringLiteral("has_passa")) != 0;
    return a;
}

// `where` is appended directly after the table name, so it must begin with a space.
QString selectText(const QString &where)
{
    // The passwords themselves never leave the database here.
    return QStringLiteral("select id, nazwisko, imie, funkcja, wydzial, status, profil, profiln, ") + uColumns()
           + QStringLiteral(", k1, k2, "
                            "case when coalesce(pass, '') = '' then 0 else 1 end as has_pass, "
                            "case when coalesce(passa, '') = '' then 0 else 1 end as has_passa from ")
           + QLatin1String(kTable) + where;
}

// Binds every named parameter except pass, passa and id, which Insert and Update bind themselves;
// rights are stored as 1 or 0.
void bindFields(TFibQuery &q, const TUserAccount &a)
{
    q.SetParam(QStringLiteral("nazwisko"), a.nazwisko);
    q.SetParam(QStringLiteral("imie"), a.imie);
    q.SetParam(QStringLiteral("funkcja"), a.funkcja);
    q.SetParam(QStringLiteral("wydzial"), a.wydzial);
    q.SetParam(QStringLiteral("status"), a.status);
    q.SetParam(QStringLiteral("profil"), a.profil);
    q.SetParam(QStringLiteral("profiln"), a.profiln);
    for (int n = 1; n <= 30; ++n)
        q.SetParam(QStringLiteral("u%1").arg(n), a.u[size_t(n)] ? 1 : 0);
    q.SetParam(QStringLiteral("k1"), a.k1);
    q.SetParam(QStringLiteral("k2"), a.k2);
}

// The stored form of a new password: its hash, never the text.
QString hashed(const TPasswordChange &c)
{
    // An empty hash counts as failure and throws, so an empty value is never written in place of a
    // password being set.
    const QString h = passhash::Hash(c.text);
    if (h.isEmpty())
        throw EFibError(QStringLiteral("Nie udało się zabezpieczyć hasła"));
    return h;
}

// "pass = :pass" pieces for the changes that are not Keep.
void passwordSet(const TPasswordChange &c, const QString &column, QStringList &sets, QList<QPair<QString, QVariant>> &vals)
{
    if (c.kind == TPasswordChange::Keep)
        return;
    sets << column + QStringLiteral(" = :") + column;
    // Clear writes an empty string, which the has_pass/has_passa flags read as no password; each
    // parameter is named after its column.
    vals << qMakePair(column, c.kind == TPasswordChange::Set ? QVariant(hashed(c)) : QVariant(QString()));
}

}  // namespace

QList<TUserAccount> TUserAccounts::List()
{
    QList<TUserAccount> out;
    FibInTransaction(m_db, false, [&](TFibQuery &q) {
        // Sorted case-insensitively by surname, then first name, with id as the final tie-break so
        // the order is stable.
        q.SQL = {selectText(QStringLiteral(" order by upper(nazwisko), upper(imie), id"))};
        q.ExecQuery();
        for (; !q.Eof(); q.Next())
            out << read(q);
    });
    return out;
}

TUserAccount TUserAccounts::Load(int id)
{
    TUserAccount a;
    FibInTransaction(m_db, false, [&](TFibQuery &q) {
        q.SQL = {selectText(QStringLiteral(" where id = :id"))};
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
        // With no matching row, the default-constructed account is returned;
        // TZephUsersAdmin::editAccount checks its id for this case.
        if (!q.Eof())
            a = read(q);
    });
    return a;
}

namespace {

// Runs `fn` in a unit of work of its own on `db`.
template <typename Fn>
void inUnit(TFibDatabase *db, Fn fn)
{
    // A missing connection throws before any work starts.
    if (!db)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibUnitOfWork uow(*db);
    fn(uow);
    // Commit is reached only when fn returns normally; an exception from fn leaves the unit
    // uncommitted.
    uow.Commit();
}

// A login is found by its password alone: a new password another account
// already has would log in as whichever account comes first, and this one
// never. Such a password is refused before anything is written.
void refuseTaken(TFibTransaction &uow, int ownId, const TPasswordChange &pass, const TPasswordChange &passa)
{
    // Only Set changes with non-empty text are checked; Keep and Clear cannot collide with another
    // account.
    QStringList entries;
    for (const TPasswordChange *c : {&pass, &passa})
        if (c->kind == TPasswordChange::Set && !c->text.isEmpty())
            entries << c->text;
    if (entries.isEmpty())
        return;
    TFibQuery q(uow);
    // Both stored hash columns of every row with another id are compared against every new entry;
    // Insert passes 0 as its own id.
    q.SQL = {QStringLiteral("select pass, passa from ") + QLatin1String(kTable) + QStringLiteral(" where id <> :id")};
    q.SetParam(QStringLiteral("id"), ownId);
    q.ExecQuery();
    for (; !q.Eof(); q.Next())
        for (const QString &stored : {q.AsString(QStringLiteral("pass")), q.AsString(QStringLiteral("passa"))})
            for (const QString &e : entries)
                if (passhash::Matches(stored, e))
                    throw EFibError(QStringLiteral("To hasło ma już inne konto; logowanie rozpoznaje konto po haśle, "
                                                   "więc każde konto potrzebuje innego. Wpisz inne hasło."));
}

}  // namespace

int TUserAccounts::Insert(const TUserAccount &a, const TPasswordChange &pass, const TPasswordChange &passa)
{
    int id = 0;
    // id is written from inside the lambda and stays 0 if the insert returns no row.
    inUnit(m_db, [&](TFibTransaction &uow) { id = Insert(uow, a, pass, passa); });
    return id;
}

void TUserAccounts::Update(const TUserAccount &a, const TPasswordChange &pass, const TPasswordChange &passa)
{
    inUnit(m_db, [&](TFibTransaction &uow) { Update(uow, a, pass, passa); });
}

void TUserAccounts::SetStatus(int id, int status)
{
    inUnit(m_db, [&](TFibTransaction &uow) { SetStatus(uow, id, status); });
}

int TUserAccounts::Insert(TFibTransaction &uow, const TUserAccount &a, const TPasswordChange &pass,
                          const TPasswordChange &passa)
{
    // Runs before any write, so a taken password leaves the table untouched.
    refuseTaken(uow, 0, pass, passa);
    // For a new account, Keep and Clear both store an empty column.
    const QString p = pass.kind == TPasswordChange::Set ? hashed(pass) : QString();
    const QString pa = passa.kind == TPasswordChange::Set ? hashed(passa) : QString();
    QStringList vals;
    for (int n = 1; n <= 30; ++n)
        vals << QStringLiteral(":u%1").arg(n);
    TFibQuery q(uow);
    q.SQL = {QStringLiteral("insert into ") + QLatin1String(kTable)
             + QStringLiteral(" (nazwisko, imie, funkcja, wydzial, pass, passa, status, profil, profiln, ") + uColumns()
             + QStringLiteral(", k1, k2) values (:nazwisko, :imie, :funkcja, :wydzial, :pass, :passa, :status, "
                              ":profil, :profiln, ")
             + vals.join(QStringLiteral(", ")) + QStringLiteral(", :k1, :k2) returning id")};
    bindFields(q, a);
    q.SetParam(QStringLiteral("pass"), p);
    q.SetParam(QStringLiteral("passa"), pa);
    q.ExecQuery();
    // The id comes from the returning clause, or 0 when no row comes back.
    return q.Eof() ? 0 : q.Fields(0).toInt();
}

void TUserAccounts::Update(TFibTransaction &uow, const TUserAccount &a, const TPasswordChange &pass,
                           const TPasswordChange &passa)
{
    // Unlike Insert, only Set and Clear touch the password columns; Keep leaves them out of the
    // SET list entirely.
    refuseTaken(uow, a.id, pass, passa);
    QStringList sets = {QStringLiteral("nazwisko = :nazwisko"), QStringLiteral("imie = :imie"),
                        QStringLiteral("funkcja = :funkcja"),   QStringLiteral("wydzial = :wydzial"),
                        QStringLiteral("status = :status"),     QStringLiteral("profil = :profil"),
                        QStringLiteral("profiln = :profiln"),   QStringLiteral("k1 = :k1"),
                        QStringLiteral("k2 = :k2")};
    for (int n = 1; n <= 30; ++n)
        sets << QStringLiteral("u%1 = :u%1").arg(n);
    QList<QPair<QString, QVariant>> vals;
    passwordSet(pass, QStringLiteral("pass"), sets, vals);
    passwordSet(passa, QStringLiteral("passa"), sets, vals);
    TFibQuery q(uow);
    q.SQL = {QStringLiteral("update ") + QLatin1String(kTable) + QStringLiteral(" set ")
             + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = :id")};
    bindFields(q, a);
    for (const auto &v : vals)
        q.SetParam(v.first, v.second);
    q.SetParam(QStringLiteral("id"), a.id);
    q.ExecQuery();
    // Zero affected rows means the id no longer exists; the throw also keeps inUnit from
    // committing.
    if (q.RowsAffected() == 0)
        throw EFibError(QStringLiteral("Konto %1 nie istnieje").arg(a.id));
}

// There is no row-count check here: an unknown id changes nothing and raises no error.
void TUserAccounts::SetStatus(TFibTransaction &uow, int id, int status)
{
    TFibQuery q(uow);
    q.SQL = {QStringLiteral("update ") + QLatin1String(kTable) + QStringLiteral(" set status = :status where id = :id")};
    q.SetParam(QStringLiteral("status"), status);
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
}

void TUserAccounts::SetPasswordHash(TFibTransaction &uow, int id, const QString &column, const QString &hash)
{
    // The column name is one of the program's two, never the caller's text.
    const QString c = column.compare(QLatin1String("passa"), Qt::CaseInsensitive) == 0 ? QStringLiteral("passa")
                                                                                         : QStringLiteral("pass");
    // Any name other than passa, in any letter case, selects pass.
    TFibQuery q(uow);
    q.SQL = {QStringLiteral("update ") + QLatin1String(kTable) + QStringLiteral(" set ") + c
             + QStringLiteral(" = :h where id = :id")};
    q.SetParam(QStringLiteral("h"), hash);
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
}

QStringList TUserAccounts::Phrases(int typ)
{
    QStringList out;
    FibInTransaction(m_db, false, [&](TFibQuery &q) {
        // Phrases of the given type, sorted by text; empty phrases are dropped from the result.
        q.SQL = {QStringLiteral("select fraza from zeph_dict where typ = :typ order by fraza")};
        q.SetParam(QStringLiteral("typ"), typ);
        q.ExecQuery();
        for (; !q.Eof(); q.Next()) {
            const QString f = q.AsString(QStringLiteral("fraza"));
            if (!f.isEmpty())
                out << f;
        }
    });
    return out;
}
