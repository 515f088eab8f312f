/*
 * Exports a table of captions and rows to XLSX, CSV, HTML, XML and the clipboard, and shows it in
 * a window where columns can be picked. ExportTableFrom copies a dataset into a TExportTable, and
 * each exporter writes only the columns that visibleColumns reports. Text bound for spreadsheets
 * passes through SpreadsheetText first. The window keeps a source function, calls it once on first
 * show and fills a grid whose first row is the header. On each button it exports a copy of the
 * table whose visible flags follow the checked list entries.
 */
#include "framework/ui/dsexporter.h"

#include "services/config/xdorskplus.h"
#include "services/db/fibdataset.h"
#include "services/dialogs/zephdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableWidget>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

namespace {

// Reported when an XLSX or CSV file cannot be written; HTML and XML failures get the shorter
// kError.
const QString kCannotWrite =
    QStringLiteral("Nie można zapisać pliku - prawdopodobnie jest używany przez inny program !  ");
const QString kError = QStringLiteral("błąd!  ");

// Indices of the columns to export, in table order.
QList<int> visibleColumns(const TExportTable &t)
{
    QList<int> cols;
    for (int c = 0; c < t.headers.size(); ++c)
        if (t.ColumnVisible(c))
            cols << c;
    return cols;
}

bool writeFile(const QString &fileName, const QByteArray &data)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file untouched.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}

