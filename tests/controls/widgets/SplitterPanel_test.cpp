#include "SplitterPanel.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A panel inside a shown host, so that resizing it delivers resize events at once.
struct ShownPanel {
    QWidget host;
    TSplitterPanel* panel;
    explicit ShownPanel(int AWidth = 405, int AHeight = 200, bool AShow = true)
    {
        host.resize(1000, 1000);
        panel = new TSplitterPanel(&host);
        panel->resize(AWidth, AHeight);
        if (AShow)
            host.show();
    }
    int SideA() const { return panel->SideA()->width(); }
    int SideB() const { return panel->SideB()->width(); }
};

TEST(SplitterPanel, CreatedWithTwoSidesAndNoBarUntilShown)
{
    ShownPanel shown(405, 200, false);
    TSplitterPanel& panel = *shown.panel;
    ASSERT_NE(panel.SideA(), nullptr);
    ASSERT_NE(panel.SideB(), nullptr);
    EXPECT_TRUE(panel.SideA()->CreatedByPanel());
    EXPECT_EQ(panel.SplitterPosition(), 98);
    EXPECT_EQ(panel.findChild<TStyleSplitter*>(), nullptr);
    EXPECT_EQ(panel.GetSplitterRatioInt(), -10000);
    shown.host.show();
    auto* bar = panel.findChild<TStyleSplitter*>();
    ASSERT_NE(bar, nullptr);
    // Side A, one pixel of gap, the bar, side B in the rest.
    EXPECT_EQ(shown.SideA(), 98);
    EXPECT_EQ(bar->geometry(), QRect(99, 0, 5, 200));
    EXPECT_EQ(panel.SideB()->geometry(), QRect(104, 0, 301, 200));
    EXPECT_EQ(panel.GetSplitterRatioInt(), 2481); // (98 + 2.5) / 405
}

TEST(SplitterPanel, RatioOnAShownPanel)
{
    ShownPanel shown;
    TSplitterPanel& panel = *shown.panel;
    EXPECT_TRUE(panel.SetSplitterRatioInt(5000));
    EXPECT_EQ(shown.SideA(), 200);
    EXPECT_EQ(panel.GetSplitterRatioInt(), 5000);
    for (int32_t refused : {10000, -1, 20000})
        EXPECT_FALSE(panel.SetSplitterRatioInt(refused)) << refused;
    EXPECT_EQ(shown.SideA(), 200);
    EXPECT_EQ(panel.GetSplitterRatioInt(), 5000);
    // Zero is a valid ratio; the clamp keeps side A at its minimum.
    EXPECT_TRUE(panel.SetSplitterRatioInt(0));
    EXPECT_EQ(shown.SideA(), 50);
}

TEST(SplitterPanel, PositionsAreClampedToTheSidesMinimum)
{
    struct Case {
        int32_t ratio;
        int sideA;
    };
    for (const Case& c : {Case{100, 50}, Case{1300, 50}, Case{1400, 54}, Case{8700, 350}, Case{9999, 355}}) {
        ShownPanel shown;
        EXPECT_TRUE(shown.panel->SetSplitterRatioInt(c.ratio)) << c.ratio;
        EXPECT_EQ(shown.SideA(), c.sideA) << c.ratio;
    }
    // On a panel too small for both minimums the clamp is unusable.
    ShownPanel narrow(99);
    EXPECT_FALSE(narrow.panel->SetSplitterRatioInt(5000));
}

TEST(SplitterPanel, EveryBehaviourFindsItsTargetAfterAResize)
{
    struct Case {
        TSplitterPanelResizeBehavior behavior;
        int sideA; // after widening from 405 to 605 with side A at 100
    };
    const Case cases[] = {
        {rbProportional, 151}, // round(102.5 / 405 * 605 - 2.5)
        {rbFixedSideA, 100},   {rbFixedSideB, 300}, {rbMiddle, 300},
        {rbThirdOne, 199},     {rbThirdTwo, 401},
    };
    for (const Case& c : cases) {
        ShownPanel shown;
        TSplitterPanel& panel = *shown.panel;
        panel.SetSplitterPosition(100);
        ASSERT_EQ(shown.SideA(), 100);
        const int sideB = shown.SideB();
        panel.SetResizeBehavior(c.behavior);
        panel.resize(605, 200);
        EXPECT_EQ(shown.SideA(), c.sideA) << c.behavior;
        EXPECT_EQ(panel.SplitterPosition(), c.sideA) << c.behavior;
        if (c.behavior == rbFixedSideB) {
            EXPECT_EQ(shown.SideB(), sideB);
        }
        // Side B always fills the rest.
        EXPECT_EQ(panel.SideB()->geometry().right(), 604) << c.behavior;
    }
}

TEST(SplitterPanel, ChoosingAFixedBehaviourSplitsAtOnce)
{
    struct Case {
        TSplitterPanelResizeBehavior behavior;
        int sideA; // on a 405-pixel panel
    };
    for (const Case& c : {Case{rbMiddle, 200}, Case{rbThirdOne, 132}, Case{rbThirdTwo, 268}}) {
        ShownPanel shown;
        shown.panel->SetResizeBehavior(c.behavior);
        EXPECT_EQ(shown.SideA(), c.sideA) << c.behavior;
    }
}

