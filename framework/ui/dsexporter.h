#pragma once
// The dataset export window: a copy of a dataset's chosen columns in a grid,
// saved to an Excel (.xlsx), CSV, HTML or XML file or copied to the
// clipboard. The writers work on a plain table, so they are usable (and
// testable) without the window.
#include "framework/dsexportset.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QTableWidget;
class TZeph_Dialog;

// A table to export: captions and rows of typed values (int, double or text).
struct TExportTable {
    QString caption;
    QStringList headers;
    QList<QList<QVariant>> rows;
    QList<bool> visible;  // per column; missing = visible

    bool ColumnVisible(int c) const { return visible.value(c, true); }
    static QString CellText(const QVariant &v);
};

// Builds the table from an export column set (walks the dataset's rows
// without moving its current record).
TExportTable ExportTableFrom(const TDS_Export_set &dse);

// A cell's text as it goes to a spreadsheet (CSV, the clipboard): one a
// spreadsheet would take for a formula (=, +, -, @, a tab or a carriage
// return first) gets a leading apostrophe and stays text; a number ("-5",
// "-1,5", "+2.5e3") stays a number.
QString SpreadsheetText(const QString &cell);

// Each writer returns false when the file cannot be written.
bool ExportXLSX(const TExportTable &t, const QString &fileName, bool withHeader);
bool ExportCSV(const TExportTable &t, const QString &fileName, bool withHeader);
bool ExportHTML(const TExportTable &t, const QString &fileName);
bool ExportXML(const TExportTable &t, const QString &fileName);
// The clipboard's plain text (tab-separated) and HTML table; both go to
// spreadsheets, so their cells keep to SpreadsheetText.
QString ExportClipboardText(const TExportTable &t);
QString ExportClipboardHTML(const TExportTable &t);
// A valid XML element name made of a caption.
QString XmlElementName(const QString &s);

class TDS_ExporterForm : public QDialog {
    Q_OBJECT
public:
    explicit TDS_ExporterForm(const TDS_Export_set &dse, QWidget *parent = nullptr);
    // A table made already (a grid's rows as the grid shows them).
    explicit TDS_ExporterForm(const TExportTable &table, QWidget *parent = nullptr);

    TZeph_Dialog *Dialog = nullptr;  // null = the framework object's facade
    // Asks for the file name to save to (filter as in a save dialog); empty = cancelled.
    std::function<QString(const QString &filter)> AskFileName;

    // Fills the grid (done on first show).
    void Load();
    bool Loaded() const { return m_loaded; }
    TExportTable Table() const;  // with the ticked columns marked visible

    QTableWidget *Grid() const { return m_grid; }
    QListWidget *Columns() const { return m_list; }
    QCheckBox *WithHeader() const { return m_header; }

    void SaveExcel();
    void SaveCSV();
    void SaveHTML();
    void SaveXML();
    void CopyText();
    void CopyHTML();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QString askFile(const QString &filter, const QString &suffix);
    void fail(const QString &message);
    void build();
    std::function<TExportTable()> m_source;
    TExportTable m_table;
    bool m_loaded = false;
    QTableWidget *m_grid;
    QListWidget *m_list;
    QCheckBox *m_header;
    QLabel *m_wait;
};
