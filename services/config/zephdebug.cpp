/*
 * Sends diagnostics to the debug view. Each method first asks Active, which needs both the
 * configuration's Use_Debug flag and a view set by the caller; if either is missing, the method
 * returns without formatting anything. The tick clock and the counters live here, not in the view,
 * so ResetCount clears a counter even while debugging is off.
 */
#include "services/config/zephdebug.h"

#include "services/config/zephconfig.h"
#include "services/db/fibdataset.h"
#include "services/utils/veltrax.h"

#include <QTime>

TXZephDebug::TXZephDebug(const TZephConfig &cfg) : m_cfg(cfg) {}

bool TXZephDebug::Active() const { return m_cfg.A.Use_Debug && View; }

void TXZephDebug::SMessage(const QString &s, bool aClear)
{
    if (!Active())
        return;
    // The view's always-clear setting overrides a caller that did not ask for clearing.
    View->PutMessages(QStringList{s}, aClear || View->ClearAlways());
}

void TXZephDebug::SMessageTime(const QString &s, bool aClear)
{
    if (!Active())
        return;
    SMessage(Tmytime::TimeStr(QTime::currentTime()) + QStringLiteral(">> ") + s, aClear);
}

void TXZephDebug::Ticks_Start()
{
    if (!Active())
        return;
    m_ticks = 0;
    m_tick.start();
}

void TXZephDebug::Ticks(const QString &aText)
{
    if (!Active())
        return;
    // A Ticks call with no earlier Ticks_Start starts the clock itself, so its interval shows as
    // about 0 ms.
    if (!m_tick.isValid())
        m_tick.start();
    const qint64 ms = m_tick.restart();
    ++m_ticks;
    SMessage(QStringLiteral("Tick: ") + QString::number(m_ticks) + QStringLiteral("  ") + aText + QLatin1Char(' ')
                 + TmyStr::MyFormatFloat(QStringLiteral("# ###"), double(ms)),
             false);
}

void TXZephDebug::IncCount(int nr)
{
    if (!Active() || nr < 1 || nr > 3)
        return;
    // Counters use indexes 1..3 of a four-slot array; slot 0 is never used.
    View->ShowCounter(nr, ++m_count[size_t(nr)]);
}

void TXZephDebug::ResetCount(int nr)
{
    if (nr < 1 || nr > 3)
        return;
    m_count[size_t(nr)] = 0;
    if (Active())
        View->ShowCounter(nr, 0);
}

int TXZephDebug::Count(int nr) const { return nr >= 1 && nr <= 3 ? m_count[size_t(nr)] : 0; }

void TXZephDebug::LogFIBDataSet(const TFibDataSet &ds, bool aClear)
{
    if (!Active())
        return;
    QStringList lines;
    lines << ds.objectName();
    lines << ds.SelectSQL;
    // Each parameter name found in the joined select text is listed with the dataset's current
    // value for it.
    for (const QString &p : SqlParamNames(ds.SelectSQL.join(QLatin1Char('\n'))))
        lines << QStringLiteral("P:") + p + QStringLiteral("  V:") + ds.Param(p).toString();
    for (int i = 0; i < ds.FieldCount(); ++i)
        lines << ds.FieldName(i);
    View->PutMessages(lines, aClear || View->ClearAlways());
}

void TXZephDebug::UserSL(const QStringList &st)
{
    if (Active())
        View->PutUserText(st);
}

void TXZephDebug::SBMP(const QImage &bmp)
{
    if (Active())
        View->PutImage(bmp);
}

void TXZephDebug::WindowList()
{
    if (Active())
        View->PutMessages(View->TimerList(), View->ClearAlways());
}
