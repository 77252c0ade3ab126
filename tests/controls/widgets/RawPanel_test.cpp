/*
 * Covers TRawPanel: its state after construction, OnClick firing on mouse press for each of three
 * buttons, a press with no handler set, SetColor switching background fill on and off, and
 * OnResize.
 */
#include "RawPanel.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RawPanel, CreatedEmptyAndUnfocusable)
{
    TRawPanel panel;
    EXPECT_EQ(panel.size(), QSize(100, 100));
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel.Color(), clDefault);
    EXPECT_FALSE(panel.autoFillBackground());
}

TEST(RawPanel, EveryButtonClicksOnPressAndNeverOnRelease)
{
    // Press fires OnClick once for left, right and middle buttons alike, and the matching release
    // adds nothing.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        TRawPanel panel;
        panel.show();
        int clicks = 0;
        QObject* sender = nullptr;
        panel.OnClick = [&](QObject* Sender) {
            ++clicks;
            sender = Sender;
        };
        QTest::mousePress(&panel, button, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(clicks, 1) << button;
        QTest::mouseRelease(&panel, button, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(clicks, 1) << button;
        EXPECT_EQ(sender, &panel);
    }
}

TEST(RawPanel, PressWithoutHandlerIsHarmless)
{
    TRawPanel panel;
    // OnClick is left unset here; the click must simply go through.
    QTest::mouseClick(&panel, Qt::LeftButton);
    SUCCEED();
}

TEST(RawPanel, ColourFillsBackgroundAndDefaultClearsIt)
{
    TRawPanel panel;
    // A colour value of 0x000000FF reads as pure red, so the lowest byte holds red. Any colour
    // other than clDefault switches background filling on, and clDefault switches it off again.
    panel.SetColor(0x000000FF);
    EXPECT_TRUE(panel.autoFillBackground());
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 0, 0));
    panel.SetColor(clDefault);
    EXPECT_FALSE(panel.autoFillBackground());
}

TEST(RawPanel, ResizeFiresOnResize)
{
    TRawPanel panel;
    int resizes = 0;
    panel.OnResize = [&](QObject*) { ++resizes; };
    panel.show();
    // The counter is cleared after show, so only the explicit resize is counted.
    resizes = 0;
    panel.resize(50, 60);
    EXPECT_EQ(resizes, 1);
}

} // namespace
