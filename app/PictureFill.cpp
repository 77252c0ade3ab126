#include "PictureFill.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The pixel a fill with an opaque colour leaves in a 32-bit picture, as
// the raster engine writes it (the last few colours kept).
quint32 FillPixel(const QColor& AColor, QImage::Format AFormat)
{
    struct TKnown {
        QRgba64 Color;
        QImage::Format Format = QImage::Format_Invalid;
        quint32 Pixel = 0;
    };
    static std::array<TKnown, 8> known;
    static std::size_t next = 0;
    const QRgba64 color = AColor.rgba64();
    for (const TKnown& entry : known)
        if (entry.Format == AFormat && entry.Color == color)
            return entry.Pixel;
    QImage picture(1, 1, AFormat);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), AColor);
    painter.end();
    const quint32 pixel = reinterpret_cast<const quint32*>(picture.constScanLine(0))[0];
    known[next] = {color, AFormat, pixel};
    next = (next + 1) % known.size();
    return pixel;
}

} // namespace

bool FillInPicture(QImage& APicture, QPoint AOffset, const QRegion& ARegion, const QColor& AColor)
{
    if (ARegion.isEmpty())
        return true;
    const QImage::Format format = APicture.format();
    if (AColor.alpha() != 255 || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        APicture.devicePixelRatio() != 1 || !APicture.isDetached() ||
        !APicture.rect().contains(ARegion.boundingRect().translated(AOffset)))
        return false;
    const quint32 pixel = FillPixel(AColor, format);
    uchar* bits = APicture.bits();
    const qsizetype stride = APicture.bytesPerLine();
    // Sixteen pixels a step, four at a time, the last few of a row
    // overlapping those before (a field's rows are a few dozen long).
    const std::array<quint32, 4> four{pixel, pixel, pixel, pixel};
    const auto put4 = [&four](quint32* ATo) { std::memcpy(ATo, four.data(), sizeof(four)); };
    for (const QRect& rect : ARegion) {
        const QRect at = rect.translated(AOffset);
        const int width = at.width();
        for (int y = at.top(); y <= at.bottom(); ++y) {
            quint32* row = reinterpret_cast<quint32*>(bits + y * stride) + at.left();
            if (width < 4) {
                std::fill_n(row, width, pixel);
                continue;
            }
            int x = 0;
            for (; x + 16 <= width; x += 16) {
                put4(row + x);
                put4(row + x + 4);
                put4(row + x + 8);
                put4(row + x + 12);
            }
            for (; x + 4 <= width; x += 4)
                put4(row + x);
            put4(row + width - 4);
        }
    }
    return true;
}
