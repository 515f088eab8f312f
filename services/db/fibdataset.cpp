/*
 * Loads a select's result into memory and serves it as a Qt table model with a current-row cursor,
 * case-insensitive column lookup, calculated columns, display formatting, an in-memory filter and
 * a stable sort. Open runs a TFibQuery, copies every value into m_rows, appends the calculated
 * columns named through AddField, runs OnCalcFields per row and then applies the filter if it is
 * on. While filtered, m_base holds every row, m_rows holds copies of the visible ones and m_map
 * gives each visible row's index in m_base; SetFieldValue and Append write to both, and refilter
 * rebuilds m_rows and m_map from m_base. Navigation keeps m_cur, m_bof and m_eof and emits
 * AfterScroll unless ControlsDisabled.
 */
#include "services/db/fibdataset.h"

#include "services/utils/veltrax.h"


#include <algorithm>
#include <numeric>

TFibDataSet::TFibDataSet(TFibDatabase *db, TFibTransaction *tr, QObject *parent)
    : QAbstractTableModel(parent), Database(db), Transaction(tr)
{
}

void TFibDataSet::SetParam(const QString &name, const QVariant &value)
{
    // A leading colon is dropped, so ":ID" and "ID" name one parameter; matching ignores case, so
    // setting "id" after "ID" replaces the value and keeps the first spelling.
    const QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (ParamEntry &p : m_params) {
        if (p.name.compare(n, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    m_params.append({n, value});
}

QVariant TFibDataSet::Param(const QString &name) const
{
    for (const ParamEntry &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    // An unknown name gives an invalid QVariant, which Open passes for every parameter never set.
    return QVariant();
}

int TFibDataSet::FieldIndex(const QString &name) const
{
    // Calculated fields and grids ask for the same few names on every row.
    const auto it = m_asAsked.constFind(name);
    if (it != m_asAsked.cend())
        return it.value();
    const int i = m_fieldIndex.value(name.toUpper(), -1);
    m_asAsked.insert(name, i);
    return i;
}

void TFibDataSet::setFields(const QStringList &names)
{
    m_fieldNames = names;
    m_fieldIndex.clear();
    m_asAsked.clear();
    // Walking from the last column to the first lets earlier columns overwrite later ones, so a
    // repeated alias maps to its first column: names A, B, A give A → 0. The cache is cleared
    // because its indexes belong to the old columns.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(names[i].toUpper(), i);
}

void TFibDataSet::Open()
{
    // Closing first empties the previous rows and emits BeforeClose when the dataset was open.
    Close();
    if (!Transaction)
        throw EFibError(QStringLiteral("Zbiór danych nie ma transakcji"));
    // When the transaction is not running, a read is started just for this select and is committed
    // or rolled back below; a running transaction is left as it is.
    const bool own = !Transaction->InTransaction();
    if (own)
        Transaction->StartTransaction(TFibTrKind::Read);
    TFibQuery q(Database, Transaction);
    q.SQL = SelectSQL;
    for (const QString &n : q.ParamNames())
        q.SetParam(n, Param(n));
    QVector<QVector<QVariant>> rows;
    QStringList names;
    try {
        q.ExecQuery();
        const int n = q.FieldCount();
        for (int i = 0; i < n; ++i)
            names << q.FieldName(i);
        // Calculated names the select did not already return are added after its columns, compared
        // ignoring case; e.g. a select of ID, NAME with TOTAL added gives width 3, and row[2]
        // stays invalid until OnCalcFields writes it.
        for (const QString &c : m_calcNames)
            if (!names.contains(c, Qt::CaseInsensitive))
                names << c;
        const int width = int(names.size());
        // Each value is read once, straight from the fetched message.
        while (!q.Eof()) {
            QVector<QVariant> row(width);
            for (int i = 0; i < n; ++i)
                row[i] = q.Fields(i);
            rows.append(std::move(row));
            q.Next();
        }
        q.Close();
        if (own)
            Transaction->Commit();
    } catch (...) {
        q.Close();
        if (own)
            Transaction->Rollback();
        throw;
    }
    beginResetModel();
    setFields(names);
    m_rows = std::move(rows);
    m_base.clear();
    m_map.clear();
    // m_inCalc stops SetFieldValue from emitting dataChanged inside the reset. m_map is empty
    // here, so the calculated values go only into m_rows, which becomes m_base below, and the
    // filter predicate then sees them.
    if (OnCalcFields) {
        m_inCalc = true;
        for (int r = 0; r < m_rows.size(); ++r)
            OnCalcFields(*this, r);
        m_inCalc = false;
    }
    if (m_filtered) {
        m_base = std::move(m_rows);
        refilter();
    }
    m_active = true;
    // A fresh open puts the cursor on the first row with Bof set; with no rows the cursor is -1
    // and Eof is set as well.
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    endResetModel();
    emit AfterOpen();
    emit AfterScroll();
}

void TFibDataSet::Close()
{
    // Closing an inactive dataset does nothing and emits no BeforeClose.
    if (!m_active)
        return;
    emit BeforeClose();
    beginResetModel();
    m_rows.clear();
    m_base.clear();
    m_map.clear();
    // Clears names, index and cache; m_calcNames stays, so AddField columns come back at the next
    // Open.
    setFields(QStringList());
    m_active = false;
    m_cur = -1;
    m_eof = m_bof = true;
    endResetModel();
}

void TFibDataSet::First()
{
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_cur = m_rows.isEmpty() ? -1 : 0;
    if (!ControlsDisabled)
        emit AfterScroll();
}

void TFibDataSet::Last()
{
    m_eof = true;
    m_bof = m_rows.isEmpty();
    // On an empty dataset this gives -1, with both Bof and Eof set.
    m_cur = int(m_rows.size()) - 1;
    if (!ControlsDisabled)
        emit AfterScroll();
}

void TFibDataSet::Next()
{
    // At the last row (or with no rows) only Eof is set; the cursor stays and no AfterScroll is
    // emitted. Prior behaves the same way at the first row.
    if (m_cur + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    ++m_cur;
    m_bof = false;
    if (!ControlsDisabled)
        emit AfterScroll();
}

void TFibDataSet::Prior()
{
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    --m_cur;
    m_eof = false;
    if (!ControlsDisabled)
        emit AfterScroll();
}

bool TFibDataSet::MoveTo(int row)
{
    // An out-of-range row returns false and changes nothing; any valid row clears both Bof and
    // Eof, row 0 included.
    if (row < 0 || row >= m_rows.size())
        return false;
    m_cur = row;
    m_bof = m_eof = false;
    if (!ControlsDisabled)
        emit AfterScroll();
    return true;
}

QVariant TFibDataSet::FieldByName(const QString &name) const
{
    const int i = FieldIndex(name);
    // An unknown column throws even when there is no current row; a known column without a current
    // row gives an invalid QVariant.
    if (i < 0)
        throw EFibError(QStringLiteral("Brak kolumny %1").arg(name));
    if (m_cur < 0 || m_cur >= m_rows.size())
        return QVariant();
    return m_rows[m_cur].value(i);
}

QVariant TFibDataSet::FieldValue(int row, int col) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    // QVector::value gives an invalid QVariant for a column out of range, including the -1
    // FieldIndex returns for an unknown name.
    return m_rows[row].value(col);
}

QVariant TFibDataSet::FieldValue(int row, const QString &name) const
{
    return FieldValue(row, FieldIndex(name));
}

void TFibDataSet::SetFieldValue(int row, const QString &name, const QVariant &v)
{
    const int col = FieldIndex(name);
    if (row < 0 || row >= m_rows.size() || col < 0)
        return;
    // A row can be shorter than the field list, so it is widened before the write.
    if (m_rows[row].size() <= col)
        m_rows[row].resize(col + 1);
    m_rows[row][col] = v;
    // While filtered, the value is also written to the m_base row this visible row came from, so
    // it survives refilter and turning the filter off. The predicate is not run again, so the
    // edited row stays visible.
    if (m_filtered && row < m_map.size()) {
        QVector<QVariant> &b = m_base[m_map[row]];
        if (b.size() <= col)
            b.resize(col + 1);
        b[col] = v;
    }
    if (!m_inCalc)
        emit dataChanged(index(row, col), index(row, col));
}

int TFibDataSet::AddField(const QString &name)
{
    // The name is remembered once, ignoring case, so the column is added again at every Open even
    // when it already exists now.
    bool known = false;
    for (const QString &c : m_calcNames)
        known = known || c.compare(name, Qt::CaseInsensitive) == 0;
    if (!known)
        m_calcNames << name;
    // A column already present (a select alias or an earlier AddField) is returned as is and
    // nothing is inserted.
    const int existing = FieldIndex(name);
    if (existing >= 0)
        return existing;
    const int col = FieldCount();
    beginInsertColumns(QModelIndex(), col, col);
    // Both m_rows and m_base are widened so every row, hidden ones included, has a cell for the
    // new column.
    setFields(m_fieldNames + QStringList{name});
    for (auto &r : m_rows)
        r.resize(col + 1);
    for (auto &r : m_base)
        r.resize(col + 1);
    endInsertColumns();
    return col;
}

bool TFibDataSet::Locate(const QString &field, const QVariant &value)
{
    const int col = FieldIndex(field);
    if (col < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r].at(col);
        // The first row from the top matches when the values are equal, or when their text forms
        // are equal and the stored value is not null, so int 5 matches "5". No match or an unknown
        // field leaves the cursor where it was.
        if (v == value || (v.toString() == value.toString() && !v.isNull())) {
            MoveTo(r);
            return true;
        }
    }
    return false;
}

int TFibDataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TFibDataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FieldCount();
}

QVariant TFibDataSet::data(const QModelIndex &index, int role) const
{
    // Display and edit roles both give the raw value; DisplayText formatting is not used here.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return FieldValue(index.row(), index.column());
}

QVariant TFibDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_fieldNames.value(section);
}

// ---- Calculated fields, display formats, in-memory filter and sort.

void TFibDataSet::SetDisplayFormat(const QString &field, const QString &format)
{
    // The key is upper-cased so lookups ignore case; the whole table is reported changed so views
    // repaint every cell.
    m_formats.insert(field.toUpper(), format);
    if (m_active && !m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, FieldCount() - 1));
}

