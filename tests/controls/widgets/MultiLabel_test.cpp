/*
 * Tests TMultiLabel, a one-line label that draws left, centred and right captions. InkColumns
 * finds the first and last columns holding any pixel that differs from the background. The tests
 * check those columns against font metrics to tell where each caption was drawn.
 */
#include "MultiLabel.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The columns that hold text, as [first, last]; {-1, -1} for none.
std::pair<int, int> InkColumns(TMultiLabel& ALabel)
{
    // Filling the background makes every empty pixel the palette's Window colour, so any other
    // colour is ink.
    ALabel.setAutoFillBackground(true);
    const QImage image = ALabel.grab().toImage();
    const QColor background = ALabel.palette().color(QPalette::Window);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // The first ink pixel found in a column is enough to mark that column, so the inner loop
        // stops there.
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST(MultiLabel, Defaults)
{
    TMultiLabel label;
    // Sized to its text height, as placed by the arranger outside any layout.
    EXPECT_EQ(label.size(), QSize(200, label.fontMetrics().height()));
    EXPECT_EQ(label.CaptionLeft(), "Left");
    EXPECT_EQ(label.CaptionCenter(), "Center");
    EXPECT_EQ(label.CaptionRight(), "Right");
    // The preferred width is 0 whatever the captions are; only the height follows the font.
    EXPECT_EQ(label.sizeHint(), QSize(0, label.fontMetrics().height()));
    QFont larger = label.font();
    // Tripling the font changes the height to the new font height and keeps the width at 200.
    larger.setPointSize(larger.pointSize() * 3);
    label.setFont(larger);
    EXPECT_EQ(label.size(), QSize(200, QFontMetrics(larger).height()));
}

TEST(MultiLabel, CaptionsAreDrawnAtTheirPlaces)
{
    struct Case {
        const char *left, *center, *right;
    };
    const Case cases[] = {{"", "", ""}, {"Left", "", ""}, {"", "Mid", ""}, {"", "", "Right"}};
    for (const Case& c : cases) {
        TMultiLabel label;
        label.resize(300, 25);
        // Each case clears the default captions with "", so any ink comes from at most one
        // caption.
        label.SetCaptionLeft(c.left);
        label.SetCaptionCenter(c.center);
        label.SetCaptionRight(c.right);
        const auto [first, last] = InkColumns(label);
        const QFontMetrics metrics = label.fontMetrics();
        if (!*c.left && !*c.center && !*c.right) {
            EXPECT_EQ(first, -1) << "an empty label paints only its background";
        } else if (*c.left) {
            // A left caption starts within the first 3 columns and ends within its own advance.
            EXPECT_LT(first, 3);
            EXPECT_LE(last, metrics.horizontalAdvance(QString::fromLatin1(c.left)));
        } else if (*c.right) {
            EXPECT_GE(first, 300 - metrics.horizontalAdvance(QString::fromLatin1(c.right)));
            EXPECT_GT(last, 295);
        } else {
            const int width = metrics.horizontalAdvance(QString::fromLatin1(c.center));
            // For a centred caption of width w on 300 pixels, the ink must lie within (300 - w) /
            // 2 and that plus w; for w = 30, that is 135..165.
            EXPECT_GE(first, (300 - width) / 2);
            EXPECT_LE(last, (300 - width) / 2 + width);
        }
    }
}

} // namespace
