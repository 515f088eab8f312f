#pragma once
// Stopwatch and the alert pop-up's message list.
#include <QList>
#include <QString>

#include <functional>

class TZeph_Tools {
public:
    struct Alert {
        QString html;
        int icon = 0;  // index in the standard image list
    };

    qint64 tick_start = 0;
    qint64 tick_stop = 0;

    // Milliseconds of a monotonic clock; replaceable for tests.
    std::function<qint64()> Clock;
    // Shows the alert pop-up (installed by the user interface; none: nothing shown).
    std::function<void(const QList<Alert> &)> OnShowAlerts;

    TZeph_Tools();

    void AlertWindow(const QString &sHtml, int iconnr, bool shw);
    void AlertWindowShow();
    const QList<Alert> &Alerts() const { return m_alerts; }
    void ClearAlerts() { m_alerts.clear(); }

    void pomiar_start();
    qint64 pomiar_stop();
    QString pomiar_stop_txt();  // "# ###"

private:
    QList<Alert> m_alerts;
};
