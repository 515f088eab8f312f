/*
 * Provides the find and filter dialogs of data windows, and a facade that creates and runs them.
 * The find box searches a column of a dataset (Setup) or of a table view (SetupGrid) for a phrase.
 * It moves the current row and colours its own background by the outcome, and it stores its
 * choices per section in the local settings file when it closes. The filter box builds a
 * definition of two conditions joined by a link and applies it to a dataset as a predicate.
 * TZeph_Filtry creates each box once, hands it the current collaborators and runs it modally.
 */
#include "framework/ui/filtry.h"

#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "framework/veltradataobject.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/db/fibdataset.h"
#include "services/utils/ostatniblad.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace {

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // autoDefault is off so that Enter does not press whichever button has focus; the find box
    // makes Next its default instead.
    b->setAutoDefault(false);
    return b;
}

QComboBox *combo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

}  // namespace

void SetWarningScheme(QPushButton *b, bool on)
{
    if (!b)
        return;
    // An empty style sheet returns the button to its normal look.
    b->setStyleSheet(on ? QStringLiteral("QPushButton { background: #ff8080; color: white; font-weight: bold; }")
                        : QString());
}

bool FindMatches(const QString &value, const QString &phrase, int match, bool ignoreCase)
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (match) {
    // fmWhole compares the whole value and fmStart the prefix; every other match code, unknown
    // ones included, uses the pattern below.
    case fmWhole: return value.compare(phrase, cs) == 0;
    case fmStart: return value.startsWith(phrase, cs);
    default: {
        // "%" + phrase + "%" with the wildcards of a LIKE pattern (% any run, _ one character).
        QString rx = QStringLiteral("^.*");
        for (const QChar c : phrase) {
            if (c == QLatin1Char('%'))
                rx += QStringLiteral(".*");
            else if (c == QLatin1Char('_'))
                rx += QLatin1Char('.');
            else
                rx += QRegularExpression::escape(QString(c));
        }
        // For example, the phrase "a_c%" gives "^.*a.c.*.*$", which matches "xabcz". Every other
        // character is escaped, so a "." or "(" in the phrase is literal.
        rx += QStringLiteral(".*$");
        // DotMatchesEverything lets % and _ match across line breaks in multiline values.
        QRegularExpression re(rx, QRegularExpression::DotMatchesEverythingOption
                                      | (ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                    : QRegularExpression::NoPatternOption));
        return re.match(value).hasMatch();
    }
    }
}

// ---- Find box

