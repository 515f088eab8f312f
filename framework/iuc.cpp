/*
 * Drives the record editor's database work through an array of column bindings. Bind marks a slot
 * used and names its column. Used lists the used slots in ascending order, and SelectSQL,
 * InsertSQL, UpdateSQL and Params all walk that same list, so statement columns and parameters
 * line up. GetData fills the bindings' values from one record, the form edits them, and OK writes
 * them back inside a unit of work: as an update in edit mode, as an insert in add and clone mode.
 */
#include "framework/iuc.h"

#include "services/db/fibdataset.h"
#include "services/db/fibdb.h"
#include "services/utils/win1250.h"

#include <QHash>
#include <QTime>

namespace {

const QDate kZeroDate(1899, 12, 30);

QString missing() { return QStringLiteral("Rekordu nie ma już w bazie danych"); }

// A text column, or a BLOB of the database's character set.
QString asText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return FromWin1250(v.toByteArray());
    return v.toString();
}

// A time-only value is placed on the zero date, so a time of 00:00 reads back as "no date-time".
QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(kZeroDate, v.toTime());
    return v.toDateTime();
}

}  // namespace

bool IUCIsZeroDate(const QDate &d) { return !d.isValid() || d == kZeroDate; }

bool IUCIsZeroDateTime(const QDateTime &d) { return !d.isValid() || d == QDateTime(kZeroDate, QTime(0, 0)); }

TIUC::TIUC() = default;

TCg &TIUC::Bind(int &idx, quint8 bmode, const QString &field, bool no_inc)
{
    // at() throws std::out_of_range for an idx outside 0..100; the slot is reset to defaults so
    // nothing from an earlier binding survives.
    TCg &c = C.at(size_t(idx));
    c = TCg();
    c.use = true;
    c.mode = bmode;
    c.field = field;
    if (!no_inc)
        ++idx;
    return c;
}

void TIUC::As_vInt(int &idx, const QString &field) { Bind(idx, 3, field); }

QList<int> TIUC::Used() const
{
    QList<int> u;
    for (int i = 0; i < Count; ++i)
        if (C[size_t(i)].use)
            u << i;
    return u;
}

QStringList TIUC::columns() const
{
    QStringList names;
    for (int i : Used())
        names << C[size_t(i)].Column();
    return names;
}

QString TIUC::SelectSQL() const
{
    QStringList cols;
    for (int i : Used()) {
        const TCg &c = C[size_t(i)];
        // A joined binding selects both its shown text column and its key column, so GetData can
        // fill both value and key.
        cols << c.field;
        if (c.join)
            cols << c.fieldj;
    }
    return QStringLiteral("select ") + cols.join(QLatin1Char(',')) + QStringLiteral(" from ") + tabela
           + QStringLiteral(" where id=:id");
}

QStringList TIUC::InsertSQL() const
{
    QStringList names = columns();
    if (!id_key_field.isEmpty())
        names << id_key_field;
    // With a generator key the ID column comes first and Insert binds it to idd, so no returning
    // clause is needed.
    if (use_g)
        names.prepend(QStringLiteral("ID"));
    // With no bound columns and no key column, the row gets only the table's defaults.
    if (names.isEmpty())
        return {QStringLiteral("insert into ") + tabela + QStringLiteral(" default values returning id")};
    QStringList marks;
    for (const QString &n : names)
        marks << QLatin1Char(':') + n;
    // The key of the row just written comes back from the insert itself: the
    // table's largest id may already be another station's row.
    return {QStringLiteral("insert into ") + tabela + QStringLiteral(" ( ") + names.join(QStringLiteral(", "))
                + QStringLiteral(")"),
            QStringLiteral("VALUES ( ") + marks.join(QStringLiteral(", ")) + QStringLiteral(")")
                + (use_g ? QString() : QStringLiteral(" returning id"))};
}

