/*
 * Provides the preview dialogs for the monthly, shift and control-card reports. TRaportOkno builds
 * the top bar, the preview toolbar, the preview and a hidden wait panel, then hands itself to
 * TFRPreviewForm; on the first show it calls AfterActive and then the subclass's FormActivate. The
 * month windows turn the year and month spin boxes, or a range picked in the combo, into
 * CreateReport, which syncs the range selector and runs buildReport. Each Run makes a modal window
 * on the stack, sets it up and calls exec.
 */
#include "oee/reports/ui/raportokna.h"

#include "cards/tkk.h"
#include "framework/dtselect.h"
#include "framework/ui/dtselector.h"
#include "framework/ui/reportpreview.h"
#include "oee/reports/kartaprint.h"
#include "oee/reports/raportmiesiac.h"
#include "oee/reports/raportzmiany.h"
#include "services/config/xdorskplus.h"
#include "services/dialogs/zephdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- TRaportOkno

TRaportOkno::TRaportOkno(const QString &inikey, QWidget *parent, bool zakres) : QDialog(parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_top"));
    m_top = new QHBoxLayout(top);
    m_top->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(top);
    if (zakres) {
        // Made before the report frame attaches, which sets it up.
        m_range = new THTMLComboBox(top);
        m_range->setObjectName(QStringLiteral("HTMLComboBox_dt"));
        m_range->setProperty("tag", 11);
        m_range->setMinimumWidth(280);
    }

    auto *bar = new QWidget(this);
    auto *barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(bar);
    panel->setObjectName(QStringLiteral("Panel_preview"));
    panel->setProperty("tag", 1);  // the complete bar: print, page setup, PDF
    barLay->addWidget(panel);
    barLay->addStretch(1);
    auto *wdefault = new QPushButton(bar);
    wdefault->setObjectName(QStringLiteral("XiButton_wdefault"));
    wdefault->setToolTip(QStringLiteral("Domyślny rozmiar i położenie okna"));
    wdefault->setText(QStringLiteral("□"));
    wdefault->setFixedSize(26, 26);
    barLay->addWidget(wdefault);
    lay->addWidget(bar);

    auto *pv = new TFrxPreview(this);
    lay->addWidget(pv, 1);

    // The wait panel sits over the preview outside any layout; ShowWait sizes and centres it each
    // time.
    m_wait = new QFrame(this);
    m_wait->setObjectName(QStringLiteral("Panel_wait"));
    static_cast<QFrame *>(m_wait)->setFrameShape(QFrame::Box);
    m_wait->setAutoFillBackground(true);
    m_wait->setStyleSheet(QStringLiteral("#Panel_wait { background: #ffffe0; border: 1px solid #808080; }"));
    auto *wl = new QVBoxLayout(m_wait);
    m_waitLabel = new QLabel(m_wait);
    m_waitLabel->setObjectName(QStringLiteral("Label_wait"));
    m_waitLabel->setAlignment(Qt::AlignCenter);
    QFont wf = m_waitLabel->font();
    wf.setPointSize(12);
    wf.setBold(true);
    m_waitLabel->setFont(wf);
    wl->addWidget(m_waitLabel);
    m_wait->hide();

    // Made after the named top panel, the preview panel and the range combo exist.
    PR = new TFRPreviewForm(this, inikey);
    resize(1010, 710);
}

TRaportOkno::~TRaportOkno() = default;

TFrxPreview *TRaportOkno::Preview() const { return PR->aPV; }

const TReportDoc &TRaportOkno::Doc() const { return PR->aPV->Doc(); }

// Today and Dialog are optional hooks; without them the current date and XDP().D are used.
QDate TRaportOkno::today() const { return Today ? Today() : QDate::currentDate(); }

TZeph_Dialog *TRaportOkno::dlg() const { return Dialog ? Dialog : XDP().D; }

