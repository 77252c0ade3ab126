// Picking with the eyedropper: the overlay of the click-move-click mode on
// a picture that stands in for the screen, and the test-geometry seam.

#include "ScreenSourceDouble.h"
#include "TestGeometry.h"
#include "TestSupport.h"
#include "u_fullscreen.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A picture of the (offscreen) screen: grey, with a red patch at the top left
// and a blue one further right.
QImage ScreenPicture(QColor APatch1 = QColor(200, 50, 20), QColor APatch2 = QColor(18, 52, 86))
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QPainter p(&picture);
    p.fillRect(QRect(300, 300, 40, 40), APatch1);
    p.fillRect(QRect(400, 300, 40, 40), APatch2);
    return picture;
}

TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | g << 8 | b << 16); }

TEST(PickingOverlay, CoversTheMonitorNearestToItsDesignedPlace)
{
    const QRect left(0, 0, 1280, 1024), right(1280, 0, 1920, 1080), below(0, 1024, 800, 600);
    struct Case {
        const char* name;
        std::vector<QRect> monitors;
        QRect expected;
    } cases[] = {
        {"one monitor", {left}, left},
        {"designed place mostly on the first", {left, right}, left},
        {"second monitor listed first", {right, left}, left},
        {"no monitor under it: nearest to its centre", {QRect(0, 0, 640, 480), QRect(3000, 0, 800, 600)},
         QRect(0, 0, 640, 480)},
        {"monitor below", {below, QRect(5000, 5000, 10, 10)}, below},
        {"none", {}, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tfullscreen::NearestMonitor(Tfullscreen::kDesignedRect, c.monitors), c.expected) << c.name;
}

class OverlayTest : public testing::Test {
protected:
    void SetUp() override
    {
        Overlay.OnPickStart = [this] { ++Starts; };
        Overlay.OnPickMove = [this](std::optional<TColor> c) { Moves.push_back(c); };
        Overlay.OnPickClick = [this](std::optional<TColor> c) { Clicks.push_back(c); };
        Overlay.OnPickCancel = [this] { ++Cancels; };
    }

    void Show()
    {
        Overlay.ShowWithCapture();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Overlay));
    }

    // Puts the cursor at a global point and reports the move there.
    void MoveTo(QPoint AGlobal)
    {
        QCursor::setPos(AGlobal);
        QTest::mouseMove(Overlay.windowHandle(), Overlay.mapFromGlobal(AGlobal));
        QApplication::processEvents();
    }

    void ClickAt(QPoint AGlobal)
    {
        MoveTo(AGlobal);
        QTest::mouseClick(Overlay.windowHandle(), Qt::LeftButton, {}, Overlay.mapFromGlobal(AGlobal));
        QApplication::processEvents();
    }

    tktest::ScopedScreenSource Screen{1, ScreenPicture()};
    Tfullscreen Overlay;
    int Starts = 0, Cancels = 0;
    std::vector<std::optional<TColor>> Moves, Clicks;
};

TEST_F(OverlayTest, MovesReadTheFrozenCaptureAndOnlyTheOverlaySwatchFollows)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(Starts, 1);
    EXPECT_EQ(Overlay.geometry(), QGuiApplication::primaryScreen()->geometry());
    // The screen changes after the capture: the overlay still shows the old one.
    Screen.Source->Picture = ScreenPicture(Qt::green, Qt::yellow);
    Moves.clear();
    MoveTo(QPoint(310, 310));
    ASSERT_FALSE(Moves.empty());
    EXPECT_EQ(Moves.back(), Rgb(200, 50, 20));
    EXPECT_EQ(Overlay.farbfeld()->Color(), Rgb(200, 50, 20));
    MoveTo(QPoint(410, 310));
    EXPECT_EQ(Moves.back(), Rgb(18, 52, 86));
    EXPECT_EQ(Overlay.farbfeld()->Color(), Rgb(18, 52, 86));
    EXPECT_TRUE(Clicks.empty());
    EXPECT_TRUE(Overlay.isVisible());
    EXPECT_EQ(Screen.Source->PixelReads, 0) << "moves must not read the live screen";
}

