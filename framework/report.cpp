/*
 * Lays reports out and draws them. TReportBuilder moves a cursor down the current page and appends
 * TRepItems to TReportDoc pages, starting a new page when a band would reach the footer. Finish
 * adds footers to every page and fills in the page-number placeholders. TReportDoc::DrawPage
 * scales the painter from 96-per-inch report units to the device resolution, Print repeats it for
 * each page, and SavePdf does so through a QPdfWriter. Text is measured on a fixed 96-dpi image,
 * so measured widths match the drawing. frtool builds quoted report variables and file names.
 */
#include "framework/report.h"

#include "services/utils/veltrax.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

// Fonts of a device with `dpi` pixels per inch whose painter is scaled from
// report units: the point size is set so that, after the scale, the text
// has its size in points on the paper.
QFont ReportQtFont(const TRepFont &f, qreal dpi)
{
    QFont q(f.family);
    // The painter is later scaled by dpi/96, so the point size is shrunk by the same factor. For
    // example, 9 pt on a 600-dpi PDF becomes 9·96/600 = 1.44 pt, which the 6.25× scale brings back
    // to 9 pt on paper.
    q.setPointSizeF(f.size * TReportDoc::Dpi / dpi);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // Widths measured while laying out must hold at any resolution.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::ForceOutline);
    return q;
}

