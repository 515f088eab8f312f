/*
 * Backs the program's pick-lists with database reads and writes: the zeph_users list, dictionary
 * entries in zeph_dict or the older slownik table, and a guarded path for running a caller's own
 * read-only SELECT. Each database call goes through FibInTransaction or a unit of work, with true
 * passed for the calls that change data. Dictionary deletes consult a process-wide list of
 * registered references, so RegisterDictReference must be called for a column before deletes can
 * be refused on its account. SqlIsSingleSelect is the gate that both custom dictionary lists and
 * RunReadOnlySelect pass through.
 */
#include "services/dialogs/formsdata.h"

#include "services/db/fibdb.h"
#include "services/utils/veltrax.h"

#include <QRegularExpression>

namespace {
QString fold(const QString &s)
{
    // Text goes through TmyStr::WywalOgonki and is then lower-cased, so user searches match
    // without regard to case.
    return TmyStr::WywalOgonki(s).toLower();
}
}  // namespace

// ---------------------------------------------------------------- users

QString TUserRow::full() const
{
    // Two spaces separate the name part from the function and department.
    return nazwisko + QLatin1Char(' ') + imie + QStringLiteral("  ") + funkcja + QLatin1Char(' ') + wydzial;
}

QList<TUserRow> TFibUserListProvider::Users(const QString &condition)
{
    QList<TUserRow> out;
    QString sql = QStringLiteral("select id, nazwisko, imie, funkcja, wydzial from zeph_users");
    // A blank condition lists every user. Otherwise the text is placed as given, in parentheses
    // after where, so it must be valid SQL on the zeph_users columns.
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" where (") + condition + QStringLiteral(")");
    sql += QStringLiteral(" order by nazwisko, imie");
    FibInTransaction(m_db, false, [&](TFibQuery &q) {
        q.SQL = {sql};
        q.ExecQuery();
        while (!q.Eof()) {
            out.append({q.AsInteger(QStringLiteral("id")), q.AsString(QStringLiteral("nazwisko")),
                        q.AsString(QStringLiteral("imie")), q.AsString(QStringLiteral("funkcja")),
                        q.AsString(QStringLiteral("wydzial"))});
            q.Next();
        }
    });
    return out;
}

QList<int> FilterUsers(const QList<TUserRow> &rows, const QString &search)
{
    // Words are split on spaces after folding. An empty search gives no words, and std::all_of
    // then accepts every row. The result holds indexes into rows, in their order.
    const QStringList words = fold(search).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i) {
        const TUserRow &r = rows[i];
        // Fields are joined with tabs, which no word can contain, so a word never matches across
        // the end of one field and the start of the next.
        const QString hay = fold(r.nazwisko + QLatin1Char('\t') + r.imie + QLatin1Char('\t') + r.funkcja
                                 + QLatin1Char('\t') + r.wydzial);
        if (std::all_of(words.begin(), words.end(), [&](const QString &w) { return hay.contains(w); }))
            out.append(i);
    }
    return out;
}

// ---------------------------------------------------------------- dictionaries

QList<TDictEntry> TZephDictStore::List(const TZephDictRequest &r)
{
    QList<TDictEntry> out;
    FibInTransaction(m_db, false, [&](TFibQuery &q) {
        // A caller's own query replaces the built-in ones. It must pass SqlIsSingleSelect, and its
        // cleaned text is what runs.
        if (!r.sql.isEmpty()) {
            QString stmt, why;
            if (!SqlIsSingleSelect(r.sql, &stmt, &why))
                throw EFibError(why);
            q.SQL = {stmt};
            q.ExecQuery();
            // The id and phrase columns default to id and fraza. kod and uwagi are read only when
            // the result has such columns, and id_o is never read on this path.
            const QString idf = r.fkFname.isEmpty() ? QStringLiteral("id") : r.fkFname;
            const QString ff = r.ffFname.isEmpty() ? QStringLiteral("fraza") : r.ffFname;
            while (!q.Eof()) {
                TDictEntry e;
                e.id = q.AsInteger(idf);
                e.fraza = q.AsString(ff);
                if (q.FieldIndex(QStringLiteral("kod")) >= 0)
                    e.kod = q.AsString(QStringLiteral("kod"));
                if (q.FieldIndex(QStringLiteral("uwagi")) >= 0)
                    e.uwagi = q.AsString(QStringLiteral("uwagi"));
                out.append(e);
                q.Next();
            }
            return;
        }
        // The older slownik table has only id and fraza, so kod, uwagi and id_o keep their
        // defaults for its entries.
        if (r.old_table) {
            q.SQL = {QStringLiteral("select id, fraza from slownik where typ = :typ order by upper(fraza)")};
        } else if (r.master_id > 0) {
            q.SQL = {QStringLiteral("select id, fraza, kod, uwagi, id_o from zeph_dict"
                                    " where typ = :typ and id_o = :id_o order by upper(fraza)")};
            q.SetParam(QStringLiteral("id_o"), r.master_id);
        } else {
            q.SQL = {QStringLiteral("select id, fraza, kod, uwagi, id_o from zeph_dict where typ = :typ order by upper(fraza)")};
        }
        q.SetParam(QStringLiteral("typ"), r.typ);
        q.ExecQuery();
        while (!q.Eof()) {
            TDictEntry e;
            e.id = q.AsInteger(QStringLiteral("id"));
            e.fraza = q.AsString(QStringLiteral("fraza"));
            if (!r.old_table) {
                e.kod = q.AsString(QStringLiteral("kod"));
                e.uwagi = q.AsString(QStringLiteral("uwagi"));
                e.id_o = q.AsInteger(QStringLiteral("id_o"));
            }
            out.append(e);
            q.Next();
        }
    });
    return out;
}