QString TFibDataSet::DisplayFormat(const QString &field) const
{
    return m_formats.value(field.toUpper());
}

QString TFibDataSet::AsString(int row, int col) const
{
    const QVariant v = FieldValue(row, col);
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly 00:00:00.000 shows only its date.
        if (dt.time().msecsSinceStartOfDay() == 0)
            return Tmytime::DateStr(dt.date());
        return Tmytime::DateTimeStr(dt);
    }
    case QMetaType::QDate:
        return Tmytime::DateStr(v.toDate());
    case QMetaType::QTime:
        return Tmytime::TimeStr(v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits, so 0.1 shows as "0.1" and 1234567.25 as "1234567.25".
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QString TFibDataSet::AsString(const QString &name) const
{
    const int col = FieldIndex(name);
    if (col < 0)
        return QString();
    return AsString(m_cur, col);
}

QString TFibDataSet::DisplayText(int row, int col) const
{
    const QVariant v = FieldValue(row, col);
    if (v.isNull() || !v.isValid())
        return QString();
    // The column's own format wins; otherwise the dataset default for the value's kind; when both
    // are empty AsString is used. Integers are formatted only with a column format, through
    // MyFormatFloat as doubles.
    const QString own = m_formats.value(m_fieldNames.value(col).toUpper());
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QString f = own.isEmpty() ? DateTimeDisplayFormat : own;
        return f.isEmpty() ? AsString(row, col) : FormatDelphiDateTime(f, v.toDateTime());
    }
    case QMetaType::QDate: {
        const QString f = own.isEmpty() ? DateDisplayFormat : own;
        // Dates are formatted at midnight, and times on the zero date 1899-12-30, so date parts in
        // a time format show that date.
        return f.isEmpty() ? AsString(row, col) : FormatDelphiDateTime(f, QDateTime(v.toDate(), QTime(0, 0)));
    }
    case QMetaType::QTime: {
        const QString f = own.isEmpty() ? TimeDisplayFormat : own;
        return f.isEmpty() ? AsString(row, col)
                           : FormatDelphiDateTime(f, QDateTime(QDate(1899, 12, 30), v.toTime()));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const QString f = own.isEmpty() ? NumberDisplayFormat : own;
        return f.isEmpty() ? AsString(row, col) : TmyStr::MyFormatFloat(f, v.toDouble());
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return own.isEmpty() ? v.toString() : TmyStr::MyFormatFloat(own, v.toDouble());
    default:
        return v.toString();
    }
}

