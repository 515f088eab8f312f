/*
 * Runs a modal Qt dialog that shows one workstation control card on up to five tabs (stop minutes,
 * defect counts, a 0–5 assessment, a two-group checklist and a read-only description) and stores
 * it through kartakomendy. Run builds it, buildUi creates the widgets and wires their signals, and
 * the first showEvent calls layOut once to load values into 1-based member arrays, spin boxes and
 * grids. Edits reach those arrays through the grids' itemChanged handlers and the boxes'
 * valueChanged, while m_filling keeps code-made writes from counting as edits. Wartosci gathers
 * everything into one TKartaWartosci for the summary panel and for store, which retries on
 * conflicts. mayClose asks before unsaved changes are dropped.
 */
#include "cards/ui/kartavedytor.h"

#include "cards/kartakomendy.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/multiedit.h"
#include "services/config/zephconfig.h"
#include "services/dialogs/zephdialog.h"
#include "services/db/myfibdatabase.h"
#include "services/richlabel/richtext.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/richlabel.h"
#include "services/utils/veltrax.h"
#include "users/zephusr.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace {

// kGreen is the normal background of number cells, kRed replaces it in the defect grid when a
// count is above the alert threshold, and kHeader marks the row-0 header cells.
const QColor kGreen(0xA7, 0xFC, 0xBE);
const QColor kRed(0xFF, 0x9F, 0x9F);
const QColor kHeader(0xE8, 0xE8, 0xE8);
// Caps every integer spin box and grid editor, and calcResultOk rejects calculator results whose
// rounded value is above it.
constexpr int kMaxValue = kKartaMaxLiczba;

// Normal look of the summary panel; walidacja_danych_oee switches to kSummaryOverStyle when the
// shift time is exceeded.
const QString kSummaryStyle =
    QStringLiteral("QLabel { background: #FFFFE0; border: 1px solid #C0C0C0; padding: 3px; }");
const QString kSummaryOverStyle =
    QStringLiteral("QLabel { background: #FF6060; color: white; border: 1px solid #C00000; padding: 3px; }");

// Whole numbers typed into a grid cell.
class SpinDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor is a spin box limited to 0..kMaxValue, so typing cannot put a negative or
    // oversized count into a cell.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *s = new QSpinBox(parent);
        s->setRange(0, kMaxValue);
        s->setAlignment(Qt::AlignCenter);
        return s;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast holds because createEditor always returns a QSpinBox.
        static_cast<QSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *s = static_cast<QSpinBox *>(editor);
        // interpretText commits digits that were typed but not yet parsed, so value() returns them
        // and not the previous value when the edit ends by Enter or a focus change.
        s->interpretText();
        // Writing through the model fires the table's itemChanged, which is how oeeChanged and
        // kbChanged learn of the edit.
        model->setData(index, s->value(), Qt::EditRole);
    }
};

// The built-in headers are hidden: each fill function draws its headings as row 0, so every
// handler skips row 0 and data row r matches array index r.
QTableWidget *grid(const char *name, int columns, QWidget *parent)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->setColumnCount(columns);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets the operator start typing a number into the selected cell without
    // double-clicking it first.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    return g;
}

// A text cell the user does not edit.
QTableWidgetItem *fixed(const QString &text)
{
    auto *it = new QTableWidgetItem(text);
    // With only ItemIsEnabled the cell is neither selectable nor editable, so any change to it
    // comes from code.
    it->setFlags(Qt::ItemIsEnabled);
    return it;
}

// Built on fixed, so headers are read-only as well.
QTableWidgetItem *header(const QString &text)
{
    QTableWidgetItem *it = fixed(text);
    it->setBackground(kHeader);
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
    it->setTextAlignment(Qt::AlignCenter);
    return it;
}

// A number cell: centred, large, light green; editable when asked.
QTableWidgetItem *number(int value, bool editable)
{
    auto *it = new QTableWidgetItem;
    // Stored under EditRole as an int, so cellValue reads it back with toInt and the SpinDelegate
    // editor receives an integer.
    it->setData(Qt::EditRole, value);
    it->setTextAlignment(Qt::AlignCenter);
    QFont f = it->font();
    f.setPointSize(14);
    it->setFont(f);
    it->setBackground(kGreen);
    // Non-editable number cells are computed displays (the defect sum, the assessment mark) that
    // the handlers rewrite.
    it->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    return it;
}

// With enabled false the box is shown but cannot be toggled; every call in this file uses the
// default.
QTableWidgetItem *check(bool on, bool enabled = true)
{
    auto *it = new QTableWidgetItem;
    // ItemIsUserCheckable lets a click toggle the box, and each toggle reaches soChanged or
    // tpmChanged through itemChanged.
    it->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return it;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QSpinBox *spin(const char *name, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, kMaxValue);
    s->setMinimumWidth(110);
    return s;
}

QPushButton *calc(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("CALC"), parent);
    // NoFocus keeps CALC buttons out of the Enter-moves-on chain in keyPressEvent and leaves focus
    // in the grid after a click.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A missing item reads as 0, for example a cell that the fill function never created.
int cellValue(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *it = g->item(row, col);
    return it ? it->data(Qt::EditRole).toInt() : 0;
}

}  // namespace

// Both texts come from kartawartosci, so this dialog shows the same wording as other code that
// uses them.
QString TKarta_VEdytor::KartaUsunietaText()
{
    return kartawartosci::KartaUsunietaText();
}

QString TKarta_VEdytor::DatowanieZajeteText(const QString &datowanie)
{
    return kartawartosci::DatowanieZajeteText(datowanie);
}

// The constructor only builds widgets; values are loaded in the first showEvent, so mode and idd
// must already be set here.
TKarta_VEdytor::TKarta_VEdytor(TK_DB &db, TKK &kk, int mode_, int idd_, QWidget *parent, TKartaUwagiFn uwagi)
    : QDialog(parent), EF(this, &db.pFIBDatabase1), mode(mode_), idd(idd_), m_db(db), m_kk(kk), m_uwagi(std::move(uwagi))
{
    setObjectName(QStringLiteral("Karta_VEdytor"));
    setWindowTitle(QStringLiteral("Wirtualna karta kontrolna stanowiska"));
    buildUi();
}