int TZephDictStore::Add(const TZephDictRequest &r, const TDictEntry &e)
{
    // A null database throws before any unit of work is built.
    if (!m_db)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibUnitOfWork uow(*m_db);
    // The entry is written in this unit of work and committed only if Add returns; an exception
    // skips the Commit.
    const int id = Add(uow, r, e);
    uow.Commit();
    return id;
}

int TZephDictStore::Add(TFibTransaction &uow, const TZephDictRequest &r, const TDictEntry &e)
{
    int id = 0;
    {
        // The query lives in this block, so it is destroyed before the caller commits the unit of
        // work.
        TFibQuery q(uow);
        if (r.old_table) {
            q.SQL = {QStringLiteral("insert into slownik (typ, fraza) values (:typ, :fraza) returning id")};
        } else {
            q.SQL = {QStringLiteral("insert into zeph_dict (typ, fraza, kod, uwagi, id_o)"
                                    " values (:typ, :fraza, :kod, :uwagi, :id_o) returning id")};
            q.SetParam(QStringLiteral("kod"), e.kod);
            q.SetParam(QStringLiteral("uwagi"), e.uwagi);
            // A positive master_id overrides the entry's own id_o, so entries added in a narrowed
            // list go under that master.
            q.SetParam(QStringLiteral("id_o"), r.master_id > 0 ? r.master_id : e.id_o);
        }
        q.SetParam(QStringLiteral("typ"), r.typ);
        q.SetParam(QStringLiteral("fraza"), e.fraza);
        q.ExecQuery();
        // The returning clause gives the new row's id, or 0 when no row comes back.
        id = q.Eof() ? 0 : q.Fields(0).toInt();
    }
    return id;
}

void TZephDictStore::Update(const TZephDictRequest &r, const TDictEntry &e)
{
    // exec binds values in the order the statement names its parameters, here fraza, id, typ. The
    // typ condition stops an id of another type from being changed, and id_o is never updated.
    if (r.old_table)
        exec(QStringLiteral("update slownik set fraza = :fraza where id = :id and typ = :typ"), {e.fraza, e.id, r.typ});
    else
        exec(QStringLiteral("update zeph_dict set fraza = :fraza, kod = :kod, uwagi = :uwagi where id = :id and typ = :typ"),
             {e.fraza, e.kod, e.uwagi, e.id, r.typ});
}

namespace {
QList<TDictReference> &dictReferences()
{
    // A function-local static, so the list exists on first use, whatever order other files
    // register in.
    static QList<TDictReference> refs;
    return refs;
}
}  // namespace

void RegisterDictReference(const TDictReference &r)
{
    // A reference with the same typ, table and column as a known one is ignored, so registering it
    // twice adds nothing.
    for (const TDictReference &known : dictReferences())
        if (known.typ == r.typ && known.table == r.table && known.column == r.column)
            return;
    dictReferences().append(r);
}

void TZephDictStore::Delete(const TZephDictRequest &r, int id)
{
    if (r.old_table) {
        // Entries in the older slownik table are deleted with no reference check.
        exec(QStringLiteral("delete from slownik where id = :id and typ = :typ"), {id, r.typ});
        return;
    }
    // The check and the delete in one transaction.
    FibInTransaction(m_db, true, [&](TFibQuery &q) {
        // Only references registered for this typ are counted. The first one with rows throws,
        // ending the transaction before the delete runs; two referencing rows give a message
        // ending in ": 2".
        for (const TDictReference &ref : dictReferences()) {
            if (ref.typ != r.typ)
                continue;
            q.Close();
            // Table and column names come from the registered reference and are placed in the
            // text; only the id is bound.
            q.SQL = {QStringLiteral("select count(*) from %1 where %2 = :id").arg(ref.table, ref.column)};
            q.SetParam(QStringLiteral("id"), id);
            q.ExecQuery();
            const int n = q.Eof() ? 0 : q.Fields(0).toInt();
            if (n > 0)
                throw EFibError(QStringLiteral("wpis jest przypisany (%1: %2); najpierw przypisz im inny wpis albo żaden")
                                    .arg(ref.rows)
                                    .arg(n));
        }
        q.Close();
        q.SQL = {QStringLiteral("delete from zeph_dict where id = :id and typ = :typ")};
        q.SetParam(QStringLiteral("id"), id);
        q.SetParam(QStringLiteral("typ"), r.typ);
        q.ExecQuery();
    });
}

