/*
 * Puts a report on screen and on paper. TFrxPreview keeps a copy of the report and an owned
 * printer, and its QPrintPreviewWidget base asks for pages through paintRequested, which is
 * answered by printing that copy. TFR_Tool's static helpers zoom the preview and turn keys into
 * scrolling or page moves. TPreviewController builds a button bar whose slots act on the same
 * preview, and it hooks the key helper in through event filters. TFRPreviewForm finds these parts
 * by object name on a report window and wires them together, so the preview must already exist
 * when the controller is built.
 */
#include "framework/ui/reportpreview.h"

#include "framework/ui/dtselector.h"
#include "framework/ui/zephwf.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/zephdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

// ---- TFrxPreview

TFrxPreview::TFrxPreview(QWidget *parent) : TFrxPreview(new QPrinter(QPrinter::HighResolution), parent) {}

// The printer is created by the public constructor and owned through m_printer; the object name is
// what TFRPreviewForm uses to look the preview up.
TFrxPreview::TFrxPreview(QPrinter *printer, QWidget *parent) : QPrintPreviewWidget(printer, parent), m_printer(printer)
{
    setObjectName(QStringLiteral("frxPreview1"));
    m_printer->setFullPage(true);
    // Gives the printer the default-constructed document's layout, so the first preview has a page
    // size before any ShowDoc.
    m_printer->setPageLayout(m_doc.Layout());
    // Each preview refresh asks paint for the pages, so what is shown comes from m_doc.
    connect(this, &QPrintPreviewWidget::paintRequested, this, &TFrxPreview::paint);
}

void TFrxPreview::ShowDoc(const TReportDoc &doc)
{
    // The copy is stored and the layout set before updatePreview, because the refresh calls paint,
    // which prints m_doc on a printer with that layout.
    m_doc = doc;
    m_printer->setPageLayout(m_doc.Layout());
    m_printer->setDocName(m_doc.title);
    updatePreview();
}

void TFrxPreview::paint(QPrinter *printer)
{
    // Full-page mode on the printer handed in, so the report's coordinates start at the paper edge
    // rather than at the printable margin.
    printer->setFullPage(true);
    m_doc.Print(*printer);
}

void TFrxPreview::ScrollBy(int dx, int dy)
{
    // The page view is the QGraphicsView inside the preview widget; without one nothing scrolls.
    // QScrollBar clamps setValue to its range, so a value of 100 with dy = -300 ends at 0.
    if (auto *v = findChild<QGraphicsView *>()) {
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + dx);
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + dy);
    }
}

void TFrxPreview::SetHorizontalScroll(int x)
{
    if (auto *v = findChild<QGraphicsView *>())
        v->horizontalScrollBar()->setValue(x);
}

// The horizontal scroll bar's maximum, which End uses to reach the right edge; 0 when there is no
// page view.
int TFrxPreview::HorizontalPageSize() const
{
    if (auto *v = findChild<QGraphicsView *>())
        return v->horizontalScrollBar()->maximum();
    return 0;
}

// ---- TFR_Tool

void TFR_Tool::Zoom(bool stat, TFrxPreview *preview)
{
    if (!preview)
        return;
    // True fits the page width; false switches to a custom zoom of 1.0, because a factor only
    // holds outside the fit modes.
    if (stat) {
        preview->fitToWidth();
    } else {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(1.0);
    }
    preview->updatePreview();
}

bool TFR_Tool::PreviewKeyHandler(TFrxPreview *preview, int key, Qt::KeyboardModifiers shift)
{
    if (!preview)
        return false;
    const bool ctrl = shift & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_PageUp:
        // With Ctrl held the key does nothing, yet it is still reported as handled, so it never
        // reaches the preview's own key handling.
        if (!ctrl)
            preview->ScrollBy(0, -300);
        return true;
    case Qt::Key_PageDown:
        if (!ctrl)
            preview->ScrollBy(0, 300);
        return true;
    case Qt::Key_Home:
        // Home with Ctrl goes to page 1 and otherwise returns to the left edge; End mirrors this
        // with the last page and the right edge.
        if (ctrl)
            preview->setCurrentPage(1);
        else
            preview->SetHorizontalScroll(0);
        return true;
    case Qt::Key_End:
        if (ctrl)
            preview->setCurrentPage(preview->pageCount());
        else
            preview->SetHorizontalScroll(preview->HorizontalPageSize());
        return true;
    case Qt::Key_Up: preview->ScrollBy(0, -8); return true;
    case Qt::Key_Down: preview->ScrollBy(0, 8); return true;
    case Qt::Key_Left: preview->ScrollBy(-8, 0); return true;
    case Qt::Key_Right: preview->ScrollBy(8, 0); return true;
    default: return false;
    }
}

