#pragma once
// The alert pop-up: a small window at the bottom right of the screen listing
// the messages added with TZeph_Tools::AlertWindow.
#include "services/dialogs/zephtools.h"

#include <QFrame>

class QVBoxLayout;

class TZephAlertPopup : public QFrame {
    Q_OBJECT
public:
    explicit TZephAlertPopup(QWidget *parent = nullptr);
    void setAlerts(const QList<TZeph_Tools::Alert> &alerts);
    void showAtCorner();

private:
    QVBoxLayout *m_list;
};

// Makes tools.AlertWindowShow open the pop-up.
void ZephInstallAlertPopup(TZeph_Tools &tools);
