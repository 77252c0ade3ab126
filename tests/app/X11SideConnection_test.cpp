// The program's own connection to the X server beside Qt's, on a real X
// server (Xvfb) with Qt on it: catch-ups carry out what Qt's connection
// sent before the next answer on ours, reads on ours come after them, and
// a window's writes reach the screen with our wait or Qt's.

#include "ScreenCapture.h"
#include "WindowPicture.h"
#include "X11SideConnection.h"
#include "XcbAtom.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QBackingStore>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <xcb/sync.h>
#include <xcb/xcb.h>

namespace {

// One X server and one QApplication on it for the whole test program.
class XServerWithQt : public testing::Environment {
public:
    void SetUp() override
    {
        const std::string error = Server.Start(640, 480);
        ASSERT_TRUE(error.empty()) << error;
        setenv("DISPLAY", Server.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("QT_SCALE_FACTOR", "1", 1);
        static int argc = 1;
        static char name[] = "X11SideConnection_test";
        static char* argv[] = {name, nullptr};
        App = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        App.reset();
        Server.Stop();
    }

    tktest::TXvfbServer Server;
    std::unique_ptr<QApplication> App;
};

// A connection of the test's own: what any other client sees.
struct TOtherClient {
    TOtherClient() : Connection(xcb_connect(nullptr, nullptr)) { }
    ~TOtherClient() { xcb_disconnect(Connection); }
    TOtherClient(const TOtherClient&) = delete;
    TOtherClient& operator=(const TOtherClient&) = delete;

    uint32_t Pixel(xcb_window_t AWindow, int16_t AX, int16_t AY) const
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            Connection, xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, AWindow, AX, AY, 1, 1, ~0u), nullptr);
        uint32_t pixel = 0;
        if (reply && xcb_get_image_data_length(reply) >= 4)
            std::memcpy(&pixel, xcb_get_image_data(reply), 4);
        std::free(reply);
        return pixel & 0xFFFFFF;
    }

    // The property's one 32-bit value, or -1.
    int64_t Property(xcb_window_t AWindow, xcb_atom_t AAtom) const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            Connection, xcb_get_property(Connection, 0, AWindow, AAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        int64_t value = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t* Connection;
};

// A shown window of one colour with an opaque child to write into.
struct TShownWindow {
    explicit TShownWindow(QColor AColor)
    {
        Window.setGeometry(40, 40, 200, 120);
        QPalette palette = Window.palette();
        palette.setColor(QPalette::Window, AColor);
        Window.setPalette(palette);
        Window.setAutoFillBackground(true);
        Child = new QWidget(&Window);
        Child->setGeometry(20, 30, 60, 40);
        Window.show();
    }
    xcb_window_t Id() const { return static_cast<xcb_window_t>(Window.windowHandle()->winId()); }

    QWidget Window;
    QWidget* Child = nullptr;
};

// Writes AColor over the whole child; whether the write was opened as a
// paint of Qt's, or nothing where none opened.
std::optional<bool> WriteChild(TShownWindow& AShown, QRgb AColor)
{
    const TWindowPictureBatch batch;
    const std::optional<TWindowPicture> open = BeginWindowPicture(*AShown.Child, AShown.Child->rect());
    if (!open)
        return std::nullopt;
    for (int y = open->Area.top(); y <= open->Area.bottom(); ++y)
        for (int x = open->Area.left(); x <= open->Area.right(); ++x)
            open->Picture->setPixel(x, y, AColor);
    EndWindowPicture(*open, true);
    return open->InPaint;
}

// Set in a second process of this program that runs one test alone.
constexpr const char* kAlone = "TK_X11SIDE_ALONE";

// Runs the test AName alone in a second process of this program, with the
// environment entries AEntries; it must pass.
void RunAlone(const char* AName, const QStringList& AEntries)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kAlone, "1");
    for (const QString& entry : AEntries)
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(AName)});
    ASSERT_TRUE(child.waitForFinished(120000)) << AName;
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(X11Side, OpensBesideQtsConnectionWithCatchUps)
{
    ASSERT_NE(x11side::QtConnection(), nullptr);
    ASSERT_NE(x11side::Connection(), nullptr);
    EXPECT_NE(x11side::Connection(), x11side::QtConnection());
    EXPECT_TRUE(x11side::CanCatchUp()) << "Xvfb has the SYNC extension";
}

