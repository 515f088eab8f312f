#pragma once
// A data object describes the columns of one list the program shows: one
// field configuration per column, from which it sets up the grid, the
// calculated fields and display formats of the dataset, the vertical
// (label/value) grid, and the find, export and print column sets. It holds
// no data and never touches the database.
#include "services/utils/veltrax.h"

#include <QList>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TFibDataSet;
struct TDS_Export_set;
class TFRXCC;

// An image list a column draws its integer values from (not owned).
using TImageList = QList<QImage>;

enum TVfMode : quint8 { vfmData = 0, vfmCALC = 1 };
enum TVfTyp : quint8 {
    vfString = 0, vfInteger = 1, vfFloat = 2, vfDate = 3, vfDateTime = 4, vfTime = 5, vfBool = 6, vfMemo = 7,
    vfStringList = 8
};

struct TVFConfigVeltraGrid {
    bool Use = false;
    QString fName;
    int width = 30;
    int max = 0;
    int min = 0;
    bool column_as_ico = false;
    const TImageList *Img = nullptr;
    bool use_as_order = false;
    TColor font_color = 0;
    bool font_boold = false;
    bool aRight = false;
    quint8 ExpandCols = 0;
};

struct TVFConfigVGrid {
    bool Use = false;
    QString fName;
    QString HtmlField;
    QString NameLink;
    int NrsValue = 0;
    bool AddSeparator = false;
};

struct TVFConfigAsBool {
    QString txton = QStringLiteral("TAK");
    QString txtoff = QStringLiteral("NIE");
    QString htmlon = QStringLiteral("<b><font color=\"clBlue\">TAK</font></b>");
    QString htmloff = QStringLiteral("<b><font color=\"clRED\">NIE</font></b>");
    quint8 column_mode = 0;
};

struct TVFConfigEdit {
    bool use = false;
    int aWidth = 0;
    bool notNull = false;
    bool noButton = false;
    QString unit_name;
    bool JoinField = false;
    QString JoinFieldName;
    quint8 JoinFieldMode = 0;
    int JoinFieldDict = 0;
    bool JoinFieldReset = false;
    int TextDict = 0;
    QString DefaultAsString;
    bool DefaultAsBool = false;
    int DefaultAsInteger = 0;
    float DefaultAsFloat = 0;
    QDateTime DefaultAsDateTime;
};

struct TVFConfigMasterEdit {
    QString Header1;
    QString Header2;
    bool use_generator = false;
    QString Generator;
    bool UseExtSQL = false;
    QString ExtSQL;
    QString MemoField;
    QString MemoLabel;
    bool MemoMini = false;
    QString DIDField;
};

struct TVeltraFieldsConfig {
    TVfMode FMode = vfmData;
    TVfTyp FType = vfString;
    QString FieldName;
    QString FName;
    TVFConfigAsBool AsBool;
    TVFConfigEdit Editor;
    QString vFormat;
    TVFConfigVeltraGrid Grid1;
    TVFConfigVeltraGrid Grid2;
    TVFConfigVGrid VGrid;
    bool UseAtFilter = false;
    bool UseAtExport = false;
    bool UseAtPrint = false;
    int PrintColWidth = 50;
    int PrintColStyl = 0;
    QStringList StringL;
    bool export_sec_as_time = false;
};

// What GridSetColumns needs from a data grid (TVeltraXDBGrid implements it).
class TVeltraGridSetup {
public:
    virtual ~TVeltraGridSetup() = default;
    virtual void AddColumn(const QString &fieldName, const QString &title) = 0;
    virtual void SetTitleButtonsAndAutoToggle() = 0;
    virtual void Column_As_string(const QString &fName, const QString &caption, int cwidth, int min, int max) = 0;
    virtual void Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth, bool asMark,
                                    TColor cl) = 0;
    virtual void Column_as_ico(const QString &fName, const QString &caption, const TImageList *il, int cwidth) = 0;
    virtual void Column_as_DT(const QString &fName, const QString &caption, const QString &zformat, int cwidth) = 0;
    // Title button (and its auto-toggle), font colour, bold, right alignment, expand setting.
    virtual void SetColumnLook(const QString &fName, bool titleButton, TColor fontColor, bool bold, bool aRight,
                               int expand) = 0;
};

