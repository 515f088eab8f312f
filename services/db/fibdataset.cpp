#include "services/db/fibdataset.h"

#include <QSqlField>
#include <QSqlQuery>

TFibDataSet::TFibDataSet(TFibDatabase *db, TFibTransaction *tr, QObject *parent)
    : QAbstractTableModel(parent), Database(db), Transaction(tr)
{
}

void TFibDataSet::SetParam(const QString &name, const QVariant &value)
{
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
    return QVariant();
}

void TFibDataSet::Open()
{
    Close();
    if (!Transaction)
        throw EFibError(QStringLiteral("Zbiór danych nie ma transakcji"));
    const bool own = !Transaction->InTransaction();
    if (own)
        Transaction->StartTransaction();
    TFibQuery q(Database, Transaction);
    q.SQL = SelectSQL;
    for (const QString &n : q.ParamNames())
        q.SetParam(n, Param(n));
    QVector<QVector<QVariant>> rows;
    QSqlRecord fields;
    try {
        q.ExecQuery();
        fields = q.Record();
        while (!q.Eof()) {
            const QSqlRecord r = q.Record();
            QVector<QVariant> row(r.count());
            for (int i = 0; i < r.count(); ++i)
                row[i] = r.value(i);
            rows.append(std::move(row));
            q.Next();
        }
        q.Close();
        if (own)
            Transaction->Commit();
    } catch (...) {
        q.Close();
        Transaction->Rollback();
        throw;
    }
    for (int i = 0; i < fields.count(); ++i)
        fields.setValue(i, QVariant());
    beginResetModel();
    m_fields = fields;
    m_rows = std::move(rows);
    m_active = true;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    endResetModel();
    emit AfterOpen();
    emit AfterScroll();
}

void TFibDataSet::Close()
{
    if (!m_active)
        return;
    emit BeforeClose();
    beginResetModel();
    m_rows.clear();
    m_fields = QSqlRecord();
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
    m_cur = int(m_rows.size()) - 1;
    if (!ControlsDisabled)
        emit AfterScroll();
}

void TFibDataSet::Next()
{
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
    const int i = m_fields.indexOf(name);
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
    return m_rows[row].value(col);
}

QVariant TFibDataSet::FieldValue(int row, const QString &name) const
{
    return FieldValue(row, m_fields.indexOf(name));
}

void TFibDataSet::SetFieldValue(int row, const QString &name, const QVariant &v)
{
    const int col = m_fields.indexOf(name);
    if (row < 0 || row >= m_rows.size() || col < 0)
        return;
    if (m_rows[row].size() <= col)
        m_rows[row].resize(col + 1);
    m_rows[row][col] = v;
    emit dataChanged(index(row, col), index(row, col));
}

int TFibDataSet::AddField(const QString &name)
{
    const int existing = m_fields.indexOf(name);
    if (existing >= 0)
        return existing;
    beginInsertColumns(QModelIndex(), m_fields.count(), m_fields.count());
    m_fields.append(QSqlField(name));
    for (auto &r : m_rows)
        r.resize(m_fields.count());
    endInsertColumns();
    return m_fields.count() - 1;
}

bool TFibDataSet::Locate(const QString &field, const QVariant &value)
{
    const int col = m_fields.indexOf(field);
    if (col < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r].at(col);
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
    return parent.isValid() ? 0 : m_fields.count();
}

QVariant TFibDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return FieldValue(index.row(), index.column());
}

QVariant TFibDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_fields.fieldName(section);
}
