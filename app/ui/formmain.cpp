/*
 * Main window of the program. buildUi() lays out a login strip, a splitter with the workstation
 * list on the left and the card and event lists on the right, a status bar, and a connection panel
 * floating over the lists; connectSignals() then sends filter and button changes to MT.ST_Get,
 * K_Get, EV_Get and other MT methods. The first window activation runs connectSequence() once:
 * link the database, bring its structure up, read shared settings, log in, build and load the
 * lists. Actions needing rights go through passingLogin(), which can log a user in for one
 * operation only. The dblock flag stops the spin boxes from reloading cards while code sets them.
 */
#include "app/ui/formmain.h"

#include "app/ksettings.h"
#include "app/stationlog.h"
#include "app/ui/dbinfo.h"
#include "services/ui/crashdialog.h"
#include "services/ui/dbbackupform.h"
#include "services/ui/dbcopyform.h"
#include "services/ui/dbrestoreform.h"
#include "services/ui/dbupdaterform.h"
#include "services/ui/minilogview.h"
#include "services/ui/log1view.h"
#include "services/log/zephlog.h"
#include "users/ui/keychainstore.h"
#include "app/ui/kfactory.h"
#include "app/ui/mt.h"
#include "cards/cardrights.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/flowlayout.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/veltragrid.h"
#include "framework/ui/zephwf.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephdebug.h"
#include "services/photo/ui/fotopasek.h"
#include "services/richlabel/richtext.h"
#include "services/ui/filtreditcolor.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/notememo.h"
#include "services/db/structure.h"
#include "services/ui/richlabel.h"
#include "services/utils/veltrax.h"
#include "users/zephusr.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

namespace {

// The key under which X.WF loads (connectSequence) and saves (SavePosition) this window's
// position.
const QString kWindowKey = QStringLiteral("OGP");
constexpr int kPanelNarrow = 352;  // the workstation panel's width, and with ">>"
constexpr int kPanelWide = 600;
// A left panel at least this wide counts as widened: the button then shows "<<" and the next click
// narrows it. Being between 352 and 600, a panel dragged by hand to 360 or more already counts as
// wide.
constexpr int kPanelWideFrom = 360;

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Tab focus only: clicking a button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    return f;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QAction *menuAction(QMenu *menu, const QString &text, QObject *ctx, const std::function<void()> &fn)
{
    QAction *a = menu->addAction(text);
    // The std::function is copied into the slot, so callers may pass temporaries; the slot goes
    // away with ctx.
    QObject::connect(a, &QAction::triggered, ctx, [fn] { fn(); });
    return a;
}

// `s`, smaller where the screen's free area (without the task bar) cannot
// hold it with the window's frame: a 1024 × 768 shop-floor PC.
QSize fitScreen(const QWidget *w, const QSize &s)
{
    const QScreen *scr = w->screen();
    if (!scr)
        return s;
    // The frame is known once the window is shown; before, a usual one.
    const QSize frame = (w->frameGeometry().size() - w->geometry().size()).expandedTo(QSize(8, 30));
    // Example: 1280 × 720 asked on a 1024 × 738 free area with an 8 × 30 frame gives 1016 × 708; a
    // larger screen returns the size unchanged.
    return s.boundedTo(scr->availableGeometry().size() - frame);
}

// The picture of the connection panel: a gauge.
QPixmap gaugePicture()
{
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 60-pixel ring is set 6 pixels in, so the 9-pixel pen, half of which lies outside the
    // rectangle, stays inside the 72-pixel picture.
    const QRectF r(6, 6, 60, 60);
    p.setPen(QPen(QColor(0xD0, 0xD8, 0xE8), 9));
    p.drawArc(r, 0, 360 * 16);
    p.setPen(QPen(QColor(0x2E, 0x9E, 0x4F), 9, Qt::SolidLine, Qt::FlatCap));
    // Qt angles are in sixteenths of a degree: the arc starts at 12 o'clock and a negative span
    // runs clockwise, filling 300 of the 360 degrees.
    p.drawArc(r, 90 * 16, -300 * 16);
    p.setPen(QColor(0x1F, 0x3B, 0x73));
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("OEE"));
    return pm;
}

}  // namespace

TForm_main::TForm_main(TXDorskPlus &x, TK_DB &dm, TMT &mt, TK_Factory &kf, QWidget *parent)
    : QMainWindow(parent), X(x), DM(dm), MT(mt), KF(kf)
{
    setObjectName(QStringLiteral("Form_main"));
    // The back-pointers are set before buildUi(); the destructor clears them only if they still
    // name this window.
    MT.form = this;
    KF.Parent = this;
    buildUi();
    connectSignals();
    setWindowTitle(title());
    resize(fitScreen(this, QSize(1280, 720)));
    // Run already here, so the buttons and panels start in the logged-out state before any
    // connection; connectSequence() runs it again after login.
    po_logowaniu();
    Timer1Timer();  // the clock shows at once
    Timer1->start();
}

TForm_main::~TForm_main()
{
    // Another window that has since taken these pointers over keeps them.
    if (MT.form == this)
        MT.form = nullptr;
    if (KF.Parent == this)
        KF.Parent = nullptr;
}

TStanowiskaFiltr TForm_main::StationFilter() const
{
    // The three filter methods copy the widgets' state into fresh structs on every call; nothing
    // is cached.
    TStanowiskaFiltr f;
    f.archiwalne = CheckBox2->isChecked();
    f.nazwa = Edit1->text();
    f.grupa = MultiFiltr1->filtr_on();
    f.id_g = MultiFiltr1->idd;
    return f;
}

TKartyFiltr TForm_main::CardFilter() const
{
    TKartyFiltr f;
    f.rok = SpinEdit1->value();
    f.mc = SpinEdit2->value();
    f.tylko_realizowane = CheckBox1->isChecked();
    return f;
}

TZdarzeniaFiltr TForm_main::EventFilter() const
{
    TZdarzeniaFiltr f;
    f.tylko_notatki = CheckBox3->isChecked();
    f.osoba = MultiFiltr2->filtr_on();
    f.id_user = MultiFiltr2->idd;
    return f;
}

void TForm_main::ShowStation(const QString &nazwa, const QString &opis)
{
    zephforms::SetFittedText(Label1, nazwa);
    zephforms::SetFittedText(Label2, opis);
}

void TForm_main::ShowWholeYear(bool wholeYear)
{
    QPalette pal = SpinEdit2->palette();
    // SpinEdit2 allows 0, which BiezacyRok sets; the caller decides whether the year is whole, and
    // the month box's base colour follows, back to white otherwise.
    pal.setColor(QPalette::Base, wholeYear ? TMT::WholeYearColor() : QColor(Qt::white));
    SpinEdit2->setPalette(pal);
}

void TForm_main::ShowStationCount(int rows)
{
    FiltrEditColor(rows, Edit1);
}

