/*
 * Edits a workstation and the configuration of its control card. The tabs hold the stop reasons
 * with their classes and the OEE method, the defect classes, the assessment items, two check-list
 * groups and two descriptions; the first tab also holds shift length, shift count, group, archive
 * flag and a machine photo. Run sets mode and idd, then Buduj either reads the record (modes 1 and
 * 2) or resets the configuration, fills the controls and keeps a snapshot of the form from stan.
 * zapiszDo writes the controls back into a TKP. OK stores the result through kartakomendy; if the
 * record was changed on another computer, it asks and then retries against the newer copy. Closing
 * a form with changes that were not confirmed asks first.
 */
#include "cards/ui/stanowiskoedytor.h"

#include "cards/cardphotos.h"
#include "cards/cardstore.h"
#include "cards/kartakomendy.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "services/config/zephconfig.h"
#include "services/dialogs/zephdialog.h"
#include "services/photo/ui/fotoview.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/notememo.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The same cap is set on the name and short-description edits, and the text is cut to it again
// when stored.
constexpr int kNameMax = 200;    // stanowiska.nazwa, kopis
constexpr int kMemoMax = 15000;  // stanowiska.opis, opis2
// The background of the cell where a list breaks off; checkGaps paints it.
const QColor kGap(0xFF, 0xBF, 0xBF);

// The warning under the defect and assessment grids. The stop grid has its own text, which also
// mentions switched-off rows.
const char *const kGapText = "pusty wierszy pomiędzy wypelnionymi !";

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    return named(new QLabel(text, parent), name);
}

QCheckBox *check(const QString &text, const char *name, QWidget *parent)
{
    return named(new QCheckBox(text, parent), name);
}

QSpinBox *spin(const char *name, int min, int max, QWidget *parent)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    return s;
}

// Starts hidden; checkGaps shows it while its grid has a gap.
QLabel *alertLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *l = label(text, name, parent);
    l->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    l->hide();
    return l;
}

// A titled group of three radio buttons; the button ids are the method numbers.
QGroupBox *radioGroup(const QString &title, const char *name, const QStringList &items, QButtonGroup *&buttons,
                      QWidget *parent)
{
    auto *g = named(new QGroupBox(title, parent), name);
    // The button group is parented to the box and handed back through the reference, so zapiszDo
    // and fill can work with its checkedId.
    buttons = new QButtonGroup(g);
    auto *v = new QVBoxLayout(g);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i], g);
        // Each radio button is named after its group plus its index; for example, the third button
        // of AdvOfficeRadioGroup1 is AdvOfficeRadioGroup1_2.
        r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        buttons->addButton(r, i);
        v->addWidget(r);
    }
    return g;
}

void setRadio(QButtonGroup *g, int id)
{
    // An id that has a button checks it, and the exclusive group clears the others.
    if (QAbstractButton *b = g->button(id)) {
        b->setChecked(true);
        return;
    }
    // A value no button stands for: none checked, and the value is kept.
    g->setExclusive(false);
    for (QAbstractButton *b : g->buttons())
        b->setChecked(false);
    // Exclusivity had to be off while unchecking, because an exclusive group keeps its checked
    // button checked. With none checked, checkedId is -1, and zapiszDo then leaves the stored mode
    // as it was.
    g->setExclusive(true);
}

// An index the combo has no item for shows nothing (-1), not a clamped item. For example, a stored
// 5 in a two-item combo shows blank, and zapiszDo then keeps the 5.
void setCombo(QComboBox *c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); }

// Names of a grid are counted texts: the editor takes no more than they hold.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // grid() sets this delegate only for column 1, so only the name editor gets the TKP::TextLen
    // cap. zapiszDo cuts to the same length.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(TKP::TextLen);
        return w;
    }
};

// The row to paint as a gap, -1 for none: a list is read from its first row
// up to the first row not in use, so the lowest empty row above a row in use
// is where the list breaks off.
int gapRow(const std::vector<bool> &used)
{
    bool seen = false;
    // Scans from the bottom up. For example, used = {true, false, true, false}: row 3 is skipped,
    // row 2 sets seen, and row 1 is returned. For {true, true, false, false} nothing is used below
    // an empty row, so -1 is returned.
    for (int r = int(used.size()) - 1; r >= 0; --r) {
        if (used[size_t(r)])
            seen = true;
        else if (seen)
            return r;
    }
    return -1;
}

// A description the user did not change is stored as it was read (its line
// ends included); an edited one as the memo holds it.
QString memoValue(const QPlainTextEdit *memo, const QString &read)
{
    const QString now = memo->toPlainText();
    QString shown = read;
    // The read text is compared in the form the memo gives it back, with each CRLF made an LF. For
    // example, a read "a\r\nb" shown untouched is stored again as "a\r\nb". Either way the result
    // is cut to kMemoMax.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return (now == shown ? read : now).left(kMemoMax);
}

}  // namespace

