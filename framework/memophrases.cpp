/*
 * Keeps memo phrases in two tables that share one id: zeph_dict holds each entry's type and short
 * name, and sspec holds its text. List and Text read inside FibInTransaction callbacks. Add,
 * Update and Delete each run their two statements on one TFibUnitOfWork and commit once, after
 * both have run. The three writing methods throw EFibError when DB is null.
 */
#include "framework/memophrases.h"

#include "services/db/fibdb.h"

QList<TMemoPhrase> TMemoPhraseStore::List(int typ) const
{
    QList<TMemoPhrase> r;
    FibInTransaction(DB, false, [&](TFibQuery &q) {
        // The left join keeps entries that have no sspec row in the list. Sorting on upper(fraza)
        // ignores case, so "abc" and "Abc" sort together.
        q.SQL = QStringList{QStringLiteral("select d.id, d.fraza, s.sx from zeph_dict d left join sspec s on s.id = d.id "
                                           "where d.typ = :typ order by upper(d.fraza)")};
        q.SetParam(QStringLiteral("typ"), typ);
        q.ExecQuery();
        while (!q.Eof()) {
            r.append(TMemoPhrase{q.AsInteger(QStringLiteral("id")), q.AsString(QStringLiteral("fraza")),
                                 q.AsString(QStringLiteral("sx"))});
            q.Next();
        }
    });
    return r;
}

QString TMemoPhraseStore::Text(int id) const
{
    QString sx;
    FibInTransaction(DB, false, [&](TFibQuery &q) {
        q.SQL = QStringList{QStringLiteral("select sx from sspec where id = :id")};
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
        // With no sspec row for the id, sx stays empty, and an empty string is returned.
        if (!q.Eof())
            sx = q.Fields(0).toString();
    });
    return sx;
}

int TMemoPhraseStore::Add(int typ, const QString &fraza, const QString &sx)
{
    if (!DB)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibUnitOfWork uow(*DB);
    TFibQuery q(uow);
    q.SQL = QStringList{QStringLiteral("insert into zeph_dict (typ, fraza) values (:typ, :fraza) returning id")};
    q.SetParam(QStringLiteral("typ"), typ);
    // The name is cut to 250 characters and the text to kTextMax (8000), so longer input is stored
    // shortened without an error.
    q.SetParam(QStringLiteral("fraza"), fraza.left(250));
    q.ExecQuery();
    // The id comes from the insert's returning clause and becomes the sspec key, so the zeph_dict
    // row has to be inserted first.
    const int id = q.Fields(0).toInt();
    q.Close();
    TFibQuery t(uow);
    t.SQL = QStringList{QStringLiteral("insert into sspec (id, sx) values (:id, :sx)")};
    t.SetParam(QStringLiteral("id"), id);
    t.SetParam(QStringLiteral("sx"), sx.left(kTextMax));
    t.ExecQuery();
    t.Close();
    uow.Commit();
    return id;
}

void TMemoPhraseStore::Update(int id, const QString &fraza, const QString &sx)
{
    if (!DB)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibUnitOfWork uow(*DB);
    TFibQuery q(uow);
    q.SQL = QStringList{QStringLiteral("update zeph_dict set fraza = :fraza where id = :id")};
    q.SetParam(QStringLiteral("fraza"), fraza.left(250));
    q.SetParam(QStringLiteral("id"), id);
    q.ExecQuery();
    q.Close();
    TFibQuery t(uow);
    // Update or insert matching id also gives a text row to an entry that had none, so Update
    // works for entries added without sspec.
    t.SQL = QStringList{QStringLiteral("update or insert into sspec (id, sx) values (:id, :sx) matching (id)")};
    t.SetParam(QStringLiteral("id"), id);
    t.SetParam(QStringLiteral("sx"), sx.left(kTextMax));
    t.ExecQuery();
    t.Close();
    uow.Commit();
}

void TMemoPhraseStore::Delete(int id)
{
    if (!DB)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibUnitOfWork uow(*DB);
    // The text row is deleted before the entry, and both deletes are committed together after the
    // loop. An id with no rows deletes nothing and does not fail.
    for (const char *sql : {"delete from sspec where id = :id", "delete from zeph_dict where id = :id"}) {
        TFibQuery q(uow);
        q.SQL = QStringList{QString::fromLatin1(sql)};
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
        q.Close();
    }
    uow.Commit();
}