TEST_F(OverlayTest, APointOutsideTheCaptureGivesNoColour)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    const QRect all = Overlay.geometry();
    EXPECT_EQ(Overlay.CapturedPixel(all.topLeft()), Rgb(128, 128, 128));
    EXPECT_EQ(Overlay.CapturedPixel(all.bottomRight()), Rgb(128, 128, 128));
    EXPECT_EQ(Overlay.CapturedPixel(all.bottomRight() + QPoint(1, 0)), std::nullopt);
    EXPECT_EQ(Overlay.CapturedPixel(all.topLeft() - QPoint(0, 1)), std::nullopt);
}

TEST_F(OverlayTest, AClickTakesTheColourAndHidesTheOverlay)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    ClickAt(QPoint(320, 320));
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0], Rgb(200, 50, 20));
    EXPECT_FALSE(Overlay.isVisible());
    EXPECT_EQ(Cancels, 0) << "a click is no cancel";
}

TEST_F(OverlayTest, TheReleaseOfThePressThatOpenedItDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    MoveTo(QPoint(320, 320));
    QTest::mouseRelease(Overlay.windowHandle(), Qt::LeftButton, {}, QPoint(320, 320));
    QApplication::processEvents();
    EXPECT_TRUE(Clicks.empty());
    EXPECT_TRUE(Overlay.isVisible());
}

TEST_F(OverlayTest, MovesAndClicksOverTheOverlaySwatchReachNoHandler)
{
    QWidget mainSwatch;
    mainSwatch.setGeometry(350, 200, 60, 50);
    mainSwatch.show();
    Overlay.MainSwatch = &mainSwatch;
    ASSERT_NO_FATAL_FAILURE(Show());
    const QRect swatch(Overlay.farbfeld()->mapToGlobal(QPoint(0, 0)), Overlay.farbfeld()->size());
    EXPECT_EQ(swatch, QRect(mainSwatch.mapToGlobal(QPoint(0, 0)), mainSwatch.size()))
        << "the overlay swatch lies over the main swatch";
    Moves.clear();
    ClickAt(swatch.center());
    EXPECT_TRUE(Moves.empty());
    EXPECT_TRUE(Clicks.empty());
    EXPECT_TRUE(Overlay.isVisible());
}

TEST_F(OverlayTest, EscapeOrAnyOtherCloseCancelsWithoutAColour)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    QTest::keyClick(&Overlay, Qt::Key_Escape);
    EXPECT_FALSE(Overlay.isVisible());
    EXPECT_EQ(Cancels, 1);
    EXPECT_TRUE(Clicks.empty());

    ASSERT_NO_FATAL_FAILURE(Show());
    Overlay.close(); // as the window manager's close does
    EXPECT_EQ(Cancels, 2);
}

TEST_F(OverlayTest, EveryShowTakesAFreshCapture)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    ClickAt(QPoint(320, 320));
    Screen.Source->Picture = ScreenPicture(Qt::green, Qt::yellow);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(Screen.Source->Captures, 2);
    EXPECT_EQ(Starts, 2);
    ClickAt(QPoint(320, 320));
    ASSERT_EQ(Clicks.size(), 2u);
    EXPECT_EQ(Clicks[1], Rgb(0, 255, 0));
}

TEST(TestGeometrySeam, WritesEveryNamedWidgetOfTheVisibleWindows)
{
    tktest::TempDir dir;
    const QString file = QString::fromStdString(dir.file("geometry.txt"));
    QWidget window;
    window.setObjectName("main");
    window.setWindowTitle("Tinkola - Vendaro Media");
    window.setGeometry(100, 120, 300, 200);
    auto* label = new QLabel("tab\there", &window);
    label->setObjectName("la_named");
    label->setGeometry(10, 20, 80, 30);
    (new QLabel("no name", &window))->setGeometry(0, 0, 5, 5);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WriteTestGeometry(file, &window));
    ASSERT_TRUE(WriteTestGeometry(file, &window)); // appends

    const std::string text = tktest::ReadFileBytes(dir.file("geometry.txt"));
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const std::string block = "show\tmain\nmain\t" + std::to_string(origin.x()) + "\t" + std::to_string(origin.y()) +
        "\t300\t200\tTinkola - Vendaro Media\nla_named\t" + std::to_string(origin.x() + 10) + "\t" +
        std::to_string(origin.y() + 20) + "\t80\t30\ttab\\there\nend\n";
    EXPECT_EQ(text, block + block);
}

} // namespace
