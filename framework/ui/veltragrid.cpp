/*
 * Shows a TFibDataSet in a read-only QTableView. TXDBGridModel reads rows from the dataset and
 * takes its columns from the grid's Columns list or, when that list is empty, straight from the
 * dataset's fields; TXDBGridDelegate paints the selection colours and check boxes. The current row
 * is kept in step both ways: the dataset's AfterScroll moves the view's selection, and a new
 * current row in the view calls MoveTo, with m_syncing stopping the echo. The column setters edit
 * Columns and reset the model, and each reset re-applies widths, visibility and resize modes and
 * then re-selects the dataset's row. m_sizing marks programmatic resizes so they are not stored
 * back as column widths.
 */
#include "framework/ui/veltragrid.h"

#include "framework/ui/multiedit.h"
#include "services/db/fibdataset.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWheelEvent>

namespace {
constexpr TColor kSelFocusBg = 16711680;   // blue
constexpr TColor kSelNoFocusBg = 16764108; // light blue
// The title background that style 1 gives to columns lacking their own.
constexpr TColor kTitleColor1 = 13557983;

// Null or invalid values count as empty, as does the date 1899-12-30, alone or at midnight; values
// of any other type are not zero.
bool isZeroDateValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return true;
    const QDate zero(1899, 12, 30);
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.date() == zero && dt.time().msecsSinceStartOfDay() == 0;
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate() == zero;
    return false;
}
}  // namespace

// ---- Model

TXDBGridModel::TXDBGridModel(TVeltraXDBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

void TXDBGridModel::setDataSet(TFibDataSet *ds)
{
    // Drops every connection from the old dataset to this model, so the old dataset can no longer
    // reset it.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    // The reset brackets the swap, so views forget the old rows before the new dataset is read.
    beginResetModel();
    m_ds = ds;
    endResetModel();
    if (!ds)
        return;
    // Structural changes reset the whole model rather than forwarding the inserted or removed
    // rows.
    auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(ds, &QAbstractItemModel::modelReset, this, reset);
    // Clears the pointer so later calls do not reach a deleted dataset.
    connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_ds = nullptr;
        endResetModel();
    });
    connect(ds, &QAbstractItemModel::rowsInserted, this, reset);
    connect(ds, &QAbstractItemModel::rowsRemoved, this, reset);
    connect(ds, &QAbstractItemModel::columnsInserted, this, reset);
    // Grid columns need not match dataset columns, so each change is widened to full rows: dataset
    // rows 3 to 5 become model cells (3, 0) to (5, last column).
    connect(ds, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(a.row(), 0), index(b.row(), columnCount() - 1));
    });
}

void TXDBGridModel::columnsChanged()
{
    beginResetModel();
    endResetModel();
}

int TXDBGridModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_ds) ? 0 : m_ds->RecordCount();
}

int TXDBGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // When Columns is set, its count wins, even if the dataset has more fields.
    if (!m_grid->Columns.isEmpty())
        return int(m_grid->Columns.size());
    return m_ds ? m_ds->FieldCount() : 0;
}

QString TXDBGridModel::CellText(int row, int col) const
{
    if (!m_ds)
        return QString();
    // Without Columns, col is the dataset field index itself.
    if (m_grid->Columns.isEmpty())
        return m_ds->DisplayText(row, col);
    const TXDBColumn &c = m_grid->Columns.at(col);
    const int f = m_ds->FieldIndex(c.FieldName);
    // A column whose field name is not in the dataset shows nothing.
    if (f < 0)
        return QString();
    switch (c.Kind) {
    // These kinds show no text; their content comes from the check-state and decoration roles.
    case TXDBColumnKind::CheckBox:
    case TXDBColumnKind::Image:
        return QString();
    case TXDBColumnKind::DateTime: {
        const QString t = m_ds->DisplayText(row, f);
        // Column_as_DT stores the format in PickList[0] and the placeholder in PickTexts[0]; a
        // zero date, or a display text equal to PickList[0], shows the placeholder.
        if (isZeroDateValue(m_ds->FieldValue(row, f)) || t == c.PickList.value(0))
            return c.PickTexts.value(0);
        return t;
    }
    case TXDBColumnKind::List: {
        const QString t = m_ds->AsString(row, f);
        // The raw value is looked up in PickList and the text at the same index is shown. With
        // PickList {0, 1} and PickTexts {off, on}, 1 shows on and 2 stays 2; a missing text falls
        // back to the raw value.
        const int i = int(c.PickList.indexOf(t));
        return i >= 0 ? c.PickTexts.value(i, t) : t;
    }
    default:
        return m_ds->DisplayText(row, f);
    }
}

