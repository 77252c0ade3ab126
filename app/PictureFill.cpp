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

// Whether the colour can be written straight into the picture over ABounds.
bool Fillable(const QImage& APicture, const QRect& ABounds, const QColor& AColor)
{
    const QImage::Format format = APicture.format();
    return AColor.alpha() == 255 && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
        APicture.devicePixelRatio() == 1 && APicture.isDetached() && APicture.rect().contains(ABounds);
}

void FillRect(uchar* ABits, qsizetype AStride, const QRect& AAt, quint32 APixel)
{
    // Sixteen pixels a step, four at a time, the last few of a row
    // overlapping those before (a field's rows are a few dozen long).
    const std::array<quint32, 4> four{APixel, APixel, APixel, APixel};
    const auto put4 = [&four](quint32* ATo) { std::memcpy(ATo, four.data(), sizeof(four)); };
    const int width = AAt.width();
    for (int y = AAt.top(); y <= AAt.bottom(); ++y) {
        quint32* row = reinterpret_cast<quint32*>(ABits + y * AStride) + AAt.left();
        if (width < 4) {
            std::fill_n(row, width, APixel);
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

} // namespace

bool FillInPicture(QImage& APicture, QPoint AOffset, const QRegion& ARegion, const QColor& AColor)
{
    if (ARegion.isEmpty())
        return true;
    if (!Fillable(APicture, ARegion.boundingRect().translated(AOffset), AColor))
        return false;
    const quint32 pixel = FillPixel(AColor, APicture.format());
    uchar* bits = APicture.bits();
    const qsizetype stride = APicture.bytesPerLine();
    for (const QRect& rect : ARegion)
        FillRect(bits, stride, rect.translated(AOffset), pixel);
    return true;
}

bool FillInPicture(QImage& APicture, QPoint AOffset, const QRect& ARect, const QColor& AColor)
{
    if (ARect.isEmpty())
        return true;
    const QRect at = ARect.translated(AOffset);
    if (!Fillable(APicture, at, AColor))
        return false;
    FillRect(APicture.bits(), APicture.bytesPerLine(), at, FillPixel(AColor, APicture.format()));
    return true;
}
