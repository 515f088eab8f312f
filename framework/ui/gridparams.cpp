/*
 * Implements a parameter grid whose cells are set up one by one as labels, text edits, drop-downs,
 * spin boxes, check boxes or full-width block rows. GP_Set holds each cell's editor settings in
 * arrays indexed [column][row]. The delegate reads those settings to decide which editor to create
 * and how to write its value back. Drop-down and spin cells keep persistent editors open at all
 * times. A drop-down's list must be filled in GP_Set before GP_CBListToCell uses it. GP_ClearGrid
 * resets the settings, editors, spans and contents together.
 */
#include "framework/ui/gridparams.h"

#include "framework/ui/multiedit.h"
#include "framework/ui/richcelldelegate.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
constexpr TColor kLightGreen = 13434828;
constexpr TColor kLightYellow = 12320767;
constexpr TColor kHelpColor = 12058623;
constexpr TColor kWarningColor = 8684799;
constexpr TColor kHelpRowColor = 14155775;
// Mirrors each cell's read-only flag in the item's data.
constexpr int kReadOnlyRole = Qt::UserRole + 1;
}  // namespace

void TGP_Set::clear()
{
    // Clears every drop-down list too, so the lists must be filled after any clear.
    for (QStringList &l : cbList)
        l.clear();
    for (auto &a : cbi)
        a.fill(0);
    for (auto &a : useCb)
        a.fill(0);
    for (auto &a : Spins)
        a.fill(0);
    for (auto &a : SpinMin)
        a.fill(0);
    // A spin's upper bound defaults to 9999999; its lower bound defaults to 0. A useCb of 0 means
    // the cell has no drop-down.
    for (auto &a : SpinMax)
        a.fill(9999999);
    for (auto &a : SpinPrec)
        a.fill(0);
    for (auto &a : MaxEditLenghts)
        a.fill(0);
}

// ---- Delegate

TGridParamsDelegate::TGridParamsDelegate(TVeltraGridParams *grid) : TRichTextDelegate(grid), m_grid(grid) {}

QWidget *TGridParamsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const int c = index.column(), r = index.row();
    const TGP_Set &s = m_grid->GP_Set;
    // ValidCell guards each index into the GP_Set arrays. A list number is used only when it is
    // between 1 and Lists.
    if (TVeltraGridParams::ValidCell(c, r, 11) && s.useCb[c][r] > 0 && s.useCb[c][r] <= TGP_Set::Lists) {
        auto *cb = new QComboBox(parent);
        cb->addItems(s.cbList[s.useCb[c][r]]);
        // A drop-down writes back when the user picks an item; a spin box writes back on every
        // value change.
        connect(cb, &QComboBox::activated, this, [this, cb] { commit(cb); });
        return cb;
    }
    if (TVeltraGridParams::ValidCell(c, r, 21) && s.Spins[c][r] == 1) {
        auto *sp = new QSpinBox(parent);
        sp->setRange(int(s.SpinMin[c][r]), int(s.SpinMax[c][r]));
        connect(sp, &QSpinBox::valueChanged, this, [this, sp] { commit(sp); });
        return sp;
    }
    if (TVeltraGridParams::ValidCell(c, r, 21) && s.Spins[c][r] == 2) {
        auto *sp = new QDoubleSpinBox(parent);
        sp->setDecimals(s.SpinPrec[c][r]);
        sp->setRange(s.SpinMin[c][r], s.SpinMax[c][r]);
        connect(sp, &QDoubleSpinBox::valueChanged, this, [this, sp] { commit(sp); });
        return sp;
    }
    // Any other cell gets the default editor, with a length limit where one is set above 0.
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *le = qobject_cast<QLineEdit *>(w); le && TVeltraGridParams::ValidCell(c, r, 21)
                                                    && s.MaxEditLenghts[c][r] > 0)
        le->setMaxLength(s.MaxEditLenghts[c][r]);
    return w;
}

// Persistent editors hand their value over at once, but only after they were filled.
void TGridParamsDelegate::commit(QWidget *editor) const
{
    // setEditorData sets the spin value, which emits valueChanged. The flag stops that
    // programmatic change from being written back. const_cast is needed because commitData is a
    // non-const signal.
    if (editor->property("filled").toBool())
        emit const_cast<TGridParamsDelegate *>(this)->commitData(editor);
}

void TGridParamsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    editor->setProperty("filled", false);
    fill(editor, index);
    editor->setProperty("filled", true);
}