QStringList TIUC::UpdateSQL() const
{
    QStringList sets;
    for (const QString &n : columns())
        sets << n + QStringLiteral(" = :") + n;
    return {QStringLiteral("update ") + tabela + QStringLiteral(" set ") + sets.join(QStringLiteral(",")),
            QStringLiteral("WHERE id = :id")};
}

QList<QPair<QString, QVariant>> TIUC::Params() const
{
    QList<QPair<QString, QVariant>> p;
    for (int i : Used()) {
        const TCg &c = C[size_t(i)];
        QVariant v;
        switch (c.mode) {
        case 0:
            // A joined binding writes the chosen key, not the shown text.
            if (c.join) {
                v = c.key;
                break;
            }
            switch (c.kind) {
            case TCgKind::Text: v = c.value.toString(); break;
            case TCgKind::StringList: v = c.slistid ? QVariant(c.key) : QVariant(c.value.toString()); break;
            case TCgKind::Integer: v = c.value.toInt(); break;
            case TCgKind::Float: v = c.value.toFloat(); break;
            // Yes/no is written as 1 or 0.
            case TCgKind::Bool: v = c.value.toBool() ? 1 : 0; break;
            case TCgKind::Date: v = c.value.toDate(); break;
            case TCgKind::DateTime: v = c.value.toDateTime(); break;
            }
            break;
        case 1:
        case 4: v = c.value.toString(); break;
        case 2: v = c.value.toInt(); break;
        case 3: v = c.vint; break;
        default: break;
        }
        p << qMakePair(c.Column(), v);
    }
    // The extra key column is written on add and clone only; UpdateSQL never lists it.
    if (mode != 1 && !id_key_field.isEmpty())
        p << qMakePair(id_key_field, QVariant(id_key));
    return p;
}

void TIUC::GetData(bool external_select)
{
    if (mode != 1 && mode != 2)
        return;
    if (!DS)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    // Any transaction left open on DS is rolled back before the select is replaced and reopened
    // for idd.
    if (!external_select) {
        if (DS->Transaction && DS->Transaction->InTransaction())
            DS->Transaction->Rollback();
        DS->Close();
        DS->SelectSQL = QStringList{SelectSQL()};
        DS->ClearParams();
        DS->SetParam(QStringLiteral("id"), idd);
        DS->Open();
    }
    // No row for idd raises the missing-record error, also with an external select.
    if (!DS->Active() || DS->IsEmpty())
        throw EFibError(missing());
    for (int i : Used()) {
        TCg &c = C[size_t(i)];
        const QVariant v = DS->FieldByName(c.field);
        switch (c.mode) {
        case 0:
            switch (c.kind) {
            case TCgKind::Text: c.value = asText(v); break;
            case TCgKind::StringList:
                if (c.slistid)
                    c.key = v.toInt();
                else
                    c.value = asText(v);
                break;
            case TCgKind::Integer: c.value = v.toInt(); break;
            case TCgKind::Float: c.value = v.toFloat(); break;
            case TCgKind::Bool: c.value = v.toInt() != 0; break;
            case TCgKind::Date: {
                const QDate d = v.toDate();
                c.value = IUCIsZeroDate(d) ? QDate() : d;
                break;
            }
            case TCgKind::DateTime: {
                const QDateTime d = asDateTime(v);
                c.value = IUCIsZeroDateTime(d) ? QDateTime() : d;
                break;
            }
            }
            // For a joined binding the key comes from fieldj, while value holds the shown text.
            if (c.join)
                c.key = DS->FieldByName(c.fieldj).toInt();
            break;
        case 1:
        case 4: c.value = asText(v); break;
        case 2: c.value = v.toInt(); break;
        case 3: c.vint = v.toInt(); break;
        default: break;
        }
    }
}

