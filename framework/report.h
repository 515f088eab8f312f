#pragma once
// The program's report layer. A report is laid out once, by the program's
// own code, into pages of drawing items; the same pages are then drawn on
// the preview, on a printer and into a PDF file. Coordinates are report
// units of 1/96 inch from the paper's top-left corner (an A4 page is
// 793.7 × 1122.5 units); font sizes are points.
//
//   TReportDoc doc;
//   TReportBuilder b(doc);
//   b.PageFooter = [](TReportBuilder &b) { b.PageNumbers(…, "strona [Page] z [TotalPages#]", …); };
//   const qreal y = b.Band(20);           // a new page first when 20 units do not fit
//   b.Text({b.Left(), y, b.Width(), 20}, "…", TRepFont{9, true});
//   b.Finish();                           // footers, page numbers
//   doc.SavePdf("raport.pdf");
#include "framework/frxcc.h"

#include <QColor>
#include <QFont>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPagedPaintDevice;

// A font of a report item (what a report designer would offer).
struct TRepFont {
    qreal size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString family = QStringLiteral("Arial");
};

// Draws into `r` (report units) on a painter scaled from report units; the
// device has `dpi` pixels per inch (fonts: ReportQtFont).
using TRepDrawFn = std::function<void(QPainter &p, const QRectF &r, qreal dpi)>;

// One drawing item of a page.
struct TRepItem {
    enum Kind { Text, Box, Line, Picture, Drawing };
    Kind kind = Text;
    QRectF r;               // Line: from the top-left to the bottom-right corner
    QString text;
    TRepFont font;
    int flags = 0;          // Qt alignment and Qt::TextWordWrap
    QColor color = Qt::black;  // text and line colour
    QColor fill;            // invalid: no fill
    QColor frame;           // invalid: no frame
    qreal frameWidth = 1;
    qreal padding = 2;      // text inset from the rectangle's sides
    QImage image;
    TRepDrawFn draw;        // Drawing: vector drawing of the program's own (charts)
    bool numbered = false;  // the text holds [Page] / [TotalPages#]
};

// The Qt font of a report font for a painter scaled from report units on a
// device of `deviceDpi` pixels per inch.
QFont ReportQtFont(const TRepFont &f, qreal deviceDpi);

struct TRepPage {
    QList<TRepItem> items;
};

// A laid-out report: pages of items, drawn on any paged device.
class TReportDoc {
public:
    static constexpr qreal Dpi = 96;  // report units per inch

    QString title;  // the document's title (PDF metadata, print job name)
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<TRepPage> pages;

    QSizeF PageSizeUnits() const;
    int PageCount() const { return int(pages.size()); }
    // The page layout a printer or PDF writer is given: the paper without margins
    // (the report places everything itself).
    QPageLayout Layout() const;

    // Draws one page; the painter's origin is the paper's top-left corner and
    // `deviceDpi` the device's resolution.
    void DrawPage(QPainter &p, int page, qreal deviceDpiX, qreal deviceDpiY) const;
    // Every page on a printer or PDF writer whose layout is Layout() (set here
    // for a PDF writer). False when nothing could be painted.
    bool Print(QPagedPaintDevice &dev) const;
    // The report as a PDF file; false when the file cannot be written.
    bool SavePdf(const QString &fileName) const;
    // The texts of a page, in the order they were placed (tests, searches).
    QStringList PageTexts(int page) const;
    QString AllText() const;
};

// Lays a report out page by page: a cursor moving down the page, bands that
// start a new page when they do not fit, a page header and footer on every
// page, and page numbers filled in at the end.
class TReportBuilder {
public:
    explicit TReportBuilder(TReportDoc &doc, const QMarginsF &margins = QMarginsF(37.8, 37.8, 37.8, 37.8));

    // Drawn at the top of every page (the cursor then stands below it).
    std::function<void(TReportBuilder &)> PageHeader;
    // Drawn at the bottom of every page, in a band of FooterHeight units
    // starting at FooterTop(); the page's bands stop above it.
    std::function<void(TReportBuilder &, qreal top)> PageFooter;
    qreal FooterHeight = 0;

    TReportDoc &Doc() { return m_doc; }
    qreal Left() const { return m_margins.left(); }
    qreal Right() const;
    qreal Width() const { return Right() - Left(); }
    qreal Top() const { return m_margins.top(); }
    qreal FooterTop() const;  // where the footer band starts
    qreal Y() const { return m_y; }
    void SetY(qreal y) { m_y = y; }
    void Skip(qreal h) { m_y += h; }
    int PageIndex() const { return int(m_doc.pages.size()) - 1; }
    // Room left above the footer.
    qreal Room() const { return FooterTop() - m_y; }

    void NewPage();
    // Reserves a band of height h at the cursor (a new page first when it
    // does not fit and the page already holds a band); returns its top and
    // moves the cursor below it.
    qreal Band(qreal h);
    // A new page unless h fits (keeps a group together).
    void KeepTogether(qreal h);

    void Text(const QRectF &r, const QString &text, const TRepFont &f = TRepFont(),
              int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor &color = Qt::black,
              const QColor &fill = QColor(), const QColor &frame = QColor());
    void Box(const QRectF &r, const QColor &fill, const QColor &frame = Qt::black, qreal width = 1);
    void Line(const QPointF &a, const QPointF &b, const QColor &c = Qt::black, qreal width = 1);
    void Picture(const QRectF &r, const QImage &img);
    void Drawing(const QRectF &r, const TRepDrawFn &fn);
    // A text with "[Page]" and "[TotalPages#]", filled in by Finish.
    void PageNumbers(const QRectF &r, const QString &pattern, const TRepFont &f = TRepFont(),
                     int flags = Qt::AlignRight | Qt::AlignVCenter);

    // Height of a text wrapped at `width` (with the item's padding).
    static qreal TextHeight(const QString &text, const TRepFont &f, qreal width);
    static qreal TextWidth(const QString &text, const TRepFont &f);

    // Footers of every page and the page numbers; the document is complete.
    void Finish();

private:
    void add(const TRepItem &it);
    TReportDoc &m_doc;
    QMarginsF m_margins;
    qreal m_y = 0;
    bool m_bandOnPage = false;
    int m_target = -1;  // the page items go to (-1: the last one)
};

// The report's variables: values given to the report as expressions, each
// text in single quotes. Value() gives the text back without its quotes.
class TReportVars : public TReportVariables {
public:
    QMap<QString, QString> items;
    void ClearVariables() override { items.clear(); }
    void SetVariable(const QString &name, const QString &expression) override { items[name] = expression; }
    QString Value(const QString &name) const;
};

// The tool's text helpers, usable without a display.
namespace frtool {
// "v_header", "v_header2", "v_stopka" := the texts, each in single quotes.
void SetStdVariable(TReportVariables &r, const QString &header, const QString &header2, const QString &stopka);
// Variable Vname := Vdata in single quotes.
void VAdd(TReportVariables &r, const QString &Vname, const QString &Vdata);
// The name of an export file: ". ? / \ { } - * % # @ ! + =" become "_";
// with add_time prefixed by the date-and-time file name of `now` and "_".
QString ExportFileNameEx(const QString &aFileName, bool add_time, const QDateTime &now = QDateTime::currentDateTime());
// `name` without what a file name cannot hold on Windows or Linux (\ / : * ? "
// < > | and control characters), blanks run together, and without trailing
// dots and blanks.
QString SafeFileName(const QString &name);
// The PDF file name proposed for `name`: safe, ".pdf" added when missing;
// "raport.pdf" when nothing is left.
QString PdfFileName(const QString &name);
}  // namespace frtool