TKarta_VEdytor::~TKarta_VEdytor() = default;

// Blocks until the dialog closes and returns id_out, which store sets to the saved card's id;
// cancel and a failed store set it to 0.
int TKarta_VEdytor::Run(TK_DB &db, TKK &kk, int mode, int idd, QWidget *parent, TKartaUwagiFn uwagi)
{
    TKarta_VEdytor f(db, kk, mode, idd, parent, std::move(uwagi));
    zephforms::Center(&f);
    f.exec();
    return f.id_out;
}

void TKarta_VEdytor::buildUi()
{
    // Title bar of the card; layOut fits the workstation name into it.
    Panel3 = new TFittedLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    QFont big = Panel3->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    Panel3->setFont(big);
    Panel3->setStyleSheet(QStringLiteral("QLabel { background: #2E4A7D; color: white; padding: 4px; }"));

    Label1 = label(QStringLiteral("Stan karty:"), "Label1", this);
    // Card state shown as a boolean with two texts; read-only, so it changes only by a click
    // caught in eventFilter or by its own button.
    MultiEdit2 = new TMultiEdit(this);
    MultiEdit2->setObjectName(QStringLiteral("MultiEdit2"));
    MultiEdit2->MeOnTxt = QStringLiteral("Karta gotowa");
    MultiEdit2->MeOffTxt = QStringLiteral("Karta realizowana");
    MultiEdit2->setMeMode(meBool);
    MultiEdit2->setVBool(false);
    MultiEdit2->setROnly(true);
    MultiEdit2->setMinimumWidth(170);
    // The filter catches mouse presses on the inner editor so that a click anywhere on the field
    // toggles the state.
    MultiEdit2->Edit()->installEventFilter(this);
    HTMLabel1 = new TRichLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setMinimumHeight(22);
    Label2 = label(QStringLiteral("kartę wypełnił"), "Label2", this);
    // Shows who filled the card; read-only, changed only through its button, which calls
    // WybierzUzytkownika.
    MultiEdit1 = new TMultiEdit(this);
    MultiEdit1->setObjectName(QStringLiteral("MultiEdit1"));
    MultiEdit1->setMeMode(meString);
    MultiEdit1->setROnly(true);
    MultiEdit1->setMinimumWidth(240);

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    // Pages are made without a parent; addTab reparents them to the tab widget.
    const auto page = [&](const char *name) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // Insertion order sets the tab order (stops first although its sheet is named 2); layOut later
    // selects the first visible tab.
    AdvTabSheet2 = page("AdvTabSheet2");
    AdvTabSheet1 = page("AdvTabSheet1");
    AdvTabSheet3 = page("AdvTabSheet3");
    AdvTabSheet4 = page("AdvTabSheet4");
    AdvTabSheet5 = page("AdvTabSheet5");
    AdvPageControl1->addTab(AdvTabSheet2, QStringLiteral("   Klasyfikacja postojów (OEE)   "));
    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("  Klasyfikacja braków  "));
    AdvPageControl1->addTab(AdvTabSheet3, QStringLiteral("  Subiektywna ocena  "));
    AdvPageControl1->addTab(AdvTabSheet4, QStringLiteral("  Lista kontrolna "));
    AdvPageControl1->addTab(AdvTabSheet5, QStringLiteral("  Opis karty   "));

    // Stops.
    sg_oee = grid("sg_oee", 5, AdvTabSheet2);
    // Only the minutes column gets the spin editor: columns 0–2 are fixed text and column 4 holds
    // the CALC buttons.
    sg_oee->setItemDelegateForColumn(3, new SpinDelegate(sg_oee));
    sg_oee->setColumnWidth(0, 24);
    sg_oee->setColumnWidth(1, 300);
    sg_oee->setColumnWidth(2, 170);
    sg_oee->setColumnWidth(3, 110);
    sg_oee->setColumnWidth(4, 56);
    Label_iw = label(QStringLiteral("Ilość wykonana"), "Label_iw", AdvTabSheet2);
    SpinEdit_iw = spin("SpinEdit_iw", AdvTabSheet2);
    Label_cp = label(QStringLiteral("Czas pracy "), "Label_cp", AdvTabSheet2);
    SpinEdit_cp = spin("SpinEdit_cp", AdvTabSheet2);
    Label_cp2 = label(QStringLiteral("minut"), "Label_cp2", AdvTabSheet2);
    Label_braki = label(QStringLiteral("Ilość braków"), "Label_braki", AdvTabSheet2);
    SpinEdit_braki = spin("SpinEdit_braki", AdvTabSheet2);
    Label_cc = label(QStringLiteral("Czas cyklu"), "Label_cc", AdvTabSheet2);
    AdvSpinEdit1 = new QDoubleSpinBox(AdvTabSheet2);
    AdvSpinEdit1->setObjectName(QStringLiteral("AdvSpinEdit1"));
    AdvSpinEdit1->setDecimals(2);
    AdvSpinEdit1->setSingleStep(0.1);
    // Cycle time is in seconds with fractions, hence a double box with two decimals.
    AdvSpinEdit1->setRange(0, kKartaMaxCzasCyklu);
    AdvSpinEdit1->setMinimumWidth(110);
    Label_cc2 = label(QStringLiteral("sec."), "Label_cc2", AdvTabSheet2);
    Label_lpz = label(QStringLiteral("Ilość przezbrojeń"), "Label_lpz", AdvTabSheet2);
    SpinEdit_lpz = spin("SpinEdit_lpz", AdvTabSheet2);
    Label_la = label(QStringLiteral("Ilość awarii"), "Label_la", AdvTabSheet2);
    SpinEdit_la = spin("SpinEdit_la", AdvTabSheet2);
    Label_k = label(QStringLiteral("Krotność"), "Label_k", AdvTabSheet2);
    SpinEdit_k = spin("SpinEdit_k", AdvTabSheet2);
    Label_k2 = label(QStringLiteral("na cykl"), "Label_k2", AdvTabSheet2);
    Panel_w = label(QString(), "Panel_w", AdvTabSheet2);
    Panel_w->setStyleSheet(kSummaryStyle);
    // Shows remarks returned by the m_uwagi callback; it stays hidden until that list is
    // non-empty.
    Label_uwagi = label(QString(), "Label_uwagi", AdvTabSheet2);
    Label_uwagi->setWordWrap(true);
    Label_uwagi->setStyleSheet(QStringLiteral("QLabel { color: #C00000; }"));
    Label_uwagi->hide();
    auto *boxes = new QGridLayout;
    // Places label, box and optional unit in three consecutive columns from c, so groups at 0, 3
    // and 6 fill columns 0–8 and the stretch on column 9 keeps them left.
    const auto row = [&](int r, int c, QLabel *l, QWidget *box, QLabel *unit) {
        boxes->addWidget(l, r, c, Qt::AlignRight);
        boxes->addWidget(box, r, c + 1);
        if (unit)
            boxes->addWidget(unit, r, c + 2);
    };
    row(0, 0, Label_iw, SpinEdit_iw, nullptr);
    row(1, 0, Label_cp, SpinEdit_cp, Label_cp2);
    row(2, 0, Label_braki, SpinEdit_braki, nullptr);
    row(0, 3, Label_cc, AdvSpinEdit1, Label_cc2);
    row(1, 3, Label_k, SpinEdit_k, Label_k2);
    row(0, 6, Label_lpz, SpinEdit_lpz, nullptr);
    row(1, 6, Label_la, SpinEdit_la, nullptr);
    boxes->setColumnStretch(9, 1);
    auto *stops = new QVBoxLayout(AdvTabSheet2);
    stops->addWidget(sg_oee, 1);
    stops->addLayout(boxes);
    stops->addWidget(Panel_w);
    stops->addWidget(Label_uwagi);

    // Defects.
    sg_kb = grid("sg_kb", 9, AdvTabSheet1);
    // Defect grid columns: 2 non-repairable count, 3 its CALC, 5 repairable count, 6 its CALC, 8
    // sum; columns 4 and 7 are narrow spacers.
    sg_kb->setItemDelegateForColumn(2, new SpinDelegate(sg_kb));
    sg_kb->setItemDelegateForColumn(5, new SpinDelegate(sg_kb));
    const int widths[] = {24, 260, 110, 56, 8, 110, 56, 8, 100};
    for (int c = 0; c < 9; ++c)
        sg_kb->setColumnWidth(c, widths[c]);
    (new QVBoxLayout(AdvTabSheet1))->addWidget(sg_kb);

    // Assessment.
    sg_so = grid("sg_so", 10, AdvTabSheet3);
    // Columns 2–7 hold one checkbox each for marks 0–5 (mark = column − 2), and column 9 shows the
    // chosen mark.
    sg_so->setColumnWidth(0, 24);
    sg_so->setColumnWidth(1, 300);
    for (int c = 2; c <= 7; ++c)
        sg_so->setColumnWidth(c, 36);
    sg_so->setColumnWidth(8, 12);
    sg_so->setColumnWidth(9, 70);
    Label_so = label(QStringLiteral("ocena 0 - \"nie dotyczy\""), "Label_so", AdvTabSheet3);
    auto *so = new QVBoxLayout(AdvTabSheet3);
    so->addWidget(sg_so, 1);
    so->addWidget(Label_so);

    // Check list.
    sg_tpm1 = grid("sg_tpm1", 3, AdvTabSheet4);
    // Both checklist grids share one layout: column 1 holds the item name and column 2 its
    // checkbox.
    sg_tpm2 = grid("sg_tpm2", 3, AdvTabSheet4);
    for (QTableWidget *g : {sg_tpm1, sg_tpm2}) {
        g->setColumnWidth(0, 12);
        g->setColumnWidth(1, 280);
        g->setColumnWidth(2, 40);
    }
    auto *tpm = new QHBoxLayout(AdvTabSheet4);
    tpm->addWidget(sg_tpm1);
    tpm->addWidget(sg_tpm2);

    // Description.
    AdvMemo1 = new QPlainTextEdit(AdvTabSheet5);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    // Read-only: the text is the workstation description loaded in layOut, and Wartosci does not
    // collect it.
    AdvMemo1->setReadOnly(true);
    (new QVBoxLayout(AdvTabSheet5))->addWidget(AdvMemo1);

    XiButton1 = zephforms::Button(QStringLiteral("OK"), QStringLiteral("XiButton1"), this);
    XiButton2 = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("XiButton2"), this);
    // No button is pressed by an Enter meant for a field (keyPressEvent).
    for (QPushButton *b : {XiButton1, XiButton2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(MultiEdit2);
    top->addSpacing(12);
    top->addWidget(HTMLabel1, 1);
    top->addWidget(Label2);
    top->addWidget(MultiEdit1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(Panel3);
    root->addLayout(top);
    root->addWidget(AdvPageControl1, 1);
    root->addLayout(zephforms::ButtonRow({XiButton1, XiButton2}));
    resize(900, 640);

    // Signals are wired before any data is loaded; the fill functions run with m_filling set, so
    // their setItem calls are not taken as edits.
    connect(sg_oee, &QTableWidget::itemChanged, this, &TKarta_VEdytor::oeeChanged);
    connect(sg_kb, &QTableWidget::itemChanged, this, &TKarta_VEdytor::kbChanged);
    connect(sg_so, &QTableWidget::itemChanged, this, &TKarta_VEdytor::soChanged);
    connect(sg_tpm1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) { tpmChanged(sg_tpm1, 0, it); });
    // The second grid writes at row + 11, so row 1 of the first grid maps to tpm_values[1] and row
    // 1 of the second to tpm_values[12].
    connect(sg_tpm2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) { tpmChanged(sg_tpm2, 11, it); });
    for (QSpinBox *s : {SpinEdit_iw, SpinEdit_cp, SpinEdit_braki, SpinEdit_lpz, SpinEdit_la, SpinEdit_k})
        connect(s, &QSpinBox::valueChanged, this, &TKarta_VEdytor::boxChanged);
    connect(AdvSpinEdit1, &QDoubleSpinBox::valueChanged, this, &TKarta_VEdytor::boxChanged);
    connect(MultiEdit1, &TMultiEdit::OnButtonClick, this, &TKarta_VEdytor::WybierzUzytkownika);
    connect(MultiEdit2, &TMultiEdit::OnButtonClick, this, [this] {
        // The field's own button toggles it; the card is changed.
        if (!m_filling)
            changed = true;
    });
    connect(XiButton1, &QPushButton::clicked, this, &TKarta_VEdytor::XiButton1Click);
    connect(XiButton2, &QPushButton::clicked, this, &TKarta_VEdytor::XiButton2Click);
}