QVariant TXDBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return QVariant();
    const int row = index.row(), col = index.column();
    // Without Columns only the display role is answered.
    if (m_grid->Columns.isEmpty())
        return role == Qt::DisplayRole ? QVariant(CellText(row, col)) : QVariant();
    const TXDBColumn &c = m_grid->Columns.at(col);
    const int f = m_ds->FieldIndex(c.FieldName);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, col);
    case Qt::CheckStateRole:
        // Only an integer value of exactly 1 is checked; 0, 2 or null are all unchecked.
        if (c.Kind == TXDBColumnKind::CheckBox && f >= 0)
            return m_ds->FieldValue(row, f).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DecorationRole:
        if (c.Kind == TXDBColumnKind::Image && c.Images && f >= 0) {
            const int i = m_ds->FieldValue(row, f).toInt();
            // An image index outside the list gives no decoration.
            if (i >= 0 && i < c.Images->size())
                return c.Images->at(i);
        }
        return QVariant();
    case Qt::ForegroundRole:
        // Always answered with FontColor, whatever its value.
        return ColorOf(c.FontColor);
    case Qt::BackgroundRole:
        return c.HasColor ? QVariant(ColorOf(c.Color)) : QVariant();
    case Qt::FontRole: {
        if (!c.Bold)
            return QVariant();
        // The bold font is a copy of the grid's font, so size and family match.
        QFont fnt = m_grid->font();
        fnt.setBold(true);
        return fnt;
    }
    case Qt::TextAlignmentRole:
        if (c.Centered || c.Kind == TXDBColumnKind::CheckBox || c.Kind == TXDBColumnKind::Image)
            return int(Qt::AlignCenter);
        // Check boxes and images are always centred; text is right or left aligned and vertically
        // centred.
        return int((c.RightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TXDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers show row numbers counted from 1.
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (m_grid->Columns.isEmpty())
        return (role == Qt::DisplayRole && m_ds) ? QVariant(m_ds->FieldName(section)) : QVariant();
    if (section < 0 || section >= m_grid->Columns.size())
        return QVariant();
    const TXDBColumn &c = m_grid->Columns.at(section);
    if (role == Qt::DisplayRole) {
        QString t = c.Title;
        // The sort button shows the direction of the sorted column.
        const QString sortField = m_grid->SortFields.section(QLatin1Char(' '), 0, 0);
        // SortFields such as NAME DESC has the field as its first word; DESC anywhere in it gives
        // the down arrow.
        if (c.TitleButton && !sortField.isEmpty() && sortField.compare(c.FieldName, Qt::CaseInsensitive) == 0)
            t += m_grid->SortFields.contains(QStringLiteral("DESC")) ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
        return t;
    }
    if (role == Qt::BackgroundRole && c.HasTitleColor)
        return ColorOf(c.TitleColor);
    return QVariant();
}

Qt::ItemFlags TXDBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // lists are read-only
}

// ---- Delegate

