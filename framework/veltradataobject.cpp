/*
 * Keeps a table F of 100 field slots that the setters fill and every other method reads in slot
 * order, so slot order is column order. From those slots it sets up data grid columns, calculated
 * fields and display formats on a dataset, the two-column label/value grid, and the export and
 * print column lists. The setters drop slot numbers out of range and write only the fields they
 * name, so a slot keeps earlier settings until ResetF. Find and GoEditor hand off to two static
 * hooks set elsewhere. Without a hook, Find does nothing and GoEditor returns idd unchanged.
 */
#include "framework/veltradataobject.h"

#include "framework/dsexportset.h"
#include "framework/frxcc.h"
#include "services/db/fibdataset.h"
#include "services/richlabel/richtext.h"

// Empty until set. Find checks it before calling, so an unset hook only means no find box.
std::function<void(int, TFibDataSet *, const QStringList &, const QStringList &)> TVeltraDataObject::FindBoxHook;
std::function<int(TVeltraDataObject &, int, int, int)> TVeltraDataObject::EditorHook;

namespace {

// Shown in the vertical grid in place of the display text when a date, datetime or time value
// counts as zero.
const QString kZeroDateText = QStringLiteral("-- --  --");

// Null and invalid variants count as zero. For date types, 1899-12-30 is the zero day, the same
// date GridSetColumns passes as the zero format. Any other type, such as a date delivered as text,
// never counts as zero.
bool isZeroDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return true;
    const QDate zero(1899, 12, 30);
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Both the day and midnight must match: 1899-12-30 08:00 is shown as a value, while
        // 1899-12-30 00:00:00 becomes kZeroDateText.
        return !dt.isValid() || (dt.date() == zero && dt.time().msecsSinceStartOfDay() == 0);
    }
    case QMetaType::QDate:
        return !v.toDate().isValid() || v.toDate() == zero;
    case QMetaType::QTime:
        // A time value of exactly midnight counts as zero, so a real 00:00:00 also shows
        // kZeroDateText.
        return !v.toTime().isValid() || v.toTime().msecsSinceStartOfDay() == 0;
    default:
        return false;
    }
}

}  // namespace

TVeltraDataObject::TVeltraDataObject() = default;

