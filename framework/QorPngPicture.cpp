/*
 * Loads a resource PNG with DecodePng and copies its rows into a QImage. Qt's png reader is used
 * only when the decoder reports the file as unsupported. The pixmap and icon loaders wrap the
 * image loader, and a null result passes through them unchanged.
 */
#include "QorPngPicture.h"

#include "QorPngDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstring>

QImage LoadPngImage(const QString& APath)
{
    // QFile reads compressed resources as well.
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    TPngPixels pixels;
    switch (DecodePng(std::string_view(bytes.constData(), size_t(bytes.size())), pixels)) {
    case TPngDecodeResult::Decoded: {
        QImage image(pixels.Width, pixels.Height, pixels.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return {};
        // The decoded pixels have no row padding, but QImage scanlines may, so each row is copied
        // on its own; a width of 10 copies 40 bytes per row.
        const size_t rowBytes = size_t(pixels.Width) * sizeof(uint32_t);
        for (int y = 0; y < pixels.Height; ++y)
            std::memcpy(image.scanLine(y), pixels.Pixels.data() + size_t(y) * size_t(pixels.Width), rowBytes);
        return image;
    }
    // A file the decoder refuses gets the null image; Qt's reader is not tried.
    case TPngDecodeResult::Invalid: return {};
    case TPngDecodeResult::Unsupported: break;
    }
    // Rare kinds of PNG: Qt's own reader, with the format given so that no
    // plugin is asked.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap LoadPngPicture(const QString& APath)
{
    const QImage image = LoadPngImage(APath);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon LoadPngIcon(const QString& APath)
{
    const QPixmap picture = LoadPngPicture(APath);
    return picture.isNull() ? QIcon() : QIcon(picture);
}