namespace {

QFont qtFont(const TRepFont &f, qreal dpi) { return ReportQtFont(f, dpi); }

// The device report texts are measured on: report units are its pixels.
const QImage &measureDevice()
{
    // The image is built once. Only its resolution is used, so 4×4 pixels are enough.
    static const QImage img = [] {
        QImage i(4, 4, QImage::Format_ARGB32);
        // 96/0.0254 ≈ 3779.5 is rounded to 3780 dots per metre, which is about 96.01 dpi.
        const int dpm = qRound(TReportDoc::Dpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

QFontMetricsF metrics(const TRepFont &f)
{
    // Passing Dpi as the device resolution leaves the point size unchanged (96/96), so the metrics
    // come out in report units.
    return QFontMetricsF(qtFont(f, TReportDoc::Dpi), &measureDevice());
}

}  // namespace

// ---- TReportDoc

QSizeF TReportDoc::PageSizeUnits() const
{
    // Inches times 96 gives units. Landscape swaps width and height.
    QSizeF s = pageSize.size(QPageSize::Inch) * Dpi;
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QPageLayout TReportDoc::Layout() const
{
    // There are zero margins because every item carries its own position from the paper's corner.
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0));
}

void TReportDoc::DrawPage(QPainter &p, int page, qreal deviceDpiX, qreal deviceDpiY) const
{
    // A page index out of range draws nothing.
    if (page < 0 || page >= pages.size())
        return;
    p.save();
    // Device pixels per report unit, for example 600/96 = 6.25 for SavePdf. save/restore keep this
    // scale out of the caller's painter.
    p.scale(deviceDpiX / Dpi, deviceDpiY / Dpi);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const TRepItem &it : pages.at(page).items) {
        switch (it.kind) {
        case TRepItem::Box:
        case TRepItem::Text:
            // Fill comes first, then the frame, then the text, so the frame is never covered by
            // the fill.
            if (it.fill.isValid())
                p.fillRect(it.r, it.fill);
            if (it.frame.isValid()) {
                QPen pen(it.frame);
                pen.setWidthF(it.frameWidth);
                p.setPen(pen);
                // Without NoBrush, drawRect would fill again with whatever brush an earlier item
                // left.
                p.setBrush(Qt::NoBrush);
                p.drawRect(it.r);
            }
            if (it.kind == TRepItem::Text && !it.text.isEmpty()) {
                p.setFont(qtFont(it.font, deviceDpiY));
                p.setPen(it.color);
                // Padding insets the text horizontally only. The vertical position comes from
                // flags.
                p.drawText(it.r.adjusted(it.padding, 0, -it.padding, 0), it.flags, it.text);
            }
            break;
        case TRepItem::Line: {
            QPen pen(it.color);
            pen.setWidthF(it.frameWidth);
            p.setPen(pen);
            // Line keeps its endpoints as the rectangle's two corners, which QRectF(a, b) stores
            // as given, so rising lines keep their direction.
            p.drawLine(it.r.topLeft(), it.r.bottomRight());
            break;
        }
        case TRepItem::Picture:
            if (!it.image.isNull())
                p.drawImage(it.r, it.image);
            break;
        case TRepItem::Drawing:
            if (it.draw) {
                // The callback's own pen, brush or transform changes stay out of later items.
                p.save();
                it.draw(p, it.r, deviceDpiY);
                p.restore();
            }
            break;
        }
    }
    p.restore();
}

bool TReportDoc::Print(QPagedPaintDevice &dev) const
{
    QPainter p;
    if (!p.begin(&dev))
        return false;
    for (int i = 0; i < pages.size(); ++i) {
        // The first page is the one the device starts on, so newPage is called only between pages.
        if (i > 0 && !dev.newPage())
            return false;
        DrawPage(p, i, dev.logicalDpiX(), dev.logicalDpiY());
    }
    // The result of end() is the overall result.
    return p.end();
}

bool TReportDoc::SavePdf(const QString &fileName) const
{
    // A file that cannot be written is found before anything is drawn.
    QFile file(fileName);
    // Opening first fails early on an unwritable path. Truncate replaces an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QPdfWriter w(&file);
    w.setPageLayout(Layout());
    w.setTitle(title);
    w.setCreator(QStringLiteral("Orbanta"));
    // At 600 dpi DrawPage scales by 6.25.
    w.setResolution(600);
    if (!Print(w))
        return false;
    return true;
}

QStringList TReportDoc::PageTexts(int page) const
{
    QStringList r;
    if (page < 0 || page >= pages.size())
        return r;
    for (const TRepItem &it : pages.at(page).items)
        if (it.kind == TRepItem::Text && !it.text.isEmpty())
            r << it.text;
    return r;
}

QString TReportDoc::AllText() const
{
    QStringList r;
    for (int i = 0; i < pages.size(); ++i)
        r << PageTexts(i);
    // Pages follow each other with no separator other than the newline between texts.
    return r.join(QLatin1Char('\n'));
}

// ---- TReportBuilder

TReportBuilder::TReportBuilder(TReportDoc &doc, const QMarginsF &margins) : m_doc(doc), m_margins(margins) {}

qreal TReportBuilder::Right() const { return m_doc.PageSizeUnits().width() - m_margins.right(); }

qreal TReportBuilder::FooterTop() const
{
    // For example, A4 portrait with the default 37.8 margins and FooterHeight 20 gives 1122.5 −
    // 37.8 − 20 = 1064.7.
    return m_doc.PageSizeUnits().height() - m_margins.bottom() - FooterHeight;
}

void TReportBuilder::NewPage()
{
    // The cursor goes back to the top margin and m_bandOnPage is cleared. PageHeader runs after
    // that reset, so what it places lands on the new page and the cursor ends below it.
    m_doc.pages.append(TRepPage());
    m_y = m_margins.top();
    m_bandOnPage = false;
    if (PageHeader)
        PageHeader(*this);
}

qreal TReportBuilder::Band(qreal h)
{
    // The first call creates page one. A band on a page with no band yet is always placed, even
    // when it is taller than the room, so one oversized band cannot start page after page. For
    // example, with the cursor at 1050, h = 20 and FooterTop 1064.7, 1070 exceeds the limit, so
    // the band starts a new page at 37.8.
    if (m_doc.pages.isEmpty())
        NewPage();
    else if (m_bandOnPage && m_y + h > FooterTop())
        NewPage();
    const qreal top = m_y;
    m_y += h;
    m_bandOnPage = true;
    return top;
}

void TReportBuilder::KeepTogether(qreal h)
{
    // The same test as Band, but the cursor is not moved.
    if (m_doc.pages.isEmpty())
        NewPage();
    else if (m_bandOnPage && m_y + h > FooterTop())
        NewPage();
}

void TReportBuilder::add(const TRepItem &it)
{
    if (m_doc.pages.isEmpty())
        NewPage();
    // Finish sets m_target, so footer items go to the page being finished rather than the last
    // page.
    TRepPage &page = m_target >= 0 ? m_doc.pages[m_target] : m_doc.pages.last();
    page.items.append(it);
}

void TReportBuilder::Text(const QRectF &r, const QString &text, const TRepFont &f, int flags, const QColor &color,
                          const QColor &fill, const QColor &frame)
{
    TRepItem it;
    it.kind = TRepItem::Text;
    it.r = r;
    it.text = text;
    it.font = f;
    it.flags = flags;
    it.color = color;
    it.fill = fill;
    it.frame = frame;
    add(it);
}

void TReportBuilder::Box(const QRectF &r, const QColor &fill, const QColor &frame, qreal width)
{
    TRepItem it;
    it.kind = TRepItem::Box;
    it.r = r;
    it.fill = fill;
    it.frame = frame;
    it.frameWidth = width;
    add(it);
}

void TReportBuilder::Line(const QPointF &a, const QPointF &b, const QColor &c, qreal width)
{
    TRepItem it;
    it.kind = TRepItem::Line;
    it.r = QRectF(a, b);
    it.color = c;
    it.frameWidth = width;
    add(it);
}

void TReportBuilder::Picture(const QRectF &r, const QImage &img)
{
    TRepItem it;
    it.kind = TRepItem::Picture;
    it.r = r;
    it.image = img;
    add(it);
}

void TReportBuilder::Drawing(const QRectF &r, const TRepDrawFn &fn)
{
    TRepItem it;
    it.kind = TRepItem::Drawing;
    it.r = r;
    it.draw = fn;
    add(it);
}

void TReportBuilder::PageNumbers(const QRectF &r, const QString &pattern, const TRepFont &f, int flags)
{
    TRepItem it;
    it.r = r;
    it.text = pattern;
    it.font = f;
    it.flags = flags;
    // kind stays Text. The numbered flag marks the item for substitution in Finish.
    it.numbered = true;
    add(it);
}

qreal TReportBuilder::TextHeight(const QString &text, const TRepFont &f, qreal width)
{
    const QFontMetricsF fm = metrics(f);
    // The default padding is read from a fresh item, so the measurement matches the inset DrawPage
    // uses.
    const qreal pad = TRepItem().padding;
    // Both paddings come off the width, with at least 1 left: a width of 100 wraps at 96. The 1e6
    // height leaves the text unclipped.
    const QRectF b = fm.boundingRect(QRectF(0, 0, qMax<qreal>(1, width - 2 * pad), 1e6),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // Empty text still counts as one line's height.
    return qMax(b.height(), fm.height());
}

qreal TReportBuilder::TextWidth(const QString &text, const TRepFont &f)
{
    return metrics(f).horizontalAdvance(text) + 2 * TRepItem().padding;
}

void TReportBuilder::Finish()
{
    // Even an empty report ends with one page.
    if (m_doc.pages.isEmpty())
        NewPage();
    const int total = m_doc.PageCount();
    if (PageFooter) {
        for (int i = 0; i < total; ++i) {
            m_target = i;
            // Footers run after all pages exist, so the total is known. PageNumbers items placed
            // here are filled in by the loop below.
            PageFooter(*this, FooterTop());
        }
        // Reset so that later items go to the last page again.
        m_target = -1;
    }
    for (int i = 0; i < total; ++i) {
        for (TRepItem &it : m_doc.pages[i].items) {
            if (!it.numbered)
                continue;
            // For example, "strona [Page] z [TotalPages#]" on page 2 of 5 becomes "strona 2 z 5".
            it.text.replace(QStringLiteral("[Page]"), QString::number(i + 1));
            it.text.replace(QStringLiteral("[TotalPages#]"), QString::number(total));
            it.numbered = false;
        }
    }
}

// ---- TReportVars

QString TReportVars::Value(const QString &name) const
{
    const QString e = items.value(name);
    // One pair of outer quotes is removed: "'abc'" gives "abc". A lone "'" is returned as is, and
    // an unknown name gives an empty string.
    if (e.size() >= 2 && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\'')))
        return e.mid(1, e.size() - 2);
    return e;
}