void TRaportOkno::ShowWait(const QString &text)
{
    m_waitLabel->setText(text);
    m_wait->resize(260, 70);
    m_wait->move((width() - m_wait->width()) / 2, (height() - m_wait->height()) / 2);
    m_wait->raise();
    m_wait->show();
    // Override cursors stack in Qt, so each ShowWait must be matched by exactly one HideWait.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the panel and label paint before the long build while keeping clicks and keys out.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TRaportOkno::SetWaitText(const QString &text)
{
    m_waitLabel->setText(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TRaportOkno::HideWait()
{
    QApplication::restoreOverrideCursor();
    m_wait->hide();
}

void TRaportOkno::ReportError(const QString &message)
{
    // With no dialog the error is dropped. The message is escaped because the text is shown as
    // HTML, as the <br> shows.
    if (TZeph_Dialog *d = dlg())
        d->OK_Stop(QStringLiteral("Nie można przygotować raportu<br>") + message.toHtmlEscaped());
}

void TRaportOkno::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // showEvent also fires when a hidden window is shown again; the flag limits AfterActive and
    // the report build to the first show.
    if (m_activated)
        return;
    m_activated = true;
    PR->AfterActive();
    FormActivate();
}

void TRaportOkno::done(int r)
{
    // The preview form's BeforeClose runs for every way of closing, before the dialog result is
    // set.
    PR->BeforeClose();
    QDialog::done(r);
}

namespace {

QSpinBox *spin(const char *name, int min, int max, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    return s;
}

QPushButton *refreshButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("Odśwież"), parent);
    b->setObjectName(QStringLiteral("XiButton1"));
    // Not auto-default, so focus on it does not make it the button that Enter presses.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    return l;
}

}  // namespace

// ---- TRaportZaMiesiac

namespace {

// The month a report opens on: the month given; for a whole year (mc 0) its
// latest month up to today (December of a past year); nothing given: this month.
QDate openingMonth(int rok, int mc, const QDate &today)
{
    if (rok <= 0)
        return QDate(today.year(), today.month(), 1);
    // Examples: rok 0 gives this month, and a month of 1..12 is used as given. With mc 0, a past
    // year opens on its December, this year on the current month and a later year on January.
    if (mc >= 1 && mc <= 12)
        return QDate(rok, mc, 1);
    if (rok < today.year())
        return QDate(rok, 12, 1);
    return QDate(rok, rok == today.year() ? today.month() : 1, 1);
}

}  // namespace

TRaportZaMiesiac::TRaportZaMiesiac(const QString &inikey, QWidget *parent) : TRaportOkno(inikey, parent, true)
{
    QWidget *top = TopBar()->parentWidget();
    SpinEdit1 = spin("SpinEdit1", 1900, 9999, top);
    SpinEdit2 = spin("SpinEdit2", 1, 12, top);
    XiButton1 = refreshButton(top);
    connect(XiButton1, &QPushButton::clicked, this, &TRaportZaMiesiac::CreateReport);
    // Picking a range in the selector refills the spin boxes and rebuilds the report.
    if (TDTSelector *s = PR->dtSelect1)
        s->txe = [this](QWidget *) { rangeChosen(); };
}

void TRaportZaMiesiac::addMonthControls()
{
    QWidget *top = TopBar()->parentWidget();
    // RangeCombo goes first, then the labelled year and month spins; the subclasses append their
    // own widgets and the stretch after this.
    TopBar()->addWidget(RangeCombo());
    TopBar()->addSpacing(12);
    TopBar()->addWidget(label(QStringLiteral("Rok"), top));
    TopBar()->addWidget(SpinEdit1);
    TopBar()->addSpacing(8);
    TopBar()->addWidget(label(QStringLiteral("Miesiąc"), top));
    TopBar()->addWidget(SpinEdit2);
    TopBar()->addSpacing(12);
}

void TRaportZaMiesiac::UstawMiesiac(int rok, int mc)
{
    // Only stored here; openMonth applies it on the first activation.
    m_rok = rok;
    m_mc = mc;
}

