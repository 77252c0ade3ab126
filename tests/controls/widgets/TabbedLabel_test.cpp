/*
 * Checks how TTabbedLabel maps clicks to tabs, sizes itself, picks its cursor, grows its caption
 * list, selects a tab on SetTabs, draws tab rectangles and mirrors itself right to left. A click
 * finds its tab through TabEdges, the right edges recorded by the last painting, so most tests
 * paint through grab() before clicking. The pixel checks set the border colour to 0x000000FF,
 * expect it to come out as qRgb(255, 0, 0), and read the grabbed image. The tests replace
 * OnTabClick to record the sender, the tab and the index seen during the call.
 */
#include "TabbedLabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Clicks find their tab through the edges of the last painting.
void Paint(TTabbedLabel& ALabel) { (void)ALabel.grab(); }

// A container that counts the presses reaching it.
class TPressCountingHost : public QWidget {
public:
    // Raised in mousePressEvent and stays 0 as long as the child label keeps every press to
    // itself.
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
};

TEST(TabbedLabel, KeepsItsPressesFromTheContainer)
{
    TPressCountingHost host;
    // The host owns the label as its QObject parent, so the label is deleted along with the host.
    auto* label = new TTabbedLabel(&host);
    label->SetTabs({"One", "Two"});
    label->SetFixedTabWidth(100);
    Paint(*label);
    // With a tab width of 100, the edges lie at 100 and 200, so x = 150 falls in the second tab.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_EQ(label->TabIndex(), 1);
    // x = 240 lies past the last edge of 200, so no tab is hit, yet the press must still not reach
    // the host.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(240, 10));
    EXPECT_EQ(host.Presses, 0);
}

TEST(TabbedLabel, ClickSelectsTheTabWhoseRightEdgeLiesBeyondX)
{
    TTabbedLabel label;
    label.SetTabs({"One", "Two", "Three"});
    label.SetFixedTabWidth(100);
    label.resize(400, 25);
    Paint(label);
    // Three fixed tabs of 100 give edges at 100, 200 and 300, which leaves 300..399 of the
    // 400-pixel widget without a tab.
    EXPECT_EQ(label.TabEdges(), (TIntArray{100, 200, 300}));
    struct Case {
        int x;
        int tab; // -1: the click is ignored
    };
    // Boundary cases: x = 99 still lies in tab 0, and x = 100 equals an edge and so belongs to the
    // next tab. Any x of 300 or more hits nothing.
    for (const Case& c : {Case{150, 1}, Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{299, 2}, Case{300, -1}, Case{390, -1}}) {
        // Each case starts from tab 0, so indexDuringClick can be compared with 0.
        label.SetTabIndex(0);
        int clicked = -1;
        // -2 marks a handler that never ran and stays apart from the -1 used by clicked.
        int indexDuringClick = -2;
        label.OnTabClick = [&](QObject* ASender, int ATab) {
            EXPECT_EQ(ASender, &label);
            clicked = ATab;
            indexDuringClick = label.TabIndex();
        };
        // A right-button click, so the test shows that selection does not need the left button.
        QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, QPoint(c.x, 10));
        EXPECT_EQ(clicked, c.tab) << c.x;
        if (c.tab >= 0) {
            // The handler runs before the selection moves.
            EXPECT_EQ(indexDuringClick, 0);
            EXPECT_EQ(label.TabIndex(), c.tab) << c.x;
        } else {
            EXPECT_EQ(label.TabIndex(), 0) << c.x;
        }
    }
}

// Without a painting there are no edges to search, so even x = 5 over the first caption selects
// nothing.
TEST(TabbedLabel, NeverPaintedLabelTakesNoClick)
{
    TTabbedLabel label;
    label.SetTabs({"One", "Two"});
    bool clicked = false;
    label.OnTabClick = [&](QObject*, int) { clicked = true; };
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_FALSE(clicked);
}

TEST(TabbedLabel, PreferredWidthIsTheWidthThePaintingCovers)
{
    struct Case {
        bool sidewards;
        int start;
        int spacing;
    };
    // The cases vary whether the spacing also comes before the first caption (sidewards), the
    // start offset and the spacing.
    for (const Case& c : {Case{false, 0, 15}, Case{true, 0, 15}, Case{false, 7, 4}, Case{true, 12, 0}}) {
        TTabbedLabel label;
        label.SetTabs({"Alpha", "Be", "Gamma ray"});
        label.SetTabSpacingSidewards(c.sidewards);
        label.SetTabStartPosition(c.start);
        label.SetTabSpacing(c.spacing);
        label.resize(400, 25);
        Paint(label);
        ASSERT_EQ(label.TabEdges().size(), 3u);
        EXPECT_EQ(label.sizeHint().width(), label.TabEdges().back()) << c.sidewards << " " << c.start;
        const QFontMetrics metrics(label.font());
        // The height is one and a half font lines with integer division, so a 17-pixel font gives
        // 25.
        EXPECT_EQ(label.sizeHint().height(), metrics.height() * 3 / 2);
        // First edge = start + leading spacing when sidewards + caption advance + trailing
        // spacing. For example, start 7 and spacing 4 give 7 + advance + 4.
        const int first = c.start + (c.sidewards ? c.spacing : 0) + metrics.horizontalAdvance("Alpha") + c.spacing;
        EXPECT_EQ(label.TabEdges()[0], first);
    }
    TTabbedLabel fixed;
    fixed.SetTabs({"a", "b"});
    fixed.SetFixedTabWidth(60);
    fixed.SetTabStartPosition(9);
    // Two fixed tabs of 60 after a start of 9 give 9 + 120 = 129, and this needs no painting.
    EXPECT_EQ(fixed.sizeHint().width(), 129);
}

