/*
 * Draws the 16 x 16 icons of the data module's image lists in code with QPainter, each on a
 * transparent image. Small helpers draw one shape each: a filled circle with an optional centred
 * glyph, a pencil, a check mark, a note and a five-pointed star. Each list getter builds its
 * images on its first call into a function-local static and then returns the same list by
 * reference. The position of an image in its list is the value it stands for.
 */
#include "cards/cardimages.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QImage blank()
{
    // Premultiplied ARGB filled with transparent, so every pixel outside the drawn shape lets the
    // background show through.
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage dot(const QColor &c, const QColor &mark = QColor(), QChar ch = QChar())
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(c.darker(150));
    p.setBrush(c);
    // The 13-px circle starts at 1.5 and ends at 14.5, so its outline, centred on that edge, stays
    // inside the 16-px image.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // A glyph is drawn only when one is passed; an invalid mark colour (the default) falls back to
    // white.
    if (!ch.isNull()) {
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(mark.isValid() ? mark : Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(ch));
    }
    return img;
}

QImage pencil()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x50, 0x10), 1.2));
    p.setBrush(QColor(0xF0, 0xC0, 0x40));
    QPainterPath path;
    // A closed five-point outline running diagonally from the tip at the lower left (3,13) up to
    // the end at (13.5,5).
    path.moveTo(3, 13);
    path.lineTo(4, 9.5);
    path.lineTo(11, 2.5);
    path.lineTo(13.5, 5);
    path.lineTo(6.5, 12);
    path.closeSubpath();
    p.drawPath(path);
    return img;
}

QImage check(const QColor &c)
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return img;
}

QImage note()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QColor(0x90, 0x80, 0x20));
    p.setBrush(QColor(0xFF, 0xF0, 0x80));
    p.drawRect(2, 1, 11, 13);
    p.setPen(QColor(0x60, 0x60, 0x60));
    // The lines fall at y = 4, 7 and 10 (the next, 13, is past 11), giving three lines across the
    // note.
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(4, y, 11, y);
    return img;
}

QImage star(const QColor &c)
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.darker(160), 1));
    p.setBrush(c);
    QPolygonF poly;
    // The ten vertices alternate between outer radius 7.2 and inner radius 3.0, stepping 36° from
    // -90°. Vertex 0 lands at (8, 1.2) on top; vertex 4, at 54°, lands near y 14.2. With the
    // centre at y 8.4 the star spans about 1.2 to 14.2.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 7.2 : 3.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        poly << QPointF(8 + r * std::cos(a), 8.4 + r * std::sin(a));
    }
    p.drawPolygon(poly);
    return img;
}

}  // namespace

const TImageList &ImageList_stan()
{
    static const TImageList l{pencil(), check(QColor(0x10, 0x90, 0x30))};
    return l;
}

const TImageList &ImageList_status()
{
    // Four entries for status 0 to 3: grey, a green tick, an amber '!' and a red cross.
    static const TImageList l{dot(QColor(0xC0, 0xC0, 0xC0)), dot(QColor(0x20, 0xA0, 0x40), Qt::white, QChar(u'✓')),
                              dot(QColor(0xE0, 0xA0, 0x10), Qt::white, QLatin1Char('!')),
                              dot(QColor(0xD0, 0x20, 0x20), Qt::white, QChar(u'✗'))};
    return l;
}

const TImageList &ImageList_ev()
{
    // Five entries for event types 0 to 4, with the note image last, at index 4.
    static const TImageList l{dot(QColor(0x30, 0x70, 0xD0), Qt::white, QLatin1Char('+')), pencil(),
                              dot(QColor(0x80, 0x40, 0xC0), Qt::white, QLatin1Char('D')),
                              dot(QColor(0x20, 0xA0, 0x40), Qt::white, QLatin1Char('S')), note()};
    return l;
}

// A score of s shows s stars of image s - 1: red for the worst, green for the best.
const TImageList &ImageList_so()
{
    static const TImageList l{star(QColor(0xD0, 0x20, 0x20)), star(QColor(0xE8, 0x80, 0x10)),
                              star(QColor(0xE8, 0xC0, 0x10)), star(QColor(0x90, 0xC0, 0x20)),
                              star(QColor(0x20, 0xA0, 0x40))};
    return l;
}
