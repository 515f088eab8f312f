/*
 * Records drawing calls as TChartItem values and paints them only in Render. Each drawing method
 * goes through add, which shifts the box by the current origin and copies the current panel clip
 * and tag into the item, so an item keeps the state that was set when it was drawn. SetOrigin and
 * SetTextClip therefore affect only items added after them. Tagged and Texts filter the recorded
 * list, and Render replays it in order onto a white QImage, each item under its own clip.
 */
#include "oee/charts/chartcanvas.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QRect box(int x1, int y1, int x2, int y2)
{
    // Converts canvas corners to a Qt width and height; since (x2, y2) lies just outside, box(10,
    // 20, 15, 30) is 5 x 10 pixels.
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace

QColor ChartColor(TColor c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The +36 is half of 72, so an 8 point font gives (768 + 36) / 72 = 11 pixels.
int TChartCanvas::FontPixels(int pointSize)
{
    // As a 96 dpi canvas sizes its fonts: points x 96 / 72, rounded.
    return (pointSize * 96 + 36) / 72;
}

void TChartCanvas::SetOrigin(int x, int y, int w, int h)
{
    m_origin = QPoint(x, y);
    m_clip = QRect(x, y, w, h);
}

void TChartCanvas::ResetOrigin()
{
    m_origin = QPoint();
    m_clip = QRect();
}

void TChartCanvas::SetTextClip(int x1, int y1, int x2, int y2)
{
    // Translated by the origin in force now, so the text clip follows the panel that was active
    // when it was set.
    m_textClip = box(x1, y1, x2, y2).translated(m_origin);
}

void TChartCanvas::ClearTextClip()
{
    m_textClip = QRect();
}

TChartItem &TChartCanvas::add(TChartItem::Kind kind, const QRect &r)
{
    TChartItem it;
    it.kind = kind;
    // The returned reference points into m_items and holds only until the next add, so callers set
    // the remaining fields at once.
    it.rect = r.translated(m_origin);
    it.clip = m_clip;
    it.tag = tag;
    m_items.push_back(it);
    return m_items.back();
}

void TChartCanvas::FillRect(int x1, int y1, int x2, int y2, TColor c)
{
    add(TChartItem::Fill, box(x1, y1, x2, y2)).color = c;
}

void TChartCanvas::FrameRect(int x1, int y1, int x2, int y2, TColor pen)
{
    add(TChartItem::Frame, box(x1, y1, x2, y2)).color = pen;
}

void TChartCanvas::Rectangle(int x1, int y1, int x2, int y2, TColor fill, TColor pen)
{
    FillRect(x1, y1, x2, y2, fill);
    FrameRect(x1, y1, x2, y2, pen);
}

void TChartCanvas::Gradient(int x1, int y1, int x2, int y2, TColor from, TColor to, TGradientStyle style, bool frame)
{
    TChartItem &it = add(TChartItem::Gradient, box(x1, y1, x2, y2));
    it.color = from;
    it.color2 = to;
    it.style = style;
    it.frame = frame;
}

void TChartCanvas::Line(int x1, int y1, int x2, int y2, TColor c)
{
    QRect r;
    // Equal y values give a horizontal strip and anything else a vertical one at x1; the end point
    // is left out, so Line(0, 5, 10, 5) covers x 0 to 9.
    if (y1 == y2)
        r = QRect(std::min(x1, x2), y1, std::abs(x2 - x1), 1);
    else
        r = QRect(x1, std::min(y1, y2), 1, std::abs(y2 - y1));
    add(TChartItem::Line, r).color = c;
}

void TChartCanvas::TextOut(int x, int y, const QString &text, int size, TColor c, bool bold)
{
    TextIn(x, y, x, y, 0, text, size, c, bold);
}

void TChartCanvas::TextIn(int x1, int y1, int x2, int y2, int align, const QString &text, int size, TColor c,
                          bool bold)
{
    TChartItem &it = add(TChartItem::Text, box(x1, y1, x2, y2));
    it.text = text;
    it.size = size;
    it.color = c;
    it.bold = bold;
    it.align = align;
    // With a panel clip active, the text clip narrows it; without one, the text clip alone
    // applies.
    if (!m_textClip.isEmpty())
        it.clip = it.clip.isEmpty() ? m_textClip : it.clip.intersected(m_textClip);
}

std::vector<TChartItem> TChartCanvas::Tagged(const QString &t, TChartItem::Kind kind) const
{
    std::vector<TChartItem> r;
    for (const TChartItem &it : m_items)
        if (it.tag == t && it.kind == kind)
            r.push_back(it);
    return r;
}

QStringList TChartCanvas::Texts(const QString &t) const
{
    QStringList r;
    for (const TChartItem &it : Tagged(t, TChartItem::Text))
        r << it.text;
    return r;
}

namespace {

// One pixel wide edges inside the box: exact at any device pixel ratio.
void frame(QPainter &p, const QRect &r, const QColor &c)
{
    // QRect::right and bottom are one less than left + width and top + height, so all four strips
    // lie inside the box: for 10 x 5 at (0, 0) the edges are rows 0 and 4 and columns 0 and 9.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

// The gradient utility run at device resolution, so it stays smooth on
// high-density screens.
void gradient(QPainter &p, const TChartItem &it, qreal dpr)
{
    const QRect &r = it.rect;
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Sized in device pixels: a 100 x 20 box at dpr 1.5 gives a 150 x 30 image, never less than 1
    // x 1, and drawImage scales it back into the logical box.
    const QSize dev(std::max(1, int(std::lround(r.width() * dpr))), std::max(1, int(std::lround(r.height() * dpr))));
    QImage g(dev, QImage::Format_RGB32);
    {
        QPainter gp(&g);
        TmyGraph::Gradient(gp, QRect(QPoint(0, 0), dev), it.color, it.color2, it.style);
    }
    p.drawImage(QRectF(r), g, QRectF(0, 0, dev.width(), dev.height()));
    if (it.frame)
        frame(p, r, Qt::black);
}

}  // namespace

QImage TChartCanvas::Render(qreal dpr) const
{
    if (dpr <= 0)
        dpr = 1;
    const QSize dev(std::max(1, int(std::lround(m_w * dpr))), std::max(1, int(std::lround(m_h * dpr))));
    QImage img(dev, QImage::Format_RGB32);
    // With the ratio set, the painter works in logical pixels, so item rectangles need no scaling.
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const TChartItem &it : m_items) {
        p.save();
        if (!it.clip.isEmpty())
            p.setClipRect(it.clip);
        switch (it.kind) {
        case TChartItem::Fill:
            if (it.rect.width() > 0 && it.rect.height() > 0)
                p.fillRect(it.rect, ChartColor(it.color));
            break;
        case TChartItem::Frame:
            frame(p, it.rect, ChartColor(it.color));
            break;
        case TChartItem::Gradient:
            gradient(p, it, dpr);
            break;
        case TChartItem::Line:
            p.fillRect(it.rect, ChartColor(it.color));
            break;
        case TChartItem::Text: {
            QFont f(QStringLiteral("Arial"));
            f.setPixelSize(FontPixels(it.size));
            f.setBold(it.bold);
            p.setFont(f);
            p.setPen(ChartColor(it.color));
            // Align 0 draws from the corner in a large box so the text is neither wrapped nor cut;
            // other alignments use TextDontClip because callers pass zero-width boxes such as (x +
            // 9, y, x + 9, y + h).
            if (it.align == 0)
                p.drawText(QRect(it.rect.topLeft(), QSize(100000, 10000)), Qt::AlignLeft | Qt::AlignTop, it.text);
            else
                p.drawText(it.rect, it.align | Qt::TextDontClip, it.text);
            break;
        }
        }
        p.restore();
    }
    return img;
}