void TKarta_VEdytor::keyPressEvent(QKeyEvent *e)
{
    // Enter reaches the dialog here only when the focused widget passes it on.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter) {
        QDialog::keyPressEvent(e);
        return;
    }
    // Only "OK" (or Ctrl+Enter) stores: Enter in a field goes on to the
    // next one, as on a numeric keypad, and never stores a half-filled card.
    if (e->modifiers() & Qt::ControlModifier) {
        XiButton1Click();
    } else if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
        b->click();
    } else {
        focusNextChild();
    }
    // Accepting the event keeps QDialog from handling Enter itself as a default-button press.
    e->accept();
}

bool TKarta_VEdytor::eventFilter(QObject *o, QEvent *e)
{
    // Returning true keeps the press from the inner editor, so each press toggles the state
    // exactly once.
    if (o == MultiEdit2->Edit() && e->type() == QEvent::MouseButtonPress) {
        PrzelaczStan();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TKarta_VEdytor::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // first makes the load happen once; a later hide and show must not reload and overwrite what
    // was typed.
    if (!first)
        return;
    first = false;
    // layOut fails only in mode 1 when the stored card cannot be read.
    if (!layOut()) {
        // The card is gone: said, and the editor closes.
        if (m_db.Komunikaty)
            m_db.Komunikaty->OK_Stop(KartaUsunietaText());
        // A zero-delay timer lets showEvent finish before done() ends exec; changed is cleared so
        // mayClose does not ask about unsaved edits.
        QTimer::singleShot(0, this, [this] {
            changed = false;
            done(QDialog::Rejected);
        });
    }
}

bool TKarta_VEdytor::layOut()
{
    // m_filling blocks every handler for the whole load and is reset on both return paths.
    m_filling = true;
    const TKP &K = m_kk.K;
    // Snapshot of the card template as opened; store passes it so a template changed on another
    // computer is detected (WzorZmieniony).
    m_wzor = K.ToBytes();
    zephforms::SetFittedText(Panel3, QStringLiteral(" karta kontrolna stanowiska: ") + m_kk.CS.nazwa);

    TKartaWartosci w;
    // Mode 1 loads a stored card; any other mode starts from a default TKartaWartosci and the
    // logged-in user.
    if (mode == 1) {
        m_read = m_db.Karta(idd);
        // An id of 0 means the card was not found.
        if (m_read.id == 0) {
            m_filling = false;
            return false;
        }
        w = kartawartosci::ZKarty(m_read);
        m_user = m_read.id_u;
        QString who;
        // A failed name lookup is only traced: the name stays empty and the card still opens.
        try {
            TFibTransaction tr(&m_db.pFIBDatabase1, TFibTrKind::Read);
            who = cardstore::NazwiskoImie(tr, m_read.id_u);
        } catch (const EFibError &e) {
            m_db.Fib.Trace(QStringLiteral("Karta: kto wypełnił"), e);
        }
        MultiEdit1->setVString(who);
        MultiEdit2->setVBool(m_read.status != 0);
        // The stored card's date and shift replace m_kk.DT, so the header and store use the card's
        // own date.
        m_kk.DT.rok = std::uint16_t(m_read.rok);
        m_kk.DT.miesiac = std::uint16_t(m_read.mc);
        m_kk.DT.dzien = std::uint16_t(m_read.dz);
        m_kk.DT.zmiana = std::uint16_t(m_read.zr);
    } else {
        const TZeph_Usr &u = m_db.Usr;
        const bool in = u.CU.zalogowany;
        // With nobody logged in the filler is 0 and the name empty until one is chosen through
        // WybierzUzytkownika.
        m_user = in ? u.CU.id : 0;
        MultiEdit1->setVString(in ? u.CU.user2 : QString());
        MultiEdit2->setVBool(false);
    }
    // The arrays are 1-based like the grid rows (index 0 is unused): 20 stop slots and 10 defect
    // and assessment slots are copied.
    for (int i = 1; i <= 20; ++i)
        minutyPostojow[size_t(i)] = w.minutyPostojow[size_t(i)];
    for (int i = 1; i <= 10; ++i) {
        kb_values[size_t(i)] = w.kb[size_t(i)];
        kb_values_np[size_t(i)] = w.kb_np[size_t(i)];
        so_values[size_t(i)] = w.so[size_t(i)];
    }
    tpm_values = w.tpm;
    // These setValue calls fire valueChanged, but boxChanged returns early while m_filling is set.
    SpinEdit_la->setValue(w.la);
    SpinEdit_lpz->setValue(w.lpz);
    SpinEdit_iw->setValue(w.iw);
    SpinEdit_cp->setValue(w.cp);
    SpinEdit_braki->setValue(w.braki);
    SpinEdit_k->setValue(w.krotnosc);
    AdvSpinEdit1->setValue(w.cc);

    // Preview mode 5 shows a fixed text instead of the card's date.
    HTMLabel1->setText(mode == 5 ? QStringLiteral("Podgląd karty") : m_kk.DT.asHTMLStringLong());

    // Each tab is hidden, and its grid left unfilled, when the template does not use it; a hidden
    // stops tab also turns the summary off.
    AdvPageControl1->setTabVisible(AdvPageControl1->indexOf(AdvTabSheet2), !K.KSTOP.not_use);
    if (!K.KSTOP.not_use)
        fillStops();
    // Defect mode 0 uses the per-category grid; mode 1 instead shows one total box on the stops
    // tab (see fillStops).
    AdvPageControl1->setTabVisible(AdvPageControl1->indexOf(AdvTabSheet1), K.KBR.mode == 0);
    if (K.KBR.mode == 0)
        fillDefects();
    AdvPageControl1->setTabVisible(AdvPageControl1->indexOf(AdvTabSheet3), !K.KSO.not_use);
    if (!K.KSO.not_use)
        fillAssessment();
    AdvPageControl1->setTabVisible(AdvPageControl1->indexOf(AdvTabSheet4), !K.TPM.not_use);
    if (!K.TPM.not_use)
        fillChecklist();

    QString opis;
    try {
        TFibTransaction tr(&m_db.pFIBDatabase1, TFibTrKind::Read);
        opis = cardstore::OpisStanowiska(tr, m_kk.CS.id);
    } catch (const EFibError &e) {
        m_db.Fib.Trace(QStringLiteral("Karta: opis stanowiska"), e);
    }
    AdvMemo1->setPlainText(opis);

    // The summary is computed once, after every value is in place.
    m_filling = false;
    walidacja_danych_oee();
    // Selects the first visible tab, e.g. the defects tab when stops are not used.
    for (int i = 0; i < AdvPageControl1->count(); ++i) {
        if (AdvPageControl1->isTabVisible(i)) {
            AdvPageControl1->setCurrentIndex(i);
            break;
        }
    }
    // Loading set values but nothing has been edited yet, so closing does not ask.
    changed = false;
    return true;
}

void TKarta_VEdytor::fillStops()
{
    const TKP &K = m_kk.K;
    // n stop reasons plus the header row 0.
    const int n = m_kk.GetOeeLength();
    // Spans are cleared first because row 0 sets one over columns 3–4.
    sg_oee->clearSpans();
    sg_oee->setRowCount(n + 1);
    sg_oee->setItem(0, 0, header(QStringLiteral("*")));
    sg_oee->setItem(0, 1, header(QStringLiteral("Przyczyna postoju")));
    sg_oee->setItem(0, 2, header(QStringLiteral("Klasyfikacja")));
    sg_oee->setItem(0, 3, header(QStringLiteral("Minut")));
    sg_oee->setSpan(0, 3, 1, 2);
    for (int r = 1; r <= n; ++r) {
        const TPPostoju &p = K.KSTOP.ppostoju[r];
        sg_oee->setItem(r, 0, fixed(QString()));
        sg_oee->setItem(r, 1, fixed(p.nazwa));
        // The class cell shows the category name on that category's colour.
        QTableWidgetItem *cls = fixed(TKK::KatByName(p.klasa));
        cls->setBackground(ColorOf(TKK::KategoriaColor(p.klasa)));
        sg_oee->setItem(r, 2, cls);
        sg_oee->setItem(r, 3, number(minutyPostojow[size_t(r)], true));
        QPushButton *b = calc(sg_oee);
        // r is captured by value, so each button opens the calculator for its own row.
        connect(b, &QPushButton::clicked, this, [this, r] { OeeCalc(r); });
        sg_oee->setCellWidget(r, 4, b);
        sg_oee->setRowHeight(r, 30);
    }

    // The boxes the configuration asks for.
    const bool method0 = K.KSTOP.mode == 0;
    // Shows or hides a label, its box and its unit together.
    const auto show = [](bool on, std::initializer_list<QWidget *> ws) {
        for (QWidget *w : ws)
            w->setVisible(on);
    };
    show(!K.KSTOP.pomin_iw, {Label_iw, SpinEdit_iw});
    show(K.KSTOP.mode == 1, {Label_cp, SpinEdit_cp, Label_cp2});
    show(K.KBR.mode == 1, {Label_braki, SpinEdit_braki});
    // The cycle time box appears only in method 0 and when the template lets the user enter it.
    const bool ccShown = method0 && K.KSTOP.user_cc;
    show(ccShown, {Label_cc, AdvSpinEdit1, Label_cc2});
    show(!K.KSTOP.pomin_lpz, {Label_lpz, SpinEdit_lpz});
    show(!K.KSTOP.pomin_la, {Label_la, SpinEdit_la});
    show(method0 && K.KSTOP.user_k, {Label_k, SpinEdit_k, Label_k2});
    // A new card starts with the workstation's cycle time; a stored one keeps its own.
    if (ccShown && mode != 1 && K.KSTOP.cc != 0)
        AdvSpinEdit1->setValue(double(K.KSTOP.cc));
}

void TKarta_VEdytor::fillDefects()
{
    const TKP &K = m_kk.K;
    // m defect categories plus the header row.
    const int m = m_kk.GetBRLenght();
    // When split, each category has separate non-repairable and repairable counts and a sum;
    // otherwise only column 2 is used.
    const bool split = K.KBR.bnpn;
    sg_kb->clearSpans();
    sg_kb->setRowCount(m + 1);
    sg_kb->setItem(0, 1, header(QStringLiteral("Kategoria braków")));
    sg_kb->setItem(0, 2, header(split ? QStringLiteral("Braki nie naprawialne") : QStringLiteral("Braki ")));
    sg_kb->setSpan(0, 2, 1, 2);
    sg_kb->setItem(0, 5, header(QStringLiteral("Braki  naprawialne")));
    sg_kb->setSpan(0, 5, 1, 2);
    sg_kb->setItem(0, 8, header(QStringLiteral("SUMA")));
    for (int r = 1; r <= m; ++r) {
        sg_kb->setItem(r, 1, fixed(K.KBR.kb[r]));
        sg_kb->setItem(r, 2, number(kb_values[size_t(r)], true));
        QPushButton *b = calc(sg_kb);
        // The button column (3 or 6) is passed; KbCalc maps it to the count column it belongs to.
        connect(b, &QPushButton::clicked, this, [this, r] { KbCalc(r, 3); });
        sg_kb->setCellWidget(r, 3, b);
        if (split) {
            sg_kb->setItem(r, 5, number(kb_values_np[size_t(r)], true));
            QPushButton *b2 = calc(sg_kb);
            connect(b2, &QPushButton::clicked, this, [this, r] { KbCalc(r, 6); });
            sg_kb->setCellWidget(r, 6, b2);
            // Sum cell, e.g. 4 non-repairable + 3 repairable shows 7; it is only created in split
            // mode.
            sg_kb->setItem(r, 8, number(kb_values[size_t(r)] + kb_values_np[size_t(r)], false));
        }
        sg_kb->setRowHeight(r, 30);
    }
    // Without a split, columns 5–8 are hidden and the repairable values stay as loaded.
    for (int c = 5; c <= 8; ++c)
        sg_kb->setColumnHidden(c, !split);
}

void TKarta_VEdytor::fillAssessment()
{
    const int s = m_kk.GetSOLength();
    sg_so->setRowCount(s + 1);
    sg_so->setItem(0, 1, header(QStringLiteral("Przedmiot i kryteria oceny")));
    for (int c = 2; c <= 7; ++c)
        sg_so->setItem(0, c, header(QString::number(c - 2)));
    sg_so->setItem(0, 9, header(QStringLiteral("Ocena")));
    for (int r = 1; r <= s; ++r) {
        sg_so->setItem(r, 1, fixed(m_kk.K.KSO.names[r]));
        const int mark = so_values[size_t(r)];
        for (int c = 2; c <= 7; ++c)
            sg_so->setItem(r, c, check(mark == c - 2));
        sg_so->setItem(r, 9, number(mark, false));
        sg_so->setRowHeight(r, 28);
    }
}

void TKarta_VEdytor::fillChecklist()
{
    const int t = m_kk.GetTPMLength();
    // offset keeps the two groups in separate ranges of tpm_values (0 for group 1, 11 for group
    // 2).
    const auto fill = [&](QTableWidget *g, int group, const QString &heading, int offset) {
        g->setRowCount(t + 1);
        g->setItem(0, 1, header(heading));
        for (int r = 1; r <= t; ++r) {
            const QString name = m_kk.K.TPM.names[group][r];
            g->setItem(r, 1, fixed(name));
            // Rows with an empty name get no checkbox, so their value cannot be toggled and
            // tpmChanged never sees them.
            if (!name.isEmpty())
                g->setItem(r, 2, check(tpm_values[size_t(r + offset)]));
        }
    };
    fill(sg_tpm1, 1, m_kk.K.TPM.g1name, 0);
    fill(sg_tpm2, 2, m_kk.K.TPM.g2name, 11);
}

// ---------------------------------------------------------------- editing

void TKarta_VEdytor::oeeChanged(QTableWidgetItem *it)
{
    // Only edits to the minutes column of data rows count.
    if (m_filling || !it || it->column() != 3 || it->row() < 1)
        return;
    const int n = sg_oee->rowCount() - 1;
    // The whole column is copied, so minutyPostojow mirrors the grid whichever cell changed.
    for (int r = 1; r <= n; ++r)
        minutyPostojow[size_t(r)] = cellValue(sg_oee, r, 3);
    walidacja_danych_oee();
    changed = true;
}

void TKarta_VEdytor::kbChanged(QTableWidgetItem *it)
{
    // Only the two count columns count as edits; the sum column 8 is written here and must be
    // ignored.
    if (m_filling || !it || it->row() < 1 || (it->column() != 2 && it->column() != 5))
        return;
    const TKP &K = m_kk.K;
    const bool split = K.KBR.bnpn;
    const int m = sg_kb->rowCount() - 1;
    // m_filling stops recursion: setBackground and the sum setData below fire itemChanged again.
    m_filling = true;
    for (int r = 1; r <= m; ++r) {
        kb_values[size_t(r)] = cellValue(sg_kb, r, 2);
        if (split)
            kb_values_np[size_t(r)] = cellValue(sg_kb, r, 5);
        // A count above KBR.alert turns red and any other turns green; alert 0 turns the check
        // off. With alert 5, a count of 6 is red and 5 is green.
        for (int c : {2, 5}) {
            if (c == 5 && !split)
                continue;
            if (QTableWidgetItem *cell = sg_kb->item(r, c))
                cell->setBackground(K.KBR.alert != 0 && cellValue(sg_kb, r, c) > K.KBR.alert ? kRed : kGreen);
        }
        if (split)
            if (QTableWidgetItem *sum = sg_kb->item(r, 8))
                sum->setData(Qt::EditRole, kb_values[size_t(r)] + kb_values_np[size_t(r)]);
    }
    m_filling = false;
    changed = true;
}

void TKarta_VEdytor::soChanged(QTableWidgetItem *it)
{
    if (m_filling || !it || it->row() < 1 || it->column() < 2 || it->column() > 7)
        return;
    // The clicked column fixes the mark, e.g. column 4 gives mark 2.
    const int r = it->row();
    const int mark = it->column() - 2;
    // Unchecking the other boxes and writing the mark fire itemChanged, which m_filling ignores.
    // Clicking the checked box to clear it arrives here and is checked again, so a row always
    // keeps one mark.
    m_filling = true;
    for (int c = 2; c <= 7; ++c)
        if (QTableWidgetItem *cell = sg_so->item(r, c))
            cell->setCheckState(c == it->column() ? Qt::Checked : Qt::Unchecked);
    if (QTableWidgetItem *cell = sg_so->item(r, 9))
        cell->setData(Qt::EditRole, mark);
    m_filling = false;
    so_values[size_t(r)] = mark;
    changed = true;
}

void TKarta_VEdytor::tpmChanged(QTableWidget *g, int offset, QTableWidgetItem *it)
{
    if (m_filling || !it || it->row() < 1 || it->column() != 2)
        return;
    // E.g. row 3 of the second grid sets tpm_values[14].
    tpm_values[size_t(it->row() + offset)] = it->checkState() == Qt::Checked;
    Q_UNUSED(g);
    changed = true;
}

void TKarta_VEdytor::boxChanged()
{
    if (m_filling)
        return;
    // Box values are read live by Wartosci, so only the summary needs updating here.
    walidacja_danych_oee();
    // What is typed into a box is as much the operator's work as a grid cell.
    changed = true;
}

// Accepts r when it is not negative and its rounded value is at most kMaxValue. r = −2 gives the
// negative text; a value rounding to kMaxValue + 1 gives tooBig with kMaxValue in place of %1;
// either way the message is shown and false returned.
bool TKarta_VEdytor::calcResultOk(double r, const QString &negative, const QString &tooBig)
{
    // The calculator may give what no cell takes: the cell keeps its value.
    const QString why = r < 0 ? negative : RoundHalfEven(r) > kMaxValue ? tooBig.arg(kMaxValue) : QString();
    if (why.isEmpty())
        return true;
    if (m_db.Komunikaty)
        m_db.Komunikaty->OK_Stop(QStringLiteral("Wynik kalkulatora (%1) nie został wpisany: %2.")
                              .arg(TmyStr::MyFormatFloat(QStringLiteral("0.##"), r), why));
    return false;
}

void TKarta_VEdytor::OeeCalc(int row)
{
    if (!m_db.Wybory || row < 1 || row >= sg_oee->rowCount())
        return;
    // The calculator starts from the cell's current value; a 0 result is taken as nothing to
    // enter, so the cell is left unchanged.
    const double r = m_db.Wybory->MiniCalc(QStringLiteral("Czas"), cellValue(sg_oee, row, 3));
    if (r == 0)
        return;
    if (!calcResultOk(r, QStringLiteral("czas postoju nie może być ujemny"),
                      QStringLiteral("czas postoju nie może być większy niż %1 min")))
        return;
    // setData fires itemChanged, so oeeChanged updates the array and the summary and marks the
    // card changed.
    sg_oee->item(row, 3)->setData(Qt::EditRole, int(RoundHalfEven(r)));
}

void TKarta_VEdytor::KbCalc(int row, int column)
{
    // The CALC button in column 6 edits column 5; the one in column 3 edits column 2.
    const int target = column == 6 ? 5 : 2;
    // The item check stops a write into a count cell that the fill function never created.
    if (!m_db.Wybory || row < 1 || row >= sg_kb->rowCount() || !sg_kb->item(row, target))
        return;
    const double r = m_db.Wybory->MiniCalc(QStringLiteral("Braki"), cellValue(sg_kb, row, target));
    if (r == 0)
        return;
    if (!calcResultOk(r, QStringLiteral("liczba braków nie może być ujemna"),
                      QStringLiteral("liczba braków nie może być większa niż %1")))
        return;
    // As in OeeCalc, kbChanged takes over from itemChanged (array, colour, sum).
    sg_kb->item(row, target)->setData(Qt::EditRole, int(RoundHalfEven(r)));
}

void TKarta_VEdytor::WybierzUzytkownika()
{
    TZeph_Usr &u = m_db.Usr;
    // A result of 0 or less means no user was chosen; otherwise RU holds the chosen one.
    if (u.UserGet(QStringLiteral("Kartę wypełnił"), QString()) <= 0)
        return;
    m_user = u.RU.id;
    MultiEdit1->setVString(u.RU.user2);
    changed = true;
}

void TKarta_VEdytor::PrzelaczStan()
{
    // Called from eventFilter on a click; m_filling is not checked because clicks come only from
    // the operator.
    MultiEdit2->setVBool(!MultiEdit2->vBool());
    changed = true;
}

TKartaWartosci TKarta_VEdytor::Wartosci() const
{
    TKartaWartosci w;
    // Status 1 is the "ready" state of MultiEdit2, 0 "in progress".
    w.status = MultiEdit2->vBool() ? 1 : 0;
    w.id_u = m_user;
    // Arrays are copied whole, including index 0 and slots beyond the template's lengths.
    w.minutyPostojow = minutyPostojow;
    w.iw = SpinEdit_iw->value();
    w.cp = SpinEdit_cp->value();
    w.braki = SpinEdit_braki->value();
    w.cc = AdvSpinEdit1->value();
    w.lpz = SpinEdit_lpz->value();
    w.la = SpinEdit_la->value();
    w.krotnosc = SpinEdit_k->value();
    w.kb = kb_values;
    w.kb_np = kb_values_np;
    w.so = so_values;
    w.tpm = tpm_values;
    return w;
}

void TKarta_VEdytor::walidacja_danych_oee()
{
    // With the stops tab hidden the panel is not updated.
    if (!AdvPageControl1->isTabVisible(AdvPageControl1->indexOf(AdvTabSheet2)))
        return;
    const TKartaWartosci w = Wartosci();
    Panel_w->setText(kartawartosci::Walidacja(m_kk, w));
    // The summary only informs; a shift overrun is made impossible to miss.
    Panel_w->setStyleSheet(kartawartosci::CzasZmianyPrzekroczony(m_kk, w) ? kSummaryOverStyle : kSummaryStyle);
    // Without a callback there are no remarks and the label stays hidden.
    const QStringList uwagi = m_uwagi ? m_uwagi(m_kk, w) : QStringList();
    Label_uwagi->setText(uwagi.join(QLatin1Char('\n')));
    Label_uwagi->setVisible(!uwagi.isEmpty());
}

// ---------------------------------------------------------------- storing

void TKarta_VEdytor::XiButton1Click()
{
    // Preview mode 5 never stores; OK does nothing there.
    if (mode == 5)
        return;
    // store shows its own message on failure, and the dialog stays open with the values.
    if (!store())
        return;  // said; everything entered stays
    // Tag 10 tells mayClose the card was stored, so accept closes without a question.
    Tag = 10;
    changed = false;
    accept();
}

void TKarta_VEdytor::XiButton2Click()
{
    // Calls QDialog::reject directly, skipping the question in this class's reject; changed is
    // cleared so closeEvent does not ask either.
    Tag = 0;
    id_out = 0;
    changed = false;
    QDialog::reject();
}

bool TKarta_VEdytor::store()
{
    TZephKomunikaty *d = m_db.Komunikaty;
    // The saving user is the logged-in one, separate from m_user, who is recorded as the filler.
    const int user = m_db.Usr.CU.id;
    const QString datowanie =
        kartawartosci::DatowanieText(m_kk.DT.rok, m_kk.DT.miesiac, m_kk.DT.dzien, m_kk.DT.zmiana);
    // What the operator agreed to store over: the card as read, or as
    // another station left it when the operator said to overwrite that.
    TKartaRec seen = m_read;
    // Mode 0 creates a card and other modes update the one read; seen and asNew can change between
    // attempts.
    bool asNew = mode == 0;
    id_out = 0;
    try {
        // The connection broke at the last try: joined again first, so what
        // was typed is stored once the server is back (no restart, which
        // would lose it).
        m_db.PolaczZnowuPoPrzerwaniu();
        // Each round sends one command. Conflicts the operator agrees to resolve (store as new,
        // overwrite) go round again with continue; after five rounds without a final answer store
        // returns false.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const kartakomendy::TWynikKomendy r =
                asNew ? kartakomendy::NowaKarta(m_db.pFIBDatabase1, m_kk, m_wzor, Wartosci(), user)
                      : kartakomendy::ZapiszWartosci(m_db.pFIBDatabase1, m_kk, m_wzor, seen, Wartosci(), user);
            switch (r.wynik) {
            case kartakomendy::TWynik::Zapisano: id_out = r.id; return true;
            case kartakomendy::TWynik::WzorZmieniony:
                // Stop classes, methods and the shift count decide what a card
                // stores (class sums, working time).
                if (d)
                    d->OK_Stop(QStringLiteral("Wzór karty stanowiska <b>") + RichEscape(m_kk.CS.nazwa)
                               + QStringLiteral("</b> został zmieniony na innym komputerze od chwili otwarcia "
                                                "karty: zapisana według starego wzoru liczyłaby się źle.<br>"
                                                "Karty nie zapisano. Wpisane wartości zostają w oknie: przepisz "
                                                "je, zamknij okno i otwórz kartę ponownie."));
                return false;
            case kartakomendy::TWynik::DatowanieZajete:
                if (d)
                    d->OK_Stop(DatowanieZajeteText(datowanie));
                return false;
            case kartakomendy::TWynik::StanowiskoUsuniete:
                throw EFibError(kartawartosci::StanowiskoUsunieteText());
            case kartakomendy::TWynik::UsunietaGdzieIndziej:
                // Gone since it was opened: stored again as a new card, if wanted.
                if (!d
                    || !d->YesNo(KartaUsunietaText() + QStringLiteral("<br>Zapisać ją jako nową kartę z datowaniem <b>")
                                     + datowanie + QStringLiteral("</b> ?"),
                                 false))
                    return false;
                // The next round inserts the values as a new card under the current date and
                // shift.
                asNew = true;
                continue;
            case kartakomendy::TWynik::ZmienionaGdzieIndziej: {
                cardstore::TOstatnieZdarzenie last;
                {
                    TFibTransaction tr(&m_db.pFIBDatabase1, TFibTrKind::Read);
                    // The read transaction sits in its own block so it ends before the next write
                    // attempt.
                    last = cardstore::OstatnieZdarzenie(tr, idd);
                }
                QString who = RichEscape(last.kto);
                // Who is followed by when, e.g. "name, date and time", or either alone.
                if (last.czas.isValid())
                    who += (who.isEmpty() ? QString() : QStringLiteral(", ")) + Tmytime::DateTimeStr(last.czas);
                if (!d
                    || !d->YesNo(QStringLiteral("Karta została zmieniona na innym stanowisku od chwili jej otwarcia")
                                     + (who.isEmpty() ? QString() : QStringLiteral(" (") + who + QLatin1Char(')'))
                                     + QStringLiteral(".<br>Zapisać wpisane wartości w miejsce tamtych ?"),
                                 true))
                    return false;
                // The next attempt compares against the state now on the server, so it passes
                // unless the card changes again.
                seen = r.teraz;
                continue;
            }
            case kartakomendy::TWynik::Odmowa:
                if (d)
                    d->OK_Stop(RichEscape(r.powod));
                return false;
            }
        }
        return false;
    } catch (const EFibError &e) {
        // Any EFibError lands here, including the one thrown for a deleted workstation, and is
        // shown as a database error.
        const QString why = m_db.BladZapisuFormularza(e);
        if (d)
            d->DBError(QStringLiteral("Nie udało się zapisać karty"), m_db.pFIBDatabase1.DBName, why, QString());
        id_out = 0;
        return false;
    }
}

// ---------------------------------------------------------------- closing

bool TKarta_VEdytor::mayClose()
{
    // No question when nothing changed, after a successful store, or while the application is
    // closing.
    if (!changed || Tag == 10 || zephforms::Closing())
        return true;
    // Without a message service the answer is no, so the window stays open.
    return m_db.Komunikaty && m_db.Komunikaty->YesNo(QStringLiteral("Nie zatwierdzono zmian<br>Zamknąć okno edytora ?"), false);
}

void TKarta_VEdytor::closeEvent(QCloseEvent *e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    changed = false;  // asked once: the dialog's own close goes through reject()
    QDialog::closeEvent(e);
}

void TKarta_VEdytor::reject()
{
    // Escape and window-system rejects come here, so unsaved changes are confirmed first.
    if (!mayClose())
        return;
    QDialog::reject();
}