void TIUC::ReadTextLimits()
{
    if (!DB || tabela.isEmpty())
        return;
    QHash<QString, int> len;
    try {
        FibInTransaction(DB, false, [&](TFibQuery &q) {
            // Lengths come from the system tables, keyed by trimmed, upper-cased column name;
            // coalesce falls back to the field length when no character length is stored.
            q.SQL = {QStringLiteral("select trim(rf.rdb$field_name), coalesce(f.rdb$character_length, "
                                    "f.rdb$field_length) from rdb$relation_fields rf join rdb$fields f on "
                                    "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :t and "
                                    "f.rdb$field_type in (14, 37)")};
            q.SetParam(QStringLiteral("t"), tabela.toUpper());
            for (q.ExecQuery(); !q.Eof(); q.Next())
                len.insert(q.Fields(0).toString().toUpper(), q.Fields(1).toInt());
        });
    } catch (const EFibError &e) {
        // Only a convenience: the server still refuses a text too long.
        FibTrace(QStringLiteral("TIUC.ReadTextLimits"), e);
        // Returning here leaves every maxLength as it was.
        return;
    }
    for (TCg &c : C)
        if (c.use && c.mode == 0 && c.kind == TCgKind::Text && !c.join)
            c.maxLength = len.value(c.field.toUpper(), 0);
}

QList<int> TIUC::EmptyRequired() const
{
    QList<int> empty;
    for (int i : Used()) {
        const TCg &c = C[size_t(i)];
        if (c.mode != 0 || !c.notnull)
            continue;
        bool isEmpty = false;
        switch (c.kind) {
        case TCgKind::Text: isEmpty = c.value.toString().isEmpty(); break;
        case TCgKind::Date: isEmpty = IUCIsZeroDate(c.value.toDate()); break;
        case TCgKind::DateTime: isEmpty = IUCIsZeroDateTime(c.value.toDateTime()); break;
        default: break;  // a number or a yes/no always holds a value
        }
        if (isEmpty)
            empty << i;
    }
    return empty;
}

int TIUC::Insert(TFibTransaction &uow)
{
    TFibQuery q(uow);
    q.SQL = InsertSQL();
    for (const auto &p : Params())
        q.SetParam(p.first, p.second);
    if (use_g)
        q.SetParam(QStringLiteral("ID"), idd);
    q.ExecQuery();
    if (use_g)
        return idd;
    // The insert's returning clause yields one row whose first field is the key; a missing row or
    // a key of 0 is treated as a failed write.
    const int id = q.IsSelect() && !q.Eof() ? q.Fields(0).toInt() : 0;
    if (id == 0)
        throw EFibError(QStringLiteral("Zapis rekordu nie zwrócił jego klucza"));
    return id;
}

void TIUC::Update(TFibTransaction &uow)
{
    // With nothing bound there is nothing to write, and no check is made that the record still
    // exists.
    if (Used().isEmpty())
        return;
    TFibQuery q(uow);
    q.SQL = UpdateSQL();
    for (const auto &p : Params())
        q.SetParam(p.first, p.second);
    q.SetParam(QStringLiteral("id"), idd);
    q.ExecQuery();
    // Zero rows changed means no row with id idd exists any more.
    if (q.RowsAffected() == 0)
        throw EFibError(missing());
}

int TIUC::OK(TFibTransaction &uow)
{
    if (mode == 1) {
        Update(uow);
        return idd;
    }
    // Add and clone both insert, so a clone becomes a new record with a new key.
    return Insert(uow);
}

int TIUC::OK()
{
    if (!DB)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    // Everything OK writes is committed together; the commit is reached only if no exception was
    // thrown.
    TFibUnitOfWork uow(*DB);
    const int id = OK(uow);
    uow.Commit();
    return id;
}

int TIUC::NextGenerator(const QString &generator)
{
    if (!DB)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    TFibUnitOfWork uow(*DB);
    TFibQuery q(uow);
    // gen_id with step 1 advances the generator and returns the new value, committed in its own
    // unit of work.
    q.SQL = {QStringLiteral("select gen_id(") + generator + QStringLiteral(", 1) from rdb$database")};
    q.ExecQuery();
    // An empty result gives 0.
    const int id = q.Eof() ? 0 : q.Fields(0).toInt();
    q.Close();
    uow.Commit();
    return id;
}