TKarta_edytor::TKarta_edytor(TK_DB &db, TKK &kk, QWidget *parent) : QDialog(parent), m_db(db), m_kk(kk)
{
    setObjectName(QStringLiteral("Karta_edytor"));
    setWindowTitle(QStringLiteral("Dodaj stanowisko z kartą stanowiska"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    // Top strip.
    Label12 = label(QStringLiteral("Nazwa stanowiska"), "Label12", this);
    // The name is the one required field; XiButton3Click refuses a name that is empty after
    // trimming.
    MultiEdit1 = named(new TMultiEdit(this), "MultiEdit1");
    MultiEdit1->setMeButton(false);
    MultiEdit1->setDbi_notnull(true);
    MultiEdit1->Edit()->setMaxLength(kNameMax);
    MultiEdit1->setMinimumWidth(360);
    HTMLabel1 = named(new TRichLabel(this), "HTMLabel1");
    HTMLabel1->setText(QStringLiteral("<font color=\"#FF0000\"><b>UWAGA</b></font> - na podstawie tego wzorca "
                                      "wygenerowano już karty kontrolne<br>proszę zachować uwagę podczas "
                                      "wprowadzania zmian wewzorcu. Szczegóły w podręczniku  "));
    // Hidden until Buduj finds, through TestUEK, that cards were already generated from this
    // template.
    HTMLabel1->hide();
    XiButton1 = zephforms::Button(QStringLiteral("Podgląd karty wirtualnej"), QStringLiteral("XiButton1"), this);
    XiButton2 = zephforms::Button(QStringLiteral("Podgląd karty drukowanej"), QStringLiteral("XiButton2"), this);
    XiButton3 = zephforms::Button(QStringLiteral("OK"), QStringLiteral("XiButton3"), this);
    XiButton4 = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("XiButton4"), this);
    XiButton3->setDefault(true);

    // The page functions also create XiButton5 to XiButton8 and the grids, so they must run before
    // the connections below.
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(pageStanowisko(), QStringLiteral("Stanowisko"));
    PageControl1->addTab(pagePostoje(), QStringLiteral("Przyczyny postojów i metodologia OEE"));
    PageControl1->addTab(pageBraki(), QStringLiteral("klasyfikacja braków"));
    PageControl1->addTab(pageOcena(), QStringLiteral("Subiektywna ocena"));
    PageControl1->addTab(pageLista(), QStringLiteral("Lista kontrolna"));
    PageControl1->addTab(pageOpis(), QStringLiteral("Opis karty"));

    auto *top = new QGridLayout;
    top->addWidget(Label12, 0, 0);
    top->addWidget(MultiEdit1, 0, 1);
    top->addWidget(XiButton1, 0, 3);
    top->addWidget(XiButton2, 0, 4);
    top->addWidget(HTMLabel1, 1, 0, 1, 5);
    top->setColumnStretch(1, 1);
    top->setColumnMinimumWidth(2, 20);

    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(PageControl1, 1);
    root->addLayout(zephforms::ButtonRow({XiButton3, XiButton4}));

    connect(XiButton1, &QPushButton::clicked, this, &TKarta_edytor::XiButton1Click);
    connect(XiButton2, &QPushButton::clicked, this, &TKarta_edytor::XiButton2Click);
    connect(XiButton3, &QPushButton::clicked, this, &TKarta_edytor::XiButton3Click);
    connect(XiButton4, &QPushButton::clicked, this, &TKarta_edytor::XiButton4Click);
    // Each of these buttons opens the edit of short list 1 to 4, the same lists that the grids'
    // pick buttons read from.
    connect(XiButton5, &QPushButton::clicked, this, [this] { m_db.SLListEdit(1); });
    connect(XiButton6, &QPushButton::clicked, this, [this] { m_db.SLListEdit(2); });
    connect(XiButton7, &QPushButton::clicked, this, [this] { m_db.SLListEdit(3); });
    connect(XiButton8, &QPushButton::clicked, this, [this] { m_db.SLListEdit(4); });

    // The dialog opens at no less than 980 × 700, or larger if its contents need it.
    resize(sizeHint().expandedTo(QSize(980, 700)));
}

// ---------------------------------------------------------------- pages

QTableWidget *TKarta_edytor::grid(const char *name, int rows, const QStringList &header, int list)
{
    // With no header, the grid has three columns: the row number, the name, and the pick button.
    // The stop grid passes a fourth header for the class combo.
    auto *g = named(new QTableWidget(rows, header.isEmpty() ? 3 : int(header.size()), this), name);
    if (header.isEmpty())
        g->horizontalHeader()->hide();
    else
        g->setHorizontalHeaderLabels(header);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setItemDelegateForColumn(1, new NameDelegate(g));
    // Typing on a selected cell starts the edit at once, as a double click does.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    for (int r = 0; r < rows; ++r) {
        auto *nr = new QTableWidgetItem(QString::number(r + 1));
        // The number column is enabled but neither editable nor selectable.
        nr->setFlags(Qt::ItemIsEnabled);
        nr->setTextAlignment(Qt::AlignCenter);
        g->setItem(r, 0, nr);
        auto *item = new QTableWidgetItem;
        // Every name cell starts white; checkGaps repaints them.
        item->setBackground(Qt::white);
        g->setItem(r, 1, item);
        auto *b = new QToolButton(g);
        b->setObjectName(QStringLiteral("%1_sl%2").arg(QLatin1String(name)).arg(r));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("słownik"));
        // Each pick button captures its grid, row and short-list number, so one handler serves
        // every row.
        connect(b, &QToolButton::clicked, this, [this, g, r, list] { pick(g, r, list); });
        g->setCellWidget(r, 2, b);
    }
    g->setColumnWidth(0, 34);
    g->setColumnWidth(2, 52);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Every row in sight: a row scrolled out of view would hide a gap.
    g->setFixedHeight(2 * g->frameWidth() + rows * g->verticalHeader()->defaultSectionSize()
                      + (header.isEmpty() ? 0 : g->horizontalHeader()->sizeHint().height()));
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only name edits recheck the gaps. The repaint inside checkGaps fires itemChanged again,
    // which m_painting stops.
    connect(g, &QTableWidget::itemChanged, this, [this, g](QTableWidgetItem *it) {
        if (it->column() == 1)
            checkGaps(g);
    });
    return g;
}

