#include "app/cli/cli.h"

#include "oee/engine/oeeengine.h"
#include "oee/engine/oeejson.h"

#include <QSet>

#include <functional>
#include <map>

namespace {

// Sets one input field of the engine from its text; false for a bad number.
using Setter = std::function<bool(ToeeE_dwe &, const QString &)>;

Setter int64Field(qint64 ToeeE_dwe::*f)
{
    return [f](ToeeE_dwe &d, const QString &v) {
        bool ok = false;
        d.*f = v.trimmed().toLongLong(&ok);
        return ok;
    };
}

Setter int32Field(qint32 ToeeE_dwe::*f)
{
    return [f](ToeeE_dwe &d, const QString &v) {
        bool ok = false;
        d.*f = v.trimmed().toInt(&ok);
        return ok;
    };
}

Setter floatField(float ToeeE_dwe::*f)
{
    return [f](ToeeE_dwe &d, const QString &v) {
        bool ok = false;
        d.*f = v.trimmed().toFloat(&ok);
        return ok;
    };
}

const std::map<QString, Setter> &fields()
{
    static const std::map<QString, Setter> m = {
        {QStringLiteral("CzasZamowiony"), int64Field(&ToeeE_dwe::CzasZamowiony)},
        {QStringLiteral("CPracy"), int64Field(&ToeeE_dwe::CPracy)},
        {QStringLiteral("CMP"), int64Field(&ToeeE_dwe::CMP)},
        {QStringLiteral("CNONE"), int64Field(&ToeeE_dwe::CNONE)},
        {QStringLiteral("CAwarii"), int64Field(&ToeeE_dwe::CAwarii)},
        {QStringLiteral("CPostojuP"), int64Field(&ToeeE_dwe::CPostojuP)},
        {QStringLiteral("CPostojuNP"), int64Field(&ToeeE_dwe::CPostojuNP)},
        {QStringLiteral("CPrzezbrajania"), int64Field(&ToeeE_dwe::CPrzezbrajania)},
        {QStringLiteral("CUstawiania"), int64Field(&ToeeE_dwe::CUstawiania)},
        {QStringLiteral("Braki"), floatField(&ToeeE_dwe::Braki)},
        {QStringLiteral("Wykonane"), floatField(&ToeeE_dwe::Wykonane)},
        {QStringLiteral("ile_awarii"), int32Field(&ToeeE_dwe::ile_awarii)},
        {QStringLiteral("TrybStratyPrzezbrajania"), int32Field(&ToeeE_dwe::TrybStratyPrzezbrajania)},
        {QStringLiteral("TrybStratyUstawiania"), int32Field(&ToeeE_dwe::TrybStratyUstawiania)},
        {QStringLiteral("OptymalnyCzas_P"), int32Field(&ToeeE_dwe::OptymalnyCzas_P)},
        {QStringLiteral("OptymalnyCzas_U"), int32Field(&ToeeE_dwe::OptymalnyCzas_U)},
    };
    return m;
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
        if (!it->second(e.dwe, w.mid(eq + 1))) {
            CliErr(QStringLiteral("Nieprawidłowa wartość pola %1: %2\n").arg(name, w.mid(eq + 1)));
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
