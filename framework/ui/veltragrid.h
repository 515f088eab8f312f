#pragma once
// The program's data grid: a table view of a dataset with three preset
// styles, the selected-row colouring, one-call column set-ups (text, check
// box, image, pick list, date) and the sort choice read back as ORDER BY.
#include "framework/dsarray.h"
#include "framework/veltradataobject.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class TFibDataSet;

// Grid options (the subset the program sets).
enum TXDBGridOption : quint32 {
    dgEditing = 1u << 0,
    dgTitles = 1u << 1,
    dgIndicator = 1u << 2,
    dgColumnResize = 1u << 3,
    dgColLines = 1u << 4,
    dgRowLines = 1u << 5,
    dgTabs = 1u << 6,
    dgRowSelect = 1u << 7,
    dgRowScroll = 1u << 8,
    dgTitleButtons = 1u << 9,
    dgMarkerAutoToggle = 1u << 10,
};

enum class TXDBColumnKind { Text, CheckBox, Image, List, DateTime };

struct TXDBColumn {
    QString FieldName;
    QString Title;
    TXDBColumnKind Kind = TXDBColumnKind::Text;
    int Width = 64;
    int MinWidth = 0;  // 0 = none
    int MaxWidth = 0;  // 0 = none
    bool ReadOnly = false;
    TColor Color = RGBColor(255, 255, 255);
    bool HasColor = false;
    const TImageList *Images = nullptr;
    QStringList PickList;   // stored values
    QStringList PickTexts;  // shown texts
    bool Centered = false;
    bool AsMark = false;
    bool TitleButton = false;
    bool AutoToggle = false;
    TColor FontColor = 0;
    bool Bold = false;
    bool RightAlign = false;
    int Expand = 0;
    bool Expanded = true;
    bool Visible = true;
    TColor TitleColor = 0;
    bool HasTitleColor = false;
    // The column is as wide as its widest cell text (never narrower than
    // Width), measured again whenever the list is reloaded.
    bool FitText = false;
};

class TVeltraXDBGrid;

// Shows the dataset's rows through the grid's columns.
class TXDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TXDBGridModel(TVeltraXDBGrid *grid);
    void setDataSet(TFibDataSet *ds);
    TFibDataSet *dataSet() const { return m_ds; }
    void columnsChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text a cell shows.
    QString CellText(int row, int col) const;

private:
    TVeltraXDBGrid *m_grid;
    QPointer<TFibDataSet> m_ds;
};

class TVeltraXDBGrid : public QTableView, public TVeltraGridSetup, public TDataSetView {
    Q_OBJECT
public:
    explicit TVeltraXDBGrid(QWidget *parent = nullptr);

    QList<TXDBColumn> Columns;
    quint32 Options = dgTitles | dgColLines | dgRowLines | dgTabs | dgColumnResize | dgIndicator | dgEditing;
    // Sort fields of the grid ("field" or "field DESC").
    QString SortFields;

    void SetDataSet(TFibDataSet *DS) override;
    TFibDataSet *DataSet() const { return m_model->dataSet(); }
    TXDBGridModel *GridModel() const { return m_model; }
    int ColumnIndex(const QString &fName) const;  // -1 when none
    TXDBColumn *Column(const QString &fName);

    void SetStyl(int Styl, bool Draw_header);
    // TVeltraGridSetup
    void AddColumn(const QString &fieldName, const QString &title) override;
    void SetTitleButtonsAndAutoToggle() override;
    void Column_As_string(const QString &fName, const QString &caption, int cwidth, int min, int max) override;
    void Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth, bool asMark,
                            TColor cl) override;
    void Column_as_ico(const QString &fName, const QString &caption, const TImageList *il, int cwidth) override;
    void Column_as_DT(const QString &fName, const QString &caption, const QString &zformat, int cwidth) override;
    void SetColumnLook(const QString &fName, bool titleButton, TColor fontColor, bool bold, bool aRight,
                       int expand) override;

    void Column_as_list(const QString &fName, const QString &caption, const QString &l1, const QString &l2,
                        int cwidth);
    void Column_Visible(const QString &fName, bool v);
    void UseOrders(const QStringList &fields);
    QString GetOrderString() const;
    void ColumnResizeEnable();
    void ColumnResizeDisable();
    void ColumnCUNCollaps();
    void SetDrawHeader();
    bool DrawHeader() const { return m_drawHeader; }

    // Row spacing of the style (data, header, title margin, title) and look values.
    int RowSpacingData = 0, RowSpacingHeader = 0, TitleMargin = 0, TitleSpacing = 0;
    int WheelRows = 3;
    TColor LineColor = 12632256;
    TColor FixedColor = RGBColor(192, 192, 192);

    // Clicks a column title (as the user does).
    void TitleClick(int col);

    // The columns fill the grid's width: the visible ones share it in
    // proportion to their widths (fixed-width ones keep theirs), none
    // narrower than its title; a horizontal scroll bar only when the titles
    // alone are wider than the grid.
    void SetStretchColumns(bool on);
    bool StretchColumns() const { return m_stretch; }
    // The width a column's widest cell text needs, cell margins included.
    int CellTextWidth(int col) const;
    // Stretched columns: no narrower than the titles need (the window's
    // layout keeps the grid that wide).
    QSize minimumSizeHint() const override;

signals:
    // The sort choice changed (the owner reorders the list).
    void OrderChanged();

protected:
    void wheelEvent(QWheelEvent *e) override;
    void updateGeometries() override;

private:
    void applyColumns();
    void stretchColumns();
    int titleWidth(int col) const;
    void applyOptions();
    void syncCurrent();
    TXDBGridModel *m_model;
    bool m_drawHeader = false;
    bool m_syncing = false;
    bool m_stretch = false;
    bool m_sizing = false;  // the grid sizes its sections: not the user's widths
};

// Draws the selected-row colouring, check boxes and images of a data grid.
class TXDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TXDBGridDelegate(TVeltraXDBGrid *grid);
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TVeltraXDBGrid *m_grid;
};