// A two-column label/value grid (the vertical grid).
class TVGridTarget {
public:
    virtual ~TVGridTarget() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;
    virtual void EnsureRows(int count) = 0;
    virtual void SetCell(int col, int row, const QString &text) = 0;
    virtual void SetSeparatorRow(int row) = 0;  // 4 pixels high, painted black
    virtual void SetRowCount(int count) = 0;
    virtual void AutoSizeColumns(int margin) = 0;
};

class TVeltraDataObject {
public:
    static constexpr int SlotCount = 100;
    static constexpr int ExportColumns = 21;
    static constexpr int PrintColumns = 16;

    TVeltraDataObject();

    QString Tabela;
    std::array<TVeltraFieldsConfig, SlotCount> F;
    TVFConfigMasterEdit Editor;
    int VGValue1 = 0;
    int VGValue2 = 0;
    int VGValue3 = 0;
    int VGValue4 = 0;

    // Setters: each writes slot i and leaves the other fields of the slot.
    void FasString(quint8 i, const QString &aField, const QString &aName, bool InGrid1, int aWidth, int min, int max);
    void FasInteger(quint8 i, const QString &aField, const QString &aName, bool InGrid1, int aWidth);
    void FasFloat(quint8 i, const QString &aField, const QString &aName, bool InGrid1, int aWidth,
                  const QString &aFormat);
    void FasDate(quint8 i, const QString &aField, const QString &aName, bool InGrid1);
    void FasDateTime(quint8 i, const QString &aField, const QString &aName, bool InGrid1);
    void FasTime(quint8 i, const QString &aField, const QString &aName, bool InGrid1);
    void FasBool(quint8 i, const QString &aField, const QString &aName, bool InGrid1, quint8 column_mode);
    void FasCalc(quint8 i, const QString &aField, const QString &aName, TVfTyp fType, bool InGrid1, int aWidth,
                 int ExpandCols);
    void FasMenuColumn(quint8 i);
    void PESet(int i, bool tExport, bool tFiltr, bool tPrint, int pWidth, quint8 pStyl);
    void EditorSet(int i, bool notNull, bool noButton, int aWidth);

    void ResetF();
    void GridCreateColumns(TVeltraGridSetup &grid) const;
    void GridSetColumns(TVeltraGridSetup &grid) const;
    void CreateCalcFields(TFibDataSet &DS) const;
    void AfterOpenSetFormat(TFibDataSet &DS) const;
    void VGridSetAll(const TFibDataSet &DS, TVGridTarget &SG) const;
    // Names no slot holds are skipped (no row written).
    void VGridSetFields(int &row, const QStringList &fields, const TFibDataSet &DS, TVGridTarget &SG) const;
    int IndexByField(const QString &aFieldName) const;
    QString GetFSi(const QString &aField, int aValue) const;
    void PrepareExport(TDS_Export_set &DSE) const;
    void PreparePrint(TFRXCC &frxc) const;
    // Opens the find box (FindBoxHook) with the filterable fields; nothing without any.
    void Find(int ini_id, TFibDataSet *DS) const;
    // Opens the generic record editor (EditorHook); without one returns idd.
    int GoEditor(int mode, int idd, int idetail);

    // The value text of one vertical-grid row (exposed for the grids and tests).
    QString VGridLabel(int slot, const TFibDataSet &DS) const;
    QString VGridValue(int slot, const TFibDataSet &DS) const;

    // Installed by the user-interface layer: the find box of the framework
    // object and the generic record editor.
    static std::function<void(int ini_id, TFibDataSet *DS, const QStringList &captions, const QStringList &fields)>
        FindBoxHook;
    static std::function<int(TVeltraDataObject &obj, int mode, int idd, int idetail)> EditorHook;

private:
    void writeVGridRow(int slot, int row, const TFibDataSet &DS, TVGridTarget &SG) const;
};