TZeph_Filtry_Findbox1::TZeph_Filtry_Findbox1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zeph_Filtry_Findbox1"));
    setWindowTitle(QStringLiteral("szukaj"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Szukaj w kolumnie "), this), 0, 0);
    m_field = combo(QStringLiteral("ComboBox1"), this);
    g->addWidget(m_field, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("szukana fraza"), this), 1, 0);
    m_phrase = new QLineEdit(this);
    m_phrase->setObjectName(QStringLiteral("Edit1"));
    g->addWidget(m_phrase, 1, 1);
    m_dictBtn = button(QStringLiteral("...."), QStringLiteral("Button_dict"), this);
    m_dictBtn->setFixedWidth(30);
    g->addWidget(m_dictBtn, 1, 2);
    m_match = combo(QStringLiteral("ComboBox2"), this);
    m_match->addItems({QStringLiteral("Szukaj całej frazy"), QStringLiteral("Szukaj części frazy (od początku)"),
                       QStringLiteral("Szukaj podobnej frazy")});
    g->addWidget(m_match, 2, 1, 1, 2);
    m_case = new QCheckBox(QStringLiteral("Ignoruj wielkość liter"), this);
    m_case->setObjectName(QStringLiteral("CheckBox1"));
    m_case->setChecked(true);
    g->addWidget(m_case, 3, 1, 1, 2);
    auto *row = new QHBoxLayout;
    auto *bFirst = button(QStringLiteral("|<"), QStringLiteral("Button_first"), this);
    auto *bPrior = button(QStringLiteral("Poprzedni"), QStringLiteral("Button_prior"), this);
    auto *bNext = button(QStringLiteral("Następny"), QStringLiteral("Button_next"), this);
    auto *bLast = button(QStringLiteral(">|"), QStringLiteral("Button_last"), this);
    auto *bClose = button(QStringLiteral("X"), QStringLiteral("Button_close"), this);
    for (QPushButton *b : {bFirst, bPrior, bNext, bLast, bClose})
        row->addWidget(b);
    g->addLayout(row, 4, 0, 1, 3);
    // Next is the default button, so Enter in the phrase searches forward.
    bNext->setDefault(true);
    // The Go codes are 1 first, 2 prior, 3 next and 4 last.
    connect(bFirst, &QPushButton::clicked, this, [this] { Go(1); });
    connect(bPrior, &QPushButton::clicked, this, [this] { Go(2); });
    connect(bNext, &QPushButton::clicked, this, [this] { Go(3); });
    connect(bLast, &QPushButton::clicked, this, [this] { Go(4); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_dictBtn, &QPushButton::clicked, this, [this] {
        TZeph_DICTIONARY *dic = Dictionary ? Dictionary : XDP().DIC;
        // The dictionary button does nothing without a dictionary or a positive id; an empty
        // phrase from the dictionary leaves the edit unchanged.
        if (!dic || m_dict <= 0)
            return;
        const QString f = dic->GetFraza(quint8(m_dict));
        if (!f.isEmpty())
            m_phrase->setText(f);
    });
    // Any change of the search terms resets the background to state 0, so a found or not-found
    // colour always belongs to the current terms.
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] { setState(0); });
    connect(m_match, &QComboBox::currentIndexChanged, this, [this] { setState(0); });
    connect(m_phrase, &QLineEdit::textChanged, this, [this] { setState(0); });
    connect(m_case, &QCheckBox::toggled, this, [this] { setState(0); });
}

TZephIniFile *TZeph_Filtry_Findbox1::ini() const { return LocalIni ? LocalIni : XDP().CFG.A.AppLIniFile.get(); }

void TZeph_Filtry_Findbox1::Setup(int ini_id, TFibDataSet *DS, int dict, const QStringList &captions,
                                  const QStringList &fields)
{
    // For example, ini_id 7 gives the section "fbx1_7"; every box set up with the same id shares
    // its settings.
    m_section = QStringLiteral("fbx1_") + QString::number(ini_id);
    m_ds = DS;
    // Clearing m_grid puts Go in dataset mode; SetupGrid does the reverse.
    m_grid = nullptr;
    m_dict = dict;
    m_fields = fields;
    m_field->clear();
    m_field->addItems(captions);
    m_dictBtn->setEnabled(dict > 0);
    // Settings load after the captions are filled, so the stored field index can be checked
    // against the count.
    LoadSettings();
    setState(0);
}

void TZeph_Filtry_Findbox1::SetupGrid(const QString &key, QTableView *grid, const QStringList &captions,
                                      const QList<int> &columns)
{
    m_section = QStringLiteral("fbx1_") + key;
    m_ds = nullptr;
    m_grid = grid;
    // columns maps each caption's position to a column of the grid's model.
    m_columns = columns;
    m_dict = 0;
    m_fields.clear();
    m_field->clear();
    m_field->addItems(captions);
    m_dictBtn->setEnabled(false);
    LoadSettings();
    setState(0);
}

void TZeph_Filtry_Findbox1::LoadSettings()
{
    TZephIniFile *f = ini();
    if (!f)
        return;
    const QString &sec = m_section;
    const int lf = f->ReadInteger(sec, QStringLiteral("lf"), 0);
    // A stored field index out of range falls back to the first field, or to none when there are
    // no captions.
    m_field->setCurrentIndex(lf >= 0 && lf < m_field->count() ? lf : (m_field->count() > 0 ? 0 : -1));
    const int ow = f->ReadInteger(sec, QStringLiteral("ow"), 2);
    // The match kind defaults to 2, the pattern search, when it is missing or invalid.
    m_match->setCurrentIndex(ow >= 0 && ow <= 2 ? ow : 2);
    m_phrase->setText(f->ReadString(sec, QStringLiteral("fraza"), QString()));
}

