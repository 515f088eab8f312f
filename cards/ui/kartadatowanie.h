#pragma once
// The two dating forms of a card: the new-card form (date and shift of a
// card about to be created) and the dating correction of an existing card.
// Both refuse a dating the workstation already has and one that is not a
// real calendar date or whose shift is outside 1..number of shifts.
//
//   TKarta_Nowa f(dataModule, kk, ilez, this);
//   f.exec();
//   if (f.Tag == 10) … kk.DT holds the chosen dating …
//
//   TKarta_KDatowania k(dataModule, kk, id_karty, ilez, this);
//   k.exec();
//   if (k.Tag == 10) … reload the card list …
#include "cards/cardstore.h"

#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QSpinBox;
class TK_DB;
class TKK;
class TRichLabel;

// Why a dating cannot be stored (empty when it can): not a calendar date, or
// a shift outside 1..ilez.
QString KartaDatowanieBlad(int rok, int mc, int dz, int zr, int ilez);
// The note shown when the workstation already has a card with the dating.
QString KartaJestText();

class TKarta_Nowa : public QDialog {
    Q_OBJECT
public:
    // `db` gives the tool query, the login (permission 3) and the dialog
    // facade; the dating goes to kk.DT, the workstation is kk.CS.id.
    TKarta_Nowa(TK_DB &db, TKK &kk, int ilez, QWidget *parent = nullptr);

    bool first = true;
    int ilez;
    int Tag = 0;  // 10 accepted, 0 cancelled

    // A card of the current workstation with the dating kk.DT exists.
    bool CzyJest();
    // Takes the dating from the calendar and the shift box.
    void fire();
    void XiButton1Click();  // "OK"
    void XiButton2Click();  // "Anuluj"
    int exec() override;

    // Creates, shows and destroys the form on the program's data module; the Tag.
    static int Run(TK_DB &db, TKK &kk, int ilez, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setUp();
    TK_DB &m_db;
    TKK &m_kk;
    QCalendarWidget *AdvSmoothCalendar1;
    QLabel *Label1, *Label2;
    QSpinBox *SpinEdit1;
    TRichLabel *HTMLabel1;
    QPushButton *XiButton1, *XiButton2;
};

class TKarta_KDatowania : public QDialog {
    Q_OBJECT
public:
    // The card `id_karty` of the current workstation (kk.CS.id).
    TKarta_KDatowania(TK_DB &db, TKK &kk, int id_karty, int ilez, QWidget *parent = nullptr);

    bool first = true;
    int id_karty;
    int ilez;
    int Tag = 0;  // 10 when the new dating was stored

    void XiButton1Click();  // "OK"
    void XiButton2Click();  // "Anuluj"
    int exec() override;

    static int Run(TK_DB &db, TKK &kk, int id_karty, int ilez, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setUp();
    TK_DB &m_db;
    TKK &m_kk;
    TKartaRec m_read;  // the card as the form read it (id 0: not there)
    QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4;
    QPushButton *XiButton1, *XiButton2;
};
