/*
 * Builds and drives the analysis window of one workstation. The constructor lays out every widget,
 * then creates TAN with a reference to the window, then connects the signals. The first show runs
 * FormActivate: it sets the button rights, loads the window position, puts the current year and
 * month in the period fields and loads the card list. Later edits to a period field start a
 * countdown on the 100 ms timer, and the list reloads once when the countdown ends. The chart
 * pictures and the assessment labels get no layout; the code sets their positions in fixed-size
 * content widgets.
 */
#include "oee/ui/analizaokno.h"

#include "services/ui/forms/formsbase.h"

#include "cards/cardimages.h"
#include "cards/cardrights.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/veltragrid.h"
#include "framework/ui/zephwf.h"
#include "oee/engine/oeeengine.h"
#include "oee/ui/analizaokresmenu.h"
#include "services/config/xdorskplus.h"
#include "services/photo/ui/fotopasek.h"
#include "services/richlabel/richtext.h"
#include "services/ui/notememo.h"
#include "services/ui/richlabel.h"
#include "users/zephusr.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Key under which the window framework keeps this window's position: FormActivate loads it and
// done saves it.
const QString kWindowKey = QStringLiteral("analiza");
// The two widths of the card panel, between which SzerokoscClick switches.
constexpr int kNarrow = 313;
constexpr int kWide = 700;

// Builds a widget from the forwarded constructor arguments and names it, e.g.
// named<QLabel>("Label_rok", "Rok", parent) makes QLabel("Rok", parent) with object name
// "Label_rok".
template <class W, class... A>
W *named(const QString &name, A &&...args)
{
    auto *w = new W(std::forward<A>(args)...);
    w->setObjectName(name);
    return w;
}

// A bold white caption on a horizontal blue gradient, used as a section heading.
QLabel *title(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = named<QLabel>(name, text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1F3B73, "
                                    "stop:1 #5E86C1); color: white; font-weight: bold; padding: 3px; }"));
    return l;
}

// A right-aligned spin box from 0 to `max`. Zero is inside the range, and ApplyFilter paints a
// zero month, shift or day field to mark it.
QSpinBox *field(const QString &name, int max, QWidget *parent)
{
    auto *s = named<QSpinBox>(name, parent);
    s->setRange(0, max);
    s->setAlignment(Qt::AlignRight);
    return s;
}

TRichLabel *rich(const QString &name, QWidget *parent)
{
    return named<TRichLabel>(name, parent);
}

// The check images of the check-list labels: 0 an empty box, 1 a ticked one.
const QList<QImage> &checkImages()
{
    // The function-local static draws the images once, on the first call, and both check-list
    // labels share them.
    static const QList<QImage> images = [] {
        QList<QImage> l;
        for (int ticked = 0; ticked < 2; ++ticked) {
            // Each image starts transparent so only the box and the tick are opaque.
            QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0x40, 0x50, 0x70), 1));
            p.setBrush(Qt::white);
            // The half-pixel offset puts the 1 px antialiased border on pixel centres, so it is
            // drawn sharp instead of blurred across two pixels.
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            // Only the second pass (index 1) adds the green tick.
            if (ticked) {
                p.setPen(QPen(QColor(0x10, 0x90, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12.5, 4.5)}));
            }
            l << img;
        }
        return l;
    }();
    return images;
}

// A scrolled page holding two pictures, one under the other.
QScrollArea *imagePage(const QString &name, QLabel *&upper, QLabel *&lower, QWidget *parent)
{
    auto *area = named<QScrollArea>(name, parent);
    // With the content not resizable, the content keeps the size stackImages gives it, so the area
    // scrolls when the pictures are larger than the tab.
    area->setWidgetResizable(false);
    area->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(name + QStringLiteral("_content"));
    // mid(7) drops the seven-character "Scroll_" prefix, so "Scroll_pp" gives "Image_pp1" and
    // "Image_pp2"; a name without that prefix would give wrong names.
    upper = named<QLabel>(name.mid(7).prepend(QStringLiteral("Image_")) + QLatin1Char('1'), content);
    lower = named<QLabel>(name.mid(7).prepend(QStringLiteral("Image_")) + QLatin1Char('2'), content);
    area->setWidget(content);
    return area;
}

}  // namespace