// ---- frtool

namespace frtool {

namespace {
// Wraps the text in single quotes, the form Value strips again.
QString quoted(const QString &s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }
}  // namespace

void SetStdVariable(TReportVariables &r, const QString &header, const QString &header2, const QString &stopka)
{
    r.SetVariable(QStringLiteral("v_header"), quoted(header));
    r.SetVariable(QStringLiteral("v_header2"), quoted(header2));
    r.SetVariable(QStringLiteral("v_stopka"), quoted(stopka));
}

void VAdd(TReportVariables &r, const QString &Vname, const QString &Vdata) { r.SetVariable(Vname, quoted(Vdata)); }

QString SafeFileName(const QString &name)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    QString r;
    r.reserve(name.size());
    for (const QChar c : name)
        if (!bad.contains(c) && c.category() != QChar::Other_Control)
            r += c;
    // simplified() trims the ends and turns each whitespace run into one space.
    r = r.simplified();
    // Repeated, so "Raport. . " becomes "Raport".
    while (r.endsWith(QLatin1Char('.')) || r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    return r;
}

QString PdfFileName(const QString &name)
{
    QString r = SafeFileName(name);
    // A name that is only ".pdf", or nothing at all, falls back to "raport.pdf". "a/b" gives
    // "ab.pdf".
    if (r.isEmpty() || r.compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("raport.pdf");
    if (!r.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        r += QStringLiteral(".pdf");
    return r;
}

QString ExportFileNameEx(const QString &aFileName, bool add_time, const QDateTime &now)
{
    // The dot is in the list too, so "a.b" becomes "a_b", extension included.
    static const QString bad = QStringLiteral(".?/\\{}()-*%#@!+=");
    QString r = aFileName;
    for (QChar &c : r)
        if (bad.contains(c))
            c = QLatin1Char('_');
    if (add_time)
        r = Tmytime::DateFileName(now, false) + QLatin1Char('_') + r;
    return SafeFileName(r);
}

}  // namespace frtool
