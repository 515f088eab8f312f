/*
 * Configures and paints the stacked bar-chart panes of a view. The helper classes only write
 * settings into a TTMSChPane picked by index and ignore out-of-range indexes. Draw stacks the
 * visible panes top to bottom, and drawPane paints one pane's title, grid, bars, value labels and
 * day axis. Image renders the whole view to a white bitmap.
 */
#include "oee/reports/tmsch.h"

#include "framework/report.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

void TTMSChView::ClearSeries()
{
    // Colours, range and title stay; only the values go.
    for (TTMSChPane &p : panes)
        p.values.clear();
}

void TTMSChBar::BarColor(TTMSChView &view, int pane, int /*series*/, TColor colour, int percent, int barWidth) const
{
    if (TTMSChPane *p = view.Pane(pane)) {
        p->color = colour;
        // The series argument is ignored, as each pane holds one series.
        p->colorTo = TmyGraph::Darker(colour, percent);
        p->valueWidth = barWidth;
    }
}

void TTMSChTool::SetTitle(TTMSChView &view, int pane, const QString &caption) const
{
    if (TTMSChPane *p = view.Pane(pane)) {
        p->title = caption;
        p->titleFont = QStringLiteral("arial");
        p->titleSize = 9;
    }
}

void TTMSChTool::SetxAxis(TTMSChView &view, int pane, int /*series*/, double from, double to, bool hideY) const
{
    if (TTMSChPane *p = view.Pane(pane)) {
        p->marginLeft = 5;
        p->marginRight = 5;
        p->xFrom = from;
        p->xTo = to;
        p->xAxisSize = 20;
        p->tickSize = 4;
        // hideY can only turn the y axis off; false leaves the current setting.
        if (hideY)
            p->yAxisVisible = false;
    }
}

int TTMSChTool::panesHeight(TTMSChView &view, bool apply) const
{
    double h = 0;
    for (const TTMSChPane &p : view.panes)
        if (p.visible)
            h += p.height;
    const int sum = int(std::lround(h));
    if (apply)
        view.height = sum;
    return sum;
}

