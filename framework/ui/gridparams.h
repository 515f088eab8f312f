#pragma once
// The parameter table: rows of name/value cells where a value cell can be
// plain text, a choice from one of 20 lists, an integer or float spinner
// with limits, or a check box, plus full-width block rows for titles, help
// and warnings.
#include "framework/ui/richcelldelegate.h"
#include "services/utils/veltrax.h"

#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <array>

class QPushButton;

struct TGP_Set {
    static constexpr int Rows = 201;
    static constexpr int Lists = 20;
    std::array<QStringList, Lists + 1> cbList;                  // lists 1..20
    std::array<std::array<int, Rows>, 11> cbi{};                // chosen item per cell
    std::array<std::array<int, Rows>, 11> useCb{};              // list number per cell (0 = none)
    std::array<std::array<int, Rows>, 21> Spins{};              // 0 none, 1 integer, 2 float
    std::array<std::array<double, Rows>, 21> SpinMin{};
    std::array<std::array<double, Rows>, 21> SpinMax{};
    std::array<std::array<int, Rows>, 21> SpinPrec{};
    std::array<std::array<int, Rows>, 21> MaxEditLenghts{};
    void clear();
};

class TVeltraGridParams;

class TGridParamsDelegate : public TRichTextDelegate {
    Q_OBJECT
public:
    explicit TGridParamsDelegate(TVeltraGridParams *grid);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    void commit(QWidget *editor) const;
    void fill(QWidget *editor, const QModelIndex &index) const;
    TVeltraGridParams *m_grid;
};

class TVeltraGridParams : public QTableWidget {
    Q_OBJECT
public:
    explicit TVeltraGridParams(QWidget *parent = nullptr);

    TGP_Set GP_Set;
    int rowhelp = 0;
    int rowhelpheight = 0;
    bool fhelp = false;
    int DefaultRowHeight = 20;

    void GP_ClearGrid();
    void GP_CName(int c, int r, const QString &nazwa, bool b);
    void GP_TxtEdit(int c, int r, int styl);
    void GP_CBListToCell(int c, int r, int nr_l, int id_l);
    int GP_GetC(int c, int r) const;
    void GP_AddSpin(int c, int r, int value, int max, int min);
    void GP_AddFloat(int c, int r, double value, double max, double min, int prec);
    void GP_AddCheckBox(int c, int r, bool state, const QString &s);
    bool GP_CheckState(int c, int r) const;
    void GP_BlokName(int r, const QString &nazwa, int mh);
    void GP_BlokHelp(int r, int mh);
    void GP_BlokWarning(int r, int mh);
    void GP_Rozdzielacz(int r);
    void GP_SetHelpRow(int r, int rheight);
    void GP_ChangeHelpRow();
    void GP_SetHeight();

    // Cell helpers.
    QString Cells(int c, int r) const;
    void SetCells(int c, int r, const QString &s);
    bool CellReadOnly(int c, int r) const;
    TColor CellColor(int c, int r) const;
    QPushButton *HelpButton() const { return m_helpButton; }

    static bool ValidCell(int c, int r, int maxCol) { return c >= 0 && c < maxCol && r >= 0 && r < TGP_Set::Rows; }

signals:
    // A list cell got a new choice (cbi already holds it).
    void ComboChange(int c, int r, int index);

private:
    friend class TGridParamsDelegate;
    QTableWidgetItem *cell(int c, int r);
    void ensure(int c, int r);
    void setColor(int c, int r, TColor col);
    void setReadOnly(int c, int r, bool ro);
    void blockRow(int r, int heightRows, TColor col, bool hasColor);
    QPushButton *m_helpButton = nullptr;
};