void TRaportZaMiesiac::openMonth()
{
    if (TDTSelector *s = PR->dtSelect1) {
        s->Dialog = dlg();
        // The selector's clock uses the window's today(), so a Today hook applies there too.
        s->Now = [this] { return QDateTime(today(), QTime::currentTime()); };
    }
    const QDate d = openingMonth(m_rok, m_mc, today());
    SpinEdit1->setValue(d.year());
    SpinEdit2->setValue(d.month());
}

void TRaportZaMiesiac::CreateReport()
{
    const int rok = SpinEdit1->value(), mc = SpinEdit2->value();
    // The selector is moved to the month first so that its shown range matches the report.
    showMonth(rok, mc);
    buildReport(rok, mc);
}

void TRaportZaMiesiac::showMonth(int rok, int mc)
{
    TDTSelector *s = PR->dtSelect1;
    if (!s)
        return;
    s->DTStart = QDateTime(QDate(rok, mc, 1), QTime(0, 0));  // a month item takes the year of the start
    s->first_set = true;
    // Month items follow kStyczen in order, so mc 3 chooses kStyczen + 2.
    s->Choose(dtsel::kStyczen + mc - 1);
}

void TRaportZaMiesiac::rangeChosen()
{
    const TDTSelector *s = PR->dtSelect1;
    const int item = RangeCombo()->currentIndex();
    const QDate start = s->DTStart.date();
    // An invalid start leaves the spins and the report untouched.
    if (!start.isValid())
        return;
    // Year items open on that year's latest month up to today; other items open on the month of
    // their start.
    const QDate d = item == dtsel::kRok || item == dtsel::kMinionyRok ? openingMonth(start.year(), 0, today()) : start;
    SpinEdit1->setValue(d.year());
    SpinEdit2->setValue(d.month());
    CreateReport();
}

// ---- TRaport_miesiac

TRaport_miesiac::TRaport_miesiac(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent)
    : TRaportZaMiesiac(QStringLiteral("raport_m"), parent), m_db(db), m_kk(kk), m_stopka(stopka)
{
    QWidget *top = TopBar()->parentWidget();
    CheckBox1 = new QCheckBox(QStringLiteral("pomiń dni bez kart"), top);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Bez wykresu"), top);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    addMonthControls();
    TopBar()->addWidget(CheckBox1);
    TopBar()->addWidget(CheckBox2);
    TopBar()->addSpacing(12);
    TopBar()->addWidget(XiButton1);
    TopBar()->addStretch(1);
}

void TRaport_miesiac::FormActivate()
{
    setWindowTitle(QStringLiteral("Raport miesięczny dla ") + m_kk.CS.nazwa);
    openMonth();
    CreateReport();
}

void TRaport_miesiac::buildReport(int rok, int mc)
{
    const bool bezWykresu = CheckBox2->isChecked();
    ShowWait(QString());
    try {
        // The callback shows the day being read in the wait panel, such as "dzień 5" for day 5.
        const TRaportMiesiac r = RaportMiesiacTabela(m_db, m_kk, rok, mc, CheckBox1->isChecked(), [this](int d) {
            SetWaitText(QStringLiteral("dzień ") + QString::number(d));
        });
        TRaportNaglowki n = RaportMiesiacNaglowki(m_kk.CS.nazwa, rok, mc, m_stopka);
        // The window title, set in FormActivate before the first build, replaces the report
        // header.
        n.header = windowTitle();
        TReportDoc doc;
        RaportMiesiacDoc(doc, r, n, bezWykresu);
        // The export name is the header, the year and the month, separated by spaces.
        PR->ExportFileNameEx(n.header + QLatin1Char(' ') + QString::number(rok) + QLatin1Char(' ')
                                       + QString::number(mc),
                                   false);
        PR->ShowReport(doc, true);
        HideWait();
    } catch (const EFibError &e) {
        // The wait panel is hidden on this path too, so the override cursor is popped.
        HideWait();
        ReportError(e.Message);
    }
}

void TRaport_miesiac::Run(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent, int rok, int mc)
{
    TRaport_miesiac f(db, kk, stopka, parent);
    // The month is set before exec so the first show opens on it.
    f.UstawMiesiac(rok, mc);
    f.exec();
}