TXDBGridDelegate::TXDBGridDelegate(TVeltraXDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TXDBGridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const bool selected = o.state & QStyle::State_Selected;
    // The grid's own selection colours apply only with DrawHeader on: blue with white text when
    // the grid has focus, and light blue with black without focus and in the inactive palette
    // group.
    if (selected && m_grid->DrawHeader()) {
        const bool focus = m_grid->hasFocus();
        o.palette.setColor(QPalette::Highlight, ColorOf(focus ? kSelFocusBg : kSelNoFocusBg));
        o.palette.setColor(QPalette::HighlightedText, focus ? Qt::white : Qt::black);
        o.palette.setColor(QPalette::Inactive, QPalette::Highlight, ColorOf(kSelNoFocusBg));
        o.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    }
    const auto &cols = m_grid->Columns;
    // Columns past the end of Columns, including every column of a grid without Columns, paint
    // normally.
    const bool check = index.column() < cols.size() && cols[index.column()].Kind == TXDBColumnKind::CheckBox;
    if (!check) {
        QStyledItemDelegate::paint(p, o, index);
        return;
    }
    // A flat check box: a tick, or a filled box mark.
    const TXDBColumn &c = cols[index.column()];
    // Without the indicator and the text, the style paints only the cell background and selection,
    // and the box is then drawn by hand.
    o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    o.text.clear();
    QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
    // A 12 by 12 box centred in the cell.
    const QRect box(o.rect.center().x() - 6, o.rect.center().y() - 6, 12, 12);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Selected rows use the highlighted-text colour so the box stays visible.
    p->setPen(selected ? o.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
    p->setBrush(Qt::NoBrush);
    p->drawRect(box);
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
        if (c.AsMark) {
            // The mark is inset 3 pixels at the top and left and 2 pixels at the bottom and right.
            p->fillRect(box.adjusted(3, 3, -2, -2), p->pen().color());
        } else {
            QPen pen = p->pen();
            pen.setWidth(2);
            p->setPen(pen);
            // The tick is a short stroke down to the centre, then a long one up to the right.
            p->drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 3);
            p->drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 2, box.top() + 3);
        }
    }
    p->restore();
}

// ---- Grid

TVeltraXDBGrid::TVeltraXDBGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new TXDBGridModel(this);
    setModel(m_model);
    setItemDelegate(new TXDBGridDelegate(this));
    horizontalHeader()->setSectionsClickable(true);
    // Narrow columns (a 20-pixel icon) keep their own width.
    horizontalHeader()->setMinimumSectionSize(8);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { TitleClick(col); });
    // Clamps resizes to MinWidth and MaxWidth, where 0 means no limit. A drag to 30 with MinWidth
    // 40 resizes to 40, which fires this handler again with 40 and stores that width; resizes made
    // while m_sizing is set are not stored.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int w) {
        if (col < 0 || col >= Columns.size())
            return;
        const TXDBColumn &c = Columns[col];
        int nw = w;
        if (c.MinWidth > 0 && nw < c.MinWidth)
            nw = c.MinWidth;
        if (c.MaxWidth > 0 && nw > c.MaxWidth)
            nw = c.MaxWidth;
        if (nw != w)
            horizontalHeader()->resizeSection(col, nw);
        else if (!m_sizing)
            Columns[col].Width = w;
    });
    // Moves the dataset only on a user change; the move is skipped while syncCurrent sets the row,
    // when there is no dataset, or when the dataset is already on that row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        TFibDataSet *ds = DataSet();
        if (m_syncing || !ds || !cur.isValid() || cur.row() == ds->CurrentRow())
            return;
        ds->MoveTo(cur.row());
    });
    // After each reset, widths, visibility and resize modes are re-applied from Columns and the
    // dataset's row is selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        syncCurrent();
    });
    applyOptions();
}

void TVeltraXDBGrid::SetDataSet(TFibDataSet *DS)
{
    // Only the AfterScroll link to the old dataset is cut here; the model cuts its own links in
    // setDataSet.
    if (TFibDataSet *old = DataSet())
        disconnect(old, &TFibDataSet::AfterScroll, this, nullptr);
    m_model->setDataSet(DS);
    if (DS)
        connect(DS, &TFibDataSet::AfterScroll, this, [this] { syncCurrent(); });
    applyColumns();
    syncCurrent();
}

