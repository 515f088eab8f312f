#pragma once
// The filter box's conditions: one or two comparisons of a field with a
// value, linked by and / or (not). From them come the filter expression
// text (kept as a note and shown to the user), the readable description, and
// the predicate that filters a dataset's loaded rows in memory. The value the
// user typed never becomes part of any statement.
#include "services/db/fibdataset.h"

#include <QString>
#include <QStringList>

// Kind of a filterable field: "S" text, "I" integer, "F" float.
enum class TFiltrKind { Text, Integer, Float };
TFiltrKind FiltrKindFromCode(const QString &code);  // anything but "I"/"F" is text

struct TFiltrCondition {
    QString field;    // dataset field name
    QString caption;  // shown name
    TFiltrKind kind = TFiltrKind::Text;
    int op = 0;       // text: 0 "Równy", 1 "Różny", 2 "Zawiera"; numbers: 0 "=", 1 ">", 2 "<", 3 "<>"
    QString text;     // value of a text condition (as typed)
    qint64 ivalue = 0;
    double fvalue = 0;
};

struct TFiltrDef {
    bool negate = false;  // first choice "<>"
    TFiltrCondition c1;
    int link = 0;         // 0 "Pomiń", 1 "I ", 2 "I NIE", 3 "Albo ", 4 "Albo NIE"
    TFiltrCondition c2;
};

QStringList FiltrOperators(TFiltrKind kind);
QStringList FiltrLinks();       // "Pomiń", "I ", "I NIE", "Albo ", "Albo NIE"
QStringList FiltrFirstChoice(); // " =", "<>"

// The value as the condition shows it ("0.##" for floats).
QString FiltrValueText(const TFiltrCondition &c);
QString FiltrExpression(const TFiltrDef &s);
QString FiltrDescription(const TFiltrDef &s);
TFibDataSet::TRowPredicate FiltrPredicate(const TFiltrDef &s);