void TZeph_Filtry_Findbox1::SaveSettings()
{
    TZephIniFile *f = ini();
    if (!f)
        return;
    const QString &sec = m_section;
    f->WriteInteger(sec, QStringLiteral("lf"), m_field->currentIndex());
    f->WriteInteger(sec, QStringLiteral("ow"), m_match->currentIndex());
    f->WriteString(sec, QStringLiteral("fraza"), m_phrase->text());
}

void TZeph_Filtry_Findbox1::done(int r)
{
    // done runs for accept, reject and Escape, so the settings are saved however the box closes.
    SaveSettings();
    QDialog::done(r);
}

void TZeph_Filtry_Findbox1::setState(int s)
{
    // State 0 is neutral, 1 found and 2 not found; paintEvent picks its colours by it.
    m_state = s;
    update();
}

void TZeph_Filtry_Findbox1::Go(int what)
{
    // Grid mode takes precedence over dataset mode.
    if (m_grid) {
        goGrid(what);
        return;
    }
    if (!m_ds) {
        setState(2);
        return;
    }
    // First and last move without a phrase and reset the state.
    if (what == 1 || what == 4) {
        what == 1 ? m_ds->First() : m_ds->Last();
        setState(0);
        return;
    }
    const QString phrase = m_phrase->text();
    // An empty phrase does nothing and leaves the state as it was.
    if (phrase.isEmpty())
        return;
    // The field name is taken by the combo's position; a name the dataset lacks gives col < 0 and
    // counts as not found.
    const int col = m_ds->FieldIndex(m_fields.value(m_field->currentIndex()));
    if (col < 0) {
        setState(2);
        return;
    }
    const int step = what == 2 ? -1 : 1;
    // The search begins one row past the current one in the step direction and stops at either end
    // without wrapping. From row 5, Prior checks 4, 3 down to 0, and repeated Next goes on after
    // the last match.
    for (int r = m_ds->CurrentRow() + step; r >= 0 && r < m_ds->RecordCount(); r += step) {
        if (FindMatches(m_ds->AsString(r, col), phrase, m_match->currentIndex(), m_case->isChecked())) {
            m_ds->MoveTo(r);
            setState(1);
            return;
        }
    }
    setState(2);
}

void TZeph_Filtry_Findbox1::goGrid(int what)
{
    const QAbstractItemModel *m = m_grid->model();
    // The result is -1 when the combo's position has no mapped column.
    const int col = m_columns.value(m_field->currentIndex(), -1);
    const int rows = m ? m->rowCount() : 0;
    const auto moveTo = [this, m](int row, int c) {
        // std::max(0, c) lets First and Last move even when no column is mapped.
        const QModelIndex i = m->index(row, std::max(0, c));
        // In row-selection views the whole row is selected; otherwise only the current cell is
        // set.
        m_grid->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect
                   | (m_grid->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                                  : QItemSelectionModel::NoUpdate));
        m_grid->scrollTo(i);
    };
    // Rows a search-as-you-type box hid are not searched.
    const auto shown = [this](int r) { return !m_grid->isRowHidden(r); };
    // First and Last take the first or last shown row; when every row is hidden nothing moves, but
    // the state still resets.
    if (what == 1 || what == 4) {
        for (int k = 0; k < rows; ++k) {
            const int r = what == 1 ? k : rows - 1 - k;
            if (shown(r)) {
                moveTo(r, col);
                break;
            }
        }
        setState(0);
        return;
    }
    const QString phrase = m_phrase->text();
    if (phrase.isEmpty())
        return;
    // A null model counts as zero columns, so the search reports not found.
    if (col < 0 || col >= (m ? m->columnCount() : 0)) {
        setState(2);
        return;
    }
    const int step = what == 2 ? -1 : 1;
    // With no current index the row is -1, so Next starts at row 0 and Prior finds nothing.
    for (int r = m_grid->currentIndex().row() + step; r >= 0 && r < rows; r += step) {
        if (shown(r)
            && FindMatches(m->index(r, col).data().toString(), phrase, m_match->currentIndex(), m_case->isChecked())) {
            moveTo(r, col);
            setState(1);
            return;
        }
    }
    setState(2);
}