// ---- TPreviewController

namespace {

// The preview keys reach the tool from the preview and its page view.
class PreviewKeys : public QObject {
public:
    // Parented to the preview, so each filter is deleted with it; a handled key is swallowed by
    // returning true.
    explicit PreviewKeys(TFrxPreview *pv) : QObject(pv), m_pv(pv) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (TFR_Tool::PreviewKeyHandler(m_pv, k->key(), k->modifiers()))
                return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TFrxPreview *m_pv;
};

// Draws the button images at 20 by 20 pixels on a transparent pixmap; indexes not listed in the
// switch give that blank pixmap.
QPixmap icon(int index)
{
    const int s = 20;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 100);
    QPen pen(ink, 1.6);
    p.setPen(pen);
    auto page = [&](const QRectF &r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    // A magnifier with a minus bar; the plus variant adds the vertical bar. The arrow below is a
    // filled triangle, pointing down for the next page and up for the previous one.
    auto lens = [&](bool plus) {
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.drawLine(QPointF(12, 12), QPointF(18, 18));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (plus)
            p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
    };
    auto arrow = [&](bool down) {
        QPainterPath path;
        if (down) {
            path.moveTo(4, 7);
            path.lineTo(16, 7);
            path.lineTo(10, 15);
        } else {
            path.moveTo(4, 13);
            path.lineTo(16, 13);
            path.lineTo(10, 5);
        }
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    switch (index) {
    case 0: lens(true); break;
    case 1: lens(false); break;
    case 2:  // page width
        page(QRectF(5, 2, 10, 16));
        p.drawLine(QPointF(1, 10), QPointF(19, 10));
        p.drawLine(QPointF(1, 10), QPointF(3.5, 7.5));
        p.drawLine(QPointF(1, 10), QPointF(3.5, 12.5));
        p.drawLine(QPointF(19, 10), QPointF(16.5, 7.5));
        p.drawLine(QPointF(19, 10), QPointF(16.5, 12.5));
        break;
    case 3: page(QRectF(5, 2, 10, 16)); break;  // whole page
    case 4: arrow(true); break;                 // next page
    case 5: arrow(false); break;                // previous page
    case 7:                                     // print
        page(QRectF(5, 2, 10, 6));
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(2, 8, 16, 7), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        page(QRectF(5, 12, 10, 6));
        break;
    case 8:  // page setup
        page(QRectF(3, 2, 11, 15));
        p.drawEllipse(QPointF(14, 14), 3.5, 3.5);
        break;
    case 9: {  // PDF
        page(QRectF(4, 1, 12, 18));
        QFont f = p.font();
        f.setPixelSize(6);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(200, 0, 0));
        p.drawText(QRectF(4, 7, 12, 8), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    default: break;
    }
    return pm;
}

}  // namespace

QIcon TPreviewController::Image(int index) { return QIcon(icon(index)); }

TPreviewController::TPreviewController(TFrxPreview *pv, QWidget *panel, bool simple, QObject *parent)
    : QObject(parent), apv(pv), amenu_panel(panel), aSimple(simple)
{
    // No margins or spacing, so the panel's fixed width set below equals the sum of the button
    // widths.
    auto *lay = new QHBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    int width = 0;
    // One row per button: tooltip, pixel width, image index, object name and the slot that a click
    // calls.
    struct B {
        const char *hint;
        int w;
        int img;
        const char *name;
        void (TPreviewController::*fn)();
    };
    const B always[] = {
        {"Następna strona", 25, 4, "BtnNastepna", &TPreviewController::NextPage},
        {"Poprzednia strona", 25, 5, "BtnPoprzednia", &TPreviewController::PriorPage},
        {"Szerokość strony", 35, 2, "BtnSzerokosc", &TPreviewController::PageWidth},
        {"Cała strona", 30, 3, "BtnCala", &TPreviewController::WholePage},
        {"Pomniejsz", 30, 1, "BtnPomniejsz", &TPreviewController::ZoomOut},
        {"Powiększ", 30, 0, "BtnPowieksz", &TPreviewController::ZoomIn},
    };
    const B full[] = {
        {"Ustawienia wydruku", 25, 8, "BtnUstawienia", &TPreviewController::PageSetup},
        {"Eksport do PDF", 30, 9, "BtnPDF", &TPreviewController::ExportPdf},
        {"Drukuj", 60, 7, "BtnDrukuj", &TPreviewController::Print},
    };
    auto add = [&](const B &b) {
        QPushButton *btn = button(QString::fromUtf8(b.hint), b.w, b.img, QString::fromLatin1(b.name));
        connect(btn, &QPushButton::clicked, this, b.fn);
        lay->addWidget(btn);
        width += b.w;
    };
    for (const B &b : always)
        add(b);
    if (!aSimple)
        for (const B &b : full)
            add(b);
    // The simple bar is 25+25+35+30+30+30 = 175 pixels wide; the full bar adds 25+30+60 for a
    // total of 290.
    panel->setFixedWidth(width);
    // Filters go on the preview and on its inner page view, so the keys are handled whichever of
    // the two receives them; only a view present at this point gets a filter.
    if (apv)
        apv->installEventFilter(new PreviewKeys(apv));
    if (apv)
        if (auto *v = apv->findChild<QGraphicsView *>())
            v->installEventFilter(new PreviewKeys(apv));
}

QPushButton *TPreviewController::button(const QString &hint, int width, int image, const QString &name)
{
    auto *b = new QPushButton(amenu_panel);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(Image(image));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(width, 26);
    // The buttons take no focus on click, so keyboard focus, and with it the preview keys, stays
    // where it was.
    b->setFocusPolicy(Qt::NoFocus);
    // Only the print button also shows its tooltip as caption text.
    if (name == QLatin1String("BtnDrukuj"))
        b->setText(hint);
    return b;
}

void TPreviewController::AfterCreate() { PageWidth(); }

void TPreviewController::Print()
{
    if (!apv)
        return;
    // The document's layout and name are set on the printer again before the dialog, replacing any
    // page setup made on it since.
    QPrinter &pr = apv->Printer();
    pr.setPageLayout(apv->Doc().Layout());
    pr.setDocName(apv->Doc().title);
    bool go = false;
    // AskPrinter, when set, stands in for the dialog; a false result prints nothing.
    if (AskPrinter) {
        go = AskPrinter(pr);
    } else {
        QPrintDialog d(&pr, apv->window());
        d.setOption(QAbstractPrintDialog::PrintToFile, true);
        go = d.exec() == QDialog::Accepted;
    }
    if (go) {
        // Prints the document directly on the chosen printer, not through the preview.
        pr.setFullPage(true);
        apv->Doc().Print(pr);
    }
}

void TPreviewController::PageSetup()
{
    if (!apv)
        return;
    QPrinter &pr = apv->Printer();
    bool ok = false;
    // When accepted, the preview is redrawn with the printer's new layout; a later ShowDoc sets
    // the document's layout again.
    if (AskPageSetup) {
        ok = AskPageSetup(pr);
    } else {
        QPageSetupDialog d(&pr, apv->window());
        ok = d.exec() == QDialog::Accepted;
    }
    if (ok)
        apv->updatePreview();
}

void TPreviewController::ExportPdf()
{
    if (!apv)
        return;
    // The suggestion is ExportFileName_ when it is set, and otherwise is derived from the document
    // title without a time; in both cases it passes through frtool::PdfFileName.
    const QString name = Tool.ExportFileName_;
    const QString suggested = frtool::PdfFileName(name.isEmpty() ? frtool::ExportFileNameEx(apv->Doc().title, false) : name);
    QString fn = AskPdfFile ? AskPdfFile(suggested)
                            : QFileDialog::getSaveFileName(apv->window(), QStringLiteral("Eksport do PDF"), suggested,
                                                           QStringLiteral("plik PDF (*.pdf)"));
    if (fn.isEmpty())
        return;
    // The check ignores case, so report.PDF stays as typed while report becomes report.pdf.
    if (!fn.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        fn += QStringLiteral(".pdf");  // a name typed without it
    if (!Tool.SaveAsPDF(apv->Doc(), fn)) {
        // The controller's own Dialog is used before the framework's; with neither, the failure
        // shows no message.
        TZeph_Dialog *d = Dialog ? Dialog : XDP().D;
        if (d)
            d->OK_Stop(QStringLiteral("Nie można zapisać pliku - prawdopodobnie jest używany przez inny program !  "));
    }
}

void TPreviewController::ZoomIn()
{
    if (!apv)
        return;
    // Custom zoom is set first because the fit modes recompute the factor; each click adds 0.25,
    // so 1.0 becomes 1.25.
    apv->setZoomMode(QPrintPreviewWidget::CustomZoom);
    apv->setZoomFactor(apv->zoomFactor() + 0.25);
}

void TPreviewController::ZoomOut()
{
    if (!apv)
        return;
    apv->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // The factor never goes below 0.25: 0.4 minus 0.25 gives 0.15, which is raised to 0.25.
    apv->setZoomFactor(std::max(0.25, apv->zoomFactor() - 0.25));
}

void TPreviewController::PriorPage()
{
    if (apv)
        apv->setCurrentPage(std::max(1, apv->currentPage() - 1));
}

void TPreviewController::NextPage()
{
    if (apv)
        apv->setCurrentPage(std::min(apv->pageCount(), apv->currentPage() + 1));
}

void TPreviewController::PageWidth()
{
    if (apv)
        apv->fitToWidth();
}

void TPreviewController::WholePage()
{
    if (apv)
        apv->fitInView();
}

// ---- TFRPreviewForm

TFRPreviewForm::TFRPreviewForm(QWidget *form, const QString &inikey, TZeph_WF *wf)
    : QObject(form), ini_key(inikey), aForm(form), m_wf(wf)
{
    // Set on the form, so its children inherit Arial 9 unless they set their own font.
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    form->setFont(f);

    dtSelector = form->findChild<THTMLComboBox *>(QStringLiteral("HTMLComboBox_dt"));
    if (dtSelector) {
        dtSelect1 = new TDTSelector(this);
        // The combo box's tag property selects the setup: 1 sets hideRes, 10 sets DateOnly, 11
        // sets both, and any other value sets neither.
        const int tag = dtSelector->property("tag").toInt();
        dtSelect1->hideRes = tag == 1 || tag == 11;
        dtSelect1->DateOnly = tag == 10 || tag == 11;
        dtSelect1->Setup(dtSelector, 26, 27);
    }
    aPVPanel = form->findChild<QWidget *>(QStringLiteral("Panel_preview"));
    if (aPVPanel) {
        // The preview may be missing; the controller still builds its buttons, and each slot then
        // returns at once.
        aPV = form->findChild<TFrxPreview *>(QStringLiteral("frxPreview1"));
        // Tag 0 on the panel gives the simple bar; any other value adds page setup, PDF export and
        // print.
        const bool simple = aPVPanel->property("tag").toInt() == 0;
        aPVController = new TPreviewController(aPV, aPVPanel, simple, this);
    }
    fbutton_wrestore = form->findChild<QPushButton *>(QStringLiteral("XiButton_wdefault"));
    if (fbutton_wrestore) {
        connect(fbutton_wrestore, &QPushButton::clicked, this, [this] {
            // Leaves the maximized or minimized state, then sets a 1010 by 710 frame centred on
            // the form's screen, or on the primary screen when the form has none.
            aForm->setWindowState(aForm->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
            QRect r(0, 0, 1010, 710);
            if (QScreen *s = aForm->screen() ? aForm->screen() : QGuiApplication::primaryScreen())
                r.moveCenter(s->availableGeometry().center());
            aForm->setGeometry(r);
        });
    }
}

TFRPreviewForm::~TFRPreviewForm() = default;

TZeph_WF *TFRPreviewForm::wf() const { return m_wf ? m_wf : XDP().WF; }

void TFRPreviewForm::AfterActive()
{
    // Nothing is loaded or stored when no window framework is available; loading and storing both
    // use ini_key as the section.
    if (TZeph_WF *w = wf())
        w->WindowPositionLoad(aForm, ini_key);
}

void TFRPreviewForm::BeforeClose()
{
    if (TZeph_WF *w = wf())
        w->WindowPositionSave(aForm, ini_key);
}

void TFRPreviewForm::ExportFileNameEx(const QString &aFileName, bool add_time)
{
    if (aPVController)
        aPVController->Tool.ExportFileNameEx(aFileName, add_time);
}

void TFRPreviewForm::ShowReport(const TReportDoc &doc, bool zoom)
{
    if (!aPV)
        return;
    aPV->ShowDoc(doc);
    if (zoom)
        TFR_Tool::Zoom(true, aPV);
}
