/*
 * Draws the ten standard rich-text pictures with QPainter into transparent images: info, warning,
 * stop, question, tick, cross, arrow, star, clock and document, at indexes 0 to 9. Each picture is
 * designed on a 16-unit grid. drawStandard sets the shared size g_size, canvas reads it, and
 * GridPainter scales the grid to the image, so the same drawing code serves any size.
 * RichStandardImages keeps one 16-pixel set for the life of the program, while RichStandardImage
 * redraws the whole set at the requested size on every call.
 */
#include "services/richlabel/richtext.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// The standard pictures are drawn, not loaded, so they exist everywhere
// (also without a display) and scale cleanly.
namespace {
// Read by canvas; drawStandard sets it for the length of one set and puts 16 back afterwards.
int g_size = 16;  // size being drawn (the pictures are designed on a 16 grid)

QImage canvas()
{
    QImage img(g_size, g_size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent, so only the drawn shape is opaque.
    img.fill(Qt::transparent);
    return img;
}

// A painter on img with the 16-unit design grid scaled to the image.
struct GridPainter : QPainter {
    // Example: a 32-pixel image gets a scale of 2, so grid point (8, 8) lands at pixel (16, 16).
    explicit GridPainter(QImage *img) : QPainter(img) { scale(img->width() / 16.0, img->height() / 16.0); }
};

void circleWithText(QImage &img, const QColor &fill, const QString &t)
{
    GridPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    // The 0.5 offset keeps the 1-unit outline inside the 16-unit square.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont f;
    // 12 pixels in grid units, so the letter grows with the picture.
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, t);
}

QList<QImage> drawStandard(int size)
{
    g_size = size;
    QList<QImage> l;
        {  // 0 info
            QImage i = canvas();
            circleWithText(i, QColor(0x1E, 0x6F, 0xD9), QStringLiteral("i"));
            l << i;
        }
        {  // 1 warning
            QImage i = canvas();
            GridPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0xA0, 0x70, 0x00), 1));
            p.setBrush(QColor(0xFF, 0xC8, 0x20));
            // A triangle with its apex at top centre; the stroke and the dot below it make the
            // exclamation mark.
            p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)}));
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(QPointF(8, 5), QPointF(8, 10));
            p.drawPoint(QPointF(8, 13));
            l << i;
        }
        {  // 2 stop
            QImage i = canvas();
            circleWithText(i, QColor(0xD0, 0x20, 0x20), QStringLiteral("×"));
            l << i;
        }
        {  // 3 question
            QImage i = canvas();
            circleWithText(i, QColor(0x20, 0x80, 0x40), QStringLiteral("?"));
            l << i;
        }
        {  // 4 tick
            QImage i = canvas();
            GridPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0x00, 0x90, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 12), QPointF(14, 3)}));
            l << i;
        }
        {  // 5 cross
            QImage i = canvas();
            GridPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0xD0, 0x00, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
            l << i;
        }
        {  // 6 arrow
            QImage i = canvas();
            GridPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x20, 0x60, 0xC0));
            p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(8, 6), QPointF(8, 2), QPointF(15, 8), QPointF(8, 14),
                                     QPointF(8, 10), QPointF(1, 10)}));
            l << i;
        }
        {  // 7 star
            QImage i = canvas();
            GridPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            QPolygonF star;
            // Ten points alternate between outer radius 7.5 and inner radius 3.2, 36 degrees apart
            // starting from the top (angle -90°), around (8, 8.5). The result is a five-pointed
            // star.
            for (int k = 0; k < 10; ++k) {
                const double r = (k % 2) ? 3.2 : 7.5;
                const double a = -M_PI / 2 + k * M_PI / 5;
                star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
            }
            p.setPen(QPen(QColor(0xB0, 0x80, 0x00), 1));
            p.setBrush(QColor(0xFF, 0xD7, 0x00));
            p.drawPolygon(star);
            l << i;
        }
        {  // 8 clock
            QImage i = canvas();
            GridPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            // Two hands from the centre: one straight up, the other to the right and slightly
            // down.
            p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
            p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
            l << i;
        }
        {  // 9 document
            QImage i = canvas();
            GridPainter p(&i);
            p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 0.5, 11, 15));
            p.setPen(QPen(QColor(0x70, 0x90, 0xC0), 1));
            // Three text lines at y 4, 7 and 10; the +0.5 puts each 1-unit line exactly on a pixel
            // row at 16 pixels.
            for (int y = 4; y <= 12; y += 3)
                p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
            l << i;
        }
    g_size = 16;
    return l;
}
}  // namespace

const QList<QImage> &RichStandardImages()
{
    // Built once, at 16 pixels, on first use, and returned by reference from then on.
    static const QList<QImage> images = drawStandard(16);
    return images;
}

QImage RichStandardImage(int index, int size)
{
    // Sizes below 8 are raised to 8. The whole set is drawn to return one picture, and an index
    // outside 0 to 9 gives a null image.
    const QList<QImage> l = drawStandard(std::max(8, size));
    return index >= 0 && index < l.size() ? l.at(index) : QImage();
}
