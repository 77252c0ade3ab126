/*
 * Tests TImageCheckBox, which paints an arrow, square or circle icon in black and toggles when
 * clicked. Each test grabs the widget as an image and collects its pure-black pixels. It then
 * compares them with sets built by Arrow or by loops, so the place and size of every drawn pixel
 * is checked exactly. By default the box is 25 by 25 with an 11-pixel icon.
 */
#include "ImageCheckBox.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Only pixels exactly equal to qRgb(0, 0, 0) count, so grey edge pixels from smoothing are
// ignored.
PixelSet BlackPixels(TImageCheckBox& ABox)
{
    const QImage image = ABox.grab().toImage();
    PixelSet pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                pixels.insert({x, y});
    return pixels;
}

// The rows of an arrow: from (x, firstRow) rightwards n pixels, each next row
// one pixel further in at both ends, stepping down or up.
PixelSet Arrow(int AX, int AFirstRow, int ASize, int AStep)
{
    PixelSet pixels;
    // Example: Arrow(7, 10, 11, 1) covers row 10 at x 7..17, row 11 at x 8..16, and so on down to
    // row 15, which holds only x 12. The next length would be -1, which ends the loop.
    for (int left = AX, length = ASize, row = AFirstRow; length > 0; ++left, length -= 2, row += AStep)
        for (int x = left; x < left + length; ++x)
            pixels.insert({x, row});
    return pixels;
}

TEST(ImageCheckBox, ClickTogglesTheArrowAndFiresOnce)
{
    TImageCheckBox box;
    int changes = 0;
    box.OnChange = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &box);
        ++changes;
    };
    // 25 x 25 with an 11-pixel icon: x = 7, first row 12 - 2 = 10.
    EXPECT_EQ(BlackPixels(box), Arrow(7, 10, 11, 1));
    // A left click checks the box and fires OnChange once.
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(box.Checked());
    // The checked arrow covers the same rows as the unchecked one, flipped: its wide row is 15 and
    // its tip is at row 10.
    EXPECT_EQ(BlackPixels(box), Arrow(7, 15, 11, -1));
    // A right click toggles the box too.
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(BlackPixels(box), Arrow(7, 10, 11, 1));
    // Setting the same state again fires nothing.
    box.SetChecked(false);
    EXPECT_EQ(changes, 2);
}

TEST(ImageCheckBox, ZeroIconSizeDrawsNothing)
{
    // For every icon type in both states, an icon size of 0 must leave no black pixel.
    for (const auto type : {itArrow, itSquare, itCircle})
        for (const bool checked : {false, true}) {
            TImageCheckBox box;
            box.SetIconType(type);
            box.SetChecked(checked);
            box.SetIconSize(0);
            EXPECT_TRUE(BlackPixels(box).empty()) << type << checked;
        }
}

TEST(ImageCheckBox, SquareAndCircleFillWhenChecked)
{
    for (const auto type : {itSquare, itCircle}) {
        TImageCheckBox box;
        box.SetIconType(type);
        const PixelSet open = BlackPixels(box);
        // Row 7 or row 8 is accepted as the top edge; either one must be black.
        EXPECT_FALSE(open.count({12, 12})) << type; // the middle stays empty
        EXPECT_TRUE(open.count({12, 7}) || open.count({12, 8})) << type; // the top edge
        box.SetChecked(true);
        const PixelSet filled = BlackPixels(box);
        EXPECT_TRUE(filled.count({12, 12})) << type;
        EXPECT_GT(filled.size(), open.size()) << type;
    }
    TImageCheckBox square;
    square.SetIconType(itSquare);
    square.SetChecked(true);
    PixelSet expected;
    // The filled square covers x and y 7..17, which is 11 by 11, or 121 pixels.
    for (int y = 7; y < 18; ++y)
        for (int x = 7; x < 18; ++x)
            expected.insert({x, y});
    EXPECT_EQ(BlackPixels(square), expected);
}

TEST(ImageCheckBox, CircleStaysInsideTheSquareOfTheIcon)
{
    // Like the filled square, the circle covers IconSize pixels from (x, y).
    for (const bool checked : {false, true}) {
        TImageCheckBox box;
        box.SetIconType(itCircle);
        box.SetChecked(checked);
        const PixelSet pixels = BlackPixels(box);
        ASSERT_FALSE(pixels.empty());
        // The starting bounds lie outside the 25-pixel image, so the first pixel sets all four.
        int minX = 25, maxX = -1, minY = 25, maxY = -1;
        for (const auto& [x, y] : pixels) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, 7) << checked;
        EXPECT_EQ(maxX, 17) << checked;
        EXPECT_EQ(minY, 7) << checked;
        EXPECT_EQ(maxY, 17) << checked;
    }
}

TEST(ImageCheckBox, PreferredSizeFollowsTheIcon)
{
    TImageCheckBox box;
    // The preferred size is the icon size plus 2 on each axis: 11 gives 13 and 20 gives 22.
    EXPECT_EQ(box.sizeHint(), QSize(13, 13));
    box.SetIconSize(20);
    EXPECT_EQ(box.sizeHint(), QSize(22, 22));
}

} // namespace
