#pragma once

// Picture bytes for the controls' picture setters, which take encoded files as unsigned bytes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tarnlibtest {

// A picture of one colour, encoded as a PNG file.
inline QByteArray pngBytes(int width, int height, const QColor &colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

} // namespace tarnlibtest