void TVeltraXDBGrid::syncCurrent()
{
    TFibDataSet *ds = DataSet();
    // While the dataset's ControlsDisabled is set, the selection does not follow it.
    if (!ds || ds->ControlsDisabled)
        return;
    const int row = ds->CurrentRow();
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // Keeps the current column, or column 0 when there is none (-1); the whole row is selected
        // only in row-select mode.
        const int col = std::max(0, currentIndex().column());
        selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::ClearAndSelect
                                                                       | ((Options & dgRowSelect)
                                                                              ? QItemSelectionModel::Rows
                                                                              : QItemSelectionModel::NoUpdate));
    }
    m_syncing = false;
}

// The match ignores case; the first match wins, and -1 means no column has that name.
int TVeltraXDBGrid::ColumnIndex(const QString &fName) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].FieldName.compare(fName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TXDBColumn *TVeltraXDBGrid::Column(const QString &fName)
{
    const int i = ColumnIndex(fName);
    // The pointer points into Columns and stays valid only until Columns changes size.
    return i < 0 ? nullptr : &Columns[i];
}

void TVeltraXDBGrid::applyColumns()
{
    QHeaderView *h = horizontalHeader();
    // m_sizing stops the resize handler from storing these widths and keeps stretchColumns out
    // until the loop ends.
    m_sizing = true;
    for (int i = 0; i < Columns.size() && i < m_model->columnCount(); ++i) {
        const TXDBColumn &c = Columns[i];
        // FitText widens the column to its content but never below Width.
        h->resizeSection(i, c.FitText ? std::max(c.Width, CellTextWidth(i)) : c.Width);
        // Hidden when not Visible, or when collapsible (Expand > 0) and not expanded.
        setColumnHidden(i, !c.Visible || (c.Expand > 0 && !c.Expanded));
        const bool fixed = c.MinWidth > 0 && c.MinWidth == c.MaxWidth;
        // Fixed when MinWidth equals a positive MaxWidth, in stretch mode, or when dgColumnResize
        // is off.
        h->setSectionResizeMode(i, (fixed || m_stretch || !(Options & dgColumnResize)) ? QHeaderView::Fixed
                                                                                        : QHeaderView::Interactive);
    }
    m_sizing = false;
    stretchColumns();
}

// Of the texts 12, 1234 and 9999, only the two four-character ones are measured, and the wider of
// them counts.
int TVeltraXDBGrid::CellTextWidth(int col) const
{
    // Only the longest texts can be the widest (ids, numbers): few are measured.
    const QFontMetrics fm(font());
    qsizetype longest = 0;
    int widest = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QString t = m_model->CellText(r, col);
        if (t.size() < longest)
            continue;
        if (t.size() > longest) {
            longest = t.size();
            widest = 0;
        }
        widest = std::max(widest, fm.horizontalAdvance(t));
    }
    // The item view's text margins on both sides and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return widest + 2 * margin + (showGrid() ? 1 : 0);
}

int TVeltraXDBGrid::titleWidth(int col) const
{
    // Measured with the sort arrow included, because headerData adds it to the title.
    const QString t = m_model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    if (t.isEmpty())
        return 0;
    QStyleOptionHeader o;
    o.initFrom(horizontalHeader());
    // The titles are bold while the current row is selected.
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    o.fontMetrics = QFontMetrics(bold);
    o.text = t;
    o.section = col;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), horizontalHeader()).width();
}

void TVeltraXDBGrid::SetStretchColumns(bool on)
{
    m_stretch = on;
    applyColumns();
    updateGeometry();
}

