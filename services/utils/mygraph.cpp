// Colour helpers, gradients and small picture operations.
#include "services/utils/veltrax.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // A zero divisor gives -1 instead of dividing.
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * b;
    const bool neg = (p < 0) != (c < 0);
    const qint64 ap = p < 0 ? -p : p;
    const qint64 ac = c < 0 ? -qint64(c) : c;
    // The 64-bit product keeps a*b from overflowing int. Halves round away from zero because the
    // work is done on magnitudes: MulDiv(5, 50, 100) = (250 + 50) / 100 = 3, and MulDiv(-5, 50,
    // 100) = -3.
    const qint64 q = (ap + ac / 2) / ac;
    return int(neg ? -q : q);
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

QRgb Mix(TColor from, TColor to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Each channel moves from its from-value toward its to-value by t and is rounded: 0 to 255 at
    // t = 0.5 gives lround(127.5) = 128.
    auto ch = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return qRgb(ch(GetRValue(from), GetRValue(to)), ch(GetGValue(from), GetGValue(to)),
                ch(GetBValue(from), GetBValue(to)));
}

// Position 0..1 of pixel (x, y) in a w x h area for the given style:
// 0 gives ColFrom, 1 gives ColTo.
double GradientPos(TGradientStyle st, double x, double y, double w, double h)
{
    // Pixel centres, relative to the area.
    const double fx = w > 1 ? x / (w - 1) : 0.0;
    const double fy = h > 1 ? y / (h - 1) : 0.0;
    const double dx = std::fabs(fx - 0.5) * 2.0;  // 0 at the centre line, 1 at the edges
    const double dy = std::fabs(fy - 0.5) * 2.0;
    // third() is 1 at f = 0, falls to 0 at f = 1/3, and rises again to (2/3) * 1.5 = 1 at f = 1.
    auto third = [](double f) { return f < 1.0 / 3 ? (1.0 / 3 - f) * 3.0 : (f - 1.0 / 3) * 1.5; };
    switch (st) {
    case gsHorizontal1: return fx;
    case gsHorizontal2: return dx;
    case gsHorizontal3: return third(fx);
    case gsVertical1: return fy;
    case gsVertical2: return dy;
    case gsVertical3: return third(fy);
    case gsElliptic1: return std::sqrt(dx * dx + dy * dy);                      // reaches the edge midpoints
    // Elliptic1 goes above 1 toward the corners (sqrt(2) at a corner); Mix clamps it, so the
    // corners take ColTo.
    case gsElliptic2: return std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0);     // reaches the corners
    case gsElliptic3: {                                                         // circular
        // The longer side is the unit for both axes, so the rings stay circular on a non-square
        // area.
        const double m = std::max(w, h);
        const double cx = (x - (w - 1) / 2.0) / (m / 2.0);
        const double cy = (y - (h - 1) / 2.0) / (m / 2.0);
        return std::sqrt(cx * cx + cy * cy) / std::sqrt(2.0);
    }
    case gsRectangle: return std::max(dx, dy);
    case gsDiamond1: return dx + dy;
    case gsDiamond2: return (dx + dy) / 2.0;
    case gsTopLeft: return (fx + fy) / 2.0;
    case gsTopRight: return ((1.0 - fx) + fy) / 2.0;
    }
    // A style value outside the listed ones gets the left-to-right gradient.
    return fx;
}

}  // namespace

TColor TmyGraph::Lighter(TColor Color, int Percent)
{
    // Moves each channel toward 255 by Percent of the gap: 100 at 50% gives 100 + MulDiv(155, 50,
    // 100) = 178. The clamp keeps percentages outside 0..100 within range.
    auto ch = [Percent](int c) { return Clamp255(c + MulDiv(255 - c, Percent, 100)); };
    return RGBColor(ch(GetRValue(Color)), ch(GetGValue(Color)), ch(GetBValue(Color)));
}

TColor TmyGraph::Darker(TColor Color, int Percent)
{
    // Moves each channel toward 0 by Percent of its value: 200 at 25% gives 200 - 50 = 150.
    auto ch = [Percent](int c) { return Clamp255(c - MulDiv(c, Percent, 100)); };
    return RGBColor(ch(GetRValue(Color)), ch(GetGValue(Color)), ch(GetBValue(Color)));
}

