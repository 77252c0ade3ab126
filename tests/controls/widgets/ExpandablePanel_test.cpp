/*
 * Tests a panel whose height is dragged with the mouse inside a band along its bottom edge. A
 * default panel is 150 tall; a press at y 145 starts a drag and one at y 139 does not. While the
 * button is held, the height becomes 150 plus the mouse's travel from the press point, clamped at
 * the minimum height. An optional 10 x 10 plus button in the bottom-right corner takes presses
 * before the band and sets its own cursor and tooltip. Inside a layout the dragged height survives
 * later resizes.
 */
#include "ExpandablePanel.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The host is a 400 x 600 top-level window that owns the panel through the Qt parent.
struct ShownExpandable {
    QWidget host;
    TExpandablePanel* panel;
    ShownExpandable()
    {
        host.resize(400, 600);
        panel = new TExpandablePanel(&host);
        host.show();
    }
};

TEST(ExpandablePanel, DragInTheBottomBandResizes)
{
    ShownExpandable shown;
    TExpandablePanel& panel = *shown.panel;
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 145));
    QTest::mouseMove(&panel, QPoint(50, 185));
    // 150 + (185 − 145) = 190.
    EXPECT_EQ(panel.height(), 190);
    QTest::mouseMove(&panel, QPoint(50, 165));
    // The height is measured from the press point, not the last move: 150 + (165 − 145) = 170.
    EXPECT_EQ(panel.height(), 170);
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 165));
    QTest::mouseMove(&panel, QPoint(50, 100));
    // After the release, moving the mouse changes nothing.
    EXPECT_EQ(panel.height(), 170);
}

TEST(ExpandablePanel, DragResizesOnlyThePanelUnderTheMouse)
{
    // An inner panel whose band lies on the band of the panel around it.
    ShownExpandable shown;
    TExpandablePanel& outer = *shown.panel;
    // The inner panel sits at the outer panel's origin with the same default height, so the two
    // bottom bands overlap.
    auto* inner = new TExpandablePanel(&outer);
    inner->show();
    QTest::mousePress(inner, Qt::LeftButton, Qt::NoModifier, QPoint(50, 145));
    QTest::mouseMove(inner, QPoint(50, 185));
    QTest::mouseRelease(inner, Qt::LeftButton, Qt::NoModifier, QPoint(50, 185));
    EXPECT_EQ(inner->height(), 190);
    // Only the panel that got the press resizes; the outer one keeps 150.
    EXPECT_EQ(outer.height(), 150);
}

TEST(ExpandablePanel, PressAboveTheBandStartsNothing)
{
    ShownExpandable shown;
    TExpandablePanel& panel = *shown.panel;
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 139)); // 11 above the bottom
    QTest::mouseMove(&panel, QPoint(50, 180));
    EXPECT_EQ(panel.height(), 150);
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 180));
    // With a band height of 0, even the last row, y 149, starts no drag.
    panel.SetResizeAreaBottom(0);
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 149));
    QTest::mouseMove(&panel, QPoint(50, 180));
    EXPECT_EQ(panel.height(), 150);
}

TEST(ExpandablePanel, HeightStopsAtTheMinimum)
{
    ShownExpandable shown;
    TExpandablePanel& panel = *shown.panel;
    panel.setMinimumHeight(30);
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 145));
    // 150 + (−300 − 145) is negative, so the height stops at the minimum of 30.
    QTest::mouseMove(&panel, QPoint(50, -300));
    EXPECT_EQ(panel.height(), 30);
    panel.setMinimumHeight(0);
    // The drag is still running; once the minimum is 0, the negative result clamps to 0.
    QTest::mouseMove(&panel, QPoint(50, -100));
    EXPECT_EQ(panel.height(), 0);
}

