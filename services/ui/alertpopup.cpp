/*
 * Lists alerts in a small stay-on-top tool window at the bottom right of the primary screen.
 * ZephInstallAlertPopup points the tools' OnShowAlerts callback at one shared window. Each call
 * rebuilds that window's list, newest alert first, and shows it again.
 */
#include "services/ui/alertpopup.h"

#include "services/ui/richlabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TZephAlertPopup::TZephAlertPopup(QWidget *parent) : QFrame(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ZephAlertPopup"));
    setWindowTitle(QStringLiteral("Powiadomienia"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    setPalette(p);
    auto *lay = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("<b>Powiadomienia</b>"), this);
    auto *close = new QPushButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("BtnZamknij"));
    close->setFixedSize(24, 22);
    // Hides rather than closes, so the shared window survives for the next alerts.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    head->addWidget(title, 1);
    head->addWidget(close);
    lay->addLayout(head);
    m_list = new QVBoxLayout;
    lay->addLayout(m_list);
    lay->addStretch(1);
}

void TZephAlertPopup::setAlerts(const QList<TZeph_Tools::Alert> &alerts)
{
    // Old labels are deleted together with their layout items, so repeated calls do not pile up
    // widgets.
    while (QLayoutItem *it = m_list->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // the newest message on top
    for (qsizetype i = alerts.size() - 1; i >= 0; --i) {
        const auto &a = alerts[i];
        auto *l = new TRichLabel(QStringLiteral("<img src=\"idx:%1\"> ").arg(a.icon) + a.html, this);
        // Names keep the alert's own index: with three alerts the top label is HTMLabelAlert2.
        l->setObjectName(QStringLiteral("HTMLabelAlert%1").arg(i));
        m_list->addWidget(l);
    }
    adjustSize();
}

void TZephAlertPopup::showAtCorner()
{
    adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        // The 8-pixel margin sits inside availableGeometry, clear of task bars. adjustSize ran
        // first, so width() and height() are current here.
        move(a.right() - width() - 8, a.bottom() - height() - 8);
    }
    show();
    raise();
}

void ZephInstallAlertPopup(TZeph_Tools &tools)
{
    // Static, so every installed handler shares one window. QPointer turns null if the window is
    // destroyed, and the next call then makes a new one without a parent.
    static QPointer<TZephAlertPopup> popup;
    tools.OnShowAlerts = [](const QList<TZeph_Tools::Alert> &alerts) {
        if (!popup)
            popup = new TZephAlertPopup;
        popup->setAlerts(alerts);
        popup->showAtCorner();
    };
}