void TmyGraph::Gradient(QPainter &can, const QRect &r, TColor ColFrom, TColor ColTo, TGradientStyle Style)
{
    const QRect rr = r.normalized();
    // normalized turns a negative width or height into a positive one first; an area with a zero
    // side draws nothing.
    if (rr.width() <= 0 || rr.height() <= 0)
        return;
    // Drawn off-screen first, then copied in one go.
    QImage img(rr.size(), QImage::Format_RGB32);
    const int w = rr.width();
    const int h = rr.height();
    // The horizontal styles vary along x only, the vertical ones along y
    // only: one line or one colour per row is computed and repeated (the
    // charts draw many of these).
    const bool alongX = Style == gsHorizontal1 || Style == gsHorizontal2 || Style == gsHorizontal3;
    const bool alongY = Style == gsVertical1 || Style == gsVertical2 || Style == gsVertical3;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // For horizontal styles row 0 is computed pixel by pixel, and every later row is a copy of
        // it.
        if (alongX && y > 0) {
            std::copy_n(reinterpret_cast<const QRgb *>(img.constScanLine(0)), w, line);
        } else if (alongY) {
            // Vertical styles ignore x, so one Mix per row fills the whole line.
            std::fill_n(line, w, Mix(ColFrom, ColTo, GradientPos(Style, 0, y, w, h)));
        } else {
            for (int x = 0; x < w; ++x)
                line[x] = Mix(ColFrom, ColTo, GradientPos(Style, x, y, w, h));
        }
    }
    can.drawImage(rr.topLeft(), img);
}

void TmyGraph::GradientXY(QPainter &can, int x1, int y1, int x2, int y2, TColor ColFrom, TColor ColTo,
                          TGradientStyle Style, bool aFrame)
{
    // The corners as a rectangle: right and bottom edges excluded.
    const QRect r(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    Gradient(can, r, ColFrom, ColTo, Style);
    if (aFrame && r.width() > 0 && r.height() > 0) {
        can.save();
        can.setBrush(Qt::NoBrush);
        // Uses the painter's current pen; shrinking by one pixel keeps the outline on the filled
        // area's last row and column.
        can.drawRect(r.adjusted(0, 0, -1, -1));
        can.restore();
    }
}

QImage TmyGraph::GrayScale(const QImage &img)
{
    QImage out = img.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 3) {
            // The weights 77, 150 and 29 add up to 256, so the shift by 8 divides by 256 and white
            // stays 255. In RGB888 the bytes are R, G and B in that order.
            const uchar g = uchar((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
            p[0] = p[1] = p[2] = g;
        }
    }
    return out;
}

void TmyGraph::miniaturka(const QImage &src, QImage &DoImage, TColor bg)
{
    if (DoImage.isNull())
        return;
    QPainter p(&DoImage);
    p.fillRect(DoImage.rect(), QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    // The background is filled even when src is null, so the target is cleared in either case.
    if (src.isNull())
        return;
    // Keeps the aspect ratio and centres the picture: 200 x 100 into 64 x 64 gives 64 x 32 placed
    // at y 16.
    const QSize fit = src.size().scaled(DoImage.size(), Qt::KeepAspectRatio);
    const QRect target((DoImage.width() - fit.width()) / 2, (DoImage.height() - fit.height()) / 2, fit.width(),
                       fit.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, src);
}

bool TmyGraph::FileExistAndGraph(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    const QString ext = fi.suffix().toUpper();
    // Only the extensions JPG, JPEG and BMP count, compared without case; the file's content is
    // not checked.
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("BMP");
}

TColor TmyGraph::randomcolor()
{
    static const TColor colors[5] = {RGBColor(0x00, 0xFF, 0x00), RGBColor(0xFF, 0x00, 0x00),
                                     RGBColor(0x00, 0x00, 0xFF), RGBColor(0x00, 0x80, 0x00),
                                     RGBColor(0x00, 0x80, 0x80)};
    // bounded(5) picks one of the five colours with equal chance.
    return colors[QRandomGenerator::global()->bounded(5)];
}
