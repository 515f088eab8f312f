#pragma once
// The dialog facade shown on screen.
#include "services/dialogs/zephdialog.h"

class QWidget;

class TQtDialog : public TZeph_Dialog {
public:
    explicit TQtDialog(QWidget *parent = nullptr) : m_parent(parent) {}
    void OK_Note(const QString &I) override;
    void OK_Info(const QString &I) override;
    void OK_Stop(const QString &I) override;
    bool YesNo(const QString &Q, bool Red) override;
    void DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile) override;
    void PlainMessage(const QString &text) override;

private:
    QWidget *m_parent;
};
