/*
 * Covers TStyleSplitter: what each style paints on a vertical (baLeft) or horizontal (baTop) bar.
 * It also covers dragging, where each mouse move offers a new position through OnCanOffset, and
 * the bar moves and fires OnMoved only when the handler accepts.
 */
#include "StyleSplitter.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pictures hold 8-bit channels; compare against the palette colour at that depth.
QRgb Shadow(const QWidget& AWidget) { return ColorToQColor(clBtnShadow, AWidget.palette()).rgb(); }

// For both orientations, the line covers all five pixels across the bar at offset 45 along it, and
// the neighbouring offset 44 has no shadow pixel.
TEST(StyleSplitter, OrthLineRunsAcrossTheBarAt45)
{
    struct Case {
        TStyleSplitter::TBarAlign align;
        int width, height;
    };
    for (const Case& c : {Case{TStyleSplitter::baLeft, 5, 100}, Case{TStyleSplitter::baTop, 100, 5}}) {
        TStyleSplitter bar;
        bar.resize(c.width, c.height);
        bar.SetAlign(c.align);
        bar.SetStyle(ssStyleOrthLine);
        const QImage image = bar.grab().toImage();
        const QRgb shadow = Shadow(bar);
        for (int i = 0; i < 5; ++i) {
            const QPoint onLine = c.align == TStyleSplitter::baLeft ? QPoint(i, 45) : QPoint(45, i);
            const QPoint beside = c.align == TStyleSplitter::baLeft ? QPoint(i, 44) : QPoint(44, i);
            EXPECT_EQ(image.pixel(onLine), shadow) << c.align << " " << i;
            EXPECT_NE(image.pixel(beside), shadow) << c.align << " " << i;
        }
    }
}

TEST(StyleSplitter, NoneLeavesTheBarUnpainted)
{
    TStyleSplitter bar;
    bar.resize(5, 100);
    // The bar colour is set but no style is, and the grab must hold only the window colour.
    bar.SetColor(0x000000FF);
    const QImage image = bar.grab().toImage();
    const QRgb background = bar.palette().color(QPalette::Window).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
}

TEST(StyleSplitter, DotsAreFiveShadowPixelsThreeApartOnTheBarColour)
{
    for (const auto align : {TStyleSplitter::baLeft, TStyleSplitter::baTop}) {
        TStyleSplitter bar;
        // A 6-pixel-thick bar, 100 long, in either orientation.
        bar.resize(align == TStyleSplitter::baLeft ? QSize(6, 100) : QSize(100, 6));
        bar.SetAlign(align);
        bar.SetColor(0x000000FF); // red
        bar.SetStyle(ssStyleDots);
        const QImage image = bar.grab().toImage();
        const QRgb shadow = Shadow(bar);
        int shadowPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == shadow)
                    ++shadowPixels;
                else
                    ASSERT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
            }
        EXPECT_EQ(shadowPixels, 5);
        for (int step = -2; step <= 2; ++step) {
            // The five dots sit 3 across the bar and at 44, 47, 50, 53 and 56 along it. Every
            // other pixel has the red bar colour.
            const QPoint dot = align == TStyleSplitter::baLeft ? QPoint(3, 50 + 3 * step) : QPoint(50 + 3 * step, 3);
            EXPECT_EQ(image.pixel(dot), shadow) << step;
        }
    }
}

TEST(StyleSplitter, DragOffersEachOffsetAndMovesOnlyWhenAccepted)
{
    QWidget host;
    host.resize(300, 100);
    auto* bar = new TStyleSplitter(&host);
    host.show();
    bar->setGeometry(100, 0, 5, 100);
    std::vector<int> offered;
    int moves = 0;
    bool accept = true;
    // The offered offset is the proposed new x of the bar in its parent. The handler may shrink
    // it, here capped at 140, and sets whether to accept.
    bar->OnCanOffset = [&](QObject* ASender, int& AOffset, bool& AAccept) {
        EXPECT_EQ(ASender, bar);
        offered.push_back(AOffset);
        if (AOffset > 140)
            AOffset = 140;
        AAccept = accept;
    };
    bar->OnMoved = [&](QObject*) { ++moves; };
    // Positions in the host, which does not move while the bar does.
    auto at = [&](int AX, int AY) { return bar->mapFrom(&host, QPoint(AX, AY)); };
    // The press is 2 pixels into the bar, so moving to 122 offers 120. The vertical change to 17
    // leaves y at 0.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at(102, 10));
    QTest::mouseMove(bar, at(122, 17));
    EXPECT_EQ(bar->x(), 120);
    EXPECT_EQ(bar->y(), 0);
    // 182 offers 180, which the handler caps, so the bar stops at 140.
    QTest::mouseMove(bar, at(182, 10));
    EXPECT_EQ(bar->x(), 140);
    accept = false;
    // 72 offers 70, but the handler refuses, so the bar stays at 140.
    QTest::mouseMove(bar, at(72, 10));
    EXPECT_EQ(bar->x(), 140);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at(72, 10));
    accept = true;
    // After the release, moves offer nothing, which is why only three offsets are recorded.
    QTest::mouseMove(bar, at(52, 10));
    EXPECT_EQ(bar->x(), 140);
    EXPECT_EQ(offered, (std::vector<int>{120, 180, 70}));
    // Only the two accepted moves fire OnMoved.
    EXPECT_EQ(moves, 2);
}

} // namespace