// ---- TRaport_Zmiany

TRaport_Zmiany::TRaport_Zmiany(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent)
    : TRaportZaMiesiac(QStringLiteral("raport_zr"), parent), m_db(db), m_kk(kk), m_stopka(stopka)
{
    addMonthControls();
    TopBar()->addWidget(XiButton1);
    TopBar()->addStretch(1);
}

void TRaport_Zmiany::FormActivate()
{
    openMonth();
    if (Preview())
        Preview()->setFocus();
    // The title is set before CreateReport because buildReport takes it as the header.
    setWindowTitle(QStringLiteral("Raport zmianowy OEE ") + m_kk.CS.nazwa);
    CreateReport();
}

void TRaport_Zmiany::buildReport(int rok, int mc)
{
    ShowWait(QString());
    try {
        const TRaportZmiany r = RaportZmianyTabela(m_db, m_kk, rok, mc);
        TRaportNaglowki n = RaportZmianyNaglowki(m_kk.CS.nazwa, rok, mc, m_stopka);
        n.header = windowTitle();
        TReportDoc doc;
        RaportZmianyDoc(doc, r, n);
        PR->ExportFileNameEx(n.header + QLatin1Char(' ') + QString::number(rok) + QLatin1Char(' ')
                                       + QString::number(mc),
                                   false);
        PR->ShowReport(doc, true);
        HideWait();
    } catch (const EFibError &e) {
        HideWait();
        ReportError(e.Message);
    }
}

void TRaport_Zmiany::Run(TFibDatabase *db, TKK &kk, const QString &stopka, QWidget *parent, int rok, int mc)
{
    TRaport_Zmiany f(db, kk, stopka, parent);
    f.UstawMiesiac(rok, mc);
    f.exec();
}

// ---- TKarta_print

TKarta_print::TKarta_print(const TKK &kk, const QString &header2, const QString &stopka, QWidget *parent)
    : TRaportOkno(QStringLiteral("printform"), parent)
{
    setWindowTitle(QStringLiteral("Karta kontrolna"));
    // Card windows hide the whole top bar. The document is built here from an empty card of kk,
    // and FormActivate only shows it.
    TopBar()->parentWidget()->hide();
    KartaPrintDoc(m_doc, KartaPusta(kk, header2, stopka));
}

void TKarta_print::FormActivate()
{
    PR->ExportFileNameEx(m_doc.title, false);
    PR->ShowReport(m_doc, true);
}

void TKarta_print::Run(const TKK &kk, const QString &header2, const QString &stopka, QWidget *parent)
{
    TKarta_print f(kk, header2, stopka, parent);
    f.exec();
}

// ---- TKarta_print_gotowa

TKarta_print_gotowa::TKarta_print_gotowa(QWidget *parent) : TRaportOkno(QStringLiteral("printformg"), parent)
{
    setWindowTitle(QStringLiteral("Karta kontrolna"));
    TopBar()->parentWidget()->hide();
}

bool TKarta_print_gotowa::CreateCard(TFibDatabase *db, int idk, const QString &header2, const QString &stopka)
{
    TKK kk;
    TKartaPrint k;
    QString why;
    // On failure the reason goes to ReportError and m_doc is left unbuilt.
    if (!KartaGotowaCzytaj(db, idk, kk, header2, stopka, k, &why)) {
        ReportError(why);
        return false;
    }
    KartaPrintDoc(m_doc, k);
    return true;
}

void TKarta_print_gotowa::FormActivate()
{
    PR->ExportFileNameEx(m_doc.title, false);
    PR->ShowReport(m_doc, true);
}

bool TKarta_print_gotowa::Run(TFibDatabase *db, int idk, const QString &header2, const QString &stopka,
                              QWidget *parent, TZeph_Dialog *dialog)
{
    TKarta_print_gotowa f(parent);
    // Dialog is set before CreateCard so a read error goes to the caller's dialog; false means
    // exec never ran.
    f.Dialog = dialog;
    if (!f.CreateCard(db, idk, header2, stopka))
        return false;
    f.exec();
    return true;
}