QString csvField(const QString &s)
{
    // Quotes only when needed and doubles inner quotes: a"b,c becomes "a""b,c", and plain text
    // goes out unchanged.
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// `spreadsheet`: the table goes to the clipboard, where a spreadsheet takes it.
QString htmlTable(const TExportTable &t, bool spreadsheet)
{
    // For the clipboard each header and cell is guarded for spreadsheets first, then escaped for
    // HTML.
    const auto cell = [spreadsheet](const QString &s) { return (spreadsheet ? SpreadsheetText(s) : s).toHtmlEscaped(); };
    const QList<int> cols = visibleColumns(t);
    QString out = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (int c : cols)
        out += QStringLiteral("<th>") + cell(t.headers[c]) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\r\n");
    for (const auto &row : t.rows) {
        out += QStringLiteral("<tr>");
        for (int c : cols) {
            const QVariant v = row.value(c);
            // Int, LongLong and Double cells are right-aligned; everything else, including dataset
            // text, is left-aligned.
            const bool num = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double
                             || v.typeId() == QMetaType::LongLong;
            out += (num ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
                   + cell(TExportTable::CellText(v)) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n");
    return out;
}

}  // namespace

QString SpreadsheetText(const QString &cell)
{
    // Empty text, and text not starting with =, +, -, @, tab or CR, passes unchanged.
    if (cell.isEmpty())
        return cell;
    const QChar first = cell.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('@')
        && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return cell;
    // Digits, their grouping, a decimal point or comma, an exponent, a
    // percent sign: nothing a formula could call.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+([ \\x{00A0}]\\d{3})*([.,]\\d+)?|[.,]\\d+)([eE][+-]?\\d+)?%?$"));
    // Signed numbers are kept as they are, e.g. -12,5, +1 000,50 or -3e5%; anything else, such as
    // =SUM(A1) or a lone -, gets a leading apostrophe so a spreadsheet shows it as text.
    if (number.match(cell).hasMatch())
        return cell;
    return QLatin1Char('\'') + cell;
}

QString TExportTable::CellText(const QVariant &v)
{
    // Null and invalid values give empty text.
    if (v.isNull() || !v.isValid())
        return QString();
    // Doubles use up to 15 significant digits, so 0.1 + 0.2 shows as 0.3 and 1e20 as 1e+20.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

TExportTable ExportTableFrom(const TDS_Export_set &dse)
{
    TExportTable t;
    t.caption = dse.w_name;
    // The field count is clamped to 0..MaxFields, so a negative or oversized c_fields cannot index
    // past f.
    const int n = qBound(0, dse.c_fields, TDS_Export_set::MaxFields);
    for (int c = 0; c < n; ++c)
        t.headers << dse.f[c].flabel;
    const TFibDataSet *ds = dse.DS;
    // Without a dataset the table has headers and no rows.
    if (!ds)
        return t;
    QList<int> idx;
    // Field positions are looked up once; a field the dataset lacks gives -1 and an empty text
    // cell in every row.
    for (int c = 0; c < n; ++c)
        idx << ds->FieldIndex(dse.f[c].field);
    for (int r = 0; r < ds->RecordCount(); ++r) {
        QList<QVariant> row;
        for (int c = 0; c < n; ++c) {
            if (idx[c] < 0) {
                row << QString();
                continue;
            }
            const QVariant v = ds->FieldValue(r, idx[c]);
            // Mode 1 stores whole numbers and mode 2 doubles, so the exporters treat them as
            // numbers and a null value becomes 0; other modes take the dataset's text.
            switch (dse.f[c].mode) {
            case 1: row << QVariant(v.toLongLong()); break;
            case 2: row << QVariant(v.toDouble()); break;
            default: row << QVariant(ds->AsString(r, idx[c])); break;
            }
        }
        t.rows << row;
    }
    return t;
}

bool ExportXLSX(const TExportTable &t, const QString &fileName, bool withHeader)
{
    const QByteArray path = fileName.toUtf8();
    // workbook_new only prepares the workbook; the file is written by workbook_close, which is
    // where a locked or unwritable target shows up.
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb)
        return false;
    // nullptr gives the sheet its default name.
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    const QList<int> cols = visibleColumns(t);
    lxw_row_t row = 0;
    if (withHeader) {
        for (int i = 0; i < cols.size(); ++i)
            worksheet_write_string(ws, row, lxw_col_t(i), t.headers[cols[i]].toUtf8().constData(), bold);
        ++row;
    }
    for (const auto &r : t.rows) {
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = r.value(cols[i]);
            // Numeric cells go in as doubles, so whole numbers beyond 2^53 lose precision.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                worksheet_write_number(ws, row, lxw_col_t(i), v.toDouble(), nullptr);
                break;
            default: {
                const QString s = TExportTable::CellText(v);
                // Empty texts are skipped, leaving blank cells rather than empty strings.
                if (!s.isEmpty())
                    worksheet_write_string(ws, row, lxw_col_t(i), s.toUtf8().constData(), nullptr);
                break;
            }
            }
        }
        ++row;
    }
    // workbook_close also frees the workbook, so wb is not used after it.
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool ExportCSV(const TExportTable &t, const QString &fileName, bool withHeader)
{
    const QList<int> cols = visibleColumns(t);
    QString out;
    auto line = [&](const QList<QString> &cells) {
        QStringList l;
        // Each cell is guarded for spreadsheets before CSV quoting.
        for (const QString &s : cells)
            l << csvField(SpreadsheetText(s));
        out += l.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    if (withHeader) {
        QList<QString> h;
        for (int c : cols)
            h << t.headers[c];
        line(h);
    }
    for (const auto &r : t.rows) {
        QList<QString> cells;
        for (int c : cols)
            cells << TExportTable::CellText(r.value(c));
        line(cells);
    }
    // A UTF-8 byte order mark lets spreadsheet programs detect the encoding of the CRLF-separated
    // lines.
    return writeFile(fileName, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

bool ExportHTML(const TExportTable &t, const QString &fileName)
{
    // The caption and cells are HTML-escaped; file exports skip the spreadsheet guard.
    const QString doc = QStringLiteral("<html>\r\n<head><meta charset=\"utf-8\"><title>") + t.caption.toHtmlEscaped()
                        + QStringLiteral("</title></head>\r\n<body>\r\n") + htmlTable(t, false)
                        + QStringLiteral("</body>\r\n</html>\r\n");
    return writeFile(fileName, doc.toUtf8());
}

QString XmlElementName(const QString &s)
{
    QString out;
    // Characters other than letters, digits, _, - and . become _, so "2 net price" becomes
    // "2_net_price".
    for (const QChar c : s.trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            out += c;
        else
            out += QLatin1Char('_');
    }
    // A leading _ is added when the name is empty or starts with a digit or other non-letter:
    // "2_net_price" becomes "_2_net_price", and an empty caption gives "_".
    if (out.isEmpty() || !(out.at(0).isLetter() || out.at(0) == QLatin1Char('_')))
        out.prepend(QLatin1Char('_'));
    return out;
}

bool ExportXML(const TExportTable &t, const QString &fileName)
{
    QByteArray data;
    // The document is built in memory so writeFile can replace the target in one commit.
    QXmlStreamWriter w(&data);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // The root element is named after the caption; each row becomes an X11 element with one child
    // per visible column, named from its header.
    w.writeStartElement(XmlElementName(t.caption));
    const QList<int> cols = visibleColumns(t);
    for (const auto &r : t.rows) {
        w.writeStartElement(QStringLiteral("X11"));
        for (int c : cols)
            w.writeTextElement(XmlElementName(t.headers[c]), TExportTable::CellText(r.value(c)));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return writeFile(fileName, data);
}

QString ExportClipboardText(const TExportTable &t)
{
    const QList<int> cols = visibleColumns(t);
    QString out;
    QStringList h;
    // The clipboard text always has a header line, whatever the header checkbox says; columns are
    // tab-separated.
    for (int c : cols)
        h << SpreadsheetText(t.headers[c]);
    out += h.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const auto &r : t.rows) {
        QStringList cells;
        for (int c : cols)
            cells << SpreadsheetText(TExportTable::CellText(r.value(c)));
        out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return out;
}

QString ExportClipboardHTML(const TExportTable &t) { return htmlTable(t, true); }

// ---- Window

TDS_ExporterForm::TDS_ExporterForm(const TDS_Export_set &dse, QWidget *parent)
    : QDialog(parent), m_source([dse] { return ExportTableFrom(dse); })
{
    // The dataset is not read here: the lambda holds a copy of the settings and runs on first
    // show.
    setWindowTitle(dse.w_name);
    build();
}

TDS_ExporterForm::TDS_ExporterForm(const TExportTable &table, QWidget *parent)
    : QDialog(parent), m_source([table] { return table; })
{
    // The table is copied into the lambda, and Load takes it back from there.
    setWindowTitle(table.caption);
    build();
}

void TDS_ExporterForm::build()
{
    setObjectName(QStringLiteral("DS_Exporter"));
    resize(800, 500);
    auto *g = new QGridLayout(this);
    m_wait = new QLabel(QStringLiteral("Wczytuje dane"), this);
    m_wait->setObjectName(QStringLiteral("Panel_wait"));
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->hide();
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CheckListBox1"));
    m_list->setMaximumWidth(200);
    m_header = new QCheckBox(QStringLiteral("Z nagłówkiem"), this);
    m_header->setObjectName(QStringLiteral("CheckBox_header"));
    m_header->setChecked(true);
    auto *buttons = new QHBoxLayout;
    // Buttons are not auto-default, so Enter does not start an export.
    auto add = [&](const QString &text, const QString &name, void (TDS_ExporterForm::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(QStringLiteral("pliku Excela"), QStringLiteral("Button_xls"), &TDS_ExporterForm::SaveExcel);
    add(QStringLiteral("pliku CSV"), QStringLiteral("Button_csv"), &TDS_ExporterForm::SaveCSV);
    add(QStringLiteral("pliku HTML"), QStringLiteral("Button_html"), &TDS_ExporterForm::SaveHTML);
    add(QStringLiteral("pliku XML"), QStringLiteral("Button_xml"), &TDS_ExporterForm::SaveXML);
    add(QStringLiteral("Schowka"), QStringLiteral("Button_clip"), &TDS_ExporterForm::CopyText);
    add(QStringLiteral("Schowka jako HTML"), QStringLiteral("Button_cliphtml"), &TDS_ExporterForm::CopyHTML);
    buttons->addStretch();
    buttons->addWidget(m_header);
    g->addWidget(m_wait, 0, 0, 1, 2);
    g->addWidget(m_list, 1, 0);
    g->addWidget(m_grid, 1, 1);
    g->addLayout(buttons, 2, 0, 1, 2);
    // List row c controls grid column c; unchecking hides the column, and Table() reads the same
    // check states for the export.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *it) {
        const int c = m_list->row(it);
        m_grid->setColumnHidden(c, it->checkState() != Qt::Checked);
    });
}

void TDS_ExporterForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Loading waits for the first show so the window is on screen while the data are read; later
    // shows keep the loaded table.
    if (!m_loaded)
        Load();
}

void TDS_ExporterForm::Load()
{
    // Set first, so a show event delivered during processEvents below does not start a second
    // load.
    m_loaded = true;
    m_wait->show();
    // Lets the wait label paint before the blocking read, while user input is held back.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_table = m_source();
    setWindowTitle(m_table.caption);
    const int n = int(m_table.headers.size());
    m_grid->clear();
    m_grid->setColumnCount(n);
    // One extra grid row: row 0 holds the bold grey headers, and data row r sits at grid row r +
    // 1.
    m_grid->setRowCount(int(m_table.rows.size()) + 1);
    m_grid->horizontalHeader()->setVisible(false);
    m_grid->verticalHeader()->setVisible(false);
    // Signals are blocked while the list is refilled, so setting each check state does not reach
    // the column-hiding slot.
    m_list->blockSignals(true);
    m_list->clear();
    QFont bold = m_grid->font();
    bold.setBold(true);
    for (int c = 0; c < n; ++c) {
        auto *li = new QListWidgetItem(m_table.headers[c], m_list);
        li->setFlags(li->flags() | Qt::ItemIsUserCheckable);
        li->setCheckState(Qt::Checked);
        auto *h = new QTableWidgetItem(m_table.headers[c]);
        h->setFont(bold);
        h->setBackground(QColor(192, 192, 192));
        m_grid->setItem(0, c, h);
    }
    m_list->blockSignals(false);
    for (int r = 0; r < m_table.rows.size(); ++r) {
        for (int c = 0; c < n; ++c) {
            const QVariant v = m_table.rows[r].value(c);
            auto *it = new QTableWidgetItem(TExportTable::CellText(v));
            // Non-text values are right-aligned; missing fields, stored as empty strings, stay
            // left-aligned.
            if (v.typeId() != QMetaType::QString)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r + 1, c, it);
        }
    }
    for (int c = 0; c < n; ++c) {
        m_grid->resizeColumnToContents(c);
        // Adds four pixels of padding to each fitted column.
        m_grid->setColumnWidth(c, m_grid->columnWidth(c) + 4);
    }
    m_wait->hide();
}

TExportTable TDS_ExporterForm::Table() const
{
    // A copy of the loaded table whose visible flags follow the list's check states; a column
    // without a list entry counts as visible.
    TExportTable t = m_table;
    t.visible.clear();
    for (int c = 0; c < t.headers.size(); ++c) {
        const QListWidgetItem *it = m_list->item(c);
        t.visible << (!it || it->checkState() == Qt::Checked);
    }
    return t;
}

QString TDS_ExporterForm::askFile(const QString &filter, const QString &suffix)
{
    // AskFileName, when set, replaces the save dialog; an empty name means cancelled and nothing
    // is written.
    QString fn = AskFileName ? AskFileName(filter) : QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    // A suffix is added only when the name has none: report becomes report.xlsx, while report.txt
    // stays as it is.
    if (!fn.isEmpty() && QFileInfo(fn).suffix().isEmpty())
        fn += suffix;
    return fn;
}

void TDS_ExporterForm::fail(const QString &message)
{
    // Messages go to the form's own facade, else to the framework object's; with neither, the
    // failure is silent.
    if (TZeph_Dialog *d = Dialog ? Dialog : XDP().D)
        d->OK_Stop(message);
}

void TDS_ExporterForm::SaveExcel()
{
    const QString fn = askFile(QStringLiteral("Excel files (*.xlsx)"), QStringLiteral(".xlsx"));
    // Table() is built on each click, so the export uses the column choice at that moment.
    if (!fn.isEmpty() && !ExportXLSX(Table(), fn, m_header->isChecked()))
        fail(kCannotWrite);
}

void TDS_ExporterForm::SaveCSV()
{
    const QString fn = askFile(QStringLiteral("plik CSV (*.csv)"), QStringLiteral(".csv"));
    if (!fn.isEmpty() && !ExportCSV(Table(), fn, m_header->isChecked()))
        fail(kCannotWrite);
}

void TDS_ExporterForm::SaveHTML()
{
    const QString fn = askFile(QStringLiteral("plik html (*.html)"), QStringLiteral(".html"));
    if (!fn.isEmpty() && !ExportHTML(Table(), fn))
        fail(kError);
}

void TDS_ExporterForm::SaveXML()
{
    const QString fn = askFile(QStringLiteral("plik XML (*.xml)"), QStringLiteral(".xml"));
    if (!fn.isEmpty() && !ExportXML(Table(), fn))
        fail(kError);
}

void TDS_ExporterForm::CopyText() { QApplication::clipboard()->setText(ExportClipboardText(Table())); }

void TDS_ExporterForm::CopyHTML()
{
    const TExportTable t = Table();
    auto *mime = new QMimeData;
    // Both HTML and plain text go on the clipboard so a target can take whichever it reads; the
    // clipboard takes ownership of mime.
    mime->setHtml(ExportClipboardHTML(t));
    mime->setText(ExportClipboardText(t));
    QApplication::clipboard()->setMimeData(mime);
}
