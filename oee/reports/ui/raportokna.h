#pragma once
// The report windows: the monthly report, the shift report, the blank and
// the filled card print. Each shows its report in the preview of the report
// frame (button bar, print, PDF) and keeps its position under its own key.
//
//   TRaport_miesiac::Run(db, KK(), stopka1, parent, rok, mc);  // "Raport miesięczny"
//   TRaport_Zmiany::Run(db, KK(), stopka1, parent, rok, mc);   // "Raport zbiorczy z podzialem na zmiany"
//   TKarta_print::Run(KK(), nazwaFirmy, stopka1, parent); // the blank card of the configuration in memory
//   TKarta_print_gotowa::Run(db, idk, nazwaFirmy, stopka1, parent);  // card idk filled in
//
// The reports read the current workstation of the configuration object
// (kk.CS.id, its configuration loaded, kk.CS.nazwa its name).
#include "framework/report.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QHBoxLayout;
class THTMLComboBox;
class TFibDatabase;
class TFRPreviewForm;
class TFrxPreview;
class TKK;
class TZeph_Dialog;
class TZeph_WF;

// What every report window has: a row of its own controls, the button bar
// ("Panel_preview"), the preview ("frxPreview1"), the default-size button
// ("XiButton_wdefault") and a wait panel ("Panel_wait", "Label_wait").
class TRaportOkno : public QDialog {
    Q_OBJECT
public:
    // `zakres`: the top bar holds the date-range selector ("HTMLComboBox_dt",
    // dates only, no entry switching it off), which the report frame sets up.
    TRaportOkno(const QString &inikey, QWidget *parent, bool zakres = false);
    ~TRaportOkno() override;

    TFRPreviewForm *PR = nullptr;  // the report frame's attachment
    TFrxPreview *Preview() const;
    // The document shown.
    const TReportDoc &Doc() const;

    // Collaborators (null = the framework object's): the facade and the
    // window framework keeping positions; the clock of "today".
    TZeph_Dialog *Dialog = nullptr;
    std::function<QDate()> Today;

protected:
    QHBoxLayout *TopBar() const { return m_top; }
    THTMLComboBox *RangeCombo() const { return m_range; }
    void ShowWait(const QString &text);
    void SetWaitText(const QString &text);
    void HideWait();
    QDate today() const;
    TZeph_Dialog *dlg() const;
    // A database error of building the report, said through the facade.
    void ReportError(const QString &message);

    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    // First activation: the window's own set-up and its report.
    virtual void FormActivate() = 0;

private:
    QHBoxLayout *m_top;
    THTMLComboBox *m_range = nullptr;
    QWidget *m_wait;
    QLabel *m_waitLabel;
    bool m_activated = false;
};

// A report of one month (the monthly and the shift report): the date-range
// selector choosing the month, the year and month fields, "Odśwież". A
// choice of the selector shows the month of its start, a year item that
// year's latest month up to today; the selector then shows that month.
class TRaportZaMiesiac : public TRaportOkno {
    Q_OBJECT
public:
    QSpinBox *SpinEdit1;  // year
    QSpinBox *SpinEdit2;  // month
    QPushButton *XiButton1;  // "Odśwież"

    // The month to open on (the analysis's): `mc` of `rok`; a whole year
    // (mc 0) opens on its latest month up to today; none given (rok 0) on
    // the current month.
    void UstawMiesiac(int rok, int mc);
    // The report of the fields' month.
    void CreateReport();

protected:
    TRaportZaMiesiac(const QString &inikey, QWidget *parent);
    // The selector and the year and month fields, into the top bar.
    void addMonthControls();
    // The first activation: the fields take the month to open on.
    void openMonth();
    virtual void buildReport(int rok, int mc) = 0;

private:
    void rangeChosen();
    void showMonth(int rok, int mc);
    int m_rok = 0, m_mc = 0;
};

// "Raport miesięczny dla " + workstation.
class TRaport_miesiac : public TRaportZaMiesiac {
    Q_OBJECT
public:
    TRaport_miesiac(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent = nullptr);

    QCheckBox *CheckBox1;  // "pomiń dni bez kart"
    QCheckBox *CheckBox2;  // "Bez wykresu"

    static void Run(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent, int rok = 0, int mc = 0);

protected:
    void FormActivate() override;
    void buildReport(int rok, int mc) override;

private:
    TFibDatabase *m_db;
    TKK &m_kk;
    QString m_stopka;
};

// "Raport zmianowy OEE " + workstation.
class TRaport_Zmiany : public TRaportZaMiesiac {
    Q_OBJECT
public:
    TRaport_Zmiany(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent = nullptr);

    static void Run(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent, int rok = 0, int mc = 0);

protected:
    void FormActivate() override;
    void buildReport(int rok, int mc) override;

private:
    TFibDatabase *m_db;
    TKK &m_kk;
    QString m_stopka;
};

// The blank card ("Karta kontrolna") of the configuration in `kk`.
class TKarta_print : public TRaportOkno {
    Q_OBJECT
public:
    TKarta_print(const TKK &kk, const QString &header2, const QString &stopka, QWidget *parent = nullptr);
    static void Run(const TKK &kk, const QString &header2, const QString &stopka, QWidget *parent);

protected:
    void FormActivate() override;

private:
    TReportDoc m_doc;
};

// One filled card.
class TKarta_print_gotowa : public TRaportOkno {
    Q_OBJECT
public:
    TKarta_print_gotowa(QWidget *parent = nullptr);
    // Reads card idk; false (said through the facade) when it cannot be read.
    bool CreateCard(TFibDatabase *db, int idk, const QString &header2, const QString &stopka);
    static bool Run(TFibDatabase *db, int idk, const QString &header2, const QString &stopka, QWidget *parent,
                    TZeph_Dialog *dialog = nullptr);

protected:
    void FormActivate() override;

private:
    TReportDoc m_doc;
};