// The columns are only those added with AddField; no AfterScroll is emitted, and the cursor stays
// at -1.
void TFibDataSet::OpenEmpty()
{
    Close();
    beginResetModel();
    setFields(m_calcNames);
    m_rows.clear();
    m_base.clear();
    m_map.clear();
    m_active = true;
    m_cur = -1;
    m_bof = m_eof = true;
    endResetModel();
    emit AfterOpen();
}

// The new row has FieldCount invalid values; while filtered it is also appended to m_base and
// mapped, so it is visible whatever the predicate says.
int TFibDataSet::Append()
{
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(QVector<QVariant>(FieldCount()));
    if (m_filtered) {
        m_base.append(m_rows.last());
        m_map.append(int(m_base.size()) - 1);
    }
    endInsertRows();
    m_cur = row;
    m_bof = m_eof = false;
    if (!ControlsDisabled)
        emit AfterScroll();
    return row;
}

void TFibDataSet::refilter()
{
    // Copies rows rather than moving them, since m_base must keep every row; with no predicate all
    // rows are visible. Callers wrap this in a model reset.
    m_rows.clear();
    m_map.clear();
    for (int i = 0; i < m_base.size(); ++i) {
        if (!m_filter || m_filter(*this, m_base[i])) {
            m_rows.append(m_base[i]);
            m_map.append(i);
        }
    }
}

