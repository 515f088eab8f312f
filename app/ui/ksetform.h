#pragma once
// The settings form: shared company name and footer, the automatic-login
// switch and its password, the workstation-group filter preset, and the way
// to the user administration.
//
//   TK_SetForm f(X, dataModule, factory.Sets, mainWindow);
//   f.exec();   // "OK" stores everything and refreshes `sets` (GetSetup)
#include "app/ksettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMultiFiltr;
class TRichLabel;
class TK_DB;
class TXDorskPlus;

class TK_SetForm : public QDialog {
    Q_OBJECT
public:
    // `sets` is the program's shared settings record; it is re-read after "OK".
    TK_SetForm(TXDorskPlus &x, TK_DB &dm, TSets &sets, QWidget *parent = nullptr);

    bool first = true;  // the form has not been set up yet
    int exec() override;

    // "OK": stores and closes; stays open when the shared settings could not be stored.
    void XiButton_yesClick();

    static QStringList FilterModes();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setUp();

    TXDorskPlus &X;
    TK_DB &DM;
    TSets &Sets;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2, *Edit3;
    TRichLabel *HTMLabel1;
    QCheckBox *CheckBox1;
    QPushButton *XiButton1, *XiButton2, *XiButton_yes, *XiButton_no;
    TMultiFiltr *MultiFiltr1;
    QComboBox *ComboBox1;
};
