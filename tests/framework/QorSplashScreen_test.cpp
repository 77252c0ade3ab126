#include "QorSplashScreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Closes a splash a test left open, so the next starts without one.
class SplashScreen : public testing::Test {
protected:
    void TearDown() override
    {
        if (TSplashScreen* splash = CurrentSplash())
            splash->close();
        // A splash left over is closed by the next test's own wait as well.
        static_cast<void>(QTest::qWaitFor([] { return CurrentSplash() == nullptr; }, 2000));
    }
    static bool Gone(const QPointer<TSplashScreen>& ASplash)
    {
        // Closing frees the form on the next pass of the event loop.
        return QTest::qWaitFor([&] { return ASplash.isNull() && CurrentSplash() == nullptr; }, 2000);
    }
};

TEST_F(SplashScreen, ClosesAfterTheFifthTick)
{
    ShowSplash(2500, std::string(), nullptr);
    QPointer<TSplashScreen> splash = CurrentSplash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->Timer()->interval(), 500);
    EXPECT_TRUE(splash->Timer()->isActive());
    for (int i = 1; i <= 4; ++i) {
        splash->TimerTick();
        EXPECT_TRUE(splash->isVisible()) << i;
    }
    splash->TimerTick();
    EXPECT_TRUE(Gone(splash));
}

TEST_F(SplashScreen, ClosesByItselfInTime)
{
    struct Case {
        const char* name;
        int32_t duration;
        std::string resource;
    };
    const Case cases[] = {
        {"short", 50, ""},
        {"missing resource", 50, "no-such-picture"},
        {"interval 0", 3, ""},
    };
    for (const Case& c : cases) {
        ShowSplash(c.duration, c.resource, nullptr);
        QPointer<TSplashScreen> splash = CurrentSplash();
        ASSERT_TRUE(splash) << c.name;
        EXPECT_TRUE(splash->Image()->pixmap().isNull()) << c.name;
        EXPECT_TRUE(Gone(splash)) << c.name;
    }
}

TEST_F(SplashScreen, SecondCallRestartsNothing)
{
    ShowSplash(2500, std::string(), nullptr);
    QPointer<TSplashScreen> splash = CurrentSplash();
    ASSERT_TRUE(splash);
    splash->TimerTick();
    splash->TimerTick();
    QPixmap other(40, 30);
    ShowSplashPicture(other, 100);
    EXPECT_EQ(CurrentSplash(), splash.data());
    EXPECT_EQ(splash->TickCount(), 2);
    EXPECT_EQ(splash->Timer()->interval(), 500);
    EXPECT_TRUE(splash->Image()->pixmap().isNull());
}

TEST_F(SplashScreen, ClickCloses)
{
    QPixmap picture(120, 80);
    picture.fill(Qt::red);
    ShowSplashPicture(picture, 2500);
    QPointer<TSplashScreen> splash = CurrentSplash();
    ASSERT_TRUE(splash);
    QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(Gone(splash));
    // The next call makes a new one.
    ShowSplashPicture(picture, 2500);
    EXPECT_TRUE(CurrentSplash());
}

TEST_F(SplashScreen, LookAndPlace)
{
    struct Case {
        const char* name;
        QSize picture;
        QSize window;
    };
    const Case cases[] = {
        {"picture", QSize(120, 80), QSize(120, 80)},
        {"no picture", QSize(), QSize(300, 200)},
    };
    for (const Case& c : cases) {
        QPixmap picture(c.picture);
        if (!picture.isNull())
            picture.fill(Qt::blue);
        ShowSplashPicture(picture, 2500);
        QPointer<TSplashScreen> splash = CurrentSplash();
        ASSERT_TRUE(splash) << c.name;
        EXPECT_EQ(splash->size(), c.window) << c.name;
        EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint) << c.name;
        EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint) << c.name;
        EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(Qt::white)) << c.name;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_LE((splash->geometry().center() - screen.center()).manhattanLength(), 2) << c.name;
        splash->close();
        EXPECT_TRUE(Gone(splash)) << c.name;
    }
}

// A splash asked for while its main window is still being built shows once
// that window was shown, on the next pass of the event loop, not before: the
// window is already visible when the splash shows, and the splash's time
// starts then.
TEST_F(SplashScreen, WaitsForItsMainWindow)
{
    QPixmap picture(120, 80);
    picture.fill(Qt::green);
    QWidget window;
    window.resize(200, 150);
    bool windowShownFirst = false;
    struct TShowWatch : QObject {
        QWidget* Window = nullptr;
        bool* ShownFirst = nullptr;
        bool eventFilter(QObject*, QEvent* AEvent) override
        {
            if (AEvent->type() == QEvent::Show)
                *ShownFirst = Window->isVisible();
            return false;
        }
    } watch;
    watch.Window = &window;
    watch.ShownFirst = &windowShownFirst;

    ShowSplashPicture(picture, 2500, &window);
    QPointer<TSplashScreen> splash = CurrentSplash();
    ASSERT_TRUE(splash);
    splash->installEventFilter(&watch);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_FALSE(splash->Timer()->isActive());
    // Another call meanwhile neither shows it nor makes a second one.
    ShowSplashPicture(picture, 2500);
    EXPECT_EQ(CurrentSplash(), splash.data());
    QTest::qWait(20);
    EXPECT_FALSE(splash->isVisible());

    window.show();
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash && splash->isVisible(); }, 20000));
    ASSERT_TRUE(splash);
    EXPECT_TRUE(windowShownFirst);
    EXPECT_TRUE(splash->Timer()->isActive());
    EXPECT_EQ(splash->Timer()->interval(), 500);
    EXPECT_EQ(splash->TickCount(), 0);
    // Hidden and shown again, the window leaves the splash as it is.
    window.hide();
    window.show();
    QTest::qWait(20);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->TickCount(), 0);
    splash->removeEventFilter(&watch);
    splash->close();
    EXPECT_TRUE(Gone(splash));
}

// A window shown and hidden again before the loop came round keeps its
// splash waiting for the next show.
TEST_F(SplashScreen, WaitsAgainForAWindowHiddenAtOnce)
{
    QPixmap picture(120, 80);
    QWidget window;
    ShowSplashPicture(picture, 2500, &window);
    QPointer<TSplashScreen> splash = CurrentSplash();
    ASSERT_TRUE(splash);
    window.show();
    window.hide();
    QTest::qWait(20);
    EXPECT_FALSE(splash->isVisible());
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash && splash->isVisible(); }, 20000));
}

TEST_F(SplashScreen, MainWindowAlreadyShownOrGone)
{
    QPixmap picture(120, 80);
    picture.fill(Qt::green);
    {
        QWidget window;
        window.show();
        ShowSplashPicture(picture, 2500, &window);
        QPointer<TSplashScreen> splash = CurrentSplash();
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_TRUE(splash->Timer()->isActive());
        splash->close();
        EXPECT_TRUE(Gone(splash));
    }
    // A window that goes away unshown takes its waiting splash along; the
    // next splash is a new one.
    auto window = std::make_unique<QWidget>();
    ShowSplashPicture(picture, 2500, window.get());
    QPointer<TSplashScreen> waiting = CurrentSplash();
    ASSERT_TRUE(waiting);
    window.reset();
    EXPECT_TRUE(Gone(waiting));
    ShowSplashPicture(picture, 2500);
    ASSERT_TRUE(CurrentSplash());
    EXPECT_TRUE(CurrentSplash()->isVisible());
}

} // namespace