void TForm_main::ShowEventText(const QString &text)
{
    AdvMemo1->setPlainText(text);
}

void TForm_main::ShowEventPhotos(const QList<TZephZdjecie> &photos) { Pasek_ev->Pokaz(photos); }

QString TForm_main::EmergencyPasswordText()
{
    return QStringLiteral("Jesteś zalogowany za pomocą <b>HASŁA AWARYJNEGO</b><br>Hasło awaryjne służy tylko i "
                          "wyłącznie do założenia nowego konta nowego użytkownika ");
}

QString TForm_main::BazaLokalnaText()
{
    return QStringLiteral("BAZA LOKALNA – serwer.ini nieczytelny");
}

void TForm_main::buildUi()
{
    // Widgets are made in a fixed order and their pointers stored in fields; connectSignals() must
    // run afterwards because it connects to these pointers.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel_main"));
    setCentralWidget(central);
    auto *root = new QVBoxLayout(central);
    root->setContentsMargins(4, 4, 4, 2);
    root->setSpacing(4);

    // Top strip: login and the program buttons.
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    Panel_log = new TFittedLabel(central);
    Panel_log->setObjectName(QStringLiteral("Panel_log"));
    Panel_log->setFrameShape(QFrame::StyledPanel);
    Panel_log->setMinimumWidth(260);
    Panel_log->setStyleSheet(QStringLiteral("QLabel#Panel_log { background: #FFFFF0; font-weight: bold; padding: 3px; }"));
    XiButton1 = button(QStringLiteral("XiButton1"), QStringLiteral("Zaloguj"), central);
    XiButton2 = button(QStringLiteral("XiButton2"), QStringLiteral("wyloguj"), central);
    XiButton3 = button(QStringLiteral("XiButton3"), QStringLiteral("Ustawienia"), central);
    // An icon-only button, so its tooltip is its only text.
    XiButton_wdefault = button(QStringLiteral("XiButton_wdefault"), QString(), central);
    XiButton_wdefault->setToolTip(QStringLiteral("Domyślny rozmiar i położenie okna"));
    XiButton_wdefault->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    XiButton4 = button(QStringLiteral("XiButton4"), QStringLiteral("o programie"), central);
    XiButton5 = button(QStringLiteral("XiButton5"), QStringLiteral("Pomoc"), central);
    top->addWidget(Panel_log);
    top->addWidget(XiButton1);
    top->addWidget(XiButton2);
    top->addStretch(1);
    top->addWidget(XiButton3);
    top->addWidget(XiButton_wdefault);
    top->addWidget(XiButton4);
    top->addWidget(XiButton5);
    root->addLayout(top);

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(QStringLiteral("AdvPopupMenu2"));
    menuAction(AdvPopupMenu2, QStringLiteral("Ustawienia programu, uprawnienia personelu"), this, [this] { KF.Ustawienia(); });
    menuAction(AdvPopupMenu2, QStringLiteral("Informacja o bazie danych"), this, [this] { DatabaseInfo(); });
    menuAction(AdvPopupMenu2, QStringLiteral("Kopia zapasowa bazy danych"), this, [this] { DatabaseBackup(); });
    // The viewer needs the log object, so this entry does nothing while X.LOG is null; the same
    // entry is repeated in the database-tools submenu.
    menuAction(AdvPopupMenu2, QStringLiteral("Dziennik zdarzeń programu"), this, [this] {
        if (X.LOG)
            ZephLog1View(*X.LOG, this);
    });
    menuAction(AdvPopupMenu2, QStringLiteral("Raporty błędów programu"), this, [this] { CrashSettings(); });
    // Every database tool in one place, for the administrator.
    AdvPopupMenuDB = AdvPopupMenu2->addMenu(QStringLiteral("Narzędzia bazy danych"));
    AdvPopupMenuDB->setObjectName(QStringLiteral("AdvPopupMenuDB"));
    menuAction(AdvPopupMenuDB, QStringLiteral("Kopia zapasowa bazy danych"), this, [this] { DatabaseBackup(); });
    menuAction(AdvPopupMenuDB, QStringLiteral("Odtworzenie kopii do nowej bazy"), this, [this] { DatabaseRestore(); });
    menuAction(AdvPopupMenuDB, QStringLiteral("Kopiowanie plików kopii"), this, [this] { DatabaseCopy(); });
    menuAction(AdvPopupMenuDB, QStringLiteral("Aktualizator bazy danych SQL"), this, [this] { DatabaseUpdater(); });
    menuAction(AdvPopupMenuDB, QStringLiteral("Informacja o bazie danych"), this, [this] { DatabaseInfo(); });
    menuAction(AdvPopupMenuDB, QStringLiteral("Dziennik zdarzeń programu"), this, [this] {
        if (X.LOG)
            ZephLog1View(*X.LOG, this);
    });
    menuAction(AdvPopupMenuDB, QStringLiteral("Dziennik lokalny stanowiska"), this, [this] { MiniLogView(); });
    // With a menu attached the button opens it when pressed; connectSignals() gives it no slot of
    // its own.
    XiButton3->setMenu(AdvPopupMenu2);

    // The workstation panel and the card and event panels share the width;
    // ">>" moves the division between them, never the window's edge.
    Splitter_st = new QSplitter(Qt::Horizontal, central);
    Splitter_st->setObjectName(QStringLiteral("Splitter_st"));
    // Neither side can be dragged down to zero width.
    Splitter_st->setChildrenCollapsible(false);
    Splitter_st->setHandleWidth(4);
    root->addWidget(Splitter_st, 1);

    // Workstations.
    Panel_st = panel(QStringLiteral("Panel_st"), Splitter_st);
    auto *st = new QVBoxLayout(Panel_st);
    st->setContentsMargins(0, 0, 0, 0);
    st->setSpacing(3);
    auto *stHead = new QHBoxLayout;
    Label_st = label(QStringLiteral("Label_st"), QStringLiteral("  Stanowiska"), Panel_st);
    Label_st->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1F3B73, "
                                           "stop:1 #5E86C1); color: white; font-weight: bold; padding: 3px; }"));
    XiButton14 = button(QStringLiteral("XiButton14"), QStringLiteral(">>"), Panel_st);
    XiButton14->setFixedWidth(32);
    stHead->addWidget(Label_st, 1);
    stHead->addWidget(XiButton14);
    st->addLayout(stHead);
    auto *search = new QHBoxLayout;
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("szukaj"), Panel_st);
    Edit1 = new QLineEdit(Panel_st);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    XiButton15 = button(QStringLiteral("XiButton15"), QStringLiteral("X"), Panel_st);
    XiButton15->setFixedWidth(24);
    search->addWidget(Label5);
    search->addWidget(Edit1, 1);
    search->addWidget(XiButton15);
    st->addLayout(search);
    MultiFiltr1 = new TMultiFiltr(Panel_st);
    MultiFiltr1->setObjectName(QStringLiteral("MultiFiltr1"));
    MultiFiltr1->setFCaption(QStringLiteral("Grupa"));
    st->addWidget(MultiFiltr1);
    Panel5 = panel(QStringLiteral("Panel5"), Panel_st);
    auto *p5 = new QVBoxLayout(Panel5);
    p5->setContentsMargins(0, 0, 0, 0);
    p5->setSpacing(2);
    auto *p5b = new QHBoxLayout;
    XiButton8 = button(QStringLiteral("XiButton8"), QStringLiteral("Dodaj"), Panel5);
    XiButton9 = button(QStringLiteral("XiButton9"), QStringLiteral("Edytuj"), Panel5);
    XiButton10 = button(QStringLiteral("XiButton10"), QStringLiteral("Klonuj"), Panel5);
    XiButton13 = button(QStringLiteral("XiButton13"), QStringLiteral("Usuń"), Panel5);
    // The tag is the mode handed to MT.ST_Edit by the shared slot: 0 for Dodaj, 1 for Edytuj, 2
    // for Klonuj; Usuń has no tag and its own slot.
    XiButton8->setProperty("tag", 0);
    XiButton9->setProperty("tag", 1);
    XiButton10->setProperty("tag", 2);
    for (QPushButton *b : {XiButton8, XiButton9, XiButton10, XiButton13})
        p5b->addWidget(b);
    p5->addLayout(p5b);
    CheckBox2 = checkBox(QStringLiteral("CheckBox2"), QStringLiteral("Pokaż stanowiska archiwalne"), Panel5);
    p5->addWidget(CheckBox2);
    st->addWidget(Panel5);
    NXDBGrid_st = new TVeltraXDBGrid(Panel_st);
    NXDBGrid_st->setObjectName(QStringLiteral("NXDBGrid_st"));
    st->addWidget(NXDBGrid_st, 1);
    Splitter_st->addWidget(Panel_st);

    auto *split = new QSplitter(Qt::Vertical, Splitter_st);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->setChildrenCollapsible(false);
    Splitter_st->addWidget(split);
    Splitter_st->setStretchFactor(0, 0);
    Splitter_st->setStretchFactor(1, 1);
    // Only the right side grows with the window; the starting split assumes the 1280-pixel width
    // asked for in the constructor, giving 352 and 928.
    Splitter_st->setSizes({kPanelNarrow, 1280 - kPanelNarrow});

    // Cards.
    Panel_karty = panel(QStringLiteral("Panel_karty"), split);
    auto *k = new QVBoxLayout(Panel_karty);
    k->setContentsMargins(0, 0, 0, 0);
    k->setSpacing(3);
    // The card tool row wraps onto a second line on a narrow window.
    auto *k1 = new TFlowLayout(nullptr, 10, 3);
    // Each widget is reparented into a new frame laid out in a row, so a group moves as one piece
    // when the flow layout wraps.
    const auto group = [this](const QString &name, std::initializer_list<QWidget *> widgets) {
        auto *g = panel(name, Panel_karty);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        for (QWidget *w : widgets) {
            w->setParent(g);
            l->addWidget(w);
        }
        return g;
    };
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Rok"), Panel_karty);
    SpinEdit1 = new QSpinBox(Panel_karty);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(kKartaRokMin, kKartaRokMax);
    // Set before connectSignals(), so these starting values load nothing; connectSequence step 8
    // sets them again under dblock.
    SpinEdit1->setValue(QDate::currentDate().year());
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Miesiąc"), Panel_karty);
    SpinEdit2 = new QSpinBox(Panel_karty);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    // Month 0 stands for the whole year, as BiezacyRok uses it.
    SpinEdit2->setRange(0, 12);
    SpinEdit2->setValue(QDate::currentDate().month());
    XiButton20 = button(QStringLiteral("XiButton20"), QStringLiteral("<"), Panel_karty);
    XiButton20->setFixedWidth(28);
    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
    menuAction(AdvPopupMenu1, QStringLiteral("bieżący miesiąc"), this, [this] { BiezacyMiesiac(); });
    menuAction(AdvPopupMenu1, QStringLiteral("bieżący rok"), this, [this] { BiezacyRok(); });
    XiButton6 = button(QStringLiteral("XiButton6"), QStringLiteral("Nowa"), Panel_karty);
    XiButton7 = button(QStringLiteral("XiButton7"), QStringLiteral("Edytuj"), Panel_karty);
    CheckBox1 = checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Tylko realizowane karty"), Panel_karty);
    XiButton12 = button(QStringLiteral("XiButton12"), QStringLiteral("ANALIZA"), Panel_karty);
    XiButton16 = button(QStringLiteral("XiButton16"), QStringLiteral("notatka"), Panel_karty);
    XiButton19 = button(QStringLiteral("XiButton19"), QString(), Panel_karty);
    XiButton19->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    AdvPopupMenu_edit = new QMenu(this);
    AdvPopupMenu_edit->setObjectName(QStringLiteral("AdvPopupMenu_edit"));
    menuAction(AdvPopupMenu_edit, QStringLiteral("Zmień datowanie karty"), this, [this] { MT.KorektaDatowania(); });
    AdvPopupMenu_edit->addSeparator();
    menuAction(AdvPopupMenu_edit, QStringLiteral("Unuń kartę"), this, [this] { MT.K_Delete(); });
    XiButton19->setMenu(AdvPopupMenu_edit);
    // Four items in the flow row: the period group, the card buttons, the check box and the
    // operations group.
    k1->addWidget(group(QStringLiteral("Panel_okres"), {Label3, SpinEdit1, Label4, SpinEdit2, XiButton20}));
    k1->addWidget(group(QStringLiteral("Panel_karta"), {XiButton6, XiButton7}));
    k1->addWidget(CheckBox1);
    k1->addWidget(group(QStringLiteral("Panel_operacje"), {XiButton12, XiButton16, XiButton19}));
    k->addLayout(k1);
    auto *k2 = new QHBoxLayout;
    Label1 = new TFittedLabel(Panel_karty);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 11pt; color: #1F3B73; }"));
    Label2 = new TFittedLabel(Panel_karty);
    Label2->setObjectName(QStringLiteral("Label2"));
    // A long name or description is cut, it does not widen the window.
    Label1->setMinimumWidth(40);
    Label2->setMinimumWidth(20);
    XiButton11 = button(QStringLiteral("XiButton11"), QStringLiteral("Wydruk wzoru karty"), Panel_karty);
    k2->addWidget(Label1);
    k2->addSpacing(10);
    k2->addWidget(Label2, 1);
    k2->addWidget(XiButton11);
    k->addLayout(k2);
    NXDBGrid_k = new TVeltraXDBGrid(Panel_karty);
    NXDBGrid_k->setObjectName(QStringLiteral("NXDBGrid_k"));
    k->addWidget(NXDBGrid_k, 1);

    // Events.
    Panel_ev = panel(QStringLiteral("Panel_ev"), split);
    auto *ev = new QVBoxLayout(Panel_ev);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->setSpacing(3);
    auto *ev1 = new TFlowLayout(nullptr, 8, 3);
    MultiFiltr2 = new TMultiFiltr(Panel_ev);
    MultiFiltr2->setObjectName(QStringLiteral("MultiFiltr2"));
    MultiFiltr2->setFCaption(QStringLiteral("Pracownik"));
    MultiFiltr2->setMinimumWidth(300);
    CheckBox3 = checkBox(QStringLiteral("CheckBox3"), QStringLiteral("Tylko notatki"), Panel_ev);
    ev1->addWidget(MultiFiltr2);
    ev1->addWidget(CheckBox3);
    ev->addLayout(ev1);
    auto *evSplit = new QSplitter(Qt::Horizontal, Panel_ev);
    evSplit->setObjectName(QStringLiteral("Splitter_ev"));
    evSplit->setChildrenCollapsible(false);
    NXDBGrid_EV = new TVeltraXDBGrid(evSplit);
    NXDBGrid_EV->setObjectName(QStringLiteral("NXDBGrid_EV"));
    // The event's text, and under it a note's photos.
    auto *evText = new QWidget(evSplit);
    evText->setObjectName(QStringLiteral("Panel_evtekst"));
    auto *evTextLay = new QVBoxLayout(evText);
    evTextLay->setContentsMargins(0, 0, 0, 0);
    evTextLay->setSpacing(2);
    AdvMemo1 = new QPlainTextEdit(evText);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    evTextLay->addWidget(AdvMemo1, 1);
    Pasek_ev = new TZephFotoPasek(evText);
    Pasek_ev->setObjectName(QStringLiteral("Pasek_ev"));
    evTextLay->addWidget(Pasek_ev);
    evSplit->setStretchFactor(0, 3);
    evSplit->setStretchFactor(1, 2);
    ev->addWidget(evSplit, 1);
    // Extra height is shared 3:2 between cards and events, as extra width is shared 3:2 between
    // the event grid and its text above.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Status bar.
    sb1 = new QStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    setStatusBar(sb1);
    sbPanel0 = label(QStringLiteral("sb1_0"), X.CFG.S.AppName, sb1);
    sbPanel1 = new TRichLabel(sb1);
    sbPanel1->setObjectName(QStringLiteral("sb1_1"));
    sbPanel2 = new TFittedLabel(sb1);
    sbPanel2->setObjectName(QStringLiteral("sb1_2"));
    sbPanel3 = label(QStringLiteral("sb1_3"), QString(), sb1);
    sbPanel4 = label(QStringLiteral("sb1_4"), QString(), sb1);
    sbPanelLokalna = label(QStringLiteral("sb1_lokalna"), BazaLokalnaText(), sb1);
    sbPanelLokalna->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    // The tooltip is rich text because of the line break, so the file name and the reason are
    // escaped; the panel shows only when a reason is held.
    sbPanelLokalna->setToolTip(RichEscape(X.CFG.A.SerwerIniFileName) + QStringLiteral(":<br>")
                               + RichEscape(X.CFG.A.SerwerIniNieczytelny));
    sbPanelLokalna->setVisible(!X.CFG.A.SerwerIniNieczytelny.isEmpty());
    // What users type (names, descriptions, the company) is shown as typed.
    for (QLabel *l : {Label1, Label2, Panel_log, sbPanel2})
        l->setTextFormat(Qt::PlainText);
    sbPanel0->setMinimumWidth(90);
    sbPanel1->setMinimumWidth(110);
    sbPanel2->setMinimumWidth(40);  // a long company name is cut
    // The company name panel takes the spare width (stretch 1); time and date stay at the right as
    // permanent widgets.
    sb1->addWidget(sbPanel0);
    sb1->addWidget(sbPanelLokalna);
    sb1->addWidget(sbPanel1);
    sb1->addWidget(sbPanel2, 1);
    sb1->addPermanentWidget(sbPanel3);
    sb1->addPermanentWidget(sbPanel4);

    // Connection panel (over the lists during start-up and for "o programie").
    Panel_connect = panel(QStringLiteral("Panel_connect"), central);
    Panel_connect->setFrameShape(QFrame::Box);
    Panel_connect->setStyleSheet(QStringLiteral("QFrame#Panel_connect { background: white; border: 2px solid #1F3B73; }"));
    Panel_connect->setFixedSize(440, 230);
    auto *pc = new QVBoxLayout(Panel_connect);
    auto *title = label(QStringLiteral("Label_app"), X.CFG.S.AppName, Panel_connect);
    title->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1F3B73, "
                                        "stop:1 #7FA7DD); color: white; font-size: 20pt; font-weight: bold; padding: 6px; }"));
    pc->addWidget(title);
    auto *pcRow = new QHBoxLayout;
    auto *picture = label(QStringLiteral("Image_connect"), QString(), Panel_connect);
    picture->setPixmap(gaugePicture());
    pcRow->addWidget(picture);
    auto *pcText = new QVBoxLayout;
    Label6 = label(QStringLiteral("Label6"), QStringLiteral("start programu"), Panel_connect);
    Label6->setStyleSheet(QStringLiteral("QLabel { font-size: 11pt; font-weight: bold; }"));
    Label7 = label(QStringLiteral("Label7"), QString(), Panel_connect);
    Label8 = label(QStringLiteral("Label8"), QString(), Panel_connect);
    pcText->addWidget(Label6);
    pcText->addWidget(Label7);
    pcText->addWidget(Label8);
    pcText->addStretch(1);
    pcRow->addLayout(pcText, 1);
    pc->addLayout(pcRow, 1);
    // Hidden during start-up; only OProgramieClick shows it, and its click hides the panel again.
    XiButton_ok = button(QStringLiteral("XiButton_ok"), QStringLiteral("OK"), Panel_connect);
    XiButton_ok->hide();
    pc->addWidget(XiButton_ok, 0, Qt::AlignRight);
    Panel_connect->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One-second tick for the clock and for the countdown that hides the connection panel after
    // connecting.
    Timer1->setInterval(1000);
}