TEST(ExpandablePanel, PlusButtonWinsOverTheBand)
{
    ShownExpandable shown;
    TExpandablePanel& panel = *shown.panel;
    int clicks = 0;
    panel.OnButtonPlusClick = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &panel);
        ++clicks;
    };
    // With the button hidden, this point is just a band press.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(145, 145));
    EXPECT_EQ(clicks, 0); // no button shown
    panel.SetShowButtonPlus(true);
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(145, 145));
    // The click fires on the press itself, before any release.
    EXPECT_EQ(clicks, 1);
    QTest::mouseMove(&panel, QPoint(145, 180));
    // A press on the button starts no drag.
    EXPECT_EQ(panel.height(), 150);
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(145, 180));
    // Just outside the button, in the band.
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(138, 145));
    // A press in the band fires no click.
    EXPECT_EQ(clicks, 1);
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(138, 145));
}

TEST(ExpandablePanel, CursorAndHintFollowTheMouse)
{
    ShownExpandable shown;
    TExpandablePanel& panel = *shown.panel;
    panel.SetShowButtonPlus(true);
    panel.SetHintButtonPlus("Add a row");
    struct Case {
        QPoint point;
        Qt::CursorShape cursor;
        QString hint;
    };
    // Hand cursor and hint over the button, resize cursor and no tooltip in the band, arrow
    // elsewhere; going back to the button restores the hint.
    const Case cases[] = {
        {{145, 145}, Qt::PointingHandCursor, QStringLiteral("Add a row")},
        {{50, 145}, Qt::SizeVerCursor, QString()},
        {{145, 145}, Qt::PointingHandCursor, QStringLiteral("Add a row")},
        {{50, 50}, Qt::ArrowCursor, QString()},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(&panel, c.point);
        EXPECT_EQ(panel.cursor().shape(), c.cursor) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(panel.toolTip(), c.hint);
    }
}

TEST(ExpandablePanel, PlusButtonPixels)
{
    TExpandablePanel panel;
    panel.resize(40, 30);
    const QRgb ink = qRgb(0x70, 0x70, 0x70);
    auto inkPixels = [&] {
        const QImage image = panel.grab().toImage();
        std::vector<QPoint> found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == ink)
                    found.push_back(QPoint(x, y));
        return found;
    };
    // A hidden button draws no pixel in the ink grey.
    EXPECT_TRUE(inkPixels().empty());
    panel.SetShowButtonPlus(true);
    const std::vector<QPoint> found = inkPixels();
    // x0 = 30, y0 = 20: a 10 x 10 outline and a plus of 2-pixel strokes 6 long.
    auto expected = [](int AX, int AY) {
        const int dx = AX - 30;
        const int dy = AY - 20;
        if (dx < 0 || dy < 0 || dx > 9 || dy > 9)
            return false;
        const bool outline = dx == 0 || dy == 0 || dx == 9 || dy == 9;
        const bool vertical = (dx == 4 || dx == 5) && dy >= 2 && dy <= 7;
        const bool horizontal = (dy == 4 || dy == 5) && dx >= 2 && dx <= 7;
        return outline || vertical || horizontal;
    };
    int count = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (expected(x, y))
                ++count;
    // The counts must match and every found pixel must be expected, so the ink pixels are exactly
    // the expected set.
    EXPECT_EQ(static_cast<int>(found.size()), count);
    for (const QPoint& p : found)
        EXPECT_TRUE(expected(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST(ExpandablePanel, InALayoutKeepsItsHeightAndTheDraggedOne)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new TExpandablePanel;
    layout->addWidget(panel);
    layout->addWidget(new QLabel(QStringLiteral("below")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // In a layout the panel still starts at its height of 150.
    EXPECT_EQ(panel->height(), 150);

    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 145));
    QTest::mouseMove(panel, QPoint(50, 185));
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 185));
    // The layout runs from the event queue, so events are processed before each check.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->height(), 190);
    // A later layout pass, larger and smaller, keeps the dragged height.
    window.resize(window.width() + 40, window.height() + 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->height(), 190);
    window.resize(window.width(), window.height() - 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->height(), 190);
}

} // namespace