QString TZephDictStore::Phrase(int id)
{
    QString out;
    FibInTransaction(m_db, false, [&](TFibQuery &q) {
        // Looks only in zeph_dict, never in slownik; an unknown id gives an empty string.
        q.SQL = {QStringLiteral("select fraza from zeph_dict where id = :id")};
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
        if (!q.Eof())
            out = q.AsString(QStringLiteral("fraza"));
    });
    return out;
}

void TZephDictStore::exec(const QString &sql, const QVariantList &params)
{
    FibInTransaction(m_db, true, [&](TFibQuery &q) {
        q.SQL = {sql};
        const QStringList names = q.ParamNames();
        // Values beyond the statement's named parameters are ignored, and parameters without a
        // value are left unset.
        for (int i = 0; i < names.size() && i < params.size(); ++i)
            q.SetParam(names[i], params[i]);
        q.ExecQuery();
    });
}

// ---------------------------------------------------------------- read-only SQL

bool SqlIsSingleSelect(const QString &sql, QString *statement, QString *why)
{
    auto fail = [&](const QString &w) {
        if (why)
            *why = w;
        return false;
    };
    // Comments become spaces; literals and quoted names are kept as they are.
    QString code;
    const int n = int(sql.size());
    // One pass copies the statement into code: quoted text whole, each comment as a single space,
    // stopping at the first ";" outside quotes.
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote inside quotes, as in 'it''s', is an escaped quote and does
                    // not end the text.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n)
                return fail(QStringLiteral("Niezamknięty tekst w zapytaniu"));
            code += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops at the newline without consuming it, so the next pass copies the newline into
            // code.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            code += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int e = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            if (e < 0)
                return fail(QStringLiteral("Niezamknięty komentarz w zapytaniu"));
            i = e + 2;
            code += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            // only a final ";" is allowed
            for (int k = i + 1; k < n; ++k)
                if (!sql.at(k).isSpace() && sql.at(k) != QLatin1Char(';'))
                    return fail(QStringLiteral("Dozwolone jest tylko jedno zapytanie"));
            // Only spaces and further semicolons may follow, so any other text after the first
            // ";", a comment included, is refused. The ";" itself is not copied.
            break;
        } else {
            code += c;
            ++i;
        }
    }
    code = code.trimmed();
    static const QRegularExpression first(QStringLiteral("^(\\w+)"));
    const QString word = first.match(code).captured(1).toLower();
    // The first word must be select or with, in any case. Code that starts with a bracket or
    // another symbol has no first word and is refused.
    if (word != QLatin1String("select") && word != QLatin1String("with"))
        return fail(QStringLiteral("Dozwolone jest tylko zapytanie SELECT"));
    if (statement)
        *statement = code;
    return true;
}

TSqlRows RunReadOnlySelect(TFibDatabase *db, const QString &sql, int maxRows)
{
    QString stmt, why;
    if (!SqlIsSingleSelect(sql, &stmt, &why))
        throw EFibError(why);
    TSqlRows out;
    // Always rolled back: a selectable procedure cannot leave changes behind.
    FibInTransaction(db, false, [&](TFibQuery &q) {
        q.SQL = {stmt};
        q.ExecQuery();
        // A second check after execution: the statement type the server reports must be a select.
        if (!q.IsSelect())
            throw EFibError(QStringLiteral("Dozwolone jest tylko zapytanie SELECT"));
        // Column names are filled even when the query returns no rows.
        for (int c = 0; c < q.FieldCount(); ++c)
            out.columns << q.FieldName(c);
        while (!q.Eof()) {
            // The cap is checked before a row is taken, so truncated is set only when a row beyond
            // maxRows exists. With maxRows 2 it stays false for exactly 2 rows and becomes true
            // with 3.
            if (out.rows.size() >= maxRows) {
                out.truncated = true;
                break;
            }
            QVariantList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.Fields(c);
            out.rows << row;
            q.Next();
        }
    });
    return out;
}