void TForm_main::connectSignals()
{
    connect(XiButton1, &QPushButton::clicked, this, &TForm_main::Zaloguj);
    connect(XiButton2, &QPushButton::clicked, this, &TForm_main::Wyloguj);
    connect(XiButton_wdefault, &QPushButton::clicked, this, &TForm_main::DomyslnyRozmiarClick);
    connect(XiButton4, &QPushButton::clicked, this, &TForm_main::OProgramieClick);
    connect(XiButton5, &QPushButton::clicked, this, &TForm_main::PomocClick);
    connect(XiButton_ok, &QPushButton::clicked, this, [this] {
        XiButton_ok->hide();
        Panel_connect->hide();
    });
    connect(XiButton14, &QPushButton::clicked, this, &TForm_main::SzerokoscClick);
    connect(Splitter_st, &QSplitter::splitterMoved, this, [this] {
        m_narrowWidth = 0;  // dragged by hand: "<<" narrows to the standard width
        showPanelWidth();
    });
    // Every change of the search text reloads the workstations.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { MT.ST_Get(); });
    // Clearing a non-empty box reloads through textChanged above, so only an already empty box
    // calls ST_Get directly; one reload either way.
    connect(XiButton15, &QPushButton::clicked, this, [this] {
        if (Edit1->text().isEmpty())
            MT.ST_Get();
        else
            Edit1->clear();  // the change reloads
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { MT.ST_Get(); });
    // The group picker reloads only when X.DIC reports a positive result from filling MultiFiltr1
    // from dictionary 1; OnB2Click always reloads.
    connect(MultiFiltr1, &TMultiFiltr::OnB1Click, this, [this] {
        if (X.DIC && X.DIC->ToMultiFiltr(1, MultiFiltr1) > 0)
            MT.ST_Get();
    });
    connect(MultiFiltr1, &TMultiFiltr::OnB2Click, this, [this] { MT.ST_Get(); });
    for (QPushButton *b : {XiButton8, XiButton9, XiButton10})
        connect(b, &QPushButton::clicked, this, [this, b] { MT.ST_Edit(b->property("tag").toInt()); });
    connect(XiButton13, &QPushButton::clicked, this, [this] { MT.ST_Delete(); });

    // Year and month changes reload cards only while dblock is false; code setting both boxes
    // raises dblock to avoid two reloads and reloads once itself or in a later step.
    const auto spin = [this] {
        if (!dblock)
            MT.K_Get();
    };
    connect(SpinEdit1, &QSpinBox::valueChanged, this, spin);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, spin);
    connect(XiButton20, &QPushButton::clicked, this,
            [this] { AdvPopupMenu1->popup(XiButton20->mapToGlobal(QPoint(0, XiButton20->height()))); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { MT.K_Get(); });
    connect(XiButton6, &QPushButton::clicked, this, &TForm_main::NowaClick);
    connect(XiButton7, &QPushButton::clicked, this, &TForm_main::EdytujClick);
    connect(NXDBGrid_k, &QAbstractItemView::doubleClicked, this, &TForm_main::KartaDoubleClick);
    connect(XiButton16, &QPushButton::clicked, this, &TForm_main::NotatkaClick);
    connect(XiButton12, &QPushButton::clicked, this, [this] { MT.Analiza(); });
    connect(XiButton11, &QPushButton::clicked, this, [this] { MT.WydrukKarty(); });

    connect(MultiFiltr2, &TMultiFiltr::OnB1Click, this, [this] {
        if (!X.USR)
            return;
        // Needs the login state; only a positive id sets the filter to X.USR->RU.user, escaped
        // with RichEscape, and reloads the events.
        const int id = X.USR->UserGet(QStringLiteral("Pracownik "), QString());
        if (id > 0) {
            MultiFiltr2->set_filtr(RichEscape(X.USR->RU.user), id);
            MT.EV_Get();
        }
    });
    connect(MultiFiltr2, &TMultiFiltr::OnB2Click, this, [this] { MT.EV_Get(); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { MT.EV_Get(); });

    connect(Timer1, &QTimer::timeout, this, &TForm_main::Timer1Timer);
}

bool TForm_main::event(QEvent *e)
{
    // Until the first connection every activation queues FormActivate; the zero delay lets the
    // activation event finish before the sequence starts.
    if (e->type() == QEvent::WindowActivate && !first)
        QTimer::singleShot(0, this, &TForm_main::FormActivate);
    return QMainWindow::event(e);
}

void TForm_main::FormActivate()
{
    if (first)
        return;
    // Set before connectSequence() starts, so activations during its dialogs and the call main()
    // queues cannot start a second sequence.
    first = true;
    connectSequence();
}

bool TForm_main::bringStructureUp()
{
    // The worker gets a copy of the connection's password, and its user only when the database has
    // one, leaving the login's default user otherwise.
    TFibDatabase &db = DM.pFIBDatabase1;
    TFibServiceLogin login;
    if (!db.UserName().isEmpty())
        login.user = db.UserName();
    login.password = db.Password();
    TStructureCheck r;
    {
        // The steps and their backup run on a worker while the window paints
        // what is being done; nothing else uses the connection meanwhile.
        QEventLoop loop;
        // The worker fills r and then posts quit; because the quit is queued it is still handled
        // if the worker ends before loop.exec() starts, and join() makes sure the thread is gone
        // before r is read.
        std::thread worker([&] {
            r = BringStructureUp(db, login, [this](const QString &s) {
                // Progress text reaches Label6 through a queued call, so the label is changed on
                // the GUI thread only.
                QMetaObject::invokeMethod(this, [this, s] { Label6->setText(s); }, Qt::QueuedConnection);
            });
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
    }
    // An upgrade is recorded three times: the local structure log, log1 when there is a log, and a
    // message to the user with the backup file. Newer and Failed show r.error and return false,
    // which makes connectSequence end the program.
    switch (r.kind) {
    case TStructureCheck::Current:
        return true;
    case TStructureCheck::Upgraded:
        MiniLog(X, kMiniLogStruktura,
                QStringLiteral("Struktura bazy danych z wersji %1 do %2; kopia %3").arg(r.from).arg(r.to).arg(r.backupFile));
        if (X.LOG)
            X.LOG->DoLogu1(TZeph_Log::kStrukturaBazy, QString(),
                           QStringLiteral("Struktura bazy danych zaktualizowana z wersji %1 do %2; kopia: %3")
                               .arg(r.from)
                               .arg(r.to)
                               .arg(r.backupFile));
        X.D->OK_Info(QStringLiteral("Struktura bazy danych została zaktualizowana z wersji %1 do %2.<br>Kopia bazy "
                                    "sprzed aktualizacji: <b>%3</b>")
                         .arg(r.from)
                         .arg(r.to)
                         .arg(RichEscape(r.backupFile)));
        return true;
    case TStructureCheck::Newer:
    case TStructureCheck::Failed:
        X.D->OK_Stop(RichEscape(r.error));
        return false;
    }
    // Reached only for a kind outside the cases above.
    return false;
}

void TForm_main::connectSequence()
{
    // 1. The panel says what happens; the window takes its saved place.
    Label6->setText(QStringLiteral("Łączenie z bazą danych"));
    Panel_connect->show();
    placeConnectPanel();
    if (X.WF)
        X.WF->WindowPositionLoad(this, kWindowKey);
    // Paints now rather than on a later event loop pass, so the panel and the restored position
    // show while the connection is being made.
    repaint();

    // 2. The local default database is made on the first start; then connect.
    QString error;
    // A local database that cannot be made reports the main file's network name, the error and the
    // serwer.ini name, then Terminate, which in the program sets exit code 1.
    if (!DM.EnsureLocalDatabase(&error)) {
        X.D->DBError(QStringLiteral("Brak połączenia z bazą danych"),
                     X.DBTools.NetworkDatabaseName(TK_DB::MainDatabaseFileName()), error, X.CFG.A.SerwerIniFileName);
        if (X.DBTools.Terminate)
            X.DBTools.Terminate();
        close();
        return;
    }
    // Unlike the other two failures, a failed link only closes the window; Terminate is not called
    // here.
    if (!X.DBTools.DB_Link(&DM.pFIBDatabase1, TK_DB::MainDatabaseFileName(), QString())) {
        close();
        return;
    }

    // 2b. A database of an older structure is brought up (after a checked
    // backup); a newer one is refused.
    if (!bringStructureUp()) {
        if (X.DBTools.Terminate)
            X.DBTools.Terminate();
        close();
        return;
    }

    // 3.
    Label6->setText(QStringLiteral("Połączono z bazą danych"));
    MiniLog(X, kMiniLogProgram, QStringLiteral("Start programu: ") + DM.pFIBDatabase1.DBName);
    // Timer1Timer counts this down once per tick and hides the connection panel at 0, about three
    // seconds after the event loop runs again.
    sp_count = 3;
    if (X.KDebug)
        X.KDebug->SMessageTime(QStringLiteral("połączono: ") + DM.pFIBDatabase1.DBName, false);
    // A local database in place of the server is noted with its reason and at most 60 characters
    // of the computer name, in the debug window and log1; with no log, or when DoLogu1 fails, as a
    // warning.
    if (!X.CFG.A.SerwerIniNieczytelny.isEmpty()) {
        const QString text = BazaLokalnaText() + QStringLiteral(": ") + X.CFG.A.SerwerIniNieczytelny
                             + QStringLiteral("; komputer ") + X.CFG.A.Computer_Name.left(60);
        if (X.KDebug)
            X.KDebug->SMessageTime(text, false);
        if (!X.LOG || !X.LOG->DoLogu1(TZeph_Log::kBazaLokalna, QString(), text))
            qWarning().noquote() << text;
    }

    // 4. Shared settings.
    KF.GetSetup();

    // 5. Version texts.
    X.CFG.StandardWersjonID();
    sbPanel1->setText(X.CFG.A.WersjaAsStrHTML);
    Label7->setText(QStringLiteral("Wersja :") + X.CFG.A.WersjaAsStr);
    Label8->setText(QStringLiteral("Wersja Wielostanowiskowa (sieciowa)"));
    // The company name comes from KF.Sets, which KF.GetSetup() filled in step 4.
    zephforms::SetFittedText(sbPanel2, KF.Sets.nazwa_firmy);
    setWindowTitle(title());

    // 6. Login.
    if (X.USR) {
        // Automatic login is on only when a local settings file exists and its switch is set.
        X.USR->uset.autologowanie = X.CFG.A.AppLIniFile && ReadAutoLogin(*X.CFG.A.AppLIniFile);
        login(true);
    }
    // Also run with no login state, leaving the logged-out look.
    po_logowaniu();
    if (X.KDebug && X.USR)
        X.KDebug->SMessageTime(QStringLiteral("zalogowany: ") + X.USR->CU.user, false);

    // 7. Lists.
    MT.Build();
    ZephAdvMemoSetOnlyStyle(AdvMemo1, false);

    // 8. Year, month and the group filter preset, without reloads.
    dblock = true;
    SpinEdit1->setValue(QDate::currentDate().year());
    SpinEdit2->setValue(QDate::currentDate().month());
    // Without a program settings file the group filter keeps its default.
    if (const TZephIniFile *ini = X.CFG.A.AppIniFile.get()) {
        const TFilterPreset p = ReadFilterPreset(*ini);
        MultiFiltr1->ustaw_filtr(p.fmode, p.f_name, p.f_ID);
    }
    dblock = false;

    // 9.
    MT.ST_Get();
}

bool TForm_main::login(bool aLogowanie)
{
    // No login state gives false; a client-library error during login logs out, shows its message
    // and gives false.
    if (!X.USR)
        return false;
    try {
        return X.USR->logowanie(aLogowanie);
    } catch (const EFibError &e) {
        X.USR->wyloguj();
        X.D->PlainMessage(e.Message);
        return false;
    }
}

// Shows the emergency notice, opens the users list with true and then logs out, so the emergency
// login never stays in effect.
void TForm_main::emergencyLogin()
{
    X.D->OK_Note(EmergencyPasswordText());
    X.USR->UsersList(QStringLiteral("Lista użytkownikow"), true);
    X.USR->wyloguj();
}

void TForm_main::po_logowaniu()
{
    TZeph_Usr *U = X.USR;
    // An emergency login is ended first, so everything below sees a logged-out user.
    if (U && U->CU.zalogowany && U->CU.em_pass)
        emergencyLogin();
    const bool in = U && U->CU.zalogowany;
    // right(n) is false without a login state; the dictionary's master editing follows right 1.
    const auto right = [U](int n) { return U && U->TUNR(n); };
    if (X.DIC)
        X.DIC->S.master_edit = right(1);
    if (in) {
        zephforms::SetFittedText(Panel_log, QStringLiteral("  ") + U->CU.user);
        Panel_log->setToolTip(Qt::convertFromPlainText(U->CU.usser_full));
    } else {
        zephforms::SetFittedText(Panel_log, QStringLiteral("  Nikt nie jest zalogowany"));
        Panel_log->setToolTip(QString());
    }
    XiButton2->setEnabled(in);
    // Workstation editing needs right 1.
    Panel5->setVisible(in && right(1));
    XiButton19->setEnabled(in && right(7));
    XiButton12->setEnabled(in && right(9));
    // isHidden() reads the flag just set, even before the window is shown, when isVisible() would
    // still be false; so the settings button follows the same rule as Panel5.
    XiButton3->setEnabled(!Panel5->isHidden());
    // The database tools submenu is enabled for profile 1 only.
    AdvPopupMenuDB->menuAction()->setEnabled(in && U->CU.profil == 1);
}

// Lets an operation run for a logged-out user by logging in for it alone. Login is asked only when
// nobody is logged in; the operation runs when any listed right is held; a user logged in here is
// logged out afterwards, also when refused. A user already logged in is only checked and stays.
void TForm_main::passingLogin(std::initializer_list<int> rights, const std::function<void()> &op)
{
    TZeph_Usr *U = X.USR;
    if (!U)
        return;
    const bool asked = !U->CU.zalogowany;
    // A cancelled or failed login ends here without a message of its own.
    if (asked && !login(false))
        return;
    if (asked && U->CU.em_pass) {
        // The emergency password only opens the way to a first account.
        emergencyLogin();
        return;
    }
    bool allowed = false;
    // Example: {kEdycjaKart, kTylkoRealizowane} allows the operation when either right is held; an
    // empty list never allows.
    for (int r : rights)
        allowed = allowed || U->TUNR(r);
    if (allowed)
        op();
    else
        X.D->OK_Stop(QStringLiteral("Nie masz uprawnień"));
    if (asked)
        U->wyloguj();
}

void TForm_main::Zaloguj()
{
    login(false);
    po_logowaniu();
}

void TForm_main::Wyloguj()
{
    if (X.USR)
        X.USR->wyloguj();
    po_logowaniu();
}

void TForm_main::NowaClick()
{
    // Returns at once when MT.DSA.NoRecord(1) is true; a new card needs right 2.
    if (MT.DSA.NoRecord(1))
        return;
    passingLogin({2}, [this] { MT.NowaKarta(); });
}

void TForm_main::EdytujClick()
{
    if (MT.DSA.NoRecord(2))
        return;
    // Either right lets the dialog go on, then MayEditCard decides by the card's status field and
    // a refusal shows ReadyCardRefusedText().
    passingLogin({CardRights::kEdycjaKart, CardRights::kTylkoRealizowane}, [this] {
        if (!CardRights::MayEditCard(*X.USR, MT.DSA.FBNI(2, QStringLiteral("status")))) {
            X.D->OK_Stop(CardRights::ReadyCardRefusedText());
            return;
        }
        MT.EdycjaKarty();
    });
}

void TForm_main::KartaDoubleClick()
{
    if (MT.DSA.NoRecord(2))
        return;
    const TZeph_Usr *U = X.USR;
    // A double click edits only for a logged-in user who may edit this card's status, without
    // asking for a login; everybody else gets the preview.
    if (U && U->CU.zalogowany && CardRights::MayEditCard(*U, MT.DSA.FBNI(2, QStringLiteral("status"))))
        EdytujClick();
    else
        MT.PodgladKarty();
}

void TForm_main::NotatkaClick()
{
    if (MT.DSA.NoRecord(2))
        return;
    // A note needs right 6.
    passingLogin({6}, [this] { MT.NotatkaKarty(); });
}

// Switches the left panel between narrow and wide within the splitter's current total, so the
// window's width never changes. Example: a 300 panel of 1276 becomes 600 and 676, remembering 300;
// the next click restores 300 and 976. After a hand drag the memory is 0 and the narrow width is
// 352.
void TForm_main::SzerokoscClick()
{
    const QList<int> sizes = Splitter_st->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (Panel_st->width() >= kPanelWideFrom) {
        // Back to the division before ">>" (its panel width), else the narrow panel.
        const int narrow = m_narrowWidth > 0 ? m_narrowWidth : kPanelNarrow;
        Splitter_st->setSizes({narrow, total - narrow});
        m_narrowWidth = 0;
    } else {
        m_narrowWidth = sizes.value(0);
        Splitter_st->setSizes({kPanelWide, total - kPanelWide});  // the splitter keeps the cards' minimum
    }
    showPanelWidth();
}

void TForm_main::showPanelWidth()
{
    // "<<" means the next click narrows; the test matches the one in SzerokoscClick.
    XiButton14->setText(Splitter_st->sizes().value(0) >= kPanelWideFrom ? QStringLiteral("<<") : QStringLiteral(">>"));
}

QString TForm_main::title() const
{
    // The program's title: its name, with the test-mode mark when it has one;
    // the local-database warning first, where a task bar does not cut it.
    const QString name = X.CFG.A.Title.isEmpty() ? X.CFG.S.AppName : X.CFG.A.Title;
    // Example: with a reason held the title reads "BAZA LOKALNA – serwer.ini nieczytelny – "
    // followed by the name.
    return X.CFG.A.SerwerIniNieczytelny.isEmpty() ? name : BazaLokalnaText() + QStringLiteral(" – ") + name;
}

void TForm_main::DomyslnyRozmiarClick()
{
    // Leaves a maximised or minimised state first, so the resize below takes effect.
    showNormal();
    resize(fitScreen(this, QSize(1280, 720)));
    if (X.WF)
        X.WF->WindowPositionRestore(this);
    // Centred by its inside: the frame's title bar is kept on the screen too.
    if (const QScreen *scr = screen()) {
        const QRect avail = scr->availableGeometry();
        const QRect f = frameGeometry();
        // Moves only right or down, by as much as the frame's top-left corner lies outside the
        // free area; a frame at x = -20 with the area starting at 0 moves 20 pixels right.
        move(pos() + QPoint(std::max(0, avail.left() - f.left()), std::max(0, avail.top() - f.top())));
    }
}

void TForm_main::OProgramieClick()
{
    // The connection panel doubles as the about box; with sp_count already 0 only the OK button
    // hides it, while during the start-up countdown the timer may hide it first.
    XiButton_ok->show();
    Panel_connect->show();
    placeConnectPanel();
}

void TForm_main::PomocClick()
{
    // X.CFG.ProgramDir is joined to the guide's file name as it is, so it must end with a
    // separator, as the fallback path does.
    const QString dir = X.CFG.ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                    : X.CFG.ProgramDir;
    const QString guide = dir + X.CFG.S.GuideFileName;
    if (X.CFG.S.useGuide && QFileInfo::exists(guide))
        X.D->OdpalPodrecznik();
    else
        X.D->OK_Note(QStringLiteral("Brak podręcznika użytkownika:<br>") + RichEscape(guide));
}

void TForm_main::BiezacyMiesiac()
{
    // Both values change with one reload at the end instead of two.
    dblock = true;
    SpinEdit1->setValue(QDate::currentDate().year());
    SpinEdit2->setValue(QDate::currentDate().month());
    dblock = false;
    MT.K_Get();
}

void TForm_main::BiezacyRok()
{
    dblock = true;
    SpinEdit1->setValue(QDate::currentDate().year());
    // Month 0 loads the whole year.
    SpinEdit2->setValue(0);
    dblock = false;
    MT.K_Get();
}

void TForm_main::DatabaseInfo()
{
    TZeph_DB_DBINFO w(X, this);
    w.exec();
}

void TForm_main::CrashSettings()
{
    // Needs both the log and the program settings file.
    if (!X.LOG || !X.CFG.A.AppIniFile)
        return;
    TKeychainPasswordStore store(QStringLiteral("Orbanta"), QStringLiteral("smtp"));
    // The closures refer to the local store, so they serve only while this method runs.
    TSecretAccess secret{[&store] { return store.Read(); }, [&store](const QString &p) { return store.Write(p); }};
    TZeph_EurekaSetBox box(*X.LOG, *X.CFG.A.AppIniFile, secret, this);
    // On OK the crash settings are applied as at start-up in main(): Eureka_Start, the freeze
    // watch re-armed, then the settings shown.
    if (box.exec() == QDialog::Accepted) {
        X.LOG->Eureka_Start();
        X.LOG->Eureka_AntiFreze(X.LOG->Eureka_Set.freeze_on, X.LOG->Eureka_Set.time_freze, QCoreApplication::instance());
        X.LOG->Eureka_ViewConfig(*X.D);
    }
}

void TForm_main::DatabaseBackup()
{
    QStringList databases;
    // The main database, and the picture database only when it is used and present; the login
    // comes from X.DBTools.
    if (X.CFG.DB.BaseDataBase)
        databases << X.CFG.DB.BaseDataBase->DBName;
    if (X.CFG.DB.Use_DataBase_Foto && X.CFG.DB.FOTODataBase)
        databases << X.CFG.DB.FOTODataBase->DBName;
    TZeph_DBTools_Backup w(databases, TFibServiceLogin::FromParams(X.DBTools.dbc_login, X.DBTools.dbc_password), X.D,
                           this);
    // Capturing w by reference holds because the dialog lives until exec() returns below; each
    // backup file gets its own line in the backups log, a failure or a break one line.
    connect(&w, &TZeph_DBTools_Backup::backupFinished, this, [this, &w](bool ok) {
        if (ok)
            for (const QString &f : w.BackupFiles())
                MiniLog(X, kMiniLogKopie, QStringLiteral("Kopia zapasowa: ") + f);
        else
            MiniLog(X, kMiniLogKopie, QStringLiteral("Kopia zapasowa nie powiodła się albo ją przerwano"));
    });
    w.exec();
}

void TForm_main::DatabaseRestore()
{
    if (!X.CFG.DB.BaseDataBase)
        return;
    // Restores into a new database named in the dialog; both outcomes go to the backups log with
    // the backup file typed in EditKopia.
    TZeph_DBTools_Restore w(X.CFG.DB.BaseDataBase->DBName,
                            TFibServiceLogin::FromParams(X.DBTools.dbc_login, X.DBTools.dbc_password), X.D, this);
    connect(&w, &TZeph_DBTools_Restore::restoreFinished, this, [this, &w](bool ok) {
        MiniLog(X, kMiniLogKopie,
                ok ? QStringLiteral("Odtworzono kopię %1 do %2").arg(w.EditKopia->text(), w.Restored())
                   : QStringLiteral("Odtworzenie kopii %1 nie powiodło się").arg(w.EditKopia->text()));
    });
    w.exec();
}

void TForm_main::DatabaseCopy()
{
    if (!X.CFG.DB.BaseDataBase)
        return;
    // The backups beside the database, with their side files: what a plant
    // takes off the computer (a database file in use is no safe copy).
    const QString base = QFileInfo(DatabaseFileOf(X.CFG.DB.BaseDataBase->DBName)).completeBaseName();
    // Example: a database file plant.fdb gives plant_*.gbk, plant_*.gbk.sha256 and
    // plant_*.gbk.json, and the folder name kopie_plant.
    const QStringList names{base + QStringLiteral("_*.gbk"), base + QStringLiteral("_*.gbk.sha256"),
                            base + QStringLiteral("_*.gbk.json")};
    TZeph_DBTools_KopiaBaz w(X.CFG.DB.BaseDataBase->DBName, names, QStringLiteral("kopie_") + base,
                             X.CFG.A.AppIniFile.get(), X.D, this);
    w.exec();
}

void TForm_main::DatabaseUpdater()
{
    if (!X.CFG.DB.BaseDataBase)
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Skrypt aktualizujący bazę danych SQL"),
                                                      QString(), QStringLiteral("Skrypty SQL (*.sql *.txt);;Wszystkie pliki (*)"));
    // A cancelled file dialog does nothing.
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        X.D->OK_Stop(QStringLiteral("Nie można odczytać skryptu <b>%1</b>: %2").arg(RichEscape(file), RichEscape(f.errorString())));
        return;
    }
    // The whole script is read at once and split into lines for the updater dialog.
    TZeph_DBTools_Updater w(QFileInfo(file).fileName(), TFUpdateScript::ScriptLines(f.readAll()), X.CFG.DB.BaseDataBase,
                            this, X.D);
    w.exec();
    // Only Tag 10 from the dialog counts as an applied script; anything else leaves the window
    // open and logs nothing.
    if (w.Tag != 10)
        return;
    // The command counts and the backup taken go to the structure log before the window closes,
    // which through the closed signal ends the program.
    MiniLog(X, kMiniLogStruktura,
            QStringLiteral("Skrypt %1: poleceń %2, nie wykonano %3; kopia %4")
                .arg(QFileInfo(file).fileName())
                .arg(w.Script.UsedCount())
                .arg(w.Script.FailedCount())
                .arg(w.BackupFile));
    // "Po wykonaniu aktualizacji program zostanie zamkniety."
    close();
}

void TForm_main::MiniLogView()
{
    if (!X.LOG)
        return;
    TZeph_MiniLogView w(*X.LOG, MiniLogNames(), this);
    w.exec();
}

void TForm_main::Timer1Timer()
{
    // The countdown stops at 0, so a panel shown later as the about box is not hidden by the
    // timer.
    if (sp_count > 0) {
        --sp_count;
        if (sp_count == 0)
            Panel_connect->hide();
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The clock and date are padded with a space on both sides.
    sbPanel3->setText(QLatin1Char(' ') + Tmytime::TimeStr(now.time()) + QLatin1Char(' '));
    sbPanel4->setText(QLatin1Char(' ') + Tmytime::DateStr(now.date()) + QLatin1Char(' '));
}

void TForm_main::placeConnectPanel()
{
    if (!centralWidget())
        return;
    const QSize s = centralWidget()->size();
    // Centred across and a third of the way down, never at a negative position: a 1272 × 640 area
    // puts the 440 × 230 panel at (416, 136).
    Panel_connect->move(std::max(0, (s.width() - Panel_connect->width()) / 2),
                        std::max(0, (s.height() - Panel_connect->height()) / 3));
    Panel_connect->raise();
}

void TForm_main::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // No layout places the floating panel, so each resize places it again.
    placeConnectPanel();
}

void TForm_main::SavePosition()
{
    // A window that never reached its database (another copy of the program
    // holds it, say) keeps its hands off the saved position.
    if (X.WF && DM.pFIBDatabase1.Connected())
        X.WF->WindowPositionSave(this, kWindowKey);
}

void TForm_main::closeEvent(QCloseEvent *e)
{
    // The event is always accepted; closed is what main() connects to ending the event loop.
    SavePosition();
    e->accept();
    emit closed();
}