void TGridParamsDelegate::fill(QWidget *editor, const QModelIndex &index) const
{
    const int c = index.column(), r = index.row();
    if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        // The drop-down position comes from the stored index, not from the cell text.
        cb->setCurrentIndex(m_grid->GP_Set.cbi[c][r]);
        return;
    }
    if (auto *sp = qobject_cast<QSpinBox *>(editor)) {
        sp->setValue(index.data(Qt::EditRole).toInt());
        return;
    }
    if (auto *sp = qobject_cast<QDoubleSpinBox *>(editor)) {
        sp->setValue(index.data(Qt::EditRole).toDouble());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TGridParamsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const int c = index.column(), r = index.row();
    if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        const int i = cb->currentIndex();
        // ComboChange is emitted only when the chosen index differs from the stored one.
        const bool changed = m_grid->GP_Set.cbi[c][r] != i;
        m_grid->GP_Set.cbi[c][r] = i;
        model->setData(index, cb->currentText(), Qt::EditRole);
        if (changed)
            emit m_grid->ComboChange(c, r, i);
        return;
    }
    if (auto *sp = qobject_cast<QSpinBox *>(editor)) {
        model->setData(index, QString::number(sp->value()), Qt::EditRole);
        return;
    }
    if (auto *sp = qobject_cast<QDoubleSpinBox *>(editor)) {
        const int prec = m_grid->GP_Set.SpinPrec[c][r];
        // Example: precision 2 and value 3.14159 store the text "3.14".
        model->setData(index, QString::asprintf(("%." + std::to_string(prec) + "f").c_str(), sp->value()),
                       Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ---- Grid

TVeltraGridParams::TVeltraGridParams(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("VeltraGridParams"));
    resize(625, height());
    setColumnCount(4);
    setRowCount(10);
    // Headers are hidden, so row 0 and column 0 are ordinary cells.
    horizontalHeader()->setVisible(false);  // row 0 is the fixed row
    verticalHeader()->setVisible(false);    // no fixed columns
    horizontalHeader()->setDefaultSectionSize(150);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setItemDelegate(new TGridParamsDelegate(this));
    // All edit triggers let a single click or keystroke start editing.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    GP_Set.clear();
}

void TVeltraGridParams::ensure(int c, int r)
{
    // Grows the table just enough to hold (c, r); it never shrinks it.
    if (r >= rowCount())
        setRowCount(r + 1);
    if (c >= columnCount())
        setColumnCount(c + 1);
}

QTableWidgetItem *TVeltraGridParams::cell(int c, int r)
{
    ensure(c, r);
    QTableWidgetItem *it = item(r, c);
    // Setters create missing items on demand; the const readers below treat a missing item as
    // empty.
    if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
    }
    return it;
}

QString TVeltraGridParams::Cells(int c, int r) const
{
    const QTableWidgetItem *it = item(r, c);
    return it ? it->text() : QString();
}

void TVeltraGridParams::SetCells(int c, int r, const QString &s) { cell(c, r)->setText(s); }

bool TVeltraGridParams::CellReadOnly(int c, int r) const
{
    const QTableWidgetItem *it = item(r, c);
    // A cell with no item counts as read-only.
    return !it || !(it->flags() & Qt::ItemIsEditable);
}

TColor TVeltraGridParams::CellColor(int c, int r) const
{
    const QTableWidgetItem *it = item(r, c);
    // A brush with no style (NoBrush) means no background was set, which is reported as white.
    if (!it || !it->background().style())
        return RGBColor(255, 255, 255);
    const QColor q = it->background().color();
    return RGBColor(q.red(), q.green(), q.blue());
}

void TVeltraGridParams::setColor(int c, int r, TColor col) { cell(c, r)->setBackground(ColorOf(col)); }

void TVeltraGridParams::setReadOnly(int c, int r, bool ro)
{
    QTableWidgetItem *it = cell(c, r);
    it->setFlags(ro ? (it->flags() & ~Qt::ItemIsEditable) : (it->flags() | Qt::ItemIsEditable));
    it->setData(kReadOnlyRole, ro);
}

void TVeltraGridParams::GP_ClearGrid()
{
    GP_Set.clear();
    fhelp = false;
    rowhelp = 0;
    rowhelpheight = 0;
    if (m_helpButton) {
        m_helpButton->deleteLater();
        m_helpButton = nullptr;
    }
    for (int r = 0; r < rowCount(); ++r) {
        setRowHeight(r, DefaultRowHeight);
        for (int c = 0; c < columnCount(); ++c) {
            // Persistent editors and index widgets are removed before clearContents deletes the
            // items they belong to.
            if (isPersistentEditorOpen(model()->index(r, c)))
                closePersistentEditor(item(r, c));
            setIndexWidget(model()->index(r, c), nullptr);
        }
    }
    clearSpans();
    clearContents();
}

void TVeltraGridParams::GP_CName(int c, int r, const QString &nazwa, bool b)
{
    // Bold names rely on the rich text delegate rendering the <b> tags.
    SetCells(c, r, b ? QStringLiteral("<b>") + nazwa + QStringLiteral("</b>") : nazwa);
    setReadOnly(c, r, true);
}

void TVeltraGridParams::GP_TxtEdit(int c, int r, int styl)
{
    setReadOnly(c, r, false);
    // Style 1 gives the yellow background; any other style gives the green one.
    setColor(c, r, styl == 1 ? kLightYellow : kLightGreen);
}

