#pragma once
// The main window: workstations on the left, the selected workstation's
// cards of a year or a month on the right, the selected card's events below,
// the login strip on top and the status bar. Its lists and operations live
// in the controller (TMT); the window runs the connection sequence on its
// first activation and keeps the login strip and the rights in step.
#include "app/ui/mainview.h"

#include <QMainWindow>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTimer;
class TK_DB;
class TK_Factory;
class TMT;
class TMultiFiltr;
class TRichLabel;
class TVeltraXDBGrid;
class TXDorskPlus;
class TZephFotoPasek;

class TForm_main : public QMainWindow, public TMainView {
    Q_OBJECT
public:
    TForm_main(TXDorskPlus &x, TK_DB &dm, TMT &mt, TK_Factory &kf, QWidget *parent = nullptr);
    ~TForm_main() override;

    TXDorskPlus &X;
    TK_DB &DM;
    TMT &MT;
    TK_Factory &KF;

    // Flags: the connection sequence ran; list reloads suppressed while the
    // year, month and filter controls are set by the program; ticks left
    // before the connection panel hides.
    bool first = false;
    bool dblock = false;
    int sp_count = 0;

    // --- top strip
    QLabel *Panel_log;
    QPushButton *XiButton1, *XiButton2, *XiButton3, *XiButton_wdefault, *XiButton4, *XiButton5;
    QMenu *AdvPopupMenu2;
    QMenu *AdvPopupMenuDB;  // "Narzędzia bazy danych" (the administrator's)
    // --- workstations (left of Splitter_st; the card and event panels right)
    QSplitter *Splitter_st;
    QFrame *Panel_st;
    QLabel *Label_st;
    QPushButton *XiButton14;
    QLabel *Label5;
    QLineEdit *Edit1;
    QPushButton *XiButton15;
    TMultiFiltr *MultiFiltr1;
    QFrame *Panel5;
    QPushButton *XiButton8, *XiButton9, *XiButton10, *XiButton13;
    QCheckBox *CheckBox2;
    TVeltraXDBGrid *NXDBGrid_st;
    // --- cards
    QFrame *Panel_karty;
    QLabel *Label3, *Label4;
    QSpinBox *SpinEdit1, *SpinEdit2;
    QPushButton *XiButton20;
    QMenu *AdvPopupMenu1;
    QPushButton *XiButton6, *XiButton7;
    QCheckBox *CheckBox1;
    QPushButton *XiButton12, *XiButton16, *XiButton19;
    QMenu *AdvPopupMenu_edit;
    QLabel *Label1, *Label2;
    QPushButton *XiButton11;
    TVeltraXDBGrid *NXDBGrid_k;
    // --- events
    QFrame *Panel_ev;
    TMultiFiltr *MultiFiltr2;
    QCheckBox *CheckBox3;
    QPlainTextEdit *AdvMemo1;
    TZephFotoPasek *Pasek_ev;  // the selected note's photos
    TVeltraXDBGrid *NXDBGrid_EV;
    // --- status bar: 0 program, 1 version (HTML), 2 company, 3 time, 4 date;
    // the local-database warning between 0 and 1, shown only when it holds
    QStatusBar *sb1;
    QLabel *sbPanel0, *sbPanel2, *sbPanel3, *sbPanel4;
    QLabel *sbPanelLokalna;
    TRichLabel *sbPanel1;
    // --- connection panel
    QFrame *Panel_connect;
    QLabel *Label6, *Label7, *Label8;
    QPushButton *XiButton_ok;
    QTimer *Timer1;

    // The first activation runs the connection sequence; later ones nothing.
    void FormActivate();
    // Login strip and rights after every login and logout.
    void po_logowaniu();
    // The window timer's tick: hides the connection panel, shows the clock.
    void Timer1Timer();

    // Control actions (what the buttons and menus run).
    void Zaloguj();
    void Wyloguj();
    void NowaClick();
    void EdytujClick();
    // A double click on a card: "Edytuj" where the logged-in user may edit
    // the card, its print preview otherwise (nobody logged in included).
    void KartaDoubleClick();
    void NotatkaClick();
    void SzerokoscClick();  // ">>"
    void DomyslnyRozmiarClick();
    void OProgramieClick();
    void PomocClick();
    void BiezacyMiesiac();
    void BiezacyRok();
    void DatabaseInfo();
    void DatabaseBackup();  // the backup window on the program's databases
    void DatabaseRestore(); // a backup into a new database
    void DatabaseCopy();    // the copy window on the backup files
    void DatabaseUpdater(); // a structure update script, then the program ends
    void MiniLogView();     // this computer's own log
    void CrashSettings();   // the crash-report settings, then their summary

    static QString EmergencyPasswordText();
    // A serwer.ini that is there but was not used: the station works on its
    // local database (status bar in red, window title, log1 at every start).
    static QString BazaLokalnaText();
    // Stores the window's position and size under "OGP" (after a connection only).
    void SavePosition();

    // TMainView
    TVeltraXDBGrid *StationGrid() override { return NXDBGrid_st; }
    TVeltraXDBGrid *CardGrid() override { return NXDBGrid_k; }
    TVeltraXDBGrid *EventGrid() override { return NXDBGrid_EV; }
    TStanowiskaFiltr StationFilter() const override;
    TKartyFiltr CardFilter() const override;
    TZdarzeniaFiltr EventFilter() const override;
    void ShowStation(const QString &nazwa, const QString &opis) override;
    void ShowWholeYear(bool wholeYear) override;
    void ShowStationCount(int rows) override;
    void ShowEventText(const QString &text) override;
    void ShowEventPhotos(const QList<TZephZdjecie> &photos) override;

signals:
    void closed();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildUi();
    void connectSignals();
    void placeConnectPanel();
    // ">>" or "<<" as the workstation panel is narrow or wide.
    void showPanelWidth();
    QString title() const;
    int m_narrowWidth = 0;  // the panel's width before ">>" widened it
    void connectSequence();
    bool bringStructureUp();
    bool login(bool aLogowanie);
    // After an emergency-password login: the note, the user list, logged out.
    void emergencyLogin();
    // A card button: asks for a login when nobody is logged in, checks that
    // one of the permissions is held, runs the operation and logs a user
    // logged in only for it out again.
    void passingLogin(std::initializer_list<int> rights, const std::function<void()> &op);
};
