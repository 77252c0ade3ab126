/*
 * Tests TPaddingButton, whose preferred size is the caption's advance plus twice the horizontal
 * padding, by the font height plus twice the vertical padding. While AutoSize is on, which is the
 * default, the size follows every caption, padding and font change. When it is off, the size stays
 * where it was put.
 */
#include "PaddingButton.h"

#include <gtest/gtest.h>

namespace {

// Example: a caption advance of 100 and a font height of 16 with paddings 12 and 3 give 124 by 22.
QSize Expected(const TPaddingButton& AButton, int AHorizontal, int AVertical)
{
    const QFontMetrics metrics = AButton.fontMetrics();
    return QSize(metrics.horizontalAdvance(AButton.text()) + 2 * AHorizontal, metrics.height() + 2 * AVertical);
}

TEST(PaddingButton, SizeIsCaptionPlusPadding)
{
    TPaddingButton button;
    EXPECT_EQ(button.PaddingHorizontal(), 12);
    EXPECT_EQ(button.PaddingVertical(), 3);
    button.SetCaption("Choose a folder");
    EXPECT_EQ(button.sizeHint(), Expected(button, 12, 3));
    EXPECT_EQ(button.size(), Expected(button, 12, 3));
    // Each padding setter resizes the button at once.
    button.SetPaddingHorizontal(20);
    EXPECT_EQ(button.size(), Expected(button, 20, 3));
    button.SetPaddingVertical(0);
    EXPECT_EQ(button.size(), Expected(button, 20, 0));
}

TEST(PaddingButton, FontChangesThePreferredSize)
{
    TPaddingButton button;
    button.SetCaption("Go");
    const QSize small = button.sizeHint();
    QFont big = button.font();
    big.setPointSize(big.pointSize() * 3);
    // Changing the font updates the preferred size too.
    button.setFont(big);
    EXPECT_GT(button.sizeHint().width(), small.width());
    EXPECT_EQ(button.sizeHint(), Expected(button, 12, 3));
}

TEST(PaddingButton, WithoutAutoSizeTheSizeStays)
{
    TPaddingButton button;
    button.SetAutoSize(false);
    button.resize(200, 40);
    button.SetCaption("x");
    button.SetPaddingHorizontal(1);
    EXPECT_EQ(button.size(), QSize(200, 40));
    // With AutoSize off, the preferred size still follows the caption and padding.
    EXPECT_EQ(button.sizeHint(), Expected(button, 1, 3));
}

} // namespace
