/*
 * Collects alert messages for a pop-up that is shown through an installable callback. It also
 * times intervals with a replaceable millisecond clock, where pomiar_stop measures from the last
 * pomiar_start.
 */
#include "services/dialogs/zephtools.h"

#include "services/utils/veltrax.h"

#include <QElapsedTimer>

TZeph_Tools::TZeph_Tools()
{
    Clock = [] {
        // The timer starts once, on the first call, and every instance shares it.
        static QElapsedTimer t = [] {
            QElapsedTimer e;
            e.start();
            return e;
        }();
        return t.elapsed();
    };
}

void TZeph_Tools::AlertWindow(const QString &sHtml, int iconnr, bool shw)
{
    m_alerts.append({sHtml, iconnr});
    if (shw)
        AlertWindowShow();
}

void TZeph_Tools::AlertWindowShow()
{
    if (OnShowAlerts)
        OnShowAlerts(m_alerts);
}

void TZeph_Tools::pomiar_start()
{
    tick_start = Clock();
}

qint64 TZeph_Tools::pomiar_stop()
{
    tick_stop = Clock() - tick_start;
    return tick_stop;
}

QString TZeph_Tools::pomiar_stop_txt()
{
    return TmyStr::MyFormatFloat(QStringLiteral("# ###"), double(pomiar_stop()));
}