void TZeph_Filtry_Findbox1::paintEvent(QPaintEvent *)
{
    // There are three gradient pairs, one per state, indexed by m_state; every call to setState
    // here passes 0, 1 or 2.
    static const TColor from[3] = {15724527, 14155735, 13290239};
    static const TColor to[3] = {12566463, 327428, 6447871};
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, ColorOf(from[m_state]));
    g.setColorAt(1, ColorOf(to[m_state]));
    p.fillRect(rect(), g);
}

// ---- Filter box

TZeph_Filtry_Filtrbox1::TZeph_Filtry_Filtrbox1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zeph_Filtry_Filtrbox1"));
    setWindowTitle(QStringLiteral("filtr"));
    auto *g = new QGridLayout(this);
    m_first = combo(QStringLiteral("ComboBox_neg"), this);
    m_first->addItems(FiltrFirstChoice());
    m_f1 = combo(QStringLiteral("ComboBox_f1"), this);
    m_o1 = combo(QStringLiteral("ComboBox_o1"), this);
    m_v1 = new TMultiEdit(this);
    m_v1->setObjectName(QStringLiteral("MultiEdit1"));
    m_link = combo(QStringLiteral("ComboBox_l"), this);
    m_link->addItems(FiltrLinks());
    m_f2 = combo(QStringLiteral("ComboBox_f2"), this);
    m_o2 = combo(QStringLiteral("ComboBox_o2"), this);
    m_v2 = new TMultiEdit(this);
    m_v2->setObjectName(QStringLiteral("MultiEdit2"));
    g->addWidget(m_first, 0, 0);
    g->addWidget(m_f1, 0, 1);
    g->addWidget(m_o1, 0, 2);
    g->addWidget(m_v1, 0, 3);
    g->addWidget(m_link, 1, 0, 1, 2);
    g->addWidget(m_f2, 2, 1);
    g->addWidget(m_o2, 2, 2);
    g->addWidget(m_v2, 2, 3);
    m_label = new TRichLabel(this);
    m_label->setObjectName(QStringLiteral("Label_filtr"));
    g->addWidget(m_label, 3, 0, 1, 4);
    auto *row = new QHBoxLayout;
    m_filtruj = button(QStringLiteral("Filtruj"), QStringLiteral("Button_filtruj"), this);
    m_usun = button(QStringLiteral("Usuń filtr"), QStringLiteral("Button_usun"), this);
    auto *close = button(QStringLiteral("zamknij"), QStringLiteral("Button_zamknij"), this);
    row->addWidget(m_filtruj);
    row->addWidget(m_usun);
    row->addStretch();
    row->addWidget(close);
    g->addLayout(row, 4, 0, 1, 4);
    // Removing stays disabled until a filter is applied; Setup enables it when the dataset is
    // already filtered.
    m_usun->setEnabled(false);
    connect(m_filtruj, &QPushButton::clicked, this, [this] { Filtruj(); });
    connect(m_usun, &QPushButton::clicked, this, [this] { UsunFiltr(); });
    // Closing accepts the dialog and leaves any filter on the dataset.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Changing a field rebuilds that row's operator list and value editor.
    connect(m_f1, &QComboBox::currentIndexChanged, this, [this] { fieldChosen(1); });
    connect(m_f2, &QComboBox::currentIndexChanged, this, [this] { fieldChosen(2); });
    for (TMultiEdit *e : {m_v1, m_v2}) {
        connect(e, &TMultiEdit::OnButtonClick, this, [this, e] {
            TZeph_DICTIONARY *dic = Dictionary ? Dictionary : XDP().DIC;
            // The dictionary serves only text-mode editors with a positive tag; fieldChosen sets
            // the tag from dicts.
            if (!dic || e->tag <= 0 || e->MeMode() != meString)
                return;
            const QString f = dic->GetFraza(quint8(e->tag));
            if (!f.isEmpty())
                e->setVString(f);
        });
    }
}