// Order matters: buildUi makes the widgets, AN is created next, and connectUi comes last. The
// handlers and menu actions dereference AN, so it must exist before any of them can fire.
TAnaliza::TAnaliza(TXDorskPlus &x, TK_DB &dm, TKK &kk, QWidget *parent) : QDialog(parent), X(x), DM(dm), KK(kk)
{
    setObjectName(QStringLiteral("TAnaliza"));
    setWindowTitle(QStringLiteral("Analiza"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    buildUi();
    AN = std::make_unique<TAN>(X, DM, KK, *this);
    connectUi();
    // Only the starting size; FormActivate may load a stored position and size over it.
    resize(1264, 644);
}

TAnaliza::~TAnaliza() = default;

void TAnaliza::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // Header: the workstation and the window's buttons.
    auto *head = new QHBoxLayout;
    Label_nazwa = new TFittedLabel(this);
    Label_nazwa->setObjectName(QStringLiteral("Label_nazwa"));
    Label_nazwa->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 12pt; color: #1F3B73; }"));
    Label_opis = named<QLabel>(QStringLiteral("Label_opis"), this);
    Label_nazwa->setTextFormat(Qt::PlainText);  // the workstation's own texts, shown as typed
    Label_opis->setTextFormat(Qt::PlainText);
    Button_domyslny = named<QPushButton>(QStringLiteral("Button_domyslny"), this);
    Button_domyslny->setToolTip(QStringLiteral("Domyślny rozmiar i położenie okna"));
    Button_domyslny->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    Button_raporty = named<QPushButton>(QStringLiteral("Button_raporty"), QStringLiteral("Raporty  i zestawienia"), this);
    PopupMenu_raporty = named<QMenu>(QStringLiteral("PopupMenu_raporty"), this);
    // Both report entries pass the year and month fields as they stand, so 0 can reach the hook.
    // When a hook is not set, the entry does nothing.
    PopupMenu_raporty->addAction(QStringLiteral("Raport miesięczny"), this, [this] {
        if (AN->Hooks.RaportMiesieczny)
            AN->Hooks.RaportMiesieczny(SpinEdit_rok->value(), SpinEdit_mc->value());
    });
    PopupMenu_raporty->addAction(QStringLiteral("Raport zbiorczy z podzialem na zmiany"), this, [this] {
        if (AN->Hooks.RaportZmianowy)
            AN->Hooks.RaportZmianowy(SpinEdit_rok->value(), SpinEdit_mc->value());
    });
    Button_raporty->setMenu(PopupMenu_raporty);
    head->addWidget(Label_nazwa);
    head->addSpacing(12);
    head->addWidget(Label_opis, 1);
    head->addWidget(Button_domyslny);
    head->addWidget(Button_raporty);
    root->addLayout(head);

    auto *body = new QHBoxLayout;
    body->setSpacing(4);
    root->addLayout(body, 1);

    // Cards: the period and its list.
    Panel_karty = named<QFrame>(QStringLiteral("Panel_karty"), this);
    // Fixed, not minimum, so the tabs take every width change of the window; SzerokoscClick
    // changes this width.
    Panel_karty->setFixedWidth(kNarrow);
    auto *k = new QVBoxLayout(Panel_karty);
    k->setContentsMargins(0, 0, 0, 0);
    k->setSpacing(3);
    auto *kHead = new QHBoxLayout;
    Label_karty = title(QStringLiteral("Label_karty"), QStringLiteral(" Karty kontrolne"), Panel_karty);
    Button_szerokosc = named<QPushButton>(QStringLiteral("Button_szerokosc"), QStringLiteral(">>"), Panel_karty);
    Button_szerokosc->setFixedWidth(32);
    kHead->addWidget(Label_karty, 1);
    kHead->addWidget(Button_szerokosc);
    k->addLayout(kHead);
    // Upper limits: year 9999, month 12, days 31, shift 3; the lower limit of each is 0.
    SpinEdit_rok = field(QStringLiteral("SpinEdit_rok"), 9999, Panel_karty);
    SpinEdit_mc = field(QStringLiteral("SpinEdit_mc"), 12, Panel_karty);
    SpinEdit_dz1 = field(QStringLiteral("SpinEdit_dz1"), 31, Panel_karty);
    SpinEdit_dz2 = field(QStringLiteral("SpinEdit_dz2"), 31, Panel_karty);
    SpinEdit_zr = field(QStringLiteral("SpinEdit_zr"), 3, Panel_karty);
    SpinEdit_rok->setMinimumWidth(64);
    Button_okres = named<QPushButton>(QStringLiteral("Button_okres"), QStringLiteral("<"), Panel_karty);
    Button_okres->setFixedWidth(28);
    // Items map to Okres(0) this month, Okres(1) today and Okres(2) this year.
    PopupMenu_okres = named<QMenu>(QStringLiteral("PopupMenu_okres"), this);
    PopupMenu_okres->addAction(QStringLiteral("bieżący miesiąc"), this, [this] { Okres(0); });
    PopupMenu_okres->addAction(QStringLiteral("bieżący dzień"), this, [this] { Okres(1); });
    PopupMenu_okres->addAction(QStringLiteral("bieżący rok"), this, [this] { Okres(2); });
    // The selector only reads its stored range in FormActivate (Wczytaj), after the fields have
    // their starting values.
    Okresy = new TAnalizaOkres(*this);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(named<QLabel>(QStringLiteral("Label_rok"), QStringLiteral("Rok"), Panel_karty));
    row1->addWidget(SpinEdit_rok);
    row1->addSpacing(6);
    row1->addWidget(named<QLabel>(QStringLiteral("Label_mc"), QStringLiteral("Miesiąc"), Panel_karty));
    row1->addWidget(SpinEdit_mc);
    row1->addStretch(1);
    row1->addWidget(Button_okres);
    k->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(named<QLabel>(QStringLiteral("Label_dz1"), QStringLiteral("Dzień"), Panel_karty));
    row2->addWidget(SpinEdit_dz1);
    row2->addWidget(named<QLabel>(QStringLiteral("Label_dz2"), QStringLiteral("Dzień"), Panel_karty));
    row2->addWidget(SpinEdit_dz2);
    row2->addSpacing(6);
    row2->addWidget(named<QLabel>(QStringLiteral("Label_zr"), QStringLiteral("Zmiana"), Panel_karty));
    row2->addWidget(SpinEdit_zr);
    row2->addStretch(1);
    k->addLayout(row2);
    CheckBox_niezatwierdzone =
        named<QCheckBox>(QStringLiteral("CheckBox_niezatwierdzone"), QStringLiteral("Tylko niezatwierdzone"), Panel_karty);
    k->addWidget(CheckBox_niezatwierdzone);
    NXDBGrid_k = named<TVeltraXDBGrid>(QStringLiteral("NXDBGrid_k"), Panel_karty);
    k->addWidget(NXDBGrid_k, 1);
    body->addWidget(Panel_karty);

    PageControl1 = named<QTabWidget>(QStringLiteral("PageControl1"), this);
    body->addWidget(PageControl1, 1);

    // "Karta": the selected card, the summary, the buttons and the events.
    auto *tabKarta = named<QWidget>(QStringLiteral("TabSheet_karta"));
    auto *tk = new QVBoxLayout(tabKarta);
    tk->setContentsMargins(6, 6, 6, 6);
    auto *texts = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(title(QStringLiteral("Label_wybrana"), QStringLiteral("Wybrana karta"), tabKarta));
    Label_naglowek = rich(QStringLiteral("Label_naglowek"), tabKarta);
    Label_ilosci = rich(QStringLiteral("Label_ilosci"), tabKarta);
    Label_walidacja = rich(QStringLiteral("Label_walidacja"), tabKarta);
    left->addWidget(Label_naglowek);
    left->addWidget(Label_ilosci);
    left->addWidget(Label_walidacja);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(title(QStringLiteral("Label_wszystkie"), QStringLiteral("Wszytskie karty"), tabKarta));
    Label_sum1 = rich(QStringLiteral("Label_sum1"), tabKarta);
    Label_sum2 = rich(QStringLiteral("Label_sum2"), tabKarta);
    Label_sum3 = rich(QStringLiteral("Label_sum3"), tabKarta);
    right->addWidget(Label_sum1);
    right->addWidget(Label_sum2);
    right->addWidget(Label_sum3);
    right->addStretch(1);
    // Long lines (a shift overrun in the time check, a long name) wrap
    // inside the window instead of widening it past a small screen; the
    // shares fit both columns' usual lines on a 1024 × 768 screen.
    for (TRichLabel *l : {Label_naglowek, Label_ilosci, Label_walidacja, Label_sum1, Label_sum2, Label_sum3})
        l->setWordWrap(true);
    texts->addLayout(left, 4);
    texts->addSpacing(10);
    texts->addLayout(right, 3);
    tk->addLayout(texts);
    auto *buttons = new QHBoxLayout;
    Button_edytuj = named<QPushButton>(QStringLiteral("Button_edytuj"), QStringLiteral("Edytuj"), tabKarta);
    Button_status = named<QPushButton>(QStringLiteral("Button_status"), QStringLiteral("STATUS"), tabKarta);
    Button_wydruk = named<QPushButton>(QStringLiteral("Button_wydruk"), QStringLiteral("Wydruk karty"), tabKarta);
    Button_notatka = named<QPushButton>(QStringLiteral("Button_notatka"), QStringLiteral("notatka"), tabKarta);
    for (QPushButton *b : {Button_edytuj, Button_status, Button_wydruk, Button_notatka})
        buttons->addWidget(b);
    buttons->addStretch(1);
    tk->addLayout(buttons);
    tk->addWidget(title(QStringLiteral("Label_operacje"), QStringLiteral("Operacje i komentarze"), tabKarta));
    auto *evHead = new QHBoxLayout;
    MultiFiltr_pracownik = named<TMultiFiltr>(QStringLiteral("MultiFiltr_pracownik"), tabKarta);
    MultiFiltr_pracownik->setFCaption(QStringLiteral("Pracownik"));
    MultiFiltr_pracownik->setMinimumWidth(300);
    CheckBox_notatki = named<QCheckBox>(QStringLiteral("CheckBox_notatki"), QStringLiteral("Tylko notatki"), tabKarta);
    evHead->addWidget(MultiFiltr_pracownik);
    evHead->addSpacing(8);
    evHead->addWidget(CheckBox_notatki);
    evHead->addStretch(1);
    tk->addLayout(evHead);
    auto *evSplit = named<QSplitter>(QStringLiteral("Splitter_ev"), Qt::Horizontal, tabKarta);
    NXDBGrid_ev = named<TVeltraXDBGrid>(QStringLiteral("NXDBGrid_ev"), evSplit);
    // The event's text, and under it a note's photos.
    auto *evText = named<QWidget>(QStringLiteral("Panel_evtekst"), evSplit);
    auto *evTextLay = new QVBoxLayout(evText);
    evTextLay->setContentsMargins(0, 0, 0, 0);
    evTextLay->setSpacing(2);
    AdvMemo_ev = named<QPlainTextEdit>(QStringLiteral("AdvMemo_ev"), evText);
    AdvMemo_ev->setReadOnly(true);
    evTextLay->addWidget(AdvMemo_ev, 1);
    Pasek_ev = new TZephFotoPasek(evText);
    Pasek_ev->setObjectName(QStringLiteral("Pasek_ev"));
    evTextLay->addWidget(Pasek_ev);
    // The event list gets three parts of the splitter's width and the text with the photos two.
    evSplit->setStretchFactor(0, 3);
    evSplit->setStretchFactor(1, 2);
    tk->addWidget(evSplit, 1);
    PageControl1->addTab(tabKarta, QStringLiteral("Karta"));

    // "Przyczyny postojów".
    auto *tabPP = named<QWidget>(QStringLiteral("TabSheet_pp"));
    auto *tp = new QVBoxLayout(tabPP);
    auto *ppHead = new QHBoxLayout;
    CheckBox_pareto_pp = named<QCheckBox>(QStringLiteral("CheckBox_pareto_pp"), QStringLiteral("Wykres PARETO"), tabPP);
    CheckBox_minuty = named<QCheckBox>(QStringLiteral("CheckBox_minuty"), QString(), tabPP);
    Label_minuty = named<QLabel>(QStringLiteral("Label_minuty"), QStringLiteral("Czas w minutach"), tabPP);
    // The minutes box and its label stay hidden, yet the box is still connected to redraw the
    // descriptions when toggled.
    CheckBox_minuty->hide();
    Label_minuty->hide();
    ppHead->addWidget(CheckBox_pareto_pp);
    ppHead->addSpacing(12);
    ppHead->addWidget(CheckBox_minuty);
    ppHead->addWidget(Label_minuty);
    ppHead->addStretch(1);
    tp->addLayout(ppHead);
    // imagePage fills Image_pp1 and Image_pp2 through its reference arguments.
    Scroll_pp = imagePage(QStringLiteral("Scroll_pp"), Image_pp1, Image_pp2, tabPP);
    tp->addWidget(Scroll_pp, 1);
    PageControl1->addTab(tabPP, QStringLiteral("Przyczyny postojów"));

    // "OEE".
    auto *tabOEE = named<QWidget>(QStringLiteral("TabSheet_oee"));
    auto *to = new QVBoxLayout(tabOEE);
    auto *oeeHead = new QHBoxLayout;
    Label_straty = rich(QStringLiteral("Label_straty"), tabOEE);
    Button_legenda = named<QPushButton>(QStringLiteral("Button_legenda"), QStringLiteral("legenda"), tabOEE);
    oeeHead->addWidget(Label_straty);
    oeeHead->addStretch(1);
    oeeHead->addWidget(Button_legenda, 0, Qt::AlignTop);
    to->addLayout(oeeHead);
    Scroll_oee = imagePage(QStringLiteral("Scroll_oee"), Image_oee1, Image_oee2, tabOEE);
    to->addWidget(Scroll_oee, 1);
    PageControl1->addTab(tabOEE, QStringLiteral("OEE"));

    // "Klasyfikacja braków".
    auto *tabKB = named<QWidget>(QStringLiteral("TabSheet_kb"));
    auto *tb = new QVBoxLayout(tabKB);
    CheckBox_pareto_kb = named<QCheckBox>(QStringLiteral("CheckBox_pareto_kb"), QStringLiteral("Wykres PARETO"), tabKB);
    tb->addWidget(CheckBox_pareto_kb);
    Scroll_kb = imagePage(QStringLiteral("Scroll_kb"), Image_kb1, Image_kb2, tabKB);
    tb->addWidget(Scroll_kb, 1);
    PageControl1->addTab(tabKB, QStringLiteral("Klasyfikacja braków"));

    // "Subiektywna ocena": the card's scores, the averages 10 px below.
    auto *tabSO = named<QScrollArea>(QStringLiteral("TabSheet_so"));
    tabSO->setFrameShape(QFrame::NoFrame);
    auto *soContent = new QWidget;
    Label_so1 = rich(QStringLiteral("Label_so1"), soContent);
    Label_so2 = rich(QStringLiteral("Label_so2"), soContent);
    for (TRichLabel *l : {Label_so1, Label_so2}) {
        // Both assessment labels draw from the same image list and on a white background.
        l->setImages(ImageList_so());
        l->setColor(Qt::white);
    }
    tabSO->setWidget(soContent);
    PageControl1->addTab(tabSO, QStringLiteral("Subiektywna ocena"));

    // "Lista kontrolna".
    auto *tabTPM = named<QWidget>(QStringLiteral("TabSheet_tpm"));
    auto *tt = new QHBoxLayout(tabTPM);
    Label_tpm1 = rich(QStringLiteral("Label_tpm1"), tabTPM);
    Label_tpm2 = rich(QStringLiteral("Label_tpm2"), tabTPM);
    for (TRichLabel *l : {Label_tpm1, Label_tpm2}) {
        // The check-list labels show the empty and ticked boxes drawn by checkImages.
        l->setImages(checkImages());
        tt->addWidget(l, 1, Qt::AlignTop);
    }
    PageControl1->addTab(tabTPM, QStringLiteral("Lista kontrolna"));

    // "Opis karty".
    PageControl2 = named<QTabWidget>(QStringLiteral("PageControl2"));
    Memo_opis1 = named<QPlainTextEdit>(QStringLiteral("Memo_opis1"));
    Memo_opis2 = named<QPlainTextEdit>(QStringLiteral("Memo_opis2"));
    for (QPlainTextEdit *m : {Memo_opis1, Memo_opis2}) {
        m->setReadOnly(true);
        ZephAdvMemoSetOnlyStyle(m, false);
    }
    PageControl2->addTab(Memo_opis1, QStringLiteral("Opis dla operatora "));
    PageControl2->addTab(Memo_opis2, QStringLiteral("Opis dla analityka"));
    PageControl1->addTab(PageControl2, QStringLiteral("Opis karty"));

    // One style sheet serves both tab widgets, so the outer and the inner tabs look alike.
    const QString tabs = QStringLiteral(
        "QTabBar::tab { padding: 4px 12px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4F7FC, "
        "stop:1 #D9E2F1); border: 1px solid #9DB0D0; border-bottom: none; margin-right: 1px; }"
        "QTabBar::tab:selected { background: white; font-weight: bold; color: #1F3B73; }");
    PageControl1->setStyleSheet(tabs);
    PageControl2->setStyleSheet(tabs);
    // First placement of the assessment labels with a 40 px minimum height; the height is kept for
    // later UlozSO() calls.
    UlozSO(40);

    // The timer runs from FormActivate until done. Each tick only counts down a pending reload.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

void TAnaliza::connectUi()
{
    connect(Timer1, &QTimer::timeout, this, &TAnaliza::Timer1Timer);
    for (QSpinBox *s : {SpinEdit_rok, SpinEdit_mc, SpinEdit_dz1, SpinEdit_dz2, SpinEdit_zr})
        connect(s, &QSpinBox::textChanged, this, [this](const QString &text) {
            if (!block && !text.trimmed().isEmpty())
                ApplyFilter(true);
        });
    // A user click applies the filter and reloads at once, without the countdown.
    connect(CheckBox_niezatwierdzone, &QCheckBox::clicked, this, [this] {
        ApplyFilter(false);
        AN->K_Get();
    });
    connect(Button_okres, &QPushButton::clicked, this,
            [this] { PopupMenu_okres->popup(Button_okres->mapToGlobal(QPoint(0, Button_okres->height()))); });
    connect(Button_szerokosc, &QPushButton::clicked, this, &TAnaliza::SzerokoscClick);
    connect(Button_domyslny, &QPushButton::clicked, this, &TAnaliza::DomyslnyRozmiarClick);
    // The Pareto and minutes boxes redraw both descriptions. `toggled` also fires when the program
    // changes the box.
    const auto describe = [this] {
        AN->OpisKarty();
        AN->OpisGrupy();
    };
    for (QCheckBox *c : {CheckBox_pareto_pp, CheckBox_minuty, CheckBox_pareto_kb})
        connect(c, &QCheckBox::toggled, this, describe);
    connect(CheckBox_notatki, &QCheckBox::clicked, this, [this] { AN->EV_Get(); });
    connect(MultiFiltr_pracownik, &TMultiFiltr::OnB1Click, this, [this] {
        // Without a user object the choice cannot be made, so the click does nothing.
        if (!X.USR)
            return;
        const int id = X.USR->UserGet(QStringLiteral("Pracownik "), QString());
        // Only a positive id sets the filter; otherwise the filter and the event list stay as they
        // were. The name is escaped because the filter shows rich text.
        if (id > 0) {
            MultiFiltr_pracownik->set_filtr(RichEscape(X.USR->RU.user), id);
            AN->EV_Get();
        }
    });
    connect(MultiFiltr_pracownik, &TMultiFiltr::OnB2Click, this, [this] { AN->EV_Get(); });
    connect(Button_edytuj, &QPushButton::clicked, this, [this] { AN->EdycjaKarty(); });
    connect(Button_notatka, &QPushButton::clicked, this, [this] { AN->Notatka(); });
    connect(Button_wydruk, &QPushButton::clicked, this, [this] { AN->KPrint(); });
    connect(Button_status, &QPushButton::clicked, this, &TAnaliza::StatusClick);
    connect(Button_legenda, &QPushButton::clicked, this, &TAnaliza::LegendaClick);
}

// Runs on every show; FormActivate itself returns at once after the first time.
void TAnaliza::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// `first` is set before any work, so a show that happens during the set-up does not run it a
// second time.
void TAnaliza::FormActivate()
{
    if (first)
        return;
    first = true;
    TZeph_Usr *U = X.USR;
    // A right counts only for a logged-in user; no user object means every button below is
    // disabled.
    const auto right = [U](int n) { return U && U->CU.zalogowany && U->TUNR(n); };
    Button_status->setEnabled(right(8));
    Button_notatka->setEnabled(right(6));
    Button_edytuj->setEnabled(U && U->CU.zalogowany && CardRights::MayOpenCardEditor(*U));
    if (X.WF)
        X.WF->WindowPositionLoad(this, kWindowKey);
    zephforms::SetFittedText(Label_nazwa, KK.CS.nazwa);
    Label_opis->setText(KK.CS.opis);
    ZephAdvMemoSetOnlyStyle(AdvMemo_ev, false);
    AN->Build();
    const QDate today = QDate::currentDate();
    // With `block` set, setting the fields and loading the period selector start no countdowns.
    // ApplyFilter then copies the fields once, and K_Get loads the list directly.
    block = true;
    SpinEdit_rok->setValue(today.year());
    SpinEdit_mc->setValue(today.month());
    Okresy->Wczytaj();  // the range last chosen in the period menu, kept for this year
    block = false;
    ApplyFilter(false);
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    AN->K_Get();
    // Started last; with ctimer at 0 its ticks do nothing until a period field changes.
    Timer1->start();
}

void TAnaliza::done(int r)
{
    // The position is saved only when the window was activated, and so had its position loaded; a
    // window closed before its first show keeps the stored one.
    if (first && X.WF)
        X.WF->WindowPositionSave(this, kWindowKey);
    Timer1->stop();
    QDialog::done(r);
}

// The Base role is the background of the spin box's text area.
void TAnaliza::setFieldColor(QSpinBox *s, const QColor &c)
{
    QPalette p = s->palette();
    p.setColor(QPalette::Base, c);
    s->setPalette(p);
}

void TAnaliza::ApplyFilter(bool countdown)
{
    TAnalizaFiltr &f = AN->Filtr;
    // The spin box ranges (at most 9999) keep every value inside std::uint16_t.
    f.rok = std::uint16_t(SpinEdit_rok->value());
    f.mc = std::uint16_t(SpinEdit_mc->value());
    f.dz_od = std::uint16_t(SpinEdit_dz1->value());
    f.dz_do = std::uint16_t(SpinEdit_dz2->value());
    f.zr = std::uint16_t(SpinEdit_zr->value());
    f.tylko_niezatwierdzone = CheckBox_niezatwierdzone->isChecked();

    // A nonzero field is white and a zero field light red.
    const auto zeroColor = [](int v) { return v != 0 ? QColor(Qt::white) : JasnoCzerwony(); };
    setFieldColor(SpinEdit_mc, zeroColor(f.mc));
    setFieldColor(SpinEdit_zr, zeroColor(f.zr));
    // Day cases: only the start day set gives white for both. Both set with the end before the
    // start, e.g. 15 and 10, gives bright red and returns before the countdown, so no reload is
    // scheduled; the filter already holds the reversed days. Both set in order gives white.
    // Otherwise each zero day is light red, e.g. 0 and 5 colour the first field only.
    if (f.dz_od != 0 && f.dz_do == 0) {
        setFieldColor(SpinEdit_dz1, Qt::white);
        setFieldColor(SpinEdit_dz2, Qt::white);
    } else if (f.dz_od != 0 && f.dz_do != 0 && f.dz_do < f.dz_od) {
        setFieldColor(SpinEdit_dz1, Czerwony());
        setFieldColor(SpinEdit_dz2, Czerwony());
        return;
    } else if (f.dz_od != 0 && f.dz_do != 0) {
        setFieldColor(SpinEdit_dz1, Qt::white);
        setFieldColor(SpinEdit_dz2, Qt::white);
    } else {
        setFieldColor(SpinEdit_dz1, zeroColor(f.dz_od));
        setFieldColor(SpinEdit_dz2, zeroColor(f.dz_do));
    }
    // Five 100 ms ticks is half a second. Each new change resets the count to 5, so the reload
    // comes half a second after the last change; clearing ftimer allows it one reload.
    if (countdown) {
        ftimer = false;
        ctimer = 5;
    }
}

void TAnaliza::Timer1Timer()
{
    // No countdown running: the tick does nothing.
    if (ctimer <= 0)
        return;
    --ctimer;
    // Counting from 5, the fifth tick reaches 0 and reloads. The flag keeps a later zero from
    // reloading again without a new change.
    if (ctimer == 0 && !ftimer) {
        ftimer = true;  // one reload per countdown
        AN->K_Get();
    }
}

void TAnaliza::Okres(int which)
{
    const QDate today = QDate::currentDate();
    // 0 gives this year and month with no days; 1 adds today's day as the start day; 2 gives the
    // year with month 0. Each case clears the end day, and UstawOkres sets the shift to 0.
    UstawOkres(today.year(), which == 2 ? 0 : today.month(), which == 1 ? today.day() : 0, 0);
}

void TAnaliza::UstawOkres(int rok, int mc, int dz1, int dz2)
{
    // `block` keeps the five value changes below from starting countdowns; the filter is applied
    // once afterwards.
    block = true;
    SpinEdit_rok->setValue(rok);
    SpinEdit_mc->setValue(mc);
    SpinEdit_dz1->setValue(dz1);
    SpinEdit_dz2->setValue(dz2);
    SpinEdit_zr->setValue(0);
    block = false;
    ctimer = 0;  // a countdown still running would only reload the same again
    ApplyFilter(false);
    AN->K_Get();
}

void TAnaliza::StatusClick()
{
    // The first item, "Anuluj", returns 0. Only items 1 to 4 set a status, as 0 to 3; any other
    // result changes nothing.
    const int n = X.D->TapPopUp({QStringLiteral("Anuluj"), QStringLiteral("Niesprawdzona"), QStringLiteral("Zatwierdzona"),
                                 QStringLiteral("Niepewna"), QStringLiteral("ANULOWANA")});
    if (n >= 1 && n <= 4)
        AN->UstawStatus(n - 1);
}

void TAnaliza::SzerokoscClick()
{
    // The new width follows the present one: narrower than 700 widens to 700, anything else
    // narrows to 313; the button then shows the way back.
    const bool wide = Panel_karty->width() < kWide;
    Panel_karty->setFixedWidth(wide ? kWide : kNarrow);
    Button_szerokosc->setText(wide ? QStringLiteral("<<") : QStringLiteral(">>"));
}

void TAnaliza::DomyslnyRozmiarClick()
{
    // showNormal comes first so that the resize applies to a window that is not maximized.
    showNormal();
    resize(1280, 720);
    if (X.WF)
        X.WF->WindowPositionRestore(this);
}

// Shows the legend text of the OEE engine in the facade's information box.
void TAnaliza::LegendaClick() { X.D->InfoBox(TOEEEngine::legenda(), QStringLiteral("legenda"), 0xFFFFFF); }

// Both memos are read-only and get plain text, so markup in the descriptions shows as typed.
void TAnaliza::ShowOpisy(const QString &opis, const QString &opis2)
{
    Memo_opis1->setPlainText(opis);
    Memo_opis2->setPlainText(opis2);
}

// Fixed 640 px width and 8 px margin. E.g. height 40, size hints 25 and 60: h1 40, h2 60, label 1
// at (8, 8, 640×40), label 2 at (8, 58, 640×60), content 656×126.
void TAnaliza::UlozSO(int height)
{
    m_soHeight = height;
    const int w = 640, m = 8;  // a margin from the page's edges
    const int h1 = std::max(height, Label_so1->sizeHint().height());
    const int h2 = std::max(height, Label_so2->sizeHint().height());
    Label_so1->setGeometry(m, m, w, h1);
    Label_so2->setGeometry(m, m + h1 + 10, w, h2);
    // Sizing the content lets the scroll area of the page scroll to the lower label.
    if (QWidget *content = Label_so1->parentWidget())
        content->resize(w + 2 * m, h1 + h2 + 10 + 2 * m);
}

void TAnaliza::UstawObraz(QLabel *image, const QImage &picture)
{
    // A missing picture collapses its label to 0×0, so stackImages closes the gap it would leave.
    if (picture.isNull()) {
        image->setPixmap(QPixmap());
        image->resize(0, 0);
    } else {
        const QPixmap pm = QPixmap::fromImage(picture);
        image->setPixmap(pm);
        // The device-independent size divides the pixels by the picture's pixel ratio: 800×600
        // pixels drawn at ratio 2 take 400×300 on screen.
        image->resize(pm.deviceIndependentSize().toSize());
    }
    // The tab is chosen by the label; any label that is not of the downtime or OEE tab is handled
    // as a label of the rejects tab.
    if (image == Image_pp1 || image == Image_pp2)
        stackImages(Image_pp1, Image_pp2);
    else if (image == Image_oee1 || image == Image_oee2)
        stackImages(Image_oee1, Image_oee2);
    else
        stackImages(Image_kb1, Image_kb2);
}

void TAnaliza::stackImages(QLabel *upper, QLabel *lower)
{
    upper->move(0, 0);
    // The lower picture sits 10 px under the upper one, or at the top when the upper is empty.
    // E.g. upper 400×300 and lower 500×200 put the lower at y 310 and size the content to 500×510.
    lower->move(0, upper->height() > 0 ? upper->height() + 10 : 0);
    if (QWidget *content = upper->parentWidget())
        content->resize(std::max(upper->width(), lower->width()), lower->y() + lower->height());
}