void TFibDataSet::SetFilter(const TRowPredicate &pred, const QString &text)
{
    m_filter = pred;
    m_filterText = text;
    if (m_filtered) {
        m_filtered = false;
        SetFiltered(true);
    }
}

void TFibDataSet::SetFiltered(bool on)
{
    // Setting the current state again does nothing; otherwise the cursor goes to the first visible
    // row either way.
    if (on == m_filtered)
        return;
    beginResetModel();
    if (on) {
        m_base = std::move(m_rows);
        m_filtered = true;
        refilter();
    } else {
        m_rows = std::move(m_base);
        m_base.clear();
        m_map.clear();
        m_filtered = false;
    }
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    endResetModel();
    if (!ControlsDisabled)
        emit AfterScroll();
}

namespace {
int compareValues(const QVariant &a, const QVariant &b, bool locale)
{
    // Null or invalid values sort before all others and equal each other.
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // A string on either side compares both as text, so 10 against "9" compares "10" with "9" and
    // comes first.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        return locale ? QString::localeAwareCompare(a.toString(), b.toString())
                      : a.toString().compare(b.toString());
    }
    // Values QVariant cannot order, such as unrelated types, count as equal and keep their order.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}
}  // namespace

void TFibDataSet::SortRows(const QVector<int> &cols, const QVector<bool> &desc)
{
    // While filtered, all rows in m_base are sorted, hidden ones too, and refilter then rebuilds
    // the visible rows in the new order; curAll is the current record's index among all rows.
    QVector<QVector<QVariant>> &all = m_filtered ? m_base : m_rows;
    const int curAll = m_cur < 0 ? -1 : (m_filtered ? m_map.value(m_cur, -1) : m_cur);
    QVector<int> perm(all.size());
    std::iota(perm.begin(), perm.end(), 0);
    // Sorting indexes instead of rows keeps each row's old position, which is how the current
    // record is found again. Keys are compared in turn; a missing desc entry means ascending, and
    // ties keep their order.
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        for (int k = 0; k < cols.size(); ++k) {
            const int c = cols[k];
            const int r = compareValues(all[x].value(c), all[y].value(c), LocaleAwareCompare);
            if (r != 0)
                return desc.value(k, false) ? r > 0 : r < 0;
        }
        return false;
    });
    beginResetModel();
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(all.size());
    int newCur = -1;
    for (int i = 0; i < perm.size(); ++i) {
        sorted.append(all[perm[i]]);
        if (perm[i] == curAll)
            newCur = i;
    }
    all = std::move(sorted);
    if (m_filtered) {
        refilter();
        // A current record that is no longer visible gives -1 here and falls back to the first row
        // below. No AfterScroll is emitted.
        m_cur = m_map.indexOf(newCur);
    } else {
        m_cur = newCur;
    }
    if (m_cur < 0 && !m_rows.isEmpty())
        m_cur = 0;
    endResetModel();
}

QString FormatDelphiDateTime(const QString &format, const QDateTime &dt)
{
    // An invalid date-time formats as the zero date-time.
    const QDate d = dt.isValid() ? dt.date() : QDate(1899, 12, 30);
    const QTime t = dt.isValid() ? dt.time() : QTime(0, 0);
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    const int n = int(format.size());
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = int(format.indexOf(c, i + 1));
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lc = c.toLower();
        // The run counts the same letter ignoring case, so "yyyy" is 4 and "YY" is 2.
        int run = 1;
        while (i + run < n && format[i + run].toLower() == lc)
            ++run;
        switch (lc.unicode()) {
        case 'y':
            afterHour = false;
            // Three or more letters give a four-digit year, fewer the last two digits: year 1999
            // with "yy" gives "99".
            out += run >= 3 ? QString::number(d.year()).rightJustified(4, QLatin1Char('0')) : two(d.year() % 100);
            break;
        case 'm':
            // afterHour is set by an hour and cleared only by y, m and d, so "h:mm" gives minutes
            // and "dd.mm" the month; n, s, z and literal text keep it.
            if (afterHour)
                out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
            else
                out += run >= 2 ? two(d.month()) : QString::number(d.month());
            afterHour = false;
            break;
        case 'd':
            afterHour = false;
            out += run >= 2 ? two(d.day()) : QString::number(d.day());
            break;
        case 'h':
            out += run >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
            i += run;
            continue;
        case 'n':
            out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
            break;
        case 's':
            out += run >= 2 ? two(t.second()) : QString::number(t.second());
            break;
        case 'z':
            // Three or more letters pad milliseconds to three digits; shorter runs give them
            // unpadded.
            out += run >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0'))
                            : QString::number(t.msec());
            break;
        default:
            // Any other character is copied as its whole run, e.g. "--" or "/".
            out += format.mid(i, run);
            i += run;
            continue;
        }
        i += run;
    }
    return out;
}
