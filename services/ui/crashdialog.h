#pragma once
// The crash report's dialog at the next start, and the crash-reporter
// settings screen.
#include "services/crash/crashmail.h"
#include "services/log/zephlog.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// Reads and writes the SMTP password in the system keychain.
struct TSecretAccess {
    std::function<QString()> read;
    std::function<bool(const QString &)> write;
};

class TZeph_CrashDialog : public QDialog {
    Q_OBJECT
public:
    // `send` sends the mail (SendCrashMail unless a test replaces it).
    TZeph_CrashDialog(const QString &reportPath, const TEurekaSet &set, const QString &smtpPassword,
                      const QString &appName, QWidget *parent = nullptr);

    QLabel *LabelMessage;
    QLabel *LinkDetails;          // "Zobacz szczegóły raportu o błędach"
    QPlainTextEdit *MemoDetails;  // the report, hidden until asked
    QLineEdit *EditMail;          // the user's own address (optional)
    QPlainTextEdit *MemoSteps;    // what the user did
    QPushButton *BtnSend, *BtnNoSend;
    QTimer *CloseTimer;           // closes the dialog after time_close seconds unless the user acts
    std::function<bool(const TCrashMail &, QString *)> Send = SendCrashMail;

    // The mail the send button sends.
    TCrashMail Mail() const;
    bool CanSend() const;
    QString LastError;

public slots:
    void ShowDetails();
    void SendReport();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString m_path;
    TEurekaSet m_set;
    QString m_password;
    QString m_app;
};

class TZeph_EurekaSetBox : public QDialog {
    Q_OBJECT
public:
    TZeph_EurekaSetBox(TZeph_Log &log, TZephIniFile &ini, TSecretAccess secret, QWidget *parent = nullptr);

    QRadioButton *PathMode[5];
    QLineEdit *EditUserPath;
    QRadioButton *MailMode[3];
    QLineEdit *EditTarget, *EditSender, *EditHost, *EditLogin, *EditPass;
    QSpinBox *SpinPort;
    QCheckBox *CheckFreeze;
    QSpinBox *SpinFreeze;
    QPushButton *BtnZapisz, *BtnAnuluj;

public slots:
    void Save();

private:
    void updateEnabled();
    TZeph_Log &m_log;
    TZephIniFile &m_ini;
    TSecretAccess m_secret;
};

// At start: when an unseen report is there, offers it (and marks it seen).
// Returns whether a report was offered.
bool ZephOfferCrashReport(const QString &reportPath, const TEurekaSet &set, const QString &smtpPassword,
                          const QString &appName, QWidget *parent = nullptr);