// The first parameter is unused.
void TZeph_Filtry_Filtrbox1::Setup(int, TFibDataSet *DS, const QList<int> &dicts, const QStringList &kinds,
                                   const QStringList &captions, const QStringList &fields)
{
    m_ds = DS;
    m_dicts = dicts;
    m_captions = captions;
    m_fields = fields;
    m_kinds.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_kinds << FiltrKindFromCode(kinds.value(i));
    for (QComboBox *c : {m_f1, m_f2}) {
        // Signals are blocked so that refilling does not call fieldChosen on half-filled combos;
        // both rows are then set up explicitly below.
        c->blockSignals(true);
        c->clear();
        c->addItems(captions);
        c->setCurrentIndex(captions.isEmpty() ? -1 : 0);
        c->blockSignals(false);
    }
    fieldChosen(1);
    fieldChosen(2);
    m_usun->setEnabled(DS && DS->Filtered());
}

void TZeph_Filtry_Filtrbox1::fieldChosen(int row)
{
    const int i = Field(row)->currentIndex();
    // No field (index -1) or a missing kind is treated as Text.
    const TFiltrKind k = m_kinds.value(i, TFiltrKind::Text);
    QComboBox *op = Operator(row);
    op->clear();
    op->addItems(FiltrOperators(k));
    // The operator resets to the first entry on every field change, because the operator list
    // depends on the kind.
    op->setCurrentIndex(0);
    TMultiEdit *e = Value(row);
    // The tag holds the field's dictionary id, or 0 when it has none.
    e->tag = m_dicts.value(i, 0);
    switch (k) {
    case TFiltrKind::Integer:
        e->setMeMode(meInteger);
        e->setVInt(0);
        break;
    case TFiltrKind::Float:
        e->setMeMode(meFloat);
        e->setVFloat(0);
        break;
    default:
        e->setMeMode(meString);
        break;
    }
}

TFiltrCondition TZeph_Filtry_Filtrbox1::condition(int row) const
{
    TFiltrCondition c;
    const int i = Field(row)->currentIndex();
    c.field = m_fields.value(i);
    c.caption = m_captions.value(i);
    c.kind = m_kinds.value(i, TFiltrKind::Text);
    c.op = Operator(row)->currentIndex();
    const TMultiEdit *e = Value(row);
    // In text mode the text comes from vString, otherwise from the editor's displayed text; both
    // numeric values are always filled.
    c.text = e->MeMode() == meString ? e->vString() : e->text();
    c.ivalue = e->vInt();
    c.fvalue = double(e->vFloat());
    return c;
}

TFiltrDef TZeph_Filtry_Filtrbox1::Definition() const
{
    TFiltrDef s;
    // Index 1 of the first combo negates the whole definition.
    s.negate = m_first->currentIndex() == 1;
    s.c1 = condition(1);
    // No link selected is treated as link 0.
    s.link = m_link->currentIndex() < 0 ? 0 : m_link->currentIndex();
    s.c2 = condition(2);
    return s;
}

void TZeph_Filtry_Filtrbox1::Filtruj()
{
    // Without a dataset or fields nothing happens, and the label stays as it was.
    if (!m_ds || m_fields.isEmpty())
        return;
    const TFiltrDef s = Definition();
    const QString expr = FiltrExpression(s);
    filter_label = FiltrDescription(s);
    // The expression text is stored in Blad's ecmt when an error record is set.
    if (Blad)
        Blad->ecmt = expr;
    // The predicate does the filtering and the label describes it; SetFiltered(true) then turns
    // the filter on.
    m_ds->SetFilter(FiltrPredicate(s), filter_label);
    m_ds->SetFiltered(true);
    m_usun->setEnabled(true);
    // The label text is escaped so that characters in field values show literally in the rich
    // label; the tooltip gets the raw text.
    m_label->setText(RichEscape(filter_label));
    m_label->setToolTip(filter_label);
}

