#pragma once
// The restore window: restores a backup into a new database (never over one)
// through the server's backup service, checks the result as the command
// does, and says where the restored database is. The service runs on a
// worker thread; its lines reach the window through the event loop.
#include "services/db/dbbackup.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <thread>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TZeph_Dialog;

class TZeph_DBTools_Restore : public QDialog {
    Q_OBJECT
public:
    // `databaseName`: the database the program works on (its server and
    // folder are the restore's too).
    TZeph_DBTools_Restore(const QString &databaseName, const TFibServiceLogin &login, TZeph_Dialog *dialog,
                          QWidget *parent = nullptr);
    ~TZeph_DBTools_Restore() override;

    QLineEdit *EditKopia;  // the backup file (as its server sees it)
    QLineEdit *EditBaza;   // the new database (as its server sees it)
    QPushButton *BtnKopia, *BtnBaza, *BtnWykonaj, *BtnZamknij;
    QPlainTextEdit *Memo1;  // the server's lines
    QPlainTextEdit *Memo2;  // the steps
    QProgressBar *ProgressBar1;

    bool Running() const { return m_worker.joinable(); }
    // The restored database's name after a success.
    QString Restored() const { return m_restored; }

public slots:
    void Wykonaj();

signals:
    void restoreFinished(bool ok);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void done(bool ok, const QString &message, const QStringList &notes, const QString &target);

    QString m_server;  // empty: this computer's embedded engine
    TFibServiceLogin m_login;
    TZeph_Dialog *D;
    std::thread m_worker;
    std::unique_ptr<TBackupCancel> m_cancel;
    QString m_restored;
};
