#pragma once
// The analysis window of one workstation: the period and its cards on the
// left, the selected card and the summary of all listed cards on the right
// in tabs, as texts and charts. Its data work is done by TAN.
#include "oee/ui/tan.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTimer;
class QFrame;
class TMultiFiltr;
class TAnalizaOkres;
class TRichLabel;
class TVeltraXDBGrid;
class TZephFotoPasek;

class TAnaliza : public QDialog {
    Q_OBJECT
public:
    TAnaliza(TXDorskPlus &x, TK_DB &dm, TKK &kk, QWidget *parent = nullptr);
    ~TAnaliza() override;

    TXDorskPlus &X;
    TK_DB &DM;
    TKK &KK;
    std::unique_ptr<TAN> AN;

    // First activation done; reactions to the period fields suppressed while
    // the program sets them; reload countdown in timer ticks and its flag.
    bool first = false;
    bool block = false;
    int ctimer = 0;
    bool ftimer = false;

    // --- header
    QLabel *Label_nazwa;
    QLabel *Label_opis;
    QPushButton *Button_domyslny;
    QPushButton *Button_raporty;
    QMenu *PopupMenu_raporty;
    // --- cards
    QFrame *Panel_karty;
    QLabel *Label_karty;
    QPushButton *Button_szerokosc;  // ">>" / "<<"
    QSpinBox *SpinEdit_rok, *SpinEdit_mc, *SpinEdit_dz1, *SpinEdit_dz2, *SpinEdit_zr;
    QPushButton *Button_okres;  // "<"
    QMenu *PopupMenu_okres;
    TAnalizaOkres *Okresy;  // the date-range selector of the period menu
    QCheckBox *CheckBox_niezatwierdzone;
    TVeltraXDBGrid *NXDBGrid_k;
    // --- tabs
    QTabWidget *PageControl1;
    // "Karta"
    TRichLabel *Label_naglowek, *Label_ilosci, *Label_walidacja;
    TRichLabel *Label_sum1, *Label_sum2, *Label_sum3;
    QPushButton *Button_edytuj, *Button_status, *Button_wydruk, *Button_notatka;
    TMultiFiltr *MultiFiltr_pracownik;
    QCheckBox *CheckBox_notatki;
    TVeltraXDBGrid *NXDBGrid_ev;
    QPlainTextEdit *AdvMemo_ev;
    TZephFotoPasek *Pasek_ev;  // the selected note's photos
    // "Przyczyny postojów"
    QCheckBox *CheckBox_pareto_pp;
    QCheckBox *CheckBox_minuty;
    QLabel *Label_minuty;
    QScrollArea *Scroll_pp;
    QLabel *Image_pp1, *Image_pp2;
    // "OEE"
    QScrollArea *Scroll_oee;
    QLabel *Image_oee1, *Image_oee2;
    TRichLabel *Label_straty;
    QPushButton *Button_legenda;
    // "Klasyfikacja braków"
    QCheckBox *CheckBox_pareto_kb;
    QScrollArea *Scroll_kb;
    QLabel *Image_kb1, *Image_kb2;
    // "Subiektywna ocena"
    TRichLabel *Label_so1, *Label_so2;
    // "Lista kontrolna"
    TRichLabel *Label_tpm1, *Label_tpm2;
    // "Opis karty"
    QTabWidget *PageControl2;
    QPlainTextEdit *Memo_opis1, *Memo_opis2;
    QTimer *Timer1;

    // The first activation builds everything; later ones do nothing.
    void FormActivate();
    // Copies the period fields into the analysis filter and colours them;
    // with `countdown` the list reloads half a second after the last change
    // (not while the day range is reversed).
    void ApplyFilter(bool countdown);
    // One tick of the 100 ms timer (public so a test can drive it).
    void Timer1Timer();
    // The period menu: 0 this month, 1 today, 2 this year.
    void Okres(int which);
    // Sets the period fields (all shifts), applies them and reloads.
    void UstawOkres(int rok, int mc, int dz1, int dz2);
    // The STATUS button: the status menu and its choice.
    void StatusClick();
    void SzerokoscClick();
    void DomyslnyRozmiarClick();
    void LegendaClick();

    // What TAN shows.
    void ShowOpisy(const QString &opis, const QString &opis2);
    // Height of the card's assessment label; the group's sits 10 px below.
    // A label whose text needs more (lines with stars are taller than the
    // 16 px the height allows them) grows to its text. UlozSO() again after
    // a label's text has changed.
    void UlozSO(int height);
    void UlozSO() { UlozSO(m_soHeight); }
    // A chart picture (drawn for the screen's pixel ratio); the lower
    // picture of each tab follows 10 px under the upper one.
    void UstawObraz(QLabel *image, const QImage &picture);

    static QColor JasnoCzerwony() { return QColor(255, 213, 213); }
    static QColor Czerwony() { return QColor(255, 0, 0); }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void buildUi();
    void connectUi();
    void setFieldColor(QSpinBox *s, const QColor &c);
    void stackImages(QLabel *upper, QLabel *lower);

    int m_soHeight = 40;
};
