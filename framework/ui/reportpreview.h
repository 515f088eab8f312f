#pragma once
// The report frame on screen: the preview of a laid-out report
// (TFrxPreview, a print preview drawing the report's pages), its button bar
// (TPreviewController), its report tool (TFR_Tool: the PDF export's name,
// zoom, preview keys) and the attachment that gives a report window its
// preview, button bar, default-size button, date-range selector and stored
// position (TFRPreviewForm).
#include "framework/report.h"

#include <QObject>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class QKeyEvent;
class QWidget;
class THTMLComboBox;
class TDTSelector;
class TZeph_Dialog;
class TZeph_WF;

// The preview ("frxPreview1"): shows a report's pages and prints them on
// its printer.
class TFrxPreview : public QPrintPreviewWidget {
    Q_OBJECT
public:
    explicit TFrxPreview(QWidget *parent = nullptr);

    // Shows `doc` (replacing what was shown).
    void ShowDoc(const TReportDoc &doc);
    const TReportDoc &Doc() const { return m_doc; }
    QPrinter &Printer() { return *m_printer; }

    // Scrolls the page view (pixels); false when there is nothing to scroll.
    void ScrollBy(int dx, int dy);
    void SetHorizontalScroll(int x);
    int HorizontalPageSize() const;

private:
    TFrxPreview(QPrinter *printer, QWidget *parent);
    void paint(QPrinter *printer);
    std::unique_ptr<QPrinter> m_printer;
    TReportDoc m_doc;
};

// The report tool of a preview: the name its PDF export suggests, its
// button style, zoom and keys. Each preview's button bar has its own.
class TFR_Tool {
public:
    // Where the PDF export writes (the file name suggested by the export).
    QString ExportFileName_;
    // The preview's buttons: style 0 with print, 1 without.
    int Style = 0;

    void SetStdVariable(TReportVariables &r, const QString &header, const QString &header2, const QString &stopka)
    {
        frtool::SetStdVariable(r, header, header2, stopka);
    }
    void VAdd(TReportVariables &r, const QString &Vname, const QString &Vdata) { frtool::VAdd(r, Vname, Vdata); }
    void Sets(int styl) { Style = styl; }
    // Page-width zoom, or 100 % when `stat` is false.
    static void Zoom(bool stat, TFrxPreview *preview);
    void ExportFileName(const QString &fn) { ExportFileName_ = fn; }
    void ExportFileNameEx(const QString &aFileName, bool add_time)
    {
        ExportFileName_ = frtool::ExportFileNameEx(aFileName, add_time);
    }
    // Writes the report to `fn` without asking.
    bool SaveAsPDF(const TReportDoc &doc, const QString &fn) { return doc.SavePdf(fn); }
    // Page Up / Down 300 pixels, Home / End (with Ctrl: first / last page),
    // the arrows 8 pixels. True when the key was handled.
    static bool PreviewKeyHandler(TFrxPreview *preview, int key, Qt::KeyboardModifiers shift);
};

// The button bar of a preview, built on a panel: page and zoom buttons and,
// unless simple, page setup, PDF export and print.
class TPreviewController : public QObject {
    Q_OBJECT
public:
    TPreviewController(TFrxPreview *apv, QWidget *amenu_panel, bool aSimple, QObject *parent = nullptr);

    TFrxPreview *apv;
    QWidget *amenu_panel;
    bool aSimple;
    TFR_Tool Tool;  // the report window names the PDF file through it

    // Collaborators, for the tests: the facade (null = the framework
    // object's), the file asked for the PDF (empty = cancelled), the print and
    // page-setup dialogs (false = cancelled).
    TZeph_Dialog *Dialog = nullptr;
    std::function<QString(const QString &suggested)> AskPdfFile;
    std::function<bool(QPrinter &)> AskPrinter;
    std::function<bool(QPrinter &)> AskPageSetup;

    void AfterCreate();  // page-width zoom

    void Print();
    void PageSetup();
    void ExportPdf();
    void ZoomIn();
    void ZoomOut();
    void PriorPage();
    void NextPage();
    void PageWidth();
    void WholePage();

    // The images of the buttons (index as the button bar uses them).
    static QIcon Image(int index);

private:
    QPushButton *button(const QString &hint, int width, int image, const QString &name);
};

// Attaches the report frame to a report window: font, date-range selector
// ("HTMLComboBox_dt"), preview and button bar ("Panel_preview" with
// "frxPreview1"), default size ("XiButton_wdefault"), stored position.
class TFRPreviewForm : public QObject {
    Q_OBJECT
public:
    // `wf`: the window framework that keeps positions (null = the framework object's).
    TFRPreviewForm(QWidget *form, const QString &inikey, TZeph_WF *wf = nullptr);
    ~TFRPreviewForm() override;

    TDTSelector *dtSelect1 = nullptr;
    TPreviewController *aPVController = nullptr;
    QString ini_key;
    QWidget *aForm = nullptr;
    THTMLComboBox *dtSelector = nullptr;
    QWidget *aPVPanel = nullptr;
    TFrxPreview *aPV = nullptr;
    QPushButton *fbutton_wrestore = nullptr;

    void SetWF(TZeph_WF *w) { m_wf = w; }
    // The name the PDF export suggests (frtool::ExportFileNameEx).
    void ExportFileNameEx(const QString &aFileName, bool add_time);
    void AfterActive();  // restores the position from section ini_key
    void BeforeClose();  // stores it there
    // Shows the laid-out report (its headers are part of the layout); with
    // zoom the page-width zoom.
    void ShowReport(const TReportDoc &doc, bool zoom);
    void DefaultWSize() {}

private:
    TZeph_WF *wf() const;
    TZeph_WF *m_wf = nullptr;
};
