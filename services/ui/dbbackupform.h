#pragma once
// The backup window: backs up the program's databases through the server's
// backup service while the window stays responsive. The service runs on a
// worker thread; its lines reach the window through the event loop. Each
// backup is checked by a trial restore (unless unticked) before it gets its
// name; "Przerwij" stops it and removes its file.
#include "services/db/dbbackup.h"
#include "services/db/fibservice.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <thread>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TZeph_Dialog;

class TZeph_DBTools_Backup : public QDialog {
    Q_OBJECT
public:
    // `databases`: connection names, the main database first.
    TZeph_DBTools_Backup(const QStringList &databases, const TFibServiceLogin &login, TZeph_Dialog *dialog,
                         QWidget *parent = nullptr);
    ~TZeph_DBTools_Backup() override;

    QPlainTextEdit *Memo1;  // the server's lines
    QPlainTextEdit *Memo2;  // the steps
    QPushButton *BtnWykonaj, *BtnZamknij, *BtnPrzerwij;
    QProgressBar *ProgressBar1;  // tables of the current phase
    QCheckBox *CheckSprawdz;     // the trial restore
    bool first = true;

    bool Running() const { return m_worker.joinable(); }
    QStringList BackupFiles() const { return m_made; }
    // The clock the backup names its files by (tests fix it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

public slots:
    void Wykonaj();
    void Przerwij();

signals:
    void backupFinished(bool ok);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void done(bool ok, const QString &error, const QStringList &made);

    QStringList m_databases;
    TFibServiceLogin m_login;
    TZeph_Dialog *D;
    std::thread m_worker;
    std::unique_ptr<TBackupCancel> m_cancel;
    QStringList m_made;
};
