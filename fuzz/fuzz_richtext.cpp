// The rich-label markup: any text parses, lays out with and without
// wrapping, answers hit tests and renders onto an image (the one drawing
// routine that labels, message boxes and reports share).
#include "services/richlabel/richtext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the wrap width; the rest is the markup (UTF-8).
    const qreal wrap = qreal(data[0]) * 2;
    const QString markup = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    (void)RichParse(markup);
    (void)RichPlainText(markup);

    TRichText t(markup);
    t.setImages(RichStandardImages());
    t.setWrapWidth(wrap);
    const QSizeF s = t.size();
    if (!(s.width() >= 0 && s.height() >= 0))
        std::abort();
    for (const TRichFragment &f : t.fragments()) {
        if (!f.href.isEmpty()) {
            (void)t.anchorAt(f.rect.center());
            (void)t.anchorRects(f.href);
        }
    }
    // The picture of a label of at most 4 million pixels; a larger one (a
    // giant indent, hundreds of lines) is drawn by the same routine onto a
    // fixed image that clips it. Filling pictures of a hundred megabytes
    // would cost a tenth of a second an input and find nothing new; their
    // size limits are covered by the unit tests.
    if (s.width() * s.height() <= 4.0e6) {
        (void)t.toImage(Qt::white);
    } else {
        QImage img(1024, 1024, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        t.draw(p, QPointF(0, 0));
    }
    return 0;
}
