#pragma once
// The chart panes of the monthly report: a view of stacked panes, each with a
// title and one bar series over the days of a month, configured through the
// bar and tool helpers and drawn with QPainter (on a report page, an image,
// the preview).
#include "services/utils/veltrax.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;
class QImage;

// One pane: title, height in pixels (report units), one bar series.
struct TTMSChPane {
    bool visible = true;
    bool legend = false;
    QString title;
    QString titleFont = QStringLiteral("arial");
    int titleSize = 9;
    int height = 100;
    // Series: colour, gradient end colour, value width (percent of a slot).
    TColor color = RGBColor(0, 0, 255);
    TColor colorTo = RGBColor(0, 0, 255);
    int valueWidth = 100;
    QVector<double> values;  // by x (slot 0 included)
    // X axis: range, size of the axis band, tick marks; margins of the pane.
    double xFrom = 0;
    double xTo = 0;
    int xAxisSize = 20;
    int tickSize = 4;
    int marginLeft = 0;
    int marginRight = 0;
    bool yAxisVisible = true;
};

// The chart view: its panes top to bottom, its width and height.
struct TTMSChView {
    QList<TTMSChPane> panes;
    int width = 700;
    int height = 0;
    // Clears every pane's series.
    void ClearSeries();
    TTMSChPane *Pane(int n) { return n >= 0 && n < panes.size() ? &panes[n] : nullptr; }
};

class TTMSChBar {
public:
    // The series' colour, its gradient end colour darkened by `percent`
    // (TmyGraph::Darker) and its value width.
    void BarColor(TTMSChView &view, int pane, int series, TColor colour, int percent, int barWidth) const;
};

class TTMSChTool {
public:
    // Pane title at the top left, font arial 9.
    void SetTitle(TTMSChView &view, int pane, const QString &caption) const;
    // Margins 5 left and right, x range from..to, x-axis size 20, ticks 4;
    // when hiding, no y axis.
    void SetxAxis(TTMSChView &view, int pane, int series, double from, double to, bool hideY) const;
    // The sum of the heights of the visible panes; with apply it becomes
    // the view's height.
    int panesHeight(TTMSChView &view, bool apply) const;
};

class TTMSCh {
public:
    TTMSChBar bar;
    TTMSChTool tool;

    // Draws the visible panes into `r` (the view's size in units); the
    // device has `dpi` pixels per inch.
    static void Draw(const TTMSChView &view, QPainter &p, const QRectF &r, qreal dpi);
    // The view drawn on a white image `scale` times its size.
    static QImage Image(const TTMSChView &view, qreal scale = 1);
};