TEST(SplitterPanel, WideningKeepsOrGrowsSideA)
{
    ShownPanel fixed;
    fixed.panel->SetResizeBehavior(rbFixedSideA);
    fixed.panel->SetSplitterRatioInt(5000);
    fixed.panel->resize(805, 200);
    EXPECT_EQ(fixed.SideA(), 200);

    ShownPanel proportional;
    proportional.panel->SetSplitterRatioInt(5000);
    proportional.panel->resize(805, 200);
    EXPECT_EQ(proportional.SideA(), 400);
    EXPECT_EQ(proportional.panel->GetSplitterRatioInt(), 5000);
}

TEST(SplitterPanel, RatioSetBeforeTheFirstShowIsAppliedByIt)
{
    struct Case {
        TSplitterPanelResizeBehavior behavior;
        int32_t ratio;
        int sideA;
    };
    for (const Case& c : {Case{rbProportional, 2500, 99}, Case{rbFixedSideA, 5000, 200}, Case{rbFixedSideB, 7500, 300}}) {
        ShownPanel shown(405, 200, false);
        shown.panel->SetResizeBehavior(c.behavior);
        EXPECT_FALSE(shown.panel->SetSplitterRatioInt(c.ratio));
        EXPECT_EQ(shown.SideA(), 98);
        shown.host.show();
        EXPECT_EQ(shown.SideA(), c.sideA) << c.behavior;
    }
}

TEST(SplitterPanel, VerticalPanelStacksTheSides)
{
    ShownPanel shown(200, 405, false);
    TSplitterPanel& panel = *shown.panel;
    panel.SetSplitterOrientation(soVertical);
    shown.host.show();
    EXPECT_TRUE(panel.SetSplitterRatioInt(5000));
    EXPECT_EQ(panel.SideA()->geometry(), QRect(0, 0, 200, 200));
    EXPECT_EQ(panel.findChild<TStyleSplitter*>()->geometry(), QRect(0, 201, 200, 5));
    EXPECT_EQ(panel.findChild<TStyleSplitter*>()->Align(), TStyleSplitter::baTop);
    EXPECT_EQ(panel.SideB()->geometry(), QRect(0, 206, 200, 199));
    EXPECT_EQ(panel.GetSplitterRatioInt(), 5000);
    panel.resize(200, 805);
    EXPECT_EQ(panel.SideA()->height(), 400);
}

TEST(SplitterPanel, StyleReachesTheBar)
{
    ShownPanel shown;
    shown.panel->SetSplitterStyle(ssStyleOrthLine);
    EXPECT_EQ(shown.panel->findChild<TStyleSplitter*>()->Style(), ssStyleOrthLine);
}

TEST(SplitterPanel, DraggingTheBarMovesSideAWithinTheClamp)
{
    ShownPanel shown;
    TSplitterPanel& panel = *shown.panel;
    auto* bar = panel.findChild<TStyleSplitter*>();
    // Positions in the panel, which does not move while the bar does.
    auto at = [&](int AX) { return bar->mapFrom(&panel, QPoint(AX, 50)); };
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at(101)); // the bar starts at 99
    QTest::mouseMove(bar, at(203));
    EXPECT_EQ(shown.SideA(), 200);
    EXPECT_EQ(panel.GetSplitterRatioInt(), 5000);
    QTest::mouseMove(bar, at(11));
    EXPECT_EQ(shown.SideA(), 50);
    QTest::mouseMove(bar, at(501));
    EXPECT_EQ(shown.SideA(), 355);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at(501));
    EXPECT_EQ(panel.SideB()->x(), 361);
}

TEST(SplitterPanel, HoldsTwoSidesAndNothingElse)
{
    ShownPanel shown;
    TSplitterPanel& panel = *shown.panel;
    // A third side is refused and stays with its creator.
    std::unique_ptr<TSplitterPanelSide> third(new TSplitterPanelSide(&panel));
    EXPECT_EQ(third->parentWidget(), nullptr);
    // A side that leaves frees its slot, and a new side takes it.
    QWidget elsewhere;
    TSplitterPanelSide* oldB = panel.SideB();
    oldB->setParent(&elsewhere);
    EXPECT_EQ(panel.SideB(), nullptr);
    third->setParent(&panel);
    EXPECT_EQ(panel.SideB(), third.get());
    third.release(); // owned by the panel now
    EXPECT_EQ(panel.SideB()->x(), 104);
    // A deleted side leaves an empty slot, never a dangling one.
    delete panel.SideA();
    EXPECT_EQ(panel.SideA(), nullptr);
    EXPECT_FALSE(panel.SetSplitterRatioInt(5000));
    panel.resize(500, 200);
    // Other widgets are moved out once control is back in the event loop.
    std::unique_ptr<QPushButton> button(new QPushButton(&panel));
    QCoreApplication::processEvents();
    EXPECT_EQ(button->parentWidget(), nullptr);
}

} // namespace
