#pragma once
// The structure updater: shows a numbered update script, runs it on the
// database and shows the log of each command.
#include "services/db/updatescript.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFibDatabase;

class TZeph_DBTools_Updater : public QDialog {
    Q_OBJECT
public:
    TZeph_DBTools_Updater(const QString &caption, const QStringList &script, TFibDatabase *db,
                          QWidget *parent = nullptr);

    QLabel *Label1;
    QPlainTextEdit *Memo1;  // the script
    QPlainTextEdit *Memo2;  // the log
    QPushButton *BtnWykonaj, *BtnZamknij;
    int Tag = 0;            // 10 once the script has run: the caller then ends the program
    TFUpdateScript Script;

public slots:
    void Wykonaj();

private:
    QStringList m_script;
    TFibDatabase *FibQ;
};
