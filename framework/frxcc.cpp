/*
 * Fills a report's variables from the column set: a count, four variables per column (k1_F and so
 * on), and three header/footer texts. Texts are wrapped in single quotes so the report reads them
 * as literals; widths and styles stay bare numbers.
 */
#include "framework/frxcc.h"

namespace {
QString quoted(const QString &s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }
}  // namespace

void TReportVariableList::SetVariable(const QString &name, const QString &expression)
{
    // An existing name gets its expression replaced in place, keeping the first-set order; a new
    // name goes to the end.
    for (auto &it : items) {
        if (it.first == name) {
            it.second = expression;
            return;
        }
    }
    items.append({name, expression});
}

QString TReportVariableList::Value(const QString &name) const
{
    for (const auto &it : items)
        if (it.first == name)
            return it.second;
    return QString();
}

void TFRXCC::TableWidth(int w)
{
    if (ccount <= 0)
        return;
    // Widths 100 and 200 before it and w = 500 leave the third of three columns 200 wide; columns
    // past MaxColumns are ignored.
    const int last = qMin(ccount, MaxColumns) - 1;
    int others = 0;
    for (int i = 0; i < last; ++i)
        others += cc[i].width;
    cc[last].width = w - others;
}

void TFRXCC::GenerateVariable()
{
    if (!frx)
        return;
    // Cleared first so variables of a previous, longer column set do not linger.
    frx->ClearVariables();
    const int n = qBound(0, ccount, MaxColumns);
    frx->SetVariable(QStringLiteral("c_count"), QString::number(n));
    for (int i = 1; i <= n; ++i) {
        const TFRX_C &c = cc[i - 1];
        const QString k = QLatin1Char('k') + QString::number(i);
        frx->SetVariable(k + QStringLiteral("_F"), quoted(c.field));
        frx->SetVariable(k + QStringLiteral("_L"), quoted(c.fname));
        frx->SetVariable(k + QStringLiteral("_W"), QString::number(c.width));
        frx->SetVariable(k + QStringLiteral("_S"), QString::number(c.styl));
    }
    frx->SetVariable(QStringLiteral("v_header"), quoted(header));
    frx->SetVariable(QStringLiteral("v_header2"), quoted(header2));
    frx->SetVariable(QStringLiteral("v_stopka"), quoted(stopka));
}
