#pragma once
// The workstation editor: a workstation (name, short description, group,
// archive flag, shifts, the two descriptions) together with its card
// template, the configuration record kept in stanowiska.karta. The template
// is edited in the shared configuration object (TKK::K).
//
//   int id = TKarta_edytor::Run(dataModule, KK(), 1, ids, this,
//                               [] { /* card value editor, preview */ },
//                               [] { /* blank card print, preview */ });
//   if (id) … reload the workstation list, select id …
//
// The grids keep one data row per entry: row r of sgsr, sg_br, sg_so,
// sg_tpm1 and sg_tpm2 is entry r + 1; column 1 holds the name, column 2 the
// short-list button ("<grid>_sl<r>"), column 3 of sgsr the stop class
// ("sgsr_kl<r>").
#include "cards/cardstore.h"
#include "services/photo/zephfoto.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TK_DB;
class TKK;
class TKP;
class TMultiEdit;
class TRichLabel;
class TZeph_DICTIONARY;

class TKarta_edytor : public QDialog {
    Q_OBJECT
public:
    TKarta_edytor(TK_DB &db, TKK &kk, QWidget *parent = nullptr);

    int mode = 0;     // 0 add, 1 edit, 2 clone
    int idd = 0;      // the workstation loaded in modes 1 and 2
    int idd_out = 0;  // the stored workstation, 0 when cancelled
    TZeph_DICTIONARY *Dictionary = nullptr;  // the group picker's (null: no picker)
    int Tag = 0;      // 10 stored, 0 cancelled

    // The two previews run on the configuration in memory; empty: the
    // preview is not available yet (said).
    std::function<void()> PodgladWirtualny;
    std::function<void()> PodgladDrukowany;

    // Lays the form out for `mode` and `idd`: loads the workstation and its
    // configuration (modes 1, 2) or the defaults of a new one (mode 0).
    // False when the workstation cannot be read (said); the form is then
    // not to be shown.
    bool Buduj();
    // The controls of the template pages into TKK::K (not the shift length
    // and the number of shifts: those are taken at "OK").
    void Zapisz();

    void XiButton1Click();  // "Podgląd karty wirtualnej"
    void XiButton2Click();  // "Podgląd karty drukowanej"
    void XiButton3Click();  // "OK": stores; a failure is said and the form stays
    void XiButton4Click();  // "Anuluj"
    int exec() override;
    // Escape and closing the window ask before changes are lost ("Anuluj"
    // closes without asking: that is the user's answer).
    void reject() override;

    // The photo of the workstation's machine (page "Stanowisko"): a click on
    // the thumbnail opens it. It is stored with the workstation at "OK".
    QToolButton *Image_maszyna;
    QPushButton *BtnZdjecie, *BtnUsunZdjecie;  // "Wczytaj zdjęcie…", "Usuń zdjęcie"
    // Takes a JPEG file as the machine's photo; false (and said why) when
    // it is no JPEG, is too large or cannot be read.
    bool WczytajZdjecie(const QString &file);
    void UsunZdjecie();
    const TZephZdjecie &Zdjecie() const { return m_zdjecie; }

    // Creates, lays out, shows and destroys the form; the stored
    // workstation's id, 0 when cancelled (or when it could not be read).
    static int Run(TK_DB &db, TKK &kk, int mode, int idd, QWidget *parent,
                   std::function<void()> podgladWirtualny, std::function<void()> podgladDrukowany,
                   TZeph_DICTIONARY *dictionary = nullptr);

private:
    void fill();
    void pick(QTableWidget *grid, int row, int list);
    void checkGaps(QTableWidget *grid);
    bool rowInUse(QTableWidget *grid, int row) const;
    QString cellText(QTableWidget *grid, int row) const;
    void setCellText(QTableWidget *grid, int row, const QString &s);
    void podglad(const std::function<void()> &hook, const QString &caption);
    void message(const QString &text);
    void zapiszDo(TKP &K) const;
    // Everything "OK" would store, as bytes: equal bytes, nothing changed.
    QByteArray stan() const;

    QWidget *pageStanowisko();
    QWidget *pagePostoje();
    QWidget *pageBraki();
    QWidget *pageOcena();
    QWidget *pageLista();
    QWidget *pageOpis();
    QTableWidget *grid(const char *name, int rows, const QStringList &header, int list);

    TK_DB &m_db;
    TKK &m_kk;
    bool m_loading = false;
    bool m_painting = false;
    double m_ccShown = 0;  // the cycle time as loaded into its box
    QString m_opis, m_opis2;  // the two descriptions as read
    TStanowiskoRec m_read;    // the workstation as read (mode 1)
    QByteArray m_stanZaladowany;  // stan() when the form was laid out
    TZephZdjecie m_zdjecie;          // the machine's photo (empty: none)
    bool m_zdjecieZmienione = false;  // to be stored at "OK"
    void pokazZdjecie();

    QLabel *Label12;
    TMultiEdit *MultiEdit1;
    TRichLabel *HTMLabel1;
    QPushButton *XiButton1, *XiButton2, *XiButton3, *XiButton4;
    QTabWidget *PageControl1;

    QSpinBox *SpinEdit_ileg, *SpinEdit_ilez;
    QLabel *Label13, *Label14, *Label2;
    TMultiEdit *MultiEdit3, *MultiEdit2, *MultiEdit4;

    QTableWidget *sgsr;
    QLabel *Label_oee_alert;
    QCheckBox *CheckBox_oee_not_use;
    QGroupBox *AdvOfficeRadioGroup1;
    QButtonGroup *radio1;
    QLabel *Label7, *Label3, *Label1, *Label_wpp;
    QDoubleSpinBox *AdvSpinEdit_cc;
    QCheckBox *CheckBox_user_cc, *CheckBox_user_k, *CheckBox_piw, *CheckBox_pia, *CheckBox_pipz;
    QSpinBox *SpinEdit_krotnosc, *SpinEdit_wpp;
    QComboBox *ComboBox1, *ComboBox2;
    QPushButton *XiButton5;

    QTableWidget *sg_br;
    QLabel *Label_br_alert, *Label8;
    QSpinBox *SpinEdit_kbmax;
    QCheckBox *CheckBox_bnp, *CheckBox_bnpb;
    QGroupBox *AdvOfficeRadioGroup2;
    QButtonGroup *radio2;
    QPushButton *XiButton6;

    QCheckBox *CheckBox_useSO;
    QTableWidget *sg_so;
    QLabel *Label_so_alert;
    QPushButton *XiButton7;

    QCheckBox *CheckBox_tpm;
    QLineEdit *Edit3, *Edit4;
    QTableWidget *sg_tpm1, *sg_tpm2;
    QPushButton *XiButton8;

    QTabWidget *PageControl2;
    QPlainTextEdit *AdvMemo1, *AdvMemo2;
};
