#pragma once
// The drawing surface of the charts: every drawing operation is kept as an
// item (what, where, which colours, which text) and the items are painted
// onto a QImage only when asked. Tests read the items; the window and the
// command line render them at the screen's device pixel ratio.
//
// Coordinates are logical pixels with the corners of a box given as on a
// canvas: (x1, y1) inside, (x2, y2) just outside.
#include "services/utils/veltrax.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

struct TChartItem {
    enum Kind { Fill, Frame, Gradient, Line, Text };
    Kind kind = Fill;
    QRect rect;             // box; a Line is a one pixel wide box; Text: its box (see align)
    TColor color = 0;       // fill, frame, line or text colour; start of a gradient
    TColor color2 = 0;      // end of a gradient
    TGradientStyle style = gsHorizontal1;
    bool frame = false;     // Gradient: with a black frame
    QString text;
    int size = 0;           // Text: font size in points (Arial)
    bool bold = false;
    int align = 0;          // Text: Qt alignment inside rect; 0 = top-left corner at rect's corner
    QRect clip;             // empty: not clipped
    QString tag;            // what the item belongs to ("bar:3", "panel:2" ...)
};

class TChartCanvas {
public:
    explicit TChartCanvas(int width = 0, int height = 0) : m_w(width), m_h(height) {}

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    void SetSize(int width, int height)
    {
        m_w = width;
        m_h = height;
    }

    // Tag given to the items drawn from now on.
    QString tag;

    // Later items are drawn relative to (x, y) and clipped to the w x h box
    // there (a panel drawn as a picture of its own); ResetOrigin ends that.
    void SetOrigin(int x, int y, int w, int h);
    void ResetOrigin();
    // Clips later texts to the box (relative to the origin); ClearClip ends that.
    void SetTextClip(int x1, int y1, int x2, int y2);
    void ClearTextClip();

    void FillRect(int x1, int y1, int x2, int y2, TColor c);
    void FrameRect(int x1, int y1, int x2, int y2, TColor pen);
    // A filled box with its outline.
    void Rectangle(int x1, int y1, int x2, int y2, TColor fill, TColor pen);
    // TmyGraph gradient over the box, with a black frame when `frame`.
    void Gradient(int x1, int y1, int x2, int y2, TColor from, TColor to, TGradientStyle style, bool frame);
    // Horizontal or vertical line from (x1, y1) to (x2, y2), the end point excluded.
    void Line(int x1, int y1, int x2, int y2, TColor c);
    // Text with its top-left corner at (x, y), transparent background.
    void TextOut(int x, int y, const QString &text, int size, TColor c, bool bold = false);
    // Text aligned inside a box (Qt::Alignment flags).
    void TextIn(int x1, int y1, int x2, int y2, int align, const QString &text, int size, TColor c, bool bold = false);

    const std::vector<TChartItem> &Items() const { return m_items; }
    // Items of one tag (and kind), in drawing order.
    std::vector<TChartItem> Tagged(const QString &tag, TChartItem::Kind kind) const;
    // The texts of one tag, in drawing order.
    QStringList Texts(const QString &tag) const;

    // The picture at `dpr` device pixels per logical pixel (an image of
    // Width() x Height() logical pixels).
    QImage Render(qreal dpr = 1.0) const;

    // Pixel size of a font point size on the program's 96 dpi canvas.
    static int FontPixels(int pointSize);

private:
    TChartItem &add(TChartItem::Kind kind, const QRect &r);

    int m_w = 0;
    int m_h = 0;
    QPoint m_origin;
    QRect m_clip;
    QRect m_textClip;
    std::vector<TChartItem> m_items;
};

// A colour of the charts as QColor.
QColor ChartColor(TColor c);
