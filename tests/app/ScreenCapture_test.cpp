/*
 * Checks the global screen source: ScopedScreenSource installs a picture double that answers
 * MonitorCount, PixelAt and captures, and removes it again when the scope ends. Passing null to
 * SetScreenSource hands the queries back to Qt's real screens. Each test reads only through
 * ScreenSource() and the capture functions.
 */
#include "ScreenCapture.h"

#include "ScreenSourceDouble.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(ScreenCapture, InstalledSourceAnswersEveryEntry)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    picture.setPixel(2, 1, qRgb(255, 128, 0));
    tktest::ScopedScreenSource screen(2, picture);
    EXPECT_EQ(ScreenSource().MonitorCount(), 2);
    // The double packs red into the low byte, green above it and blue above that: qRgb(255, 128,
    // 0) gives 0xFF | 0x80 << 8 = 0x0080FF.
    EXPECT_EQ(ScreenSource().PixelAt(QPoint(2, 1)), std::optional<TColor>(0x0080FFu));
    EXPECT_EQ(ScreenSource().PixelAt(QPoint(9, 9)), std::nullopt);
    EXPECT_EQ(CaptureScreen().size(), QSize(4, 3));
    EXPECT_EQ(CaptureScreenBitmap().pixel(2, 1), qRgb(255, 128, 0));
    // Each of the two capture calls above reaches the installed source once.
    EXPECT_EQ(screen.Source->Captures, 2);
}

// A source that does not read moves itself answers a move with the pixel
// under the pointer, wherever the move says it went.
TEST(ScreenCapture, MoveOfASourceWithoutItsOwnReadIsThePixelUnderThePointer)
{
    QImage picture(4000, 4000, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    tktest::ScopedScreenSource screen(1, picture);
    const std::optional<TColor> underPointer = ScreenSource().PixelUnderPointer();
    ASSERT_TRUE(underPointer.has_value());
    // 1e6 lies far outside the picture, yet the answer is still the pixel under the pointer.
    for (const QPointF moved : {QPointF(1, 1), QPointF(-5, 7.5), QPointF(1e6, 1e6)})
        EXPECT_EQ(ScreenSource().PixelAtMove(moved, nullptr), underPointer) << moved.x() << "," << moved.y();
}

TEST(ScreenCapture, DesktopSourceCountsQtScreensAndReadsNothingOffScreen)
{
    SetScreenSource(nullptr);
    EXPECT_EQ(ScreenSource().MonitorCount(), static_cast<int>(QGuiApplication::screens().size()));
    EXPECT_EQ(ScreenSource().PixelAt(QPoint(-100000, -100000)), std::nullopt);
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QImage capture = CaptureScreen();
    EXPECT_FALSE(capture.isNull());
}

} // namespace