// What Qt's connection sent is carried out by the time a catch-up returns,
// or a read on our connection is answered: another client sees it then.
TEST(X11Side, WhatQtsConnectionSentIsCarriedOutBeforeTheNextAnswerOnOurs)
{
    ASSERT_TRUE(x11side::CanCatchUp());
    TShownWindow shown(QColor(10, 20, 30));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
    xcb_connection_t* qt = x11side::QtConnection();
    const xcb_atom_t atom = tktest::InternAtom(qt, "_TINKOLA_TEST_STEP");
    const TOtherClient other;
    struct TCase {
        const char* name;
        std::function<void()> wait;
        // Round trips of our own a wait may take.
        uint64_t roundTrips;
    };
    TQtScreenSource source;
    const QPointF inWindow(shown.Window.mapToGlobal(QPoint(5, 5)));
    const TCase cases[] = {
        {"catch-up", [] { EXPECT_TRUE(x11side::CatchUp()); }, 1},
        {"read of a move", [&] { EXPECT_EQ(source.PixelAtMove(inWindow, shown.Window.windowHandle()), 0x1E140Au); }, 0},
    };
    // Qt's connection is held in the server (a wait of its own for a counter
    // of the other client's) while the wait under test starts, and let go a
    // little later: without the catch-up, our connection's answer would come
    // first.
    const xcb_sync_counter_t hold = xcb_generate_id(other.Connection);
    free(xcb_sync_initialize_reply(other.Connection, xcb_sync_initialize(other.Connection, 3, 1), nullptr));
    xcb_sync_create_counter(other.Connection, hold, xcb_sync_int64_t{0, 0});
    free(xcb_get_input_focus_reply(other.Connection, xcb_get_input_focus(other.Connection), nullptr));
    uint32_t held = 0;
    for (const TCase& c : cases) {
        for (uint32_t value = 1; value <= 10; ++value) {
            ++held;
            const xcb_sync_waitcondition_t until{
                {hold, XCB_SYNC_VALUETYPE_ABSOLUTE, xcb_sync_int64_t{0, held}, XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON},
                xcb_sync_int64_t{INT32_MAX, UINT32_MAX}};
            xcb_sync_await(qt, 1, &until);
            // Not sent yet: the wait sends it.
            xcb_change_property(qt, XCB_PROP_MODE_REPLACE, shown.Id(), atom, XCB_ATOM_CARDINAL, 32, 1, &value);
            std::thread letGo([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                xcb_sync_set_counter(other.Connection, hold, xcb_sync_int64_t{0, held});
                xcb_flush(other.Connection);
            });
            const x11side::TCounts before = x11side::Counts();
            c.wait();
            const x11side::TCounts after = x11side::Counts();
            letGo.join();
            ASSERT_EQ(other.Property(shown.Id(), atom), value) << c.name;
            EXPECT_EQ(after.CatchUps - before.CatchUps, 1u) << c.name;
            EXPECT_EQ(after.RoundTrips - before.RoundTrips, c.roundTrips) << c.name;
        }
    }
    xcb_sync_destroy_counter(other.Connection, hold);
}