void TVeltraXDBGrid::stretchColumns()
{
    if (!m_stretch || m_sizing)
        return;
    const int avail = viewport()->width();
    QList<int> cols;
    int fixedSum = 0;
    for (int i = 0; i < Columns.size() && i < m_model->columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        const TXDBColumn &c = Columns[i];
        // Columns with equal positive MinWidth and MaxWidth keep that width, and it is taken off
        // the space shared by the others.
        if (c.MinWidth > 0 && c.MinWidth == c.MaxWidth) {
            fixedSum += c.MinWidth;
        } else {
            cols << i;
        }
    }
    if (cols.isEmpty() || avail <= 0)
        return;
    // Proportional shares; a column whose share is below its title keeps the
    // title's width and the others share what is left.
    QList<int> width(Columns.size(), 0);
    QList<int> open = cols;
    // Example with 300 pixels, weights 100, 100, 100 and titles 50, 50, 150: the third share of
    // 100 is below 150, so that column takes 150. The other two then share 150 as 75 each, which
    // is above their titles, so the loop stops.
    int left = avail - fixedSum;
    bool again = true;
    while (again && !open.isEmpty()) {
        again = false;
        int base = 0;
        for (int i : open)
            base += std::max(1, Columns[i].Width);
        for (qsizetype k = 0; k < open.size(); ++k) {
            const int i = open[k];
            const int title = titleWidth(i);
            // The product is 64-bit so a wide viewport times a large weight cannot overflow; a
            // negative remainder counts as 0.
            if (qint64(std::max(0, left)) * std::max(1, Columns[i].Width) / base < title) {
                width[i] = title;
                left -= title;
                open.removeAt(k);
                again = true;
                break;
            }
        }
    }
    if (!open.isEmpty()) {
        int base = 0;
        for (int i : open)
            base += std::max(1, Columns[i].Width);
        int given = 0;
        for (int i : open) {
            width[i] = int(qint64(std::max(0, left)) * std::max(1, Columns[i].Width) / base);
            given += width[i];
        }
        // For example, 100 pixels over three equal weights gives 33, 33 and 34.
        width[open.last()] += std::max(0, left - given);  // the rounding goes to the last
    }
    QHeaderView *h = horizontalHeader();
    m_sizing = true;
    // Only changed sections are resized, under m_sizing, so the stretched widths are not stored as
    // Width.
    for (int i : cols)
        if (h->sectionSize(i) != width[i])
            h->resizeSection(i, width[i]);
    m_sizing = false;
}

QSize TVeltraXDBGrid::minimumSizeHint() const
{
    QSize s = QTableView::minimumSizeHint();
    if (!m_stretch)
        return s;
    // In stretch mode the minimum width fits every visible title (or fixed width), the frame on
    // both sides and a vertical scroll bar.
    int titles = 0;
    for (int i = 0; i < Columns.size() && i < m_model->columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        const TXDBColumn &c = Columns[i];
        titles += c.MinWidth > 0 && c.MinWidth == c.MaxWidth ? c.MinWidth : titleWidth(i);
    }
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    s.setWidth(std::max(s.width(), titles + 2 * frameWidth() + scrollBar));
    return s;
}

void TVeltraXDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The viewport changes width with the window and with the vertical scroll bar.
    stretchColumns();
}

void TVeltraXDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(Options & dgTitles);
    verticalHeader()->setVisible(Options & dgIndicator);
    // Either line option shows the full grid.
    setShowGrid((Options & dgColLines) || (Options & dgRowLines));
    setSelectionBehavior((Options & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(Options & dgTabs);
    // Cells are never editable, whatever the Options flags say.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsClickable(Options & dgTitleButtons);
    // Row height is the font height plus twice the spacing (at least 1) plus 2; for example, 16 +
    // 2*2 + 2 = 22.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2 * std::max(1, RowSpacingData) + 2);
    // Columns are re-applied because each column's resize mode depends on dgColumnResize.
    applyColumns();
    viewport()->update();
}

void TVeltraXDBGrid::SetStyl(int Styl, bool Draw_header)
{
    // Common base.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LineColor = 12632256;
    WheelRows = 3;
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #c0c0c0; }"));
    switch (Styl) {
    case 1:
        // Style 1 replaces all the options and gives a title colour to the columns that exist now
        // and have none.
        Options = dgTitles | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgRowScroll;
        RowSpacingData = 2, RowSpacingHeader = 2, TitleMargin = 4, TitleSpacing = 6;
        for (TXDBColumn &c : Columns) {
            if (!c.HasTitleColor) {
                c.TitleColor = kTitleColor1;
                c.HasTitleColor = true;
            }
        }
        break;
    case 2:
        // Style 2 only removes flags and keeps the rest, and it hides the frame and both scroll
        // bars.
        Options &= ~(dgEditing | dgIndicator | dgTitleButtons | dgMarkerAutoToggle);
        RowSpacingData = 2, RowSpacingHeader = 5, TitleMargin = 0, TitleSpacing = 6;
        setFrameShape(QFrame::NoFrame);
        FixedColor = RGBColor(255, 255, 255);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        break;
    case 3:
        // Style 3 replaces the options with lines and row selection only, so the titles are
        // hidden.
        Options = dgColLines | dgRowLines | dgRowSelect;
        RowSpacingData = 2, RowSpacingHeader = 2, TitleMargin = 4, TitleSpacing = 6;
        break;
    default:
        break;
    }
    if (Draw_header)
        SetDrawHeader();
    applyOptions();
}

void TVeltraXDBGrid::SetDrawHeader()
{
    m_drawHeader = true;
    viewport()->update();
}

void TVeltraXDBGrid::AddColumn(const QString &fieldName, const QString &title)
{
    TXDBColumn c;
    c.FieldName = fieldName;
    c.Title = title;
    Columns.append(c);
    // The reset runs applyColumns and syncCurrent through the modelReset connection.
    m_model->columnsChanged();
}

void TVeltraXDBGrid::SetTitleButtonsAndAutoToggle()
{
    Options |= dgTitleButtons | dgMarkerAutoToggle;
    applyOptions();
}

void TVeltraXDBGrid::Column_As_string(const QString &fName, const QString &caption, int cwidth, int min, int max)
{
    TXDBColumn *c = Column(fName);
    // Each Column_* setter does nothing when no column has that field name.
    if (!c)
        return;
    c->Kind = TXDBColumnKind::Text;
    c->Title = caption;
    c->Width = cwidth;
    c->MinWidth = min;
    c->MaxWidth = max;
    m_model->columnsChanged();
}

void TVeltraXDBGrid::Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth, bool asMark,
                                        TColor cl)
{
    TXDBColumn *c = Column(fName);
    if (!c)
        return;
    c->Kind = TXDBColumnKind::CheckBox;
    c->ReadOnly = true;
    c->Title = fCaption;
    c->Color = cl;
    c->HasColor = true;
    // Equal minimum and maximum widths make the column fixed in applyColumns and stretchColumns.
    c->Width = c->MinWidth = c->MaxWidth = cwidth;
    c->PickList = {QStringLiteral("1"), QStringLiteral("0")};
    c->AsMark = asMark;
    m_model->columnsChanged();
}

void TVeltraXDBGrid::Column_as_ico(const QString &fName, const QString &caption, const TImageList *il, int cwidth)
{
    TXDBColumn *c = Column(fName);
    if (!c)
        return;
    c->Kind = TXDBColumnKind::Image;
    c->Title = caption;
    c->Images = il;
    c->Width = c->MinWidth = c->MaxWidth = cwidth;
    m_model->columnsChanged();
}

void TVeltraXDBGrid::Column_as_list(const QString &fName, const QString &caption, const QString &l1,
                                    const QString &l2, int cwidth)
{
    TXDBColumn *c = Column(fName);
    if (!c)
        return;
    c->Kind = TXDBColumnKind::List;
    // Both lists are comma-separated and matched by position, for example values 0,1 with texts
    // off,on.
    c->PickList = l1.split(QLatin1Char(','));
    c->PickTexts = l2.split(QLatin1Char(','));
    c->Title = caption;
    c->Width = c->MinWidth = c->MaxWidth = cwidth;
    c->Centered = true;
    m_model->columnsChanged();
}

