#include "PictureFill.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <string>
#include <gtest/gtest.h>

// A fill written straight into the picture leaves the pixels the raster
// engine's fill leaves, at every row length (the short ones, those around
// each step of the row loop, a field's), for a region of several
// rectangles moved into the picture or a single rectangle, and nothing
// outside it.
TEST(PictureFill, WritesThePixelsOfTheEnginesFillAtEveryWidth)
{
    for (const bool single : {false, true})
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
            for (const QColor& colour : {QColor(200, 50, 20), QColor(18, 52, 86), QColor(255, 255, 255)})
                for (int width = 0; width <= 90; ++width) {
                    QImage ours(140, 40, format);
                    ours.fill(QColor(1, 2, 3));
                    QImage engine = ours.copy();
                    const QRect first(1, 2, width, 5);
                    QRegion region(first);
                    if (!single)
                        region += QRect(3, 20, std::max(0, width - 1), 3);
                    const QPoint offset(7, 4);
                    ASSERT_TRUE(single ? FillInPicture(ours, offset, first, colour)
                                       : FillInPicture(ours, offset, region, colour));
                    {
                        QPainter painter(&engine);
                        for (const QRect& rect : region)
                            painter.fillRect(rect.translated(offset), colour);
                    }
                    ASSERT_EQ(ours, engine) << "format " << int(format) << ", width " << width << ", colour "
                                            << colour.name().toStdString();
                }
}

// Where it cannot write the engine's pixels it writes nothing and says so.
TEST(PictureFill, LeavesToThePainterWhatItCannotWrite)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QImage before = picture.copy();
    EXPECT_FALSE(FillInPicture(picture, QPoint(), QRegion(0, 0, 5, 5), QColor(255, 0, 0, 100)));
    EXPECT_FALSE(FillInPicture(picture, QPoint(18, 0), QRegion(0, 0, 5, 5), QColor(255, 0, 0)));
    QImage shared = picture;
    EXPECT_FALSE(FillInPicture(picture, QPoint(), QRegion(0, 0, 5, 5), QColor(255, 0, 0)));
    QImage rgb888(20, 20, QImage::Format_RGB888);
    EXPECT_FALSE(FillInPicture(rgb888, QPoint(), QRegion(0, 0, 5, 5), QColor(255, 0, 0)));
    // The same refusals for a single rectangle.
    EXPECT_FALSE(FillInPicture(picture, QPoint(), QRect(0, 0, 5, 5), QColor(255, 0, 0, 100)));
    EXPECT_FALSE(FillInPicture(picture, QPoint(18, 0), QRect(0, 0, 5, 5), QColor(255, 0, 0)));
    EXPECT_FALSE(FillInPicture(picture, QPoint(), QRect(0, 0, 5, 5), QColor(255, 0, 0)));
    EXPECT_FALSE(FillInPicture(rgb888, QPoint(), QRect(0, 0, 5, 5), QColor(255, 0, 0)));
    EXPECT_EQ(picture, before);
}