namespace {

QColor qc(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The top of a zero-based value axis: the largest value rounded up to 1, 2
// or 5 times a power of ten, at least 10 so that small percentages look
// small (100 when there is nothing to show).
double axisTop(double max)
{
    if (max <= 0)
        return 100;
    if (max <= 10)
        return 10;
    // Example: a max of 37 gives mag 10 and the first fitting multiple, 50; a max of 230 gives mag
    // 100 and 250.
    const double mag = std::pow(10.0, std::floor(std::log10(max)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (max <= m * mag)
            return m * mag;
    return 10 * mag;
}

QString valueText(double v)
{
    // Whole values print without decimals and others with one: 12 gives "12", and 12.34 gives
    // "12.3".
    return std::abs(v - std::round(v)) < 1e-9 ? QString::number(qint64(std::llround(v))) : QString::number(v, 'f', 1);
}

void drawPane(const TTMSChPane &pane, QPainter &p, const QRectF &r, qreal dpi)
{
    // save and restore bracket the clip, pen and font changes so they do not carry over to the
    // next pane; the early return restores too.
    p.save();
    p.setClipRect(r);
    p.fillRect(r, Qt::white);

    TRepFont tf;
    tf.family = pane.titleFont;
    tf.size = pane.titleSize;
    p.setFont(ReportQtFont(tf, dpi));
    p.setPen(Qt::black);
    const qreal titleH = 16;
    p.drawText(QRectF(r.left() + pane.marginLeft + 2, r.top() + 1, r.width() - 10, titleH),
               Qt::AlignLeft | Qt::AlignVCenter, pane.title);

    const QRectF plot(r.left() + pane.marginLeft, r.top() + titleH + 2, r.width() - pane.marginLeft - pane.marginRight,
                      r.height() - titleH - 2 - pane.xAxisSize);
    // Only whole x values inside xFrom..xTo get a slot. A range such as 0.5..0.7 leaves last <
    // first, and the pane shows just its title.
    const int first = int(std::ceil(pane.xFrom));
    const int last = int(std::floor(pane.xTo));
    if (plot.height() <= 4 || plot.width() <= 4 || last < first) {
        p.restore();
        return;
    }
    // The axis maximum only looks at x that also index into values, so slots past the series count
    // as 0.
    double max = 0;
    for (int x = first; x <= last; ++x)
        if (x >= 0 && x < pane.values.size())
            max = std::max(max, pane.values.at(x));
    // Bars scale to barsH, which leaves labelRoom free, so the label of a full-height bar still
    // ends at the plot's top edge.
    const qreal labelRoom = 11;  // value texts above the bars
    const double top = axisTop(max);
    const qreal barsH = plot.height() - labelRoom;

    // Light grid at quarters of the axis, the frame of the plot.
    QPen grid(QColor(220, 220, 220));
    grid.setWidthF(0.5);
    p.setPen(grid);
    for (int i = 1; i <= 4; ++i) {
        const qreal y = plot.bottom() - barsH * i / 4;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    QPen frame(QColor(160, 160, 160));
    frame.setWidthF(0.5);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    const int count = last - first + 1;
    // Example: a plot 620 wide over days 1..31 gives slotW 20, barW 18.5 at a valueWidth of 100,
    // and the 6.5 value font, since slotW is at least 18.
    const qreal slotW = plot.width() / count;
    const qreal barW = std::max<qreal>(1, slotW * pane.valueWidth / 100.0 - 1.5);
    TRepFont vf;
    vf.size = slotW >= 18 ? 6.5 : 5;
    const QFont valueFont = ReportQtFont(vf, dpi);
    TRepFont af;
    af.size = 7;
    const QFont axisFont = ReportQtFont(af, dpi);
    for (int x = first; x <= last; ++x) {
        const qreal cx = plot.left() + slotW * (x - first + 0.5);
        const double v = (x >= 0 && x < pane.values.size()) ? pane.values.at(x) : 0;
        // Zero and negative values draw no bar and no label, but their tick and x label are still
        // drawn.
        if (v > 0) {
            const qreal h = barsH * v / top;
            const QRectF bar(cx - barW / 2, plot.bottom() - h, barW, h);
            QLinearGradient g(bar.topLeft(), bar.topRight());
            g.setColorAt(0, qc(pane.color));
            g.setColorAt(1, qc(pane.colorTo));
            p.fillRect(bar, g);
            p.setFont(valueFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(cx - slotW / 2 - 2, bar.top() - labelRoom, slotW + 4, labelRoom),
                       Qt::AlignHCenter | Qt::AlignBottom, valueText(v));
        }
        // Tick mark and the day under it.
        QPen tick(Qt::black);
        tick.setWidthF(0.6);
        p.setPen(tick);
        p.drawLine(QPointF(cx, plot.bottom()), QPointF(cx, plot.bottom() + pane.tickSize));
        p.setFont(axisFont);
        p.drawText(QRectF(cx - slotW / 2, plot.bottom() + pane.tickSize, slotW, pane.xAxisSize - pane.tickSize),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(x));
    }
    QPen axis(Qt::black);
    axis.setWidthF(0.8);
    p.setPen(axis);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.restore();
}

}  // namespace

void TTMSCh::Draw(const TTMSChView &view, QPainter &p, const QRectF &r, qreal dpi)
{
    qreal y = r.top();
    // Hidden panes take no room; each visible pane gets its own height, whatever the height of r
    // is.
    for (const TTMSChPane &pane : view.panes) {
        if (!pane.visible)
            continue;
        drawPane(pane, p, QRectF(r.left(), y, r.width(), pane.height), dpi);
        y += pane.height;
    }
}

QImage TTMSCh::Image(const TTMSChView &view, qreal scale)
{
    // A zero height, as when panesHeight was never applied, still yields a one-unit-high image.
    const int h = std::max(1, view.height);
    QImage img(qRound(view.width * scale), qRound(h * scale), QImage::Format_ARGB32_Premultiplied);
    // Dots per meter are the scaled dpi divided by 0.0254 m per inch, so a Dpi of 96 at scale 2
    // gives 7559. The painter is scaled so drawing stays in view units.
    const int dpm = qRound(TReportDoc::Dpi * scale / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    Draw(view, p, QRectF(0, 0, view.width, h), TReportDoc::Dpi * scale);
    return img;
}