void TVeltraXDBGrid::Column_as_DT(const QString &fName, const QString &caption, const QString &zformat, int cwidth)
{
    TXDBColumn *c = Column(fName);
    if (!c)
        return;
    c->Kind = TXDBColumnKind::DateTime;
    // PickList[0] holds the format text, which CellText compares with the display text.
    c->PickList = {zformat};
    c->PickTexts = {QStringLiteral("--------")};
    c->Title = caption;
    c->Width = c->MinWidth = c->MaxWidth = cwidth;
    m_model->columnsChanged();
}

void TVeltraXDBGrid::SetColumnLook(const QString &fName, bool titleButton, TColor fontColor, bool bold, bool aRight,
                                   int expand)
{
    TXDBColumn *c = Column(fName);
    if (!c)
        return;
    c->TitleButton = titleButton;
    c->AutoToggle = titleButton;
    c->FontColor = fontColor;
    c->Bold = bold;
    c->RightAlign = aRight;
    // Expand > 0 hides the column while Expanded is false.
    c->Expand = expand;
    m_model->columnsChanged();
}

void TVeltraXDBGrid::Column_Visible(const QString &fName, bool v)
{
    if (TXDBColumn *c = Column(fName)) {
        c->Visible = v;
        // Only visibility changed, so widths and modes are re-applied without a model reset.
        applyColumns();
    }
}

void TVeltraXDBGrid::UseOrders(const QStringList &fields)
{
    // Title clicks are turned on, but only the listed fields can sort; names with no column are
    // skipped.
    Options |= dgTitleButtons | dgMarkerAutoToggle;
    for (TXDBColumn &c : Columns) {
        c.TitleButton = false;
        c.AutoToggle = false;
    }
    for (const QString &f : fields) {
        if (TXDBColumn *c = Column(f)) {
            c->TitleButton = true;
            c->AutoToggle = true;
        }
    }
    applyOptions();
    m_model->columnsChanged();
}

QString TVeltraXDBGrid::GetOrderString() const
{
    return TDSARRAY::OrderString(SortFields);
}

void TVeltraXDBGrid::TitleClick(int col)
{
    // Ignored without dgTitleButtons, outside Columns, or on a column whose TitleButton is off.
    if (!(Options & dgTitleButtons) || col < 0 || col >= Columns.size() || !Columns[col].TitleButton)
        return;
    const TXDBColumn &c = Columns[col];
    const QString current = SortFields.section(QLatin1Char(' '), 0, 0);
    // Clicking the sorted column with AutoToggle flips NAME to NAME DESC and back; any other click
    // sorts ascending by the clicked field.
    if (current.compare(c.FieldName, Qt::CaseInsensitive) == 0 && c.AutoToggle)
        SortFields = SortFields.contains(QStringLiteral("DESC")) ? c.FieldName : c.FieldName + QStringLiteral(" DESC");
    else
        SortFields = c.FieldName;
    // The titles are repainted to show the arrow; the grid itself only emits OrderChanged and does
    // not reorder its rows.
    m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, int(Columns.size()) - 1));
    emit OrderChanged();
}

void TVeltraXDBGrid::ColumnResizeEnable()
{
    Options |= dgColumnResize;
    applyOptions();
}

void TVeltraXDBGrid::ColumnResizeDisable()
{
    Options &= ~dgColumnResize;
    applyOptions();
}

void TVeltraXDBGrid::ColumnCUNCollaps()
{
    // All collapsible columns toggle together.
    for (TXDBColumn &c : Columns)
        if (c.Expand > 0)
            c.Expanded = !c.Expanded;
    applyColumns();
}

void TVeltraXDBGrid::wheelEvent(QWheelEvent *e)
{
    // One wheel notch is 120 units, so a notch forward lowers the scroll value by WheelRows, which
    // is 3 after SetStyl; smaller deltas round to 0 and get the default handling.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) {
        QTableView::wheelEvent(e);
        return;
    }
    verticalScrollBar()->setValue(verticalScrollBar()->value() - steps * WheelRows);
    e->accept();
}
