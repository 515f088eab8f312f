#pragma once
// Small JPEG photos for the photo tests: a w × h picture of one colour, and
// files of them in a folder.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

namespace testjpeg {

inline QByteArray Jpeg(int w = 64, int h = 48, QColor colour = QColor(200, 40, 40))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    return bytes;
}

inline QString Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

}  // namespace testjpeg
