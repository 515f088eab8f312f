#pragma once
// The report windows: the monthly report, the shift report, the blank and
// the filled card print. Each shows its report in the preview of the report
// frame (button bar, print, PDF) and keeps its position under its own key.
//
//   TRaport_miesiac::Run(db, KK(), stopka1, parent);      // "Raport miesięczny"
//   TRaport_Zmiany::Run(db, KK(), stopka1, parent);       // "Raport zbiorczy z podzialem na zmiany"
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
    TRaportOkno(const QString &inikey, QWidget *parent);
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
    QWidget *m_wait;
    QLabel *m_waitLabel;
    bool m_activated = false;
};

// "Raport miesięczny dla " + workstation.
class TRaport_miesiac : public TRaportOkno {
    Q_OBJECT
public:
    TRaport_miesiac(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent = nullptr);

    QSpinBox *SpinEdit1;   // year
    QSpinBox *SpinEdit2;   // month
    QCheckBox *CheckBox1;  // "pomiń dni bez kart"
    QCheckBox *CheckBox2;  // "Bez wykresu"
    QPushButton *XiButton1;  // "Odśwież"

    void CreateReport();
    static void Run(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent);

protected:
    void FormActivate() override;

private:
    TFibDatabase *m_db;
    TKK &m_kk;
    QString m_stopka;
};

// "Raport zmianowy OEE " + workstation.
class TRaport_Zmiany : public TRaportOkno {
    Q_OBJECT
public:
    TRaport_Zmiany(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent = nullptr);

    QSpinBox *SpinEdit1;
    QSpinBox *SpinEdit2;
    QPushButton *XiButton1;  // "Odśwież"

    void CreateReport();
    static void Run(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent);

protected:
    void FormActivate() override;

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