void TVeltraDataObject::FasString(quint8 i, const QString &aField, const QString &aName, bool InGrid1, int aWidth,
                                  int min, int max)
{
    // The quint8 slot can reach 255, and SlotCount is 100, so a slot of 100 to 255 is ignored
    // without notice.
    if (i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.FMode = vfmData;
    s.FType = vfString;
    s.FieldName = aField;
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.width = aWidth;
    // min and max go straight to Column_As_string for string and float columns.
    s.Grid1.max = max;
    s.Grid1.min = min;
    s.Grid1.fName = aName;
}

void TVeltraDataObject::FasInteger(quint8 i, const QString &aField, const QString &aName, bool InGrid1, int aWidth)
{
    if (i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.FMode = vfmData;
    s.FType = vfInteger;
    s.FieldName = aField;
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.width = aWidth;
    s.Grid1.fName = aName;
}

void TVeltraDataObject::FasFloat(quint8 i, const QString &aField, const QString &aName, bool InGrid1, int aWidth,
                                 const QString &aFormat)
{
    if (i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.FMode = vfmData;
    s.FType = vfFloat;
    s.FieldName = aField;
    s.vFormat = aFormat;
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.width = aWidth;
    // Unlike FasString, min and max are both set to the width here.
    s.Grid1.max = aWidth;
    s.Grid1.min = aWidth;
    s.Grid1.fName = aName;
}

// Shared by the date, datetime, time and bool setters. It leaves Grid1.width as it was (30 by
// default), which GridSetColumns swaps for a per-type width.
static void setDateKind(TVeltraFieldsConfig &s, TVfTyp t, const QString &aField, const QString &aName, bool InGrid1)
{
    s.FMode = vfmData;
    s.FType = t;
    s.FieldName = aField;
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.fName = aName;
}

void TVeltraDataObject::FasDate(quint8 i, const QString &aField, const QString &aName, bool InGrid1)
{
    if (i < SlotCount)
        setDateKind(F[i], vfDate, aField, aName, InGrid1);
}

void TVeltraDataObject::FasDateTime(quint8 i, const QString &aField, const QString &aName, bool InGrid1)
{
    if (i < SlotCount)
        setDateKind(F[i], vfDateTime, aField, aName, InGrid1);
}

void TVeltraDataObject::FasTime(quint8 i, const QString &aField, const QString &aName, bool InGrid1)
{
    if (i < SlotCount)
        setDateKind(F[i], vfTime, aField, aName, InGrid1);
}

void TVeltraDataObject::FasBool(quint8 i, const QString &aField, const QString &aName, bool InGrid1,
                                quint8 column_mode)
{
    if (i >= SlotCount)
        return;
    // column_mode 0 gives a checkbox, 1 a checkbox with asMark true and 2 an icon column in
    // GridSetColumns. Any other value makes no column call.
    setDateKind(F[i], vfBool, aField, aName, InGrid1);
    F[i].AsBool.column_mode = column_mode;
}

void TVeltraDataObject::FasCalc(quint8 i, const QString &aField, const QString &aName, TVfTyp fType, bool InGrid1,
                                int aWidth, int ExpandCols)
{
    if (i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.FMode = vfmCALC;
    s.FType = fType;
    s.FieldName = aField;
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.width = aWidth;
    // Only the low byte is kept, so 257 becomes 1.
    s.Grid1.ExpandCols = quint8(ExpandCols & 0xFF);
}

void TVeltraDataObject::FasMenuColumn(quint8 i)
{
    if (i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.FMode = vfmCALC;
    s.FType = vfString;
    s.FieldName = QStringLiteral("Menucolumn");
    // Both captions are cleared, so this column gets an empty title.
    s.FName.clear();
    s.Grid1.Use = true;
    s.Grid1.width = 25;
    s.Grid1.fName.clear();
}

void TVeltraDataObject::PESet(int i, bool tExport, bool tFiltr, bool tPrint, int pWidth, quint8 pStyl)
{
    // Takes an int rather than a quint8, so negative slots are checked as well.
    if (i < 0 || i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.UseAtExport = tExport;
    s.UseAtFilter = tFiltr;
    s.UseAtPrint = tPrint;
    s.PrintColWidth = pWidth;
    s.PrintColStyl = pStyl;
}

void TVeltraDataObject::EditorSet(int i, bool notNull, bool noButton, int aWidth)
{
    if (i < 0 || i >= SlotCount)
        return;
    TVeltraFieldsConfig &s = F[i];
    s.Editor.use = true;
    s.Editor.aWidth = aWidth;
    s.Editor.notNull = notNull;
    s.Editor.noButton = noButton;
}

// Resets every slot but carries over Editor.unit_name, Grid1.aRight, VGrid.NameLink and
// VGrid.NrsValue. FName, Grid2 and StringL are not touched.
void TVeltraDataObject::ResetF()
{
    for (TVeltraFieldsConfig &s : F) {
        s.FMode = vfmData;
        s.FType = vfString;
        s.FieldName.clear();
        s.AsBool = TVFConfigAsBool();
        const QString unit = s.Editor.unit_name;
        s.Editor = TVFConfigEdit();
        s.Editor.unit_name = unit;
        s.vFormat.clear();
        const bool aRight = s.Grid1.aRight;
        s.Grid1 = TVFConfigVeltraGrid();
        s.Grid1.aRight = aRight;
        const QString link = s.VGrid.NameLink;
        const int nrs = s.VGrid.NrsValue;
        s.VGrid = TVFConfigVGrid();
        s.VGrid.NameLink = link;
        s.VGrid.NrsValue = nrs;
        s.UseAtFilter = false;
        s.UseAtExport = false;
        s.UseAtPrint = false;
        s.PrintColWidth = 50;
        s.PrintColStyl = 0;
        s.export_sec_as_time = false;
    }
}

void TVeltraDataObject::GridCreateColumns(TVeltraGridSetup &grid) const
{
    // Unlike GridSetColumns, this also adds a column for a used slot whose field name is empty.
    for (const TVeltraFieldsConfig &s : F)
        if (s.Grid1.Use)
            grid.AddColumn(s.FieldName, s.Grid1.fName);
}

void TVeltraDataObject::GridSetColumns(TVeltraGridSetup &grid) const
{
    grid.SetTitleButtonsAndAutoToggle();
    for (const TVeltraFieldsConfig &s : F) {
        if (!s.Grid1.Use || s.FieldName.isEmpty())
            continue;
        // Grid1.fName wins over FName as the caption.
        const QString caption = s.Grid1.fName.isEmpty() ? s.FName : s.Grid1.fName;
        const QString &f = s.FieldName;
        const int w = s.Grid1.width;
        switch (s.FType) {
        case vfString:
        case vfFloat:
            grid.Column_As_string(f, caption, w, s.Grid1.min, s.Grid1.max);
            break;
        case vfInteger:
            if (s.Grid1.column_as_ico)
                grid.Column_as_ico(f, caption, s.Grid1.Img, w);
            else
                grid.Column_As_string(f, caption, w, s.Grid1.min, s.Grid1.max);
            break;
        case vfDate:
            // A width of 30 is the default, so a slot whose width was never set gets 70 here and
            // 128 for a datetime. Any other width is kept, so 90 stays 90.
            grid.Column_as_DT(f, caption, QStringLiteral("1899-12-30"), w == 30 ? 70 : w);
            break;
        case vfDateTime:
            grid.Column_as_DT(f, caption, QStringLiteral("1899-12-30  00:00:00"), w == 30 ? 128 : w);
            break;
        case vfTime:
            grid.Column_as_DT(f, caption, QStringLiteral("00:00:00"), w == 30 ? 70 : w);
            break;
        case vfBool:
            switch (s.AsBool.column_mode) {
            case 0: grid.Column_As_CheckBox(f, caption, w, false, RGBColor(255, 255, 255)); break;
            case 1: grid.Column_As_CheckBox(f, caption, w, true, RGBColor(255, 255, 255)); break;
            case 2: grid.Column_as_ico(f, caption, s.Grid1.Img, w); break;
            default: break;
            }
            break;
        // Memo and string list slots get no column call but still pass through SetColumnLook
        // below.
        case vfMemo:
        case vfStringList:
            break;
        }
        // Called for every used slot that has a field name, whatever its type.
        grid.SetColumnLook(f, s.Grid1.use_as_order, s.Grid1.font_color, s.Grid1.font_boold, s.Grid1.aRight,
                           s.Grid1.ExpandCols);
    }
}

void TVeltraDataObject::CreateCalcFields(TFibDataSet &DS) const
{
    for (const TVeltraFieldsConfig &s : F) {
        if (s.FMode != vfmCALC || s.FieldName.isEmpty())
            continue;
        // Calculated slots of float, date, datetime, time, memo or string list type are not added.
        if (s.FType == vfString || s.FType == vfInteger || s.FType == vfBool)
            DS.AddField(s.FieldName);
    }
}

// Only fields the dataset already has are formatted, so this needs the opened field list. A slot's
// vFormat overrides the per-type default. String, integer and bool fields get no format.
void TVeltraDataObject::AfterOpenSetFormat(TFibDataSet &DS) const
{
    for (const TVeltraFieldsConfig &s : F) {
        if (s.FieldName.isEmpty() || DS.FieldIndex(s.FieldName) < 0)
            continue;
        QString def;
        switch (s.FType) {
        case vfFloat: def = QStringLiteral("0.##"); break;
        case vfDate: def = QStringLiteral("yyyy-mm-dd"); break;
        case vfDateTime: def = QStringLiteral("yyyy-mm-dd  hh:mm:ss"); break;
        case vfTime: def = QStringLiteral("hh:mm:ss"); break;
        default: continue;
        }
        DS.SetDisplayFormat(s.FieldName, s.vFormat.isEmpty() ? def : s.vFormat);
    }
}

QString TVeltraDataObject::VGridLabel(int slot, const TFibDataSet &DS) const
{
    // slot is not range-checked, so callers must pass 0 to 99.
    const TVeltraFieldsConfig &s = F[slot];
    QString label = s.VGrid.fName.isEmpty() ? s.FName : s.VGrid.fName;
    const int col = DS.FieldIndex(s.FieldName);
    const QString value = col < 0 ? QString() : DS.DisplayText(DS.CurrentRow(), col);
    // The label becomes a link only when NameLink is set and the current row shows a non-empty
    // value. NrsValue 0 always links, and 1 to 4 link only while the matching VGValue is non-zero.
    // For example, NrsValue 2 with VGValue2 = 0 leaves a plain label. Any other NrsValue never
    // links.
    if (!s.VGrid.NameLink.isEmpty() && !value.isEmpty()) {
        bool show = false;
        switch (s.VGrid.NrsValue) {
        case 0: show = true; break;
        case 1: show = VGValue1 != 0; break;
        case 2: show = VGValue2 != 0; break;
        case 3: show = VGValue3 != 0; break;
        case 4: show = VGValue4 != 0; break;
        default: break;
        }
        if (show)
            label = QStringLiteral("<A href=\"") + s.VGrid.NameLink + QStringLiteral("\" >") + label
                    + QStringLiteral("</a>");
    }
    return label;
}

QString TVeltraDataObject::VGridValue(int slot, const TFibDataSet &DS) const
{
    const TVeltraFieldsConfig &s = F[slot];
    const int col = DS.FieldIndex(s.FieldName);
    // The raw value drives the zero-date and bool choices, and the display text is used for every
    // other type.
    const QVariant raw = col < 0 ? QVariant() : DS.FieldValue(DS.CurrentRow(), col);
    // The grid draws its cells as markup: the stored text is escaped, the
    // program's own markup (check texts, HtmlField) is not.
    QString value = col < 0 ? QString() : RichEscape(DS.DisplayText(DS.CurrentRow(), col));
    switch (s.FType) {
    case vfDate:
    case vfDateTime:
    case vfTime:
        if (isZeroDate(raw))
            value = kZeroDateText;
        break;
    case vfBool:
        // Any raw value that converts to a non-zero int means on, and text that does not convert
        // reads as 0, so off. The markup form is preferred, with the plain text used only when it
        // is empty.
        if (raw.toInt() != 0)
            value = s.AsBool.htmlon.isEmpty() ? s.AsBool.txton : s.AsBool.htmlon;
        else
            value = s.AsBool.htmloff.isEmpty() ? s.AsBool.txtoff : s.AsBool.htmloff;
        break;
    default:
        break;
    }
    if (!s.VGrid.HtmlField.isEmpty())
        value = QString(s.VGrid.HtmlField).replace(QStringLiteral("$$$"), value);
    return value;
}

void TVeltraDataObject::writeVGridRow(int slot, int row, const TFibDataSet &DS, TVGridTarget &SG) const
{
    // Rows are zero-based, so writing row r needs r + 1 rows.
    SG.EnsureRows(row + 1);
    SG.SetCell(0, row, VGridLabel(slot, DS));
    SG.SetCell(1, row, VGridValue(slot, DS));
}

void TVeltraDataObject::VGridSetAll(const TFibDataSet &DS, TVGridTarget &SG) const
{
    // The row count is set only at the end, to exactly the separator and field rows written, which
    // drops rows left by the grid's earlier size.
    SG.Clear();
    SG.BeginUpdate();
    int row = 0;
    for (int i = 0; i < SlotCount; ++i) {
        if (!F[i].VGrid.Use)
            continue;
        // A separator takes its own row just above the field's row.
        if (F[i].VGrid.AddSeparator) {
            SG.EnsureRows(row + 1);
            SG.SetSeparatorRow(row);
            ++row;
        }
        writeVGridRow(i, row, DS, SG);
        ++row;
    }
    SG.AutoSizeColumns(4);
    SG.SetRowCount(row);
    SG.EndUpdate();
}

void TVeltraDataObject::VGridSetFields(int &row, const QStringList &fields, const TFibDataSet &DS,
                                       TVGridTarget &SG) const
{
    // row is read and advanced, so several calls continue one after another. This neither clears
    // the grid nor sets its row count.
    for (const QString &name : fields) {
        const int slot = IndexByField(name);
        if (slot < 0)
            continue;
        writeVGridRow(slot, row, DS, SG);
        ++row;
    }
}

int TVeltraDataObject::IndexByField(const QString &aFieldName) const
{
    // Matching ignores case, and the last match wins, so with duplicate names the highest slot is
    // returned. An empty slot name never matches.
    int found = -1;
    for (int i = 0; i < SlotCount; ++i)
        if (!F[i].FieldName.isEmpty() && F[i].FieldName.compare(aFieldName, Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

QString TVeltraDataObject::GetFSi(const QString &aField, int aValue) const
{
    const int i = IndexByField(aField);
    // Returns "?" for an unknown field or an index outside that slot's StringL.
    if (i < 0 || aValue < 0 || aValue >= F[i].StringL.size())
        return QStringLiteral("?");
    return F[i].StringL.at(aValue);
}

void TVeltraDataObject::PrepareExport(TDS_Export_set &DSE) const
{
    int index = 0;
    for (const TVeltraFieldsConfig &s : F) {
        if (!s.UseAtExport || s.FieldName.isEmpty())
            continue;
        // Only written columns count toward the 21, and slots after the cap are not looked at.
        if (index >= ExportColumns)
            break;
        // Dates and times are exported as strings. Bool, memo and string list slots are skipped
        // and use no export index.
        switch (s.FType) {
        case vfInteger: DSE.SetInteger(index++, s.FieldName, s.FName); break;
        case vfFloat: DSE.SetFloat(index++, s.FieldName, s.FName); break;
        case vfString:
        case vfDate:
        case vfDateTime:
        case vfTime: DSE.SetString(index++, s.FieldName, s.FName); break;
        default: break;
        }
    }
    // c_fields equals the number of columns written, from 0 to 21.
    DSE.c_fields = index;
}

void TVeltraDataObject::PreparePrint(TFRXCC &frxc) const
{
    int n = 0;
    for (const TVeltraFieldsConfig &s : F) {
        if (!s.UseAtPrint || s.FieldName.isEmpty())
            continue;
        // At most 16 print columns, in slot order, and later slots are dropped.
        if (n >= PrintColumns)
            break;
        TFRX_C &c = frxc.cc[n++];
        c.field = s.FieldName;
        c.fname = s.FName;
        c.width = s.PrintColWidth;
        // Only the low byte of the style is kept.
        c.styl = quint8(s.PrintColStyl & 0xFF);
    }
    frxc.ccount = n;
    // Runs after ccount holds the final column count.
    frxc.TableWidth(692);
    frxc.GenerateVariable();
}

void TVeltraDataObject::Find(int ini_id, TFibDataSet *DS) const
{
    QStringList fields, captions;
    // Unlike export and print, filterable slots with an empty field name are still passed on.
    for (const TVeltraFieldsConfig &s : F) {
        if (!s.UseAtFilter)
            continue;
        fields << s.FieldName;
        captions << s.FName;
    }
    if (fields.isEmpty() || !FindBoxHook)
        return;
    // Captions go before fields, in the order the hook's signature declares.
    FindBoxHook(ini_id, DS, captions, fields);
}

int TVeltraDataObject::GoEditor(int mode, int idd, int idetail)
{
    if (!EditorHook)
        return idd;
    return EditorHook(*this, mode, idd, idetail);
}