QWidget *TKarta_edytor::pageStanowisko()
{
    auto *p = new QWidget(this);
    // Shift length is 1 to 24 hours and shift count 1 to 3. Both are stored as single bytes (BazaH
    // and IleZmian).
    SpinEdit_ileg = spin("SpinEdit_ileg", 1, 24, p);
    SpinEdit_ilez = spin("SpinEdit_ilez", 1, 3, p);
    Label13 = label(QStringLiteral("Krótki opis stanowiska "), "Label13", p);
    MultiEdit3 = named(new TMultiEdit(p), "MultiEdit3");
    MultiEdit3->setMeButton(false);
    MultiEdit3->Edit()->setMaxLength(kNameMax);
    Label14 = label(QStringLiteral("Grupa stanowisk"), "Label14", p);
    // The group is picked from its dictionary; the id is kept in the field's tag.
    MultiEdit2 = named(new TMultiEdit(p), "MultiEdit2");
    MultiEdit2->setROnly(true);
    Label2 = label(QStringLiteral("Stanowisko / karty archiwalne "), "Label2", p);
    MultiEdit4 = named(new TMultiEdit(p), "MultiEdit4");
    MultiEdit4->setMeMode(meBool);
    MultiEdit4->setVBool(false);
    for (TMultiEdit *e : {MultiEdit3, MultiEdit2})
        e->setMinimumWidth(420);
    MultiEdit4->setFixedWidth(80);

    // When Run was given no dictionary, the field's button does nothing.
    connect(MultiEdit2, &TMultiEdit::OnButtonClick, this, [this] {
        if (Dictionary)
            Dictionary->ToMultiEdit(1, MultiEdit2);
    });

    auto *shift = new QHBoxLayout;
    shift->addWidget(SpinEdit_ileg);
    shift->addWidget(label(QStringLiteral("godzin"), "Label_ileg2", p));
    shift->addStretch(1);

    auto *g = new QGridLayout;
    g->addWidget(label(QStringLiteral("Dlugość zmiany"), "Label_ileg", p), 0, 0);
    g->addLayout(shift, 0, 1);
    g->addWidget(label(QStringLiteral("Ilość zmian"), "Label_ilez", p), 1, 0);
    g->addWidget(SpinEdit_ilez, 1, 1, Qt::AlignLeft);
    g->addWidget(Label13, 2, 0);
    g->addWidget(MultiEdit3, 2, 1);
    g->addWidget(Label14, 3, 0);
    g->addWidget(MultiEdit2, 3, 1);
    g->addWidget(Label2, 4, 0);
    g->addWidget(MultiEdit4, 4, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setVerticalSpacing(10);

    // The machine's photo.
    auto *foto = new QGroupBox(QStringLiteral("Zdjęcie maszyny"), p);
    foto->setObjectName(QStringLiteral("GroupBox_zdjecie"));
    Image_maszyna = named(new QToolButton(foto), "Image_maszyna");
    Image_maszyna->setIconSize(QSize(160, 120));
    Image_maszyna->setFixedSize(172, 132);
    Image_maszyna->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnZdjecie = zephforms::Button(QStringLiteral("Wczytaj zdjęcie…"), QStringLiteral("BtnZdjecie"), foto);
    BtnUsunZdjecie = zephforms::Button(QStringLiteral("Usuń zdjęcie"), QStringLiteral("BtnUsunZdjecie"), foto);
    for (QPushButton *b : {BtnZdjecie, BtnUsunZdjecie})
        b->setAutoDefault(false);
    auto *fotoButtons = new QVBoxLayout;
    fotoButtons->addWidget(BtnZdjecie);
    fotoButtons->addWidget(BtnUsunZdjecie);
    fotoButtons->addStretch(1);
    auto *fotoLay = new QHBoxLayout(foto);
    fotoLay->addWidget(Image_maszyna);
    fotoLay->addLayout(fotoButtons);
    fotoLay->addStretch(1);
    // A click enlarges the photo only while one is held.
    connect(Image_maszyna, &QToolButton::clicked, this, [this] {
        if (m_zdjecie.jpeg.isEmpty())
            return;
        TZeph_FOTO_IMG_Viev v(m_zdjecie.jpeg, m_zdjecie.nazwa, this);
        v.exec();
    });
    connect(BtnZdjecie, &QPushButton::clicked, this, [this] {
        const QString fn = QFileDialog::getOpenFileName(
            this, QStringLiteral("Zdjęcie maszyny"), QString(),
            QStringLiteral("Zdjęcia JPEG (*.jpg *.jpeg *.JPG *.JPEG);;Wszystkie pliki (*)"));
        // A cancelled file dialog leaves the photo as it was.
        if (!fn.isEmpty())
            WczytajZdjecie(fn);
    });
    connect(BtnUsunZdjecie, &QPushButton::clicked, this, &TKarta_edytor::UsunZdjecie);

    auto *v = new QVBoxLayout(p);
    v->addLayout(g);
    v->addWidget(foto);
    v->addStretch(1);
    return p;
}

bool TKarta_edytor::WczytajZdjecie(const QString &file)
{
    QFile f(file);
    QString why;
    QByteArray bytes;
    // The size is checked before reading, so a file over kZephFotoMaxBytes is never loaded. A file
    // that does not exist falls through to open, which fails.
    if (f.exists() && f.size() > kZephFotoMaxBytes)
        why = ZephFotoZaDuze(f.size());
    else if (!f.open(QIODevice::ReadOnly))
        why = QStringLiteral("nie można odczytać pliku");
    else
        why = ZephFotoNiepoprawne(bytes = f.readAll());
    if (!why.isEmpty()) {
        message(QStringLiteral("Nie wczytano zdjęcia <b>") + RichEscape(QFileInfo(file).fileName())
                + QStringLiteral("</b>: ") + RichEscape(why) + QLatin1Char('.'));
        return false;
    }
    // Only the file name, not the path, is kept with the bytes. The flag makes OK store the photo
    // with the workstation.
    m_zdjecie = {QFileInfo(file).fileName(), bytes};
    m_zdjecieZmienione = true;
    pokazZdjecie();
    return true;
}

void TKarta_edytor::UsunZdjecie()
{
    // With no photo held, nothing changes, and the changed flag keeps its value.
    if (m_zdjecie.jpeg.isEmpty())
        return;
    m_zdjecie = {};
    m_zdjecieZmienione = true;
    pokazZdjecie();
}

void TKarta_edytor::pokazZdjecie()
{
    QImage img;
    if (!m_zdjecie.jpeg.isEmpty())
        img.loadFromData(m_zdjecie.jpeg, "JPEG");
    // Bytes that do not decode as a JPEG show "brak zdjęcia", as empty ones do. The delete button
    // is enabled by the bytes, not by the image.
    if (img.isNull()) {
        Image_maszyna->setIcon(QIcon());
        Image_maszyna->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Image_maszyna->setText(QStringLiteral("brak zdjęcia"));
        Image_maszyna->setToolTip(QString());
    } else {
        // The image is scaled to fit 160 × 120 with its aspect ratio kept.
        Image_maszyna->setIcon(QIcon(QPixmap::fromImage(
            img.scaled(Image_maszyna->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        Image_maszyna->setToolButtonStyle(Qt::ToolButtonIconOnly);
        Image_maszyna->setToolTip(m_zdjecie.nazwa + QStringLiteral(" — kliknij, aby powiększyć"));
    }
    BtnUsunZdjecie->setEnabled(!m_zdjecie.jpeg.isEmpty());
}

QWidget *TKarta_edytor::pagePostoje()
{
    auto *p = new QWidget(this);
    sgsr = grid("sgsr", 20,
                {QStringLiteral("Nr"), QStringLiteral("Klasyfikacja czasu postoju"), QStringLiteral("słownik"),
                 QStringLiteral("K. nadrzędna")},
                1);
    // Item 0 switches a reason off, and rowInUse treats such a row as the end of the list.
    QStringList classes{QStringLiteral("WYŁĄCZONY")};
    for (int k = kpPlanowany; k <= kpMikropostoj; ++k)  // a class's item is its stored number
        classes << TKK::KatByName(k);
    for (int r = 0; r < 20; ++r) {
        auto *c = new QComboBox(sgsr);
        c->setObjectName(QStringLiteral("sgsr_kl%1").arg(r));
        c->addItems(classes);
        // A class change can turn a row on or off, so the gaps are checked again.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { checkGaps(sgsr); });
        sgsr->setCellWidget(r, 3, c);
    }
    sgsr->setColumnWidth(3, 190);
    sgsr->setMinimumWidth(500);  // the editor fits a 1024 × 768 screen
    Label_oee_alert = alertLabel(QStringLiteral("pusty (wylączony) wierszy pomiędzy wypelnionymi !"),
                                 "Label_oee_alert", p);
    XiButton5 = zephforms::Button(QStringLiteral("słownik"), QStringLiteral("XiButton5"), p);

    CheckBox_oee_not_use = check(QStringLiteral("Pomiń przyczyny OEE i wyznaczanie OEE"), "CheckBox_oee_not_use", p);
    // The checked id (0 to 2) is what zapiszDo stores as KSTOP.mode.
    AdvOfficeRadioGroup1 = radioGroup(QStringLiteral("  Metoda wyznaczania  czasu efektywnej pracy  "),
                                      "AdvOfficeRadioGroup1",
                                      {QStringLiteral("Czas pracy wyliczony z podanej ilości, krotności i czasu cyklu"),
                                       QStringLiteral("Jawnie podajemy czas efektywnej pracy"),
                                       QStringLiteral("Czasem pracy jest wszystko co nie zostało inaczej "
                                                      "sklasyfikowane")},
                                      radio1, p);
    Label7 = label(QStringLiteral("Staly  (lub domyślny) czas cyklu"), "Label7", p);
    AdvSpinEdit_cc = named(new QDoubleSpinBox(p), "AdvSpinEdit_cc");
    AdvSpinEdit_cc->setDecimals(2);
    AdvSpinEdit_cc->setSingleStep(0.1);
    AdvSpinEdit_cc->setRange(0, 999999.99);
    CheckBox_user_cc = check(QStringLiteral("Czas cyklu podaje operator"), "CheckBox_user_cc", p);
    Label3 = label(QStringLiteral("Stala  (lub domyślna) krotność"), "Label3", p);
    SpinEdit_krotnosc = spin("SpinEdit_krotnosc", 0, 999999, p);
    CheckBox_user_k = check(QStringLiteral("Krotność podaje operator"), "CheckBox_user_k", p);
    CheckBox_piw = check(QStringLiteral("Pomiń ilość wykonaną"), "CheckBox_piw", p);
    CheckBox_pia = check(QStringLiteral("Pomiń ilość awarii"), "CheckBox_pia", p);
    CheckBox_pipz = check(QStringLiteral("Pomiń ilość przezbrojeń"), "CheckBox_pipz", p);
    // The item index (0 or 1) is stored as KSTOP.klasyfikacja_p, and ComboBox2's as
    // klasyfikacja_u.
    ComboBox1 = named(new QComboBox(p), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Przezbrajanie nie jest stratą"), QStringLiteral("Przezbrajanie jest stratą")});
    ComboBox2 = named(new QComboBox(p), "ComboBox2");
    ComboBox2->addItems({QStringLiteral("Ustawianie nie jest stratą"), QStringLiteral("Ustawianie jest stratą")});
    Label1 = label(QStringLiteral("Walidacja karty"), "Label1", p);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Only the threshold is kept by the configuration; no switch stands in front of it.
    Label_wpp = label(QStringLiteral("Alert dla dowolnego czau >"), "Label_wpp", p);
    SpinEdit_wpp = spin("SpinEdit_wpp", 0, 99999, p);

    auto *left = new QVBoxLayout;
    left->addWidget(sgsr);
    auto *under = new QHBoxLayout;
    under->addWidget(Label_oee_alert);
    under->addStretch(1);
    under->addWidget(XiButton5);
    left->addLayout(under);
    left->addStretch(1);

    auto *values = new QGridLayout;
    values->addWidget(Label7, 0, 0);
    values->addWidget(AdvSpinEdit_cc, 0, 1);
    values->addWidget(CheckBox_user_cc, 1, 0, 1, 2);
    values->addWidget(Label3, 2, 0);
    values->addWidget(SpinEdit_krotnosc, 2, 1);
    values->addWidget(CheckBox_user_k, 3, 0, 1, 2);
    values->setColumnStretch(0, 1);

    auto *wpp = new QHBoxLayout;
    wpp->addWidget(Label_wpp);
    wpp->addWidget(SpinEdit_wpp);
    wpp->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addWidget(CheckBox_oee_not_use);
    right->addWidget(AdvOfficeRadioGroup1);
    right->addLayout(values);
    right->addSpacing(6);
    right->addWidget(CheckBox_piw);
    right->addWidget(CheckBox_pia);
    right->addWidget(CheckBox_pipz);
    right->addSpacing(6);
    right->addWidget(ComboBox1);
    right->addWidget(ComboBox2);
    right->addSpacing(6);
    right->addWidget(Label1);
    right->addLayout(wpp);
    right->addStretch(1);

    auto *h = new QHBoxLayout(p);
    h->addLayout(left, 1);
    h->addLayout(right);
    return p;
}

QWidget *TKarta_edytor::pageBraki()
{
    auto *p = new QWidget(this);
    // Ten defect classes with no header, picked from short list 2. The checked id of radio2
    // becomes KBR.mode.
    sg_br = grid("sg_br", 10, {}, 2);
    sg_br->setMinimumWidth(420);
    Label_br_alert = alertLabel(QString::fromUtf8(kGapText), "Label_br_alert", p);
    XiButton6 = zephforms::Button(QStringLiteral("słownik"), QStringLiteral("XiButton6"), p);
    Label8 = label(QStringLiteral("Ostrzegaj po wpisaniu ilości większej od"), "Label8", p);
    SpinEdit_kbmax = spin("SpinEdit_kbmax", 0, 99999, p);
    CheckBox_bnp = check(QStringLiteral("Podział na braki naprawialne i nie naprawialne"), "CheckBox_bnp", p);
    AdvOfficeRadioGroup2 = radioGroup(QStringLiteral("  Metoda wyznaczania braków   "), "AdvOfficeRadioGroup2",
                                      {QStringLiteral("Braki jako suma poszczególnych klasyfikacji"),
                                       QStringLiteral("Braki jako jedna wartosć"),
                                       QStringLiteral("Nie podajemy braków")},
                                      radio2, p);
    CheckBox_bnpb = check(QStringLiteral("Braki naprawialne zalicz w poczet braków"), "CheckBox_bnpb", p);

    auto *left = new QVBoxLayout;
    left->addWidget(sg_br);
    auto *under = new QHBoxLayout;
    under->addWidget(Label_br_alert);
    under->addStretch(1);
    under->addWidget(XiButton6);
    left->addLayout(under);
    left->addStretch(1);

    auto *limit = new QHBoxLayout;
    limit->addWidget(Label8);
    limit->addWidget(SpinEdit_kbmax);
    limit->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addWidget(AdvOfficeRadioGroup2);
    right->addLayout(limit);
    right->addWidget(CheckBox_bnp);
    right->addWidget(CheckBox_bnpb);
    right->addStretch(1);

    auto *h = new QHBoxLayout(p);
    h->addLayout(left, 1);
    h->addLayout(right);
    return p;
}

QWidget *TKarta_edytor::pageOcena()
{
    auto *p = new QWidget(this);
    CheckBox_useSO = check(QStringLiteral("Pomiń subiektywną ocenę"), "CheckBox_useSO", p);
    // Ten assessment items, picked from short list 3.
    sg_so = grid("sg_so", 10,
                 {QStringLiteral("*"), QStringLiteral("Oceniana pozycja i kryteria oceny"), QStringLiteral("słownik")},
                 3);
    Label_so_alert = alertLabel(QString::fromUtf8(kGapText), "Label_so_alert", p);
    XiButton7 = zephforms::Button(QStringLiteral("słownik"), QStringLiteral("XiButton7"), p);

    auto *under = new QHBoxLayout;
    under->addWidget(Label_so_alert);
    under->addStretch(1);
    under->addWidget(XiButton7);
    auto *v = new QVBoxLayout(p);
    v->addWidget(CheckBox_useSO);
    v->addWidget(sg_so);
    v->addLayout(under);
    v->addStretch(1);
    return p;
}

QWidget *TKarta_edytor::pageLista()
{
    auto *p = new QWidget(this);
    CheckBox_tpm = check(QStringLiteral("Pomiń listę kontrolną"), "CheckBox_tpm", p);
    Edit3 = named(new QLineEdit(p), "Edit3");
    Edit4 = named(new QLineEdit(p), "Edit4");
    // Both check-list groups pick from short list 4. Their gaps are never shown, because checkGaps
    // has no warning label for them.
    sg_tpm1 = grid("sg_tpm1", 10, {}, 4);
    sg_tpm2 = grid("sg_tpm2", 10, {}, 4);
    XiButton8 = zephforms::Button(QStringLiteral("słownik"), QStringLiteral("XiButton8"), p);

    auto *g = new QGridLayout;
    g->addWidget(Edit3, 0, 0);
    g->addWidget(Edit4, 0, 1);
    g->addWidget(sg_tpm1, 1, 0);
    g->addWidget(sg_tpm2, 1, 1);
    // The group headers are capped at the same length that zapiszDo cuts them to.
    for (QLineEdit *e : {Edit3, Edit4}) {
        e->setMaxLength(TKP::TextLen);
        e->setPlaceholderText(QStringLiteral("nagłówek grupy"));
    }

    auto *under = new QHBoxLayout;
    under->addStretch(1);
    under->addWidget(XiButton8);
    auto *v = new QVBoxLayout(p);
    v->addWidget(CheckBox_tpm);
    v->addLayout(g);
    v->addLayout(under);
    v->addStretch(1);
    return p;
}

QWidget *TKarta_edytor::pageOpis()
{
    auto *p = new QWidget(this);
    PageControl2 = named(new QTabWidget(p), "PageControl2");
    AdvMemo1 = named(new QPlainTextEdit(p), "AdvMemo1");
    AdvMemo2 = named(new QPlainTextEdit(p), "AdvMemo2");
    for (QPlainTextEdit *m : {AdvMemo1, AdvMemo2})
        ZephAdvMemoSet(m, false);
    PageControl2->addTab(AdvMemo1, QStringLiteral("dla pracownika"));
    PageControl2->addTab(AdvMemo2, QStringLiteral("dla analityka"));
    auto *v = new QVBoxLayout(p);
    v->addWidget(PageControl2);
    return p;
}

// ---------------------------------------------------------------- load and save

bool TKarta_edytor::Buduj()
{
    // While m_loading is set, checkGaps does nothing, so filling the grids raises no warnings.
    // Every return path below clears it.
    m_loading = true;
    setWindowTitle(mode == 0 ? QStringLiteral("Dodaj stanowisko z kartą stanowiska")
                             : QStringLiteral("Edytuj stanowisko"));
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    HTMLabel1->hide();
    idd_out = 0;
    Tag = 0;
    m_zdjecie = {};

    // Mode 1 edits the stored workstation and mode 2 clones it; any other mode starts a new one.
    if (mode == 1 || mode == 2) {
        TStanowiskoRec s;
        QString grupa;
        try {
            // The configuration bytes are parsed into m_kk.K, and the photo is read in the same
            // read transaction. An id of 0 means the workstation was not found.
            TFibTransaction tr(&m_db.pFIBDatabase1, TFibTrKind::Read);
            s = cardstore::ReadStanowisko(tr, idd, &grupa);
            if (s.id != 0) {
                m_kk.K.FromBytes(s.karta);
                const cardphotos::TZdjecie z = cardphotos::ZdjecieStanowiska(tr, idd);
                m_zdjecie = {z.nazwa, z.jpeg};
            }
        } catch (const ETKPError &e) {
            m_loading = false;
            message(QStringLiteral("Nie można odczytać konfiguracji karty stanowiska <b>") + RichEscape(s.nazwa)
                    + QStringLiteral("</b><br>") + RichEscape(e.Message));
            return false;
        } catch (const EFibError &e) {
            m_loading = false;
            if (m_db.Komunikaty)
                m_db.Komunikaty->DBError(QStringLiteral("Nie udało się odczytać stanowiska"), m_db.pFIBDatabase1.DBName,
                                  e.Message, m_db.CFG.A.SerwerIniFileName);
            return false;
        }
        if (s.id == 0) {
            m_loading = false;
            message(QStringLiteral("Stanowisko nie istnieje.<br>Mogło zostać usunięte na innym komputerze."));
            return false;
        }
        // The record as read is kept for ZmienStanowisko, which compares against it to notice
        // changes made elsewhere.
        m_read = s;
        // A record the cards cannot be computed from opens here to be repaired.
        const QStringList bad = tkp::RangeErrors(m_kk.K);
        if (!bad.isEmpty()) {
            // The values are clamped in m_kk.K only, so the form shows them in range. They are
            // stored only when the user presses OK.
            tkp::ClampRanges(m_kk.K);
            if (m_db.Komunikaty)
                m_db.Komunikaty->OK_Note(QStringLiteral("Konfiguracja karty stanowiska <b>") + RichEscape(s.nazwa)
                                  + QStringLiteral("</b> ma wartości spoza zakresu:<br>- ")
                                  + RichEscape(bad.join(QLatin1Char('\n'))).replace(QLatin1Char('\n'), QStringLiteral("<br>- "))
                                  + QStringLiteral("<br><br>Pokazano je sprowadzone do zakresu. "
                                                   "Sprawdź je i zapisz stanowisko przyciskiem OK."));
        }
        HTMLabel1->setVisible(m_db.TestUEK(idd));
        MultiEdit1->SetEditText(s.nazwa);
        MultiEdit3->SetEditText(s.kopis);
        MultiEdit2->SetEditText(grupa);
        MultiEdit2->tag = s.id_g;
        MultiEdit4->setVBool(s.arch != 0);
        SpinEdit_ilez->setValue(s.zmian);
        // The shift length comes from the configuration (BazaH), and the shift count from the
        // record's zmian column.
        SpinEdit_ileg->setValue(m_kk.K.BazaH);
        // The read descriptions are kept so memoValue can store an untouched description exactly
        // as it was read.
        m_opis = s.opis;
        m_opis2 = s.opis2;
        AdvMemo1->setPlainText(s.opis);
        AdvMemo2->setPlainText(s.opis2);
    } else {
        // A new workstation starts with 3 shifts of 8 hours and a reset configuration.
        SpinEdit_ilez->setValue(3);
        SpinEdit_ileg->setValue(8);
        m_kk.reset();
    }
    // A clone takes the photo of the workstation it was made from.
    m_zdjecieZmienione = mode == 2 && !m_zdjecie.jpeg.isEmpty();
    pokazZdjecie();
    fill();
    m_loading = false;
    // These checks were skipped while m_loading was set, so they run once now. The check-list
    // grids have no warning.
    for (QTableWidget *g : {sgsr, sg_br, sg_so})
        checkGaps(g);
    // reject compares this snapshot with a fresh one to decide whether to ask before closing.
    m_stanZaladowany = stan();
    return true;
}

QByteArray TKarta_edytor::stan() const
{
    // Works on a copy, so m_kk.K is left untouched. The shift values are added the same way
    // XiButton3Click adds them.
    TKP K = m_kk.K;
    zapiszDo(K);
    K.IleZmian = std::uint8_t(SpinEdit_ilez->value());
    K.BazaH = std::uint8_t(SpinEdit_ileg->value());
    QByteArray b = K.ToBytes();
    // The texts, the group id and the archive flag follow the configuration bytes, each behind a
    // NUL byte. The photo enters only as its SHA-1, so a change of photo also changes the
    // snapshot.
    for (const QString &t : {MultiEdit1->text(), MultiEdit3->text(), QString::number(MultiEdit2->tag),
                             QString::number(MultiEdit4->vBool()), AdvMemo1->toPlainText(), AdvMemo2->toPlainText()})
        b += '\0' + t.toUtf8();
    b += '\0' + QCryptographicHash::hash(m_zdjecie.jpeg, QCryptographicHash::Sha1);
    return b;
}

void TKarta_edytor::fill()
{
    const TKP &K = m_kk.K;
    // Rows 1 to 20 of ppostoju fill grid rows 0 to 19.
    for (int i = 1; i <= 20; ++i) {
        setCellText(sgsr, i - 1, K.KSTOP.ppostoju[i].nazwa);
        setCombo(qobject_cast<QComboBox *>(sgsr->cellWidget(i - 1, 3)), K.KSTOP.ppostoju[i].klasa);
    }
    // A mode with no button leaves every radio unchecked, and zapiszDo then keeps the mode.
    setRadio(radio1, K.KSTOP.mode);
    setRadio(radio2, K.KBR.mode);
    CheckBox_oee_not_use->setChecked(K.KSTOP.not_use);
    AdvSpinEdit_cc->setValue(double(K.KSTOP.cc));
    // The box rounds to two decimals, so this is the shown value. For example, a stored 1.234
    // shows and records 1.23.
    m_ccShown = AdvSpinEdit_cc->value();
    CheckBox_user_cc->setChecked(K.KSTOP.user_cc);
    SpinEdit_krotnosc->setValue(K.KSTOP.krotnosc);
    CheckBox_user_k->setChecked(K.KSTOP.user_k);
    CheckBox_piw->setChecked(K.KSTOP.pomin_iw);
    CheckBox_pia->setChecked(K.KSTOP.pomin_la);
    CheckBox_pipz->setChecked(K.KSTOP.pomin_lpz);
    setCombo(ComboBox1, K.KSTOP.klasyfikacja_p);
    setCombo(ComboBox2, K.KSTOP.klasyfikacja_u);
    SpinEdit_wpp->setValue(K.KSTOP.walidacja_pp);

    // Rows 1 to 10 of each list fill grid rows 0 to 9 of the four grids.
    for (int i = 1; i <= 10; ++i) {
        setCellText(sg_br, i - 1, K.KBR.kb[i]);
        setCellText(sg_so, i - 1, K.KSO.names[i]);
        setCellText(sg_tpm1, i - 1, K.TPM.names[1][i]);
        setCellText(sg_tpm2, i - 1, K.TPM.names[2][i]);
    }
    SpinEdit_kbmax->setValue(K.KBR.alert);
    CheckBox_bnp->setChecked(K.KBR.bnpn);
    CheckBox_bnpb->setChecked(K.KBR.bnp_asb);
    CheckBox_useSO->setChecked(K.KSO.not_use);
    CheckBox_tpm->setChecked(K.TPM.not_use);
    Edit3->setText(K.TPM.g1name);
    Edit4->setText(K.TPM.g2name);
}

void TKarta_edytor::Zapisz() { zapiszDo(m_kk.K); }

void TKarta_edytor::zapiszDo(TKP &K) const
{
    // A control showing no value (a value it has no entry for) keeps the field.
    if (radio1->checkedId() >= 0)
        K.KSTOP.mode = std::uint8_t(radio1->checkedId());
    if (radio2->checkedId() >= 0)
        K.KBR.mode = std::uint8_t(radio2->checkedId());
    K.KSTOP.not_use = CheckBox_oee_not_use->isChecked();
    K.KSTOP.user_cc = CheckBox_user_cc->isChecked();
    K.KSTOP.user_k = CheckBox_user_k->isChecked();
    K.KSTOP.pomin_iw = CheckBox_piw->isChecked();
    K.KSTOP.pomin_la = CheckBox_pia->isChecked();
    K.KSTOP.pomin_lpz = CheckBox_pipz->isChecked();
    K.KBR.bnpn = CheckBox_bnp->isChecked();
    K.KBR.bnp_asb = CheckBox_bnpb->isChecked();
    K.KSO.not_use = CheckBox_useSO->isChecked();
    K.TPM.not_use = CheckBox_tpm->isChecked();

    for (int i = 1; i <= 20; ++i) {
        // Names longer than TKP::TextLen, which can come from the short list, are cut on the way
        // into the configuration.
        K.KSTOP.ppostoju[i].nazwa = cellText(sgsr, i - 1).left(TKP::TextLen);
        const int klasa = qobject_cast<QComboBox *>(sgsr->cellWidget(i - 1, 3))->currentIndex();
        // A class combo showing nothing (-1) keeps the stored class.
        if (klasa >= 0)
            K.KSTOP.ppostoju[i].klasa = std::uint8_t(klasa);
    }
    // The box shows two decimals: an untouched box keeps the stored value exactly.
    if (AdvSpinEdit_cc->value() != m_ccShown)
        K.KSTOP.cc = float(AdvSpinEdit_cc->value());
    K.KSTOP.krotnosc = SpinEdit_krotnosc->value();
    K.KSTOP.walidacja_pp = SpinEdit_wpp->value();
    if (ComboBox1->currentIndex() >= 0)
        K.KSTOP.klasyfikacja_p = std::uint8_t(ComboBox1->currentIndex());
    if (ComboBox2->currentIndex() >= 0)
        K.KSTOP.klasyfikacja_u = std::uint8_t(ComboBox2->currentIndex());
    K.KBR.alert = SpinEdit_kbmax->value();

    for (int i = 1; i <= 10; ++i) {
        K.KBR.kb[i] = cellText(sg_br, i - 1).left(TKP::TextLen);
        K.KSO.names[i] = cellText(sg_so, i - 1).left(TKP::TextLen);
        K.TPM.names[1][i] = cellText(sg_tpm1, i - 1).left(TKP::TextLen);
        K.TPM.names[2][i] = cellText(sg_tpm2, i - 1).left(TKP::TextLen);
    }
    K.TPM.g1name = Edit3->text().left(TKP::TextLen);
    K.TPM.g2name = Edit4->text().left(TKP::TextLen);
}

// ---------------------------------------------------------------- buttons

void TKarta_edytor::XiButton1Click() { podglad(PodgladWirtualny, XiButton1->text()); }

void TKarta_edytor::XiButton2Click() { podglad(PodgladDrukowany, XiButton2->text()); }

void TKarta_edytor::podglad(const std::function<void()> &hook, const QString &caption)
{
    // The form is written into m_kk.K first, so the preview hook works from the values being
    // edited. This happens even when there is no hook.
    Zapisz();
    if (hook) {
        // The previews show the name being edited; the current workstation keeps its own.
        const QString name = m_kk.CS.nazwa;
        // The name is swapped in only for the call and then restored.
        m_kk.CS.nazwa = MultiEdit1->text().trimmed();
        hook();
        m_kk.CS.nazwa = name;
        return;
    }
    // Without a hook, the user gets a note that uses the button's caption.
    if (m_db.Komunikaty)
        m_db.Komunikaty->OK_Note(QStringLiteral("<b>") + caption
                          + QStringLiteral("</b><br>Ta funkcja nie jest jeszcze dostępna w tej wersji programu."));
}

void TKarta_edytor::XiButton3Click()
{
    // A name made only of spaces counts as empty, and nothing is stored.
    if (MultiEdit1->text().trimmed().isEmpty()) {
        if (m_db.Komunikaty)
            m_db.Komunikaty->OK_Note(QStringLiteral("Nazwa jest wymagana"));
        return;
    }
    Zapisz();
    // The shift count and length go into the configuration before it is serialised below.
    m_kk.K.IleZmian = std::uint8_t(SpinEdit_ilez->value());
    m_kk.K.BazaH = std::uint8_t(SpinEdit_ileg->value());

    TStanowiskoRec s;
    // Only mode 1 updates the read workstation. A new workstation or a clone is stored with id 0
    // as a new one.
    s.id = mode == 1 ? idd : 0;
    s.nazwa = MultiEdit1->text().left(kNameMax);
    s.kopis = MultiEdit3->text().left(kNameMax);
    s.id_g = MultiEdit2->tag;
    s.karta = m_kk.K.ToBytes();
    s.zmian = SpinEdit_ilez->value();
    s.arch = MultiEdit4->vBool() ? 1 : 0;
    // An untouched description keeps its read line ends; an edited one is stored as the memo holds
    // it.
    s.opis = memoValue(AdvMemo1, m_opis);
    s.opis2 = memoValue(AdvMemo2, m_opis2);

    // The machine's photo goes with the workstation, together or not at all.
    const std::optional<TZephZdjecie> zdjecie =
        m_zdjecieZmienione ? std::optional<TZephZdjecie>(m_zdjecie) : std::nullopt;
    // A photo is passed only when it was loaded, removed or cloned in this session; otherwise
    // nullopt is passed.
    kartakomendy::TWynikKomendy r;
    try {
        // The connection is restored before storing, if it was broken.
        m_db.PolaczZnowuPoPrzerwaniu();
        r = mode == 1 ? kartakomendy::ZmienStanowisko(m_db.pFIBDatabase1, m_read, s, zdjecie)
                      : kartakomendy::NoweStanowisko(m_db.pFIBDatabase1, s, zdjecie);
    } catch (const EFibError &e) {
        // Nothing is stored: the form stays with everything entered.
        const QString why = m_db.BladZapisuFormularza(e);
        if (m_db.Komunikaty)
            m_db.Komunikaty->DBError(QStringLiteral("Nie udało się zapisać stanowiska"), m_db.pFIBDatabase1.DBName, why,
                              m_db.CFG.A.SerwerIniFileName);
        return;
    }
    switch (r.wynik) {
    case kartakomendy::TWynik::Zapisano: break;
    // r.stanowisko is the record as stored now. After a yes, it replaces m_read and the store runs
    // again. A further change elsewhere asks again, and a no leaves the form open with everything
    // entered.
    case kartakomendy::TWynik::ZmienionaGdzieIndziej:
        // Another station stored this workstation since the editor opened:
        // its changes are not overwritten without a word.
        if (!m_db.Komunikaty
            || !m_db.Komunikaty->YesNo(QStringLiteral("Stanowisko zostało zmienione na innym komputerze od chwili "
                                                      "otwarcia edytora.<br>Zapisać wpisane wartości w miejsce "
                                                      "tamtych ?"),
                                       true))
            return;
        m_read = r.stanowisko;
        XiButton3Click();  // again, against what is stored now
        return;
    // Any other result is reported as a workstation that no longer exists, and the form stays
    // open.
    default:
        message(QStringLiteral("Nie udało się zapisać stanowiska <b>") + RichEscape(s.nazwa)
                + QStringLiteral("</b>.<br>Stanowisko nie istnieje: mogło zostać usunięte na innym komputerze."));
        return;
    }
    idd_out = r.id;
    // Tag 10 marks the form as stored, so the reject below does not ask about unsaved changes.
    Tag = 10;
    accept();
}

void TKarta_edytor::XiButton4Click()
{
    // "Anuluj" is the answer already, as in the card value editor.
    Tag = 0;
    idd_out = 0;
    // Calls the base reject directly, skipping the question in the override below.
    QDialog::reject();
}

void TKarta_edytor::reject()
{
    // Escape and the close button come here. It asks only when nothing was stored, the application
    // is not closing, and the snapshot differs. With no messenger, a changed form stays open here,
    // while Anuluj still closes it.
    if (Tag != 10 && !zephforms::Closing() && stan() != m_stanZaladowany
        && !(m_db.Komunikaty && m_db.Komunikaty->YesNo(QStringLiteral("Nie zatwierdzono zmian<br>Zamknąć okno edytora ?"), false)))
        return;
    QDialog::reject();
}

void TKarta_edytor::message(const QString &text)
{
    // With no messenger, stop messages are not shown.
    if (m_db.Komunikaty)
        m_db.Komunikaty->OK_Stop(text);
}

// ---------------------------------------------------------------- grids

QString TKarta_edytor::cellText(QTableWidget *g, int row) const
{
    // The name is in column 1; a missing item reads as empty.
    const QTableWidgetItem *it = g->item(row, 1);
    return it ? it->text() : QString();
}

void TKarta_edytor::setCellText(QTableWidget *g, int row, const QString &s)
{
    // Setting the text fires itemChanged, so the gaps are checked again (except while loading).
    if (QTableWidgetItem *it = g->item(row, 1))
        it->setText(s);
}

void TKarta_edytor::pick(QTableWidget *g, int row, int list)
{
    // An empty answer, as from Anuluj in the picker, leaves the cell as it was.
    const QString s = m_db.GetFromSLlist(list);
    if (!s.isEmpty())
        setCellText(g, row, s);  // the grid's change check runs on the new text
}

bool TKarta_edytor::rowInUse(QTableWidget *g, int row) const
{
    // An empty name is never in use. Only the stop grid has the class column that can also switch
    // a row off.
    if (cellText(g, row).isEmpty())
        return false;
    if (g != sgsr)
        return true;
    // A stop reason switched off ends the list as an empty one does.
    return qobject_cast<QComboBox *>(sgsr->cellWidget(row, 3))->currentIndex() != 0;
}

void TKarta_edytor::checkGaps(QTableWidget *g)
{
    // The check is skipped during Buduj's filling and during its own repainting, which fires
    // itemChanged.
    if (m_loading || m_painting)
        return;
    // Only the stop, defect and assessment grids have a warning. The check-list grids return here
    // unpainted.
    QLabel *warning = g == sgsr ? Label_oee_alert : g == sg_br ? Label_br_alert : g == sg_so ? Label_so_alert : nullptr;
    if (!warning)
        return;
    m_painting = true;  // painting a cell changes the item again
    std::vector<bool> used;
    for (int r = 0; r < g->rowCount(); ++r)
        used.push_back(rowInUse(g, r));
    const int gap = gapRow(used);
    // Exactly one row (the gap) is painted; every other name cell is reset to white, which clears
    // an earlier gap.
    for (int r = 0; r < g->rowCount(); ++r)
        g->item(r, 1)->setBackground(r == gap ? kGap : QColor(Qt::white));
    warning->setVisible(gap >= 0);
    m_painting = false;
}

// ---------------------------------------------------------------- running

int TKarta_edytor::exec()
{
    // The dialog is centred before it is shown modally.
    zephforms::Center(this);
    return QDialog::exec();
}

// The fields must be set before Buduj, which reads mode and idd. The result is 0 when Buduj failed
// or nothing was stored, and otherwise the stored workstation's id.
int TKarta_edytor::Run(TK_DB &db, TKK &kk, int mode, int idd, QWidget *parent,
                       std::function<void()> podgladWirtualny, std::function<void()> podgladDrukowany,
                       TZeph_DICTIONARY *dictionary)
{
    TKarta_edytor f(db, kk, parent);
    f.Dictionary = dictionary;
    f.mode = mode;
    f.idd = idd;
    f.PodgladWirtualny = std::move(podgladWirtualny);
    f.PodgladDrukowany = std::move(podgladDrukowany);
    if (!f.Buduj())
        return 0;
    f.exec();
    return f.idd_out;
}
