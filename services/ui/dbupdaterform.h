#pragma once
// The structure updater: shows a numbered update script, runs it on the
// database and shows the log of each command. A script that does not fit
// is refused whole; one that destroys data or changes rights is asked
// about; a checked backup is made before the first command runs.
#include "services/db/updatescript.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFibDatabase;
class TZeph_Dialog;

class TZeph_DBTools_Updater : public QDialog {
    Q_OBJECT
public:
    TZeph_DBTools_Updater(const QString &caption, const QStringList &script, TFibDatabase *db,
                          QWidget *parent = nullptr, TZeph_Dialog *dialog = nullptr);

    QLabel *Label1;
    QPlainTextEdit *Memo1;  // the script
    QPlainTextEdit *Memo2;  // the log
    QPushButton *BtnWykonaj, *BtnZamknij;
    int Tag = 0;            // 10 once the script has run: the caller then ends the program
    TFUpdateScript Script;
    QString BackupFile;     // made before the script ran
    // The clock the backup is named by (tests fix it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

public slots:
    void Wykonaj();

private:
    bool backUp();
    void refuse(const QString &text);

    QStringList m_script;
    TFibDatabase *FibQ;
    TZeph_Dialog *D;
};
