#pragma once
// The electronic control card of a workstation: laid out from the
// workstation's configuration, it takes the stop minutes, quantities,
// defects, marks and check-list ticks of one shift, keeps a running summary
// of the shift's minutes and stores the card with its class sums, working
// time and event. Modes: 0 a new card (dating from TKK::DT), 1 a stored card,
// 5 a preview of a configuration being edited (nothing is stored).
//
//   TKarta_VEdytor f(dataModule, kk, 1, cardId, this);
//   f.exec();   // f.id_out: the stored card, 0 when nothing was stored
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "framework/dbeditform.h"

#include <QDialog>

#include <array>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TK_DB;
class TKK;
class TMultiEdit;
class TRichLabel;

// The remarks of the check before approval for the values being typed
// (the analysis owns that check; the program passes it in).
using TKartaUwagiFn = std::function<QStringList(TKK &kk, const TKartaWartosci &w)>;

class TKarta_VEdytor : public QDialog {
    Q_OBJECT
public:
    TKarta_VEdytor(TK_DB &db, TKK &kk, int mode, int idd, QWidget *parent = nullptr, TKartaUwagiFn uwagi = {});
    ~TKarta_VEdytor() override;

    // Opens the editor modally; the stored card's id, 0 when nothing was stored.
    static int Run(TK_DB &db, TKK &kk, int mode, int idd, QWidget *parent = nullptr, TKartaUwagiFn uwagi = {});

    bool first = true;
    TDBEditForm EF;
    std::array<int, 11> kb_values{};
    std::array<int, 11> kb_values_np{};
    std::array<int, 21> minutyPostojow{};  // the stop grid's minutes, t1..t20
    std::array<int, 11> so_values{};
    std::array<bool, 22> tpm_values{};
    bool changed = false;
    int mode = 0;
    int idd = 0;
    int id_out = 0;
    int Tag = 0;

    QLabel *Panel3;
    QLabel *Label1;
    TMultiEdit *MultiEdit2;
    TRichLabel *HTMLabel1;
    QLabel *Label2;
    TMultiEdit *MultiEdit1;
    QTabWidget *AdvPageControl1;
    QWidget *AdvTabSheet2, *AdvTabSheet1, *AdvTabSheet3, *AdvTabSheet4, *AdvTabSheet5;
    QTableWidget *sg_oee;
    QLabel *Label_iw, *Label_cp, *Label_cp2, *Label_braki, *Label_cc, *Label_cc2, *Label_lpz, *Label_la, *Label_k,
        *Label_k2;
    QSpinBox *SpinEdit_iw, *SpinEdit_cp, *SpinEdit_braki, *SpinEdit_lpz, *SpinEdit_la, *SpinEdit_k;
    QDoubleSpinBox *AdvSpinEdit1;
    QLabel *Panel_w;
    QLabel *Label_uwagi;  // the check before approval, live
    QTableWidget *sg_kb;
    QTableWidget *sg_so;
    QLabel *Label_so;
    QTableWidget *sg_tpm1, *sg_tpm2;
    QPlainTextEdit *AdvMemo1;
    QPushButton *XiButton1, *XiButton2;

    // Recomputes the summary line.
    void walidacja_danych_oee();
    // The values the form holds now.
    TKartaWartosci Wartosci() const;

    // "OK": stores (modes 0 and 1) and closes; stays open when storing failed.
    void XiButton1Click();
    // "Anuluj": closes without storing or asking.
    void XiButton2Click();
    // "CALC" of a row of the stop grid, of column 3 or 6 of the defect grid.
    void OeeCalc(int row);
    void KbCalc(int row, int column);
    // The pick button of "kartę wypełnił".
    void WybierzUzytkownika();
    // A click on the card state.
    void PrzelaczStan();

    // Texts of the mended failures (also shown by tests).
    static QString KartaUsunietaText();
    static QString DatowanieZajeteText(const QString &datowanie);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool calcResultOk(double r, const QString &negative, const QString &tooBig);
    void buildUi();
    bool layOut();  // false: the card to edit is gone
    void fillStops();
    void fillDefects();
    void fillAssessment();
    void fillChecklist();
    void oeeChanged(QTableWidgetItem *it);
    void kbChanged(QTableWidgetItem *it);
    void soChanged(QTableWidgetItem *it);
    void tpmChanged(QTableWidget *grid, int offset, QTableWidgetItem *it);
    void boxChanged();
    bool mayClose();
    bool store();

    TK_DB &m_db;
    TKK &m_kk;
    TKartaUwagiFn m_uwagi;
    TKartaRec m_read;  // the card as it was read (mode 1)
    QByteArray m_wzor; // the workstation's template the form was laid out by
    int m_user = 0;    // the id kept by "kartę wypełnił"
    bool m_filling = false;
};