void TZeph_Filtry_Filtrbox1::UsunFiltr()
{
    // Only the dataset's filter is turned off; filter_label keeps the last description.
    if (m_ds)
        m_ds->SetFiltered(false);
    m_usun->setEnabled(false);
}

// ---- Facade

TZeph_Filtry::TZeph_Filtry() = default;
TZeph_Filtry::~TZeph_Filtry() = default;

TZeph_Filtry_Findbox1 *TZeph_Filtry::Findbox()
{
    // Each box is created on first use without a parent, owned by the facade and reused on later
    // calls.
    if (!m_find)
        m_find = std::make_unique<TZeph_Filtry_Findbox1>();
    // The collaborators are passed on every call, so changes to the facade's fields reach a box
    // created earlier.
    m_find->LocalIni = LocalIni;
    m_find->Dictionary = Dictionary;
    return m_find.get();
}

TZeph_Filtry_Filtrbox1 *TZeph_Filtry::Filtrbox()
{
    if (!m_filtr)
        m_filtr = std::make_unique<TZeph_Filtry_Filtrbox1>();
    m_filtr->Dictionary = Dictionary;
    m_filtr->Blad = Blad;
    return m_filtr.get();
}

void TZeph_Filtry::FindBox(int ini_id, TFibDataSet *DS, int dict, const QStringList &captions,
                           const QStringList &fields)
{
    TZeph_Filtry_Findbox1 *b = Findbox();
    b->Setup(ini_id, DS, dict, captions, fields);
    // exec blocks until the box closes.
    b->exec();
}

void TZeph_Filtry::FindBoxGrid(const QString &key, QTableView *grid, const QStringList &captions,
                               const QList<int> &columns)
{
    TZeph_Filtry_Findbox1 *b = Findbox();
    b->SetupGrid(key, grid, captions, columns);
    b->exec();
}

void TZeph_Filtry::filtrBox(int ini_id, TFibDataSet *DS, const QList<int> &dicts, const QStringList &kinds,
                            const QStringList &captions, const QStringList &fields)
{
    TZeph_Filtry_Filtrbox1 *b = Filtrbox();
    b->Setup(ini_id, DS, dicts, kinds, captions, fields);
    b->exec();
    // The label is copied after the box closes: it is the last one Filtruj made, in this run or an
    // earlier one.
    filter_label = b->filter_label;
}

void TZeph_Filtry::filtrBoxButton(QWidget *button, QPushButton *reset, const QList<int> &dicts,
                                  const QStringList &kinds, const QStringList &captions, const QStringList &fields,
                                  TFibDataSet *DS, int ini_id)
{
    filtrBox(ini_id, DS, dicts, kinds, captions, fields);
    if (button)
        button->setToolTip(filter_label);
    // The reset button is enabled and warning-coloured only while the dataset stays filtered.
    const bool on = DS && DS->Filtered();
    if (reset) {
        reset->setEnabled(on);
        SetWarningScheme(reset, on);
    }
}

void TZeph_Filtry::filtrButtonReset(QWidget *button, QPushButton *reset, TFibDataSet *DS)
{
    if (button)
        button->setToolTip(QString());
    // A reset clears the filter, the tooltip and the reset button's state.
    if (DS)
        DS->SetFiltered(false);
    if (reset) {
        reset->setEnabled(false);
        SetWarningScheme(reset, false);
    }
}

void TZeph_Filtry::InstallFindHook()
{
    // The hook captures this, so the facade must outlive every call made through it; dict 0
    // disables the find box's dictionary button.
    TVeltraDataObject::FindBoxHook = [this](int ini_id, TFibDataSet *DS, const QStringList &captions,
                                            const QStringList &fields) { FindBox(ini_id, DS, 0, captions, fields); };
}
