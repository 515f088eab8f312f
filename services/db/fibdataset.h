#pragma once
// A dataset: a select whose rows are read into memory, with a current row.
// The list screens build on it (calculated fields, formats, grids).
#include "services/db/fibdb.h"

#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QVector>

class TFibDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TFibDataSet(TFibDatabase *db = nullptr, TFibTransaction *tr = nullptr, QObject *parent = nullptr);

    TFibDatabase *Database;
    TFibTransaction *Transaction;
    QStringList SelectSQL;

    // Display formats (set by DefaultsDataSet and the list set-ups).
    QString DateTimeDisplayFormat;
    QString DateDisplayFormat;
    QString TimeDisplayFormat;
    QString NumberDisplayFormat;
    bool LocaleAwareCompare = false;
    bool SQLWaitCursor = false;
    bool ControlsDisabled = false;

    void SetParam(const QString &name, const QVariant &value);
    QVariant Param(const QString &name) const;
    void ClearParams() { m_params.clear(); }

    // Runs the select in its own short transaction and keeps all rows.
    void Open();   // throws EFibError
    void Close();
    bool Active() const { return m_active; }

    int RecordCount() const { return int(m_rows.size()); }
    int RecNo() const { return m_cur + 1; }       // 1-based; 0 when empty
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    void First();
    void Last();
    void Next();
    void Prior();
    bool MoveTo(int row);  // 0-based
    int CurrentRow() const { return m_cur; }

    int FieldCount() const { return m_fields.count(); }
    QString FieldName(int i) const { return m_fields.fieldName(i); }
    int FieldIndex(const QString &name) const { return m_fields.indexOf(name); }
    QVariant FieldByName(const QString &name) const;  // current row; throws for an unknown column
    QVariant FieldValue(int row, int col) const;
    QVariant FieldValue(int row, const QString &name) const;
    void SetFieldValue(int row, const QString &name, const QVariant &v);  // in memory only
    // Adds a column that is not in the select (a calculated field).
    int AddField(const QString &name);

    bool Locate(const QString &field, const QVariant &value);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void AfterOpen();
    void AfterScroll();
    void BeforeClose();

private:
    struct ParamEntry { QString name; QVariant value; };
    QList<ParamEntry> m_params;
    QSqlRecord m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_cur = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
};
