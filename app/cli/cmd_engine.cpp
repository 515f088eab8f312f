#include "app/cli/cli.h"

#include "cards/kartawartosci.h"
#include "oee/engine/oeeengine.h"
#include "oee/engine/oeejson.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>
#include <tuple>

namespace {

// What one card can hold, in the engine's units: the command takes no more,
// so the engine's sums and differences stay far inside 64 bits.
constexpr qint64 kStopReasons = std::tuple_size_v<decltype(TKartaWartosci::minutyPostojow)> - 1;  // t1..t20
constexpr qint64 kDefectKinds = std::tuple_size_v<decltype(TKartaWartosci::kb)> - 1;     // kb1..kb10
constexpr qint64 kShiftSec = 24 * 3600;                                 // the longest shift (1–24 h)
constexpr qint64 kClassSec = SekundyZMinut(kStopReasons * kKartaMaxLiczba);  // every stop reason in one class, at the box's largest
constexpr qint64 kWorkSec = SekundyZMinut(kKartaMaxLiczba);             // the working time as typed in
// The rest of a one-hour shift when the stop minutes exceed it: a card's
// working time may be that far below zero.
constexpr qint64 kWorkMinSec = 3600 - kClassSec;
constexpr qint64 kDefects = 2 * kDefectKinds * kKartaMaxLiczba;         // non-repairable and repairable of every kind

// One input field: where it goes and what a card can hold of it.
struct Field {
    enum Type { Int64, Int32, Float } type;
    qint64 ToeeE_dwe::*i64 = nullptr;
    qint32 ToeeE_dwe::*i32 = nullptr;
    float ToeeE_dwe::*f32 = nullptr;
    qint64 min = 0, max = 0;
};

Field int64Field(qint64 ToeeE_dwe::*f, qint64 min, qint64 max) { return {Field::Int64, f, nullptr, nullptr, min, max}; }
Field int32Field(qint32 ToeeE_dwe::*f, qint64 min, qint64 max) { return {Field::Int32, nullptr, f, nullptr, min, max}; }
Field floatField(float ToeeE_dwe::*f, qint64 min, qint64 max) { return {Field::Float, nullptr, nullptr, f, min, max}; }

const std::map<QString, Field> &fields()
{
    static const std::map<QString, Field> m = {
        {QStringLiteral("CzasZamowiony"), int64Field(&ToeeE_dwe::CzasZamowiony, 0, kShiftSec)},
        {QStringLiteral("CPracy"), int64Field(&ToeeE_dwe::CPracy, kWorkMinSec, kWorkSec)},
        {QStringLiteral("CMP"), int64Field(&ToeeE_dwe::CMP, 0, kClassSec)},
        {QStringLiteral("CNONE"), int64Field(&ToeeE_dwe::CNONE, 0, kShiftSec)},
        {QStringLiteral("CAwarii"), int64Field(&ToeeE_dwe::CAwarii, 0, kClassSec)},
        {QStringLiteral("CPostojuP"), int64Field(&ToeeE_dwe::CPostojuP, 0, kClassSec)},
        {QStringLiteral("CPostojuNP"), int64Field(&ToeeE_dwe::CPostojuNP, 0, kClassSec)},
        {QStringLiteral("CPrzezbrajania"), int64Field(&ToeeE_dwe::CPrzezbrajania, 0, kClassSec)},
        {QStringLiteral("CUstawiania"), int64Field(&ToeeE_dwe::CUstawiania, 0, kClassSec)},
        {QStringLiteral("Braki"), floatField(&ToeeE_dwe::Braki, 0, kDefects)},
        {QStringLiteral("Wykonane"), floatField(&ToeeE_dwe::Wykonane, 0, kKartaMaxLiczba)},
        {QStringLiteral("ile_awarii"), int32Field(&ToeeE_dwe::ile_awarii, 0, kKartaMaxLiczba)},
        {QStringLiteral("TrybStratyPrzezbrajania"), int32Field(&ToeeE_dwe::TrybStratyPrzezbrajania, 0, 3)},
        {QStringLiteral("TrybStratyUstawiania"), int32Field(&ToeeE_dwe::TrybStratyUstawiania, 0, 3)},
        // A norm longer than the shift means nothing.
        {QStringLiteral("OptymalnyCzas_P"), int32Field(&ToeeE_dwe::OptymalnyCzas_P, 0, kShiftSec)},
        {QStringLiteral("OptymalnyCzas_U"), int32Field(&ToeeE_dwe::OptymalnyCzas_U, 0, kShiftSec)},
    };
    return m;
}

// Sets one input field from its text; the reason in Polish when it cannot.
QString setField(ToeeE_dwe &d, const QString &name, const Field &f, const QString &text)
{
    const QString v = text.trimmed();
    bool ok = false;
    const double x = v.toDouble(&ok);
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // A number too large for a double is still a number, and out of range.
    if ((!ok && !std::isinf(x)) || std::isnan(x) || (f.type != Field::Float && !whole.match(v).hasMatch()))
        return QStringLiteral("Nieprawidłowa wartość pola %1: %2").arg(name, text);
    if (!(x >= double(f.min) && x <= double(f.max)))
        return QStringLiteral("Wartość pola %1 spoza zakresu od %2 do %3 (tyle mieści karta): %4")
            .arg(name)
            .arg(f.min)
            .arg(f.max)
            .arg(text);
    switch (f.type) {
    case Field::Int64: d.*f.i64 = v.toLongLong(); break;
    case Field::Int32: d.*f.i32 = qint32(v.toLongLong()); break;
    case Field::Float: d.*f.f32 = float(x); break;
    }
    return QString();
}

int engine(const CliArgs &a)
{
    TOEEEngine e;
    QSet<QString> given;
    for (const QString &w : a.positional) {
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? w : w.left(eq);
        const auto it = fields().find(name);
        if (eq < 0 || it == fields().end()) {
            CliErr(QStringLiteral("Nieznane pole danych wejściowych: %1\n").arg(name));
            return kCliUsage;
        }
        if (given.contains(name)) {
            CliErr(QStringLiteral("Pole %1 podane więcej niż raz\n").arg(name));
            return kCliUsage;
        }
        given.insert(name);
        if (const QString why = setField(e.dwe, name, it->second, w.mid(eq + 1)); !why.isEmpty()) {
            CliErr(why + QLatin1Char('\n'));
            return kCliUsage;
        }
    }
    e.Policz();
    TJsonOut j;
    OEEEngineToJson(j, e);
    CliOut(j.text() + QLatin1Char('\n'));
    return 0;
}

CliCommand reg("engine", "engine NAZWA=WARTOŚĆ …   liczy OEE z danych wejściowych (pola dwe) i wypisuje wyniki (JSON)",
               engine, CliSpec().Positional(CliSpec::kCliAny));

}  // namespace