// Reads on our connection are answered in the order asked, an error as
// nothing: a read the server refuses (outside the root) answers null and
// the reads after it go on, whether taken one by one or after others.
TEST(X11Side, ARefusedReadAnswersNothingAndTheReadsAfterItGoOn)
{
    TShownWindow shown(QColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
    ASSERT_TRUE(x11side::CatchUp());
    ASSERT_NE(x11side::Connection(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11side::Connection())).data;
    const QPoint inWindow = shown.Window.mapToGlobal(QPoint(5, 5));
    // The colour of the pixel a reply holds (the server's byte order is
    // the program's here), or -1 for none.
    const auto colour = [](void* AReply) -> int64_t {
        auto* image = static_cast<xcb_get_image_reply_t*>(AReply);
        int64_t pixel = -1;
        if (image && xcb_get_image_data_length(image) >= 4) {
            uint32_t value = 0;
            std::memcpy(&value, xcb_get_image_data(image), 4);
            pixel = value & 0xFFFFFF;
        }
        std::free(AReply);
        return pixel;
    };
    const auto good = [&] {
        return x11side::AskImage(screen->root, static_cast<int16_t>(inWindow.x()), static_cast<int16_t>(inWindow.y()), 1,
                                 1);
    };
    const auto refused = [&] { return x11side::AskImage(screen->root, -20, -20, 1, 1); };
    struct TCase {
        const char* name;
        std::vector<std::function<unsigned()>> asks;
        std::vector<int64_t> answers;
        // Only the last ask is answered: the answers before it are dropped.
        bool lastOnly;
    };
    const TCase cases[] = {
        {"refused, then read", {refused, good}, {-1, 0x123456}, false},
        {"read, refused, read", {good, refused, good}, {0x123456, -1, 0x123456}, false},
        {"refused and read asked together, the read taken", {refused, good}, {0x123456}, true},
        {"a read past many refused", {refused, refused, refused, refused, good}, {0x123456}, true},
    };
    for (const TCase& c : cases) {
        std::vector<unsigned> asked;
        std::vector<int64_t> answers;
        for (const auto& ask : c.asks) {
            asked.push_back(ask());
            ASSERT_NE(asked.back(), 0u) << c.name;
            if (!c.lastOnly)
                answers.push_back(colour(x11side::Reply(asked.back())));
        }
        if (c.lastOnly)
            answers.push_back(colour(x11side::Reply(asked.back())));
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_NE(x11side::Connection(), nullptr) << c.name;
        EXPECT_TRUE(x11side::CanCatchUp()) << c.name;
    }
    // A catch-up still waits on the connection after them.
    xcb_get_input_focus(x11side::QtConnection());
    EXPECT_TRUE(x11side::CatchUp());
}

TEST(X11Side, NothingSentOnQtsConnectionSinceCostsNoWait)
{
    ASSERT_TRUE(x11side::CatchUp());
    const x11side::TCounts caughtUp = x11side::Counts();
    EXPECT_TRUE(x11side::CaughtUp());
    EXPECT_TRUE(x11side::CatchUp());
    EXPECT_EQ(x11side::Counts().CatchUps, caughtUp.CatchUps) << "nothing was due";
    EXPECT_EQ(x11side::Counts().RoundTrips, caughtUp.RoundTrips);

    // A request of Qt's connection makes one due again.
    xcb_connection_t* qt = x11side::QtConnection();
    xcb_get_input_focus(qt);
    EXPECT_FALSE(x11side::CaughtUp());
    ASSERT_TRUE(x11side::CatchUp());
    EXPECT_EQ(x11side::Counts().Steps, caughtUp.Steps + 1);
    EXPECT_EQ(x11side::Counts().RoundTrips, caughtUp.RoundTrips + 1);

    // A step sent right after what Qt's connection sent serves the next
    // catch-up; one sent before it does not.
    free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    x11side::Step();
    ASSERT_TRUE(x11side::CatchUp());
    EXPECT_EQ(x11side::Counts().Steps, caughtUp.Steps + 2) << "the catch-up took the step before it";
    x11side::Step();
    free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    ASSERT_TRUE(x11side::CatchUp());
    EXPECT_EQ(x11side::Counts().Steps, caughtUp.Steps + 4) << "a request after the step needs another";
}

// The writes of a window reach the screen: written without a paint of Qt's
// and waited for on our connection where the server reads the window's
// picture from shared memory; in a paint of Qt's where it does not (run in a
// second process of this program, whose Qt shares no memory with the server).
TEST(X11SideWindowWrites, ReachTheScreenWithTheWaitThatFits)
{
    const bool sharedMemory = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    TShownWindow shown(QColor(200, 50, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
    QCoreApplication::processEvents();
    const TOtherClient other;
    const QPoint inChild = shown.Child->mapTo(&shown.Window, QPoint(30, 20));
    for (const QRgb colour : {0xFF0000FFu, 0xFF00FF00u, 0xFF123456u, 0xFFABCDEFu}) {
        const std::optional<bool> inPaint = WriteChild(shown, colour);
        ASSERT_TRUE(inPaint.has_value());
        EXPECT_EQ(*inPaint, !sharedMemory);
        if (sharedMemory)
            ASSERT_TRUE(x11side::CatchUp());
        else
            QCoreApplication::processEvents();
        // Shown by the server, and kept by the backing store for Qt's paints.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (other.Pixel(shown.Id(), static_cast<int16_t>(inChild.x()), static_cast<int16_t>(inChild.y())) !=
                   (colour & 0xFFFFFF) &&
               std::chrono::steady_clock::now() < deadline)
            QTest::qWait(5);
        EXPECT_EQ(other.Pixel(shown.Id(), static_cast<int16_t>(inChild.x()), static_cast<int16_t>(inChild.y())),
                  colour & 0xFFFFFF);
        // The window's own colour beside the child stays.
        EXPECT_EQ(other.Pixel(shown.Id(), 5, 5), 0xC83214u);
    }
}

// Written without a paint of Qt's, a window's pixels are shown from memory
// of the program's own in one write with the step after them: they reach
// the screen through a resize (the memory follows the window's size), in
// two windows by turns, and the window's backing store holds them too (for
// Qt's later flushes).
TEST(X11SideWindowWrites, ShownFromOurMemoryThroughResizesAndWindows)
{
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        return;
    TShownWindow first(QColor(200, 50, 20)), second(QColor(20, 50, 200));
    second.Window.move(300, 200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.Window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second.Window));
    QCoreApplication::processEvents();
    const TOtherClient other;
    const auto shows = [&](TShownWindow& AShown, uint32_t AColour) {
        const QPoint inChild = AShown.Child->mapTo(&AShown.Window, QPoint(30, 20));
        const auto pixel = [&] {
            return other.Pixel(AShown.Id(), static_cast<int16_t>(inChild.x()), static_cast<int16_t>(inChild.y()));
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pixel() != AColour && std::chrono::steady_clock::now() < deadline)
            QTest::qWait(5);
        return pixel();
    };
    struct TCase {
        const char* name;
        TShownWindow* shown;
        QSize size;
        QRgb colour;
    };
    TCase cases[] = {
        {"first", &first, QSize(200, 120), 0xFF0000FFu},
        {"second", &second, QSize(200, 120), 0xFF00FF00u},
        {"first again", &first, QSize(200, 120), 0xFF123456u},
        {"first, wider", &first, QSize(360, 150), 0xFFABCDEFu},
        {"first, narrower", &first, QSize(120, 90), 0xFF654321u},
        {"second again", &second, QSize(200, 120), 0xFF0F0F0Fu},
    };
    for (const TCase& c : cases) {
        if (c.shown->Window.size() != c.size) {
            c.shown->Window.resize(c.size);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (c.shown->Window.backingStore()->size() != c.size && std::chrono::steady_clock::now() < deadline)
                QTest::qWait(5);
            QTest::qWait(50);
        }
        const std::optional<bool> inPaint = WriteChild(*c.shown, c.colour);
        ASSERT_TRUE(inPaint.has_value()) << c.name;
        EXPECT_FALSE(*inPaint) << c.name;
        EXPECT_EQ(shows(*c.shown, c.colour & 0xFFFFFF), c.colour & 0xFFFFFF) << c.name;
        EXPECT_EQ(other.Pixel(c.shown->Id(), 5, 5),
                  static_cast<uint32_t>(c.shown->Window.palette().color(QPalette::Window).rgb() & 0xFFFFFF))
            << c.name << ": the window's own colour beside the child";
    }
    for (TShownWindow* shown : {&first, &second}) {
        const auto* store = static_cast<const QImage*>(shown->Window.backingStore()->paintDevice());
        const QPoint inChild = shown->Child->mapTo(&shown->Window, QPoint(30, 20));
        EXPECT_EQ(store->pixel(inChild) & 0xFFFFFF, shown == &first ? 0x654321u : 0x0F0F0Fu);
    }
}

// Writes of one batch that meet show the last one where they meet, whether
// a write hands the server its pixels or one value to fill with.
TEST(X11SideWindowWrites, WritesOfOneBatchShowTheLastWhereTheyMeet)
{
    TShownWindow shown(QColor(200, 50, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
    QCoreApplication::processEvents();
    const TOtherClient other;
    // The child's left and right halves.
    const QRect left(0, 0, 30, 40), right(30, 0, 30, 40), all(0, 0, 60, 40);
    struct TWrite {
        QRect area;
        QRgb colour;
        bool fill;
    };
    struct TCase {
        const char* name;
        std::vector<TWrite> writes;
        QRgb left, right;
    } cases[] = {
        {"a fill, pixels over half of it", {{all, 0xFF0000FF, true}, {left, 0xFF00FF00, false}}, 0x00FF00, 0x0000FF},
        {"pixels, a fill over them", {{left, 0xFF00FF00, false}, {all, 0xFF123456, true}}, 0x123456, 0x123456},
        {"a fill, a fill over half of it", {{all, 0xFFABCDEF, true}, {right, 0xFF0F0F0F, true}}, 0xABCDEF, 0x0F0F0F},
        {"pixels and a fill apart", {{left, 0xFF654321, false}, {right, 0xFF112233, true}}, 0x654321, 0x112233},
        {"fills only, apart", {{left, 0xFF445566, true}, {right, 0xFF778899, true}}, 0x445566, 0x778899},
    };
    for (const TCase& c : cases) {
        {
            const TWindowPictureBatch batch;
            for (const TWrite& write : c.writes) {
                const std::optional<TWindowPicture> open = BeginWindowPicture(*shown.Child, write.area);
                ASSERT_TRUE(open.has_value()) << c.name;
                for (int y = open->Area.top(); y <= open->Area.bottom(); ++y)
                    for (int x = open->Area.left(); x <= open->Area.right(); ++x)
                        open->Picture->setPixel(x, y, write.colour);
                const QPoint at = open->Area.topLeft();
                EndWindowPicture(*open, true,
                                 write.fill ? std::optional<quint32>(reinterpret_cast<const quint32*>(
                                                  open->Picture->constScanLine(at.y()))[at.x()])
                                            : std::nullopt);
            }
        }
        QCoreApplication::processEvents();
        for (const auto& [half, colour] : {std::pair{left, c.left}, std::pair{right, c.right}}) {
            const QPoint in = shown.Child->mapTo(&shown.Window, half.center());
            const auto pixel = [&] {
                return other.Pixel(shown.Id(), static_cast<int16_t>(in.x()), static_cast<int16_t>(in.y()));
            };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (pixel() != colour && std::chrono::steady_clock::now() < deadline)
                QTest::qWait(5);
            EXPECT_EQ(pixel(), colour) << c.name << (half == left ? ", left" : ", right");
        }
        EXPECT_EQ(other.Pixel(shown.Id(), 5, 5), 0xC83214u) << c.name << ": the window's own colour beside the child";
    }
}

TEST(X11SideWindowWrites, WithoutSharedMemoryGoInQtsPaint)
{
    RunAlone("X11SideWindowWrites.ReachTheScreenWithTheWaitThatFits", {QStringLiteral("QT_XCB_NO_MITSHM=1")});
    RunAlone("X11SideWindowWrites.WritesOfOneBatchShowTheLastWhereTheyMeet", {QStringLiteral("QT_XCB_NO_MITSHM=1")});
}

// The server holds our connection back (another client grabbed it) longer
// than an answer may take: catch-ups give up, reads and writes go back to
// Qt's connection and its waits, and both still show the right pixels.
TEST(X11SideGivingUp, AnAnswerHeldBackHandsTheWaitsBackToQt)
{
    // For good with this connection of Qt's: in a process of its own.
    if (!qEnvironmentVariableIsSet(kAlone)) {
        RunAlone("X11SideGivingUp.AnAnswerHeldBackHandsTheWaitsBackToQt", {});
        return;
    }
    TShownWindow shown(QColor(18, 52, 86));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
    ASSERT_TRUE(x11side::CanCatchUp());
    const TOtherClient other;
    xcb_grab_server(other.Connection);
    xcb_flush(other.Connection);
    // Something due, so the catch-up has to wait.
    xcb_get_input_focus(x11side::QtConnection());
    EXPECT_FALSE(x11side::CatchUp());
    xcb_ungrab_server(other.Connection);
    xcb_flush(other.Connection);
    EXPECT_FALSE(x11side::CanCatchUp());
    EXPECT_EQ(x11side::Connection(), nullptr) << "not opened again beside this connection of Qt's";

    TQtScreenSource source;
    EXPECT_EQ(source.PixelAtMove(QPointF(shown.Window.mapToGlobal(QPoint(5, 5))), shown.Window.windowHandle()),
              0x563412u);
    const std::optional<bool> inPaint = WriteChild(shown, 0xFF00FF00u);
    ASSERT_TRUE(inPaint.has_value());
    EXPECT_TRUE(*inPaint);
    const QPoint inChild = shown.Child->mapTo(&shown.Window, QPoint(30, 20));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (other.Pixel(shown.Id(), static_cast<int16_t>(inChild.x()), static_cast<int16_t>(inChild.y())) != 0x00FF00u &&
           std::chrono::steady_clock::now() < deadline)
        QTest::qWait(5);
    EXPECT_EQ(other.Pixel(shown.Id(), static_cast<int16_t>(inChild.x()), static_cast<int16_t>(inChild.y())), 0x00FF00u);
}

// Each test program gets the server and Qt once.
[[maybe_unused]] testing::Environment* const kServer = testing::AddGlobalTestEnvironment(new XServerWithQt);

} // namespace