void TVeltraGridParams::GP_CBListToCell(int c, int r, int nr_l, int id_l)
{
    if (!ValidCell(c, r, 11) || nr_l < 1 || nr_l > TGP_Set::Lists)
        return;
    GP_Set.useCb[c][r] = nr_l;
    GP_Set.cbi[c][r] = id_l;
    QTableWidgetItem *it = cell(c, r);
    // An index outside the list leaves the cell text empty, while the index is still stored.
    it->setText(GP_Set.cbList[nr_l].value(id_l));
    it->setData(Qt::UserRole, id_l);
    setReadOnly(c, r, false);
    setColor(c, r, kLightGreen);
    openPersistentEditor(it);  // the drop-down button shows at all times
}

// Cells outside the valid range report index 0.
int TVeltraGridParams::GP_GetC(int c, int r) const { return ValidCell(c, r, 11) ? GP_Set.cbi[c][r] : 0; }

// Note the argument order: value, then max, then min.
void TVeltraGridParams::GP_AddSpin(int c, int r, int value, int max, int min)
{
    if (!ValidCell(c, r, 21))
        return;
    GP_Set.Spins[c][r] = 1;
    GP_Set.SpinMin[c][r] = min;
    GP_Set.SpinMax[c][r] = max;
    QTableWidgetItem *it = cell(c, r);
    it->setText(QString::number(value));
    setReadOnly(c, r, false);
    setColor(c, r, kLightGreen);
    openPersistentEditor(it);
}

void TVeltraGridParams::GP_AddFloat(int c, int r, double value, double max, double min, int prec)
{
    if (!ValidCell(c, r, 21))
        return;
    GP_Set.Spins[c][r] = 2;
    GP_Set.SpinMin[c][r] = min;
    GP_Set.SpinMax[c][r] = max;
    GP_Set.SpinPrec[c][r] = prec;
    QTableWidgetItem *it = cell(c, r);
    // Precision is clamped to 0 or more for the text. Example: 2.5 with precision 1 gives "2.5".
    it->setText(QString::asprintf(("%." + std::to_string(std::max(0, prec)) + "f").c_str(), value));
    setReadOnly(c, r, false);
    setColor(c, r, kLightGreen);
    openPersistentEditor(it);
}

void TVeltraGridParams::GP_AddCheckBox(int c, int r, bool state, const QString &s)
{
    QTableWidgetItem *it = cell(c, r);
    it->setText(QStringLiteral(" ") + s);
    // The box can be checked but its text cannot be edited; a leading space separates the text
    // from the box.
    it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    it->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

bool TVeltraGridParams::GP_CheckState(int c, int r) const
{
    const QTableWidgetItem *it = item(r, c);
    return it && it->checkState() == Qt::Checked;
}

void TVeltraGridParams::blockRow(int r, int heightRows, TColor col, bool hasColor)
{
    ensure(0, r);
    // The span covers the columns that exist now; columns added later are not included.
    if (columnCount() > 1)
        setSpan(r, 0, 1, columnCount());
    setRowHeight(r, heightRows);
    setReadOnly(0, r, true);
    if (hasColor)
        setColor(0, r, col);
}

void TVeltraGridParams::GP_BlokName(int r, const QString &nazwa, int mh)
{
    // The height is mh default rows; for example mh 2 gives twice DefaultRowHeight. The row is
    // black with white bold text.
    blockRow(r, mh * DefaultRowHeight, RGBColor(0, 0, 0), true);
    QTableWidgetItem *it = cell(0, r);
    it->setText(QStringLiteral("<b>") + nazwa + QStringLiteral("</b>"));
    it->setForeground(Qt::white);
}

void TVeltraGridParams::GP_BlokHelp(int r, int mh) { blockRow(r, mh * DefaultRowHeight, kHelpColor, true); }

void TVeltraGridParams::GP_BlokWarning(int r, int mh) { blockRow(r, mh * DefaultRowHeight, kWarningColor, true); }

// A 4-pixel separator row with no colour of its own.
void TVeltraGridParams::GP_Rozdzielacz(int r) { blockRow(r, 4, 0, false); }

void TVeltraGridParams::GP_SetHelpRow(int r, int rheight)
{
    // Keeps the row's current height when it is positive; rowhelpheight is the height the button
    // expands the row to.
    blockRow(r, rowHeight(r) > 0 ? rowHeight(r) : DefaultRowHeight, kHelpRowColor, true);
    rowhelp = r;
    rowhelpheight = rheight;
    auto *holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    m_helpButton = new QPushButton(QStringLiteral("Pomoc"), holder);
    m_helpButton->setObjectName(QStringLiteral("Button_pomoc"));
    m_helpButton->setGeometry(0, 0, 60, 18);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { GP_ChangeHelpRow(); });
    setIndexWidget(model()->index(r, 0), holder);
}

void TVeltraGridParams::GP_ChangeHelpRow()
{
    fhelp = !fhelp;
    // The row toggles between rowhelpheight and the default height, and the widget height is
    // refitted afterwards.
    setRowHeight(rowhelp, fhelp ? rowhelpheight : DefaultRowHeight);
    GP_SetHeight();
}

void TVeltraGridParams::GP_SetHeight()
{
    int h = 0;
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    // Fixes the widget height to the sum of all row heights plus 4 pixels, so the grid's size
    // follows its rows.
    setFixedHeight(h + 4);
}