TEST(TabbedLabel, CursorIsAHandOnlyWithAChoice)
{
    TTabbedLabel label;
    label.SetTabs({"Only"});
    Paint(label);
    // A single tab offers no choice, so the arrow cursor stays.
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    // Index 1 on a one-tab label appends a second tab, and the next painting then shows the hand
    // cursor.
    label.SetTabCaption(1, "Second");
    Paint(label);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(TabbedLabel, CaptionBeyondTheLastTabAppendsEmptyTabs)
{
    TTabbedLabel label;
    label.SetTabs({"One"});
    // Index 3 on a single tab pads indices 1 and 2 with empty captions.
    label.SetTabCaption(3, "Four");
    EXPECT_EQ(label.Tabs(), (TStrArray{"One", "", "", "Four"}));
    // A negative index changes nothing.
    label.SetTabCaption(-1, "None");
    label.SetTabCaption(1, "Two");
    EXPECT_EQ(label.Tabs(), (TStrArray{"One", "Two", "", "Four"}));
    EXPECT_EQ(label.TabCount(), 4);
}

TEST(TabbedLabel, SettingTabsSelectsTheFirst)
{
    TTabbedLabel label;
    // -1 stands for no selection, and an empty list keeps it.
    EXPECT_EQ(label.TabIndex(), -1);
    label.SetTabs({});
    EXPECT_EQ(label.TabIndex(), -1);
    label.SetTabs({"a", "b"});
    EXPECT_EQ(label.TabIndex(), 0);
}

TEST(TabbedLabel, RectanglesLeaveTheSelectedTabOpen)
{
    TTabbedLabel label;
    label.SetTabs({"One", "Two"});
    label.SetFixedTabWidth(50);
    label.SetDrawTabRects(true);
    label.SetTabBorderColor(0x000000FF);
    label.resize(150, 25);
    const QImage image = label.grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    // The last pixel row of the 25-pixel-high widget.
    const int bottom = 24;
    // SetTabs selected tab 0, so its bottom border is left open.
    EXPECT_NE(image.pixel(25, bottom), red); // under the selected tab
    EXPECT_EQ(image.pixel(75, bottom), red);
    // x = 120 lies past the last edge of 100 and still carries the bottom line.
    EXPECT_EQ(image.pixel(120, bottom), red); // beyond the last tab
    EXPECT_EQ(image.pixel(25, 0), red);
    // Vertical borders stand at the left side and at the tab boundaries 50 and 100.
    for (int x : {0, 50, 100})
        EXPECT_EQ(image.pixel(x, 12), red) << x;
}

// Right to left, as the options pages' dialog shows it in Arabic, the first
// tab stands at the right and a click there selects it.
TEST(TabbedLabel, RightToLeftMirrorsTabsAndClicks)
{
    QWidget host;
    // The label inherits the direction from its parent.
    host.setLayoutDirection(Qt::RightToLeft);
    auto* label = new TTabbedLabel(&host);
    label->SetTabs({"One", "Two", "Three"});
    label->SetFixedTabWidth(100);
    label->SetTabBorderColor(0x000000FF);
    label->resize(400, 25);
    host.resize(400, 25);
    host.show();
    // Waiting for exposure lets the label paint with its inherited direction before the image is
    // grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage image = label->grab().toImage();
    // The edges stay in logical left-to-right units even though the painting is mirrored.
    EXPECT_EQ(label->TabEdges(), (TIntArray{100, 200, 300}));
    const QRgb red = qRgb(255, 0, 0);
    // Mirrored, the logical edge 100 draws at x = 400 - 100 - 1 = 299, and the edge 200 draws at
    // 199.
    for (int x : {299, 199})
        EXPECT_EQ(image.pixel(x, 12), red) << x;
    for (int x : {100, 200})
        EXPECT_NE(image.pixel(x, 12), red) << x;
    // The captions fill the strip from the right; the left quarter is empty.
    const QRgb background = image.pixel(0, 0);
    int leftmostInk = 400;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 25; ++y)
            if (image.pixel(x, y) != background && image.pixel(x, y) != red)
                leftmostInk = std::min(leftmostInk, x);
    // Three mirrored tabs of 100 fill 100..399, so the caption ink starts at 100 or later.
    EXPECT_GE(leftmostInk, 100);
    EXPECT_LT(leftmostInk, 150) << "the third caption stands left of the second";

    std::vector<int> clicks;
    label->OnTabClick = [&](QObject*, int ATab) { clicks.push_back(ATab); };
    // Mirrored, x = 350 is tab 0, 250 is tab 1 and 150 is tab 2, while 50 lies in the empty strip
    // and is ignored.
    for (int x : {350, 250, 150, 50})
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(label->TabIndex(), 2);
}

} // namespace
