/*
 * Turns a filter definition of one or two field conditions into three things: SQL-like expression
 * text, a readable description, and a row predicate. The description is built from the same
 * operator and link lists the dialog offers. The predicate evaluates the conditions against each
 * loaded row by looking fields up in the dataset by name, using the same operators as the
 * expression text. Operator and link numbers index those lists, so their order must stay in step
 * with the switches here.
 */
#include "framework/filterexpr.h"

#include "services/utils/veltrax.h"

namespace {

QString condText(const TFiltrCondition &c)
{
    // Text conditions compare case-insensitively: the field is wrapped in upper() and the value
    // upper-cased, as condHolds does in memory.
    QString out = c.kind == TFiltrKind::Text ? QStringLiteral("upper(") + c.field + QLatin1Char(')') : c.field;
    if (c.kind == TFiltrKind::Text) {
        const QString v = c.text.toUpper();
        switch (c.op) {
        case 1: out += QStringLiteral("<>'") + v + QLatin1Char('\''); break;
        case 2: out += QStringLiteral(" LIKE '%") + v + QStringLiteral("%'"); break;
        default: out += QStringLiteral("= '") + v + QLatin1Char('\''); break;
        }
        return out;
    }
    static const char *const ops[4] = {"= ", "> ", "< ", "<> "};
    // qBound clamps an out-of-range operator to the nearest of the four, so op 7 prints "<> ".
    out += QLatin1String(ops[qBound(0, c.op, 3)]) + FiltrValueText(c);
    return out;
}

bool condHolds(const TFiltrCondition &c, const TFibDataSet &ds, const QVector<QVariant> &row)
{
    const int col = ds.FieldIndex(c.field);
    // A field the dataset does not have reads as a null value, which compares as an empty text or
    // as zero.
    const QVariant v = col < 0 ? QVariant() : row.value(col);
    if (c.kind == TFiltrKind::Text) {
        const QString f = v.toString().toUpper();
        const QString x = c.text.toUpper();
        switch (c.op) {
        case 1: return f != x;
        case 2: return f.contains(x);
        default: return f == x;
        }
    }
    int cmp = 0;
    if (c.kind == TFiltrKind::Integer) {
        const qint64 f = v.toLongLong();
        cmp = f < c.ivalue ? -1 : (f > c.ivalue ? 1 : 0);
    } else {
        // The expression compares with the value as shown ("0.##").
        const double x = FiltrValueText(c).toDouble();
        const double f = v.toDouble();
        cmp = f < x ? -1 : (f > x ? 1 : 0);
    }
    // Any op outside 1..3 tests equality.
    switch (c.op) {
    case 1: return cmp > 0;
    case 2: return cmp < 0;
    case 3: return cmp != 0;
    default: return cmp == 0;
    }
}

}  // namespace

TFiltrKind FiltrKindFromCode(const QString &code)
{
    if (code.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0)
        return TFiltrKind::Integer;
    if (code.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return TFiltrKind::Float;
    return TFiltrKind::Text;
}

QStringList FiltrOperators(TFiltrKind kind)
{
    if (kind == TFiltrKind::Text)
        return {QStringLiteral("Równy"), QStringLiteral("Różny"), QStringLiteral("Zawiera")};
    return {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>")};
}

QStringList FiltrLinks()
{
    return {QStringLiteral("Pomiń"), QStringLiteral("I "), QStringLiteral("I NIE"), QStringLiteral("Albo "),
            QStringLiteral("Albo NIE")};
}

QStringList FiltrFirstChoice() { return {QStringLiteral(" ="), QStringLiteral("<>")}; }

QString FiltrValueText(const TFiltrCondition &c)
{
    switch (c.kind) {
    case TFiltrKind::Integer: return QString::number(c.ivalue);
    case TFiltrKind::Float: return TmyStr::MyFormatFloat(QStringLiteral("0.##"), c.fvalue);
    default: return c.text;
    }
}

QString FiltrExpression(const TFiltrDef &s)
{
    QString out = s.negate ? QStringLiteral("Not ( ") : QStringLiteral("(");
    out += condText(s.c1) + QStringLiteral(") ");
    // links[link] opens the second group; link 0 or any value outside 1..4 leaves the second
    // condition out, so link 2 gives "(a) and not (b) ".
    static const char *const links[5] = {"", "and (", "and not (", "or (", "or not ("};
    if (s.link >= 1 && s.link <= 4)
        out += QLatin1String(links[s.link]) + condText(s.c2) + QStringLiteral(") ");
    return out;
}

QString FiltrDescription(const TFiltrDef &s)
{
    auto part = [](const TFiltrCondition &c) {
        return QStringLiteral(" [ ") + c.caption + QLatin1Char(' ') + FiltrOperators(c.kind).value(c.op)
               + QStringLiteral(" \"") + FiltrValueText(c) + QStringLiteral("\" ]");
    };
    // value() returns an empty string for an index outside the list, so an unknown operator or
    // link shows as blank instead of failing.
    QString out = FiltrFirstChoice().value(s.negate ? 1 : 0) + part(s.c1);
    if (s.link >= 1 && s.link <= 4)
        out += QLatin1Char('\n') + FiltrLinks().value(s.link) + part(s.c2);
    return out;
}

TFibDataSet::TRowPredicate FiltrPredicate(const TFiltrDef &s)
{
    // The definition is captured by value, so the predicate stays valid after s goes away. negate
    // applies to the first condition only, just as "Not (" in FiltrExpression wraps only the first
    // group.
    return [s](const TFibDataSet &ds, const QVector<QVariant> &row) {
        bool r = condHolds(s.c1, ds, row);
        if (s.negate)
            r = !r;
        switch (s.link) {
        case 1: return r && condHolds(s.c2, ds, row);
        case 2: return r && !condHolds(s.c2, ds, row);
        case 3: return r || condHolds(s.c2, ds, row);
        case 4: return r || !condHolds(s.c2, ds, row);
        default: return r;
        }
    };
}
