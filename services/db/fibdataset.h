#pragma once
// A dataset: a select whose rows are read into memory, with a current row.
// The list screens build on it (calculated fields, formats, grids).
#include "services/db/fibdb.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QVector>

#include <functional>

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

    // Runs the select and keeps all rows: in the dataset's transaction when
    // it is running, otherwise in a read of its own.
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

    int FieldCount() const { return int(m_fieldNames.size()); }
    QString FieldName(int i) const { return m_fieldNames.value(i); }
    int FieldIndex(const QString &name) const;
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

    // ---- Calculated fields, display formats, in-memory filter and sort.
    // Columns added with AddField stay across Open (after the select's own
    // columns); OnCalcFields fills them for every row after each Open.
    std::function<void(TFibDataSet &ds, int row)> OnCalcFields;
    // Delphi-style display format of one column ("0.##", "yyyy-mm-dd"); empty
    // = the dataset's default of the value's kind.
    void SetDisplayFormat(const QString &field, const QString &format);
    QString DisplayFormat(const QString &field) const;
    // The value as a grid shows it (display formats applied; null = empty).
    QString DisplayText(int row, int col) const;
    // The value as plain text (short date, long time, numbers unformatted).
    QString AsString(int row, int col) const;
    QString AsString(const QString &name) const;  // current row; empty for an unknown column

    // A filter on the loaded rows: while Filtered, only rows the predicate
    // accepts are visible (row numbers, counts, navigation and the model).
    // It stays on across Open. FilterText is a readable note of it.
    using TRowPredicate = std::function<bool(const TFibDataSet &ds, const QVector<QVariant> &values)>;
    void SetFilter(const TRowPredicate &pred, const QString &text = QString());
    void SetFiltered(bool on);
    bool Filtered() const { return m_filtered; }
    QString FilterText() const { return m_filterText; }
    // An in-memory table: the columns added with AddField, no rows, active.
    void OpenEmpty();
    // Appends an empty row (in memory only) and makes it current; its row number.
    int Append();
    // Sorts the loaded rows in memory (stable), keeping the current record.
    void SortRows(const QVector<int> &cols, const QVector<bool> &desc);

signals:
    void AfterOpen();
    void AfterScroll();
    void BeforeClose();

private:
    struct ParamEntry { QString name; QVariant value; };
    QList<ParamEntry> m_params;
    void setFields(const QStringList &names);
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;  // upper-case name -> first column with it
    mutable QHash<QString, int> m_asAsked;  // names as callers spell them -> column (-1 unknown)
    QVector<QVector<QVariant>> m_rows;
    int m_cur = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;

    // Additions (see above).
    void refilter();
    QStringList m_calcNames;
    QHash<QString, QString> m_formats;   // upper-case field name -> format
    TRowPredicate m_filter;
    QString m_filterText;
    bool m_filtered = false;
    bool m_inCalc = false;
    QVector<QVector<QVariant>> m_base;   // all rows while filtered
    QVector<int> m_map;                  // visible row -> row of m_base
};

// Formats a date-time with a Delphi-style pattern (yyyy, yy, mm, m, dd, d,
// hh, h, nn, n, ss, s, zzz; "mm" after an hour means minutes; quoted text
// kept). A null value is the zero date-time 1899-12-30 00:00.
QString FormatDelphiDateTime(const QString &format, const QDateTime &dt);
