// A live pick on a real X server (Xvfb) with the picker window in this
// process: over a run of moves across many colours, every value field shows
// each move's value without a paint of Qt's (written straight into the
// window), and Qt's connection makes no round trip of its own for a move.

#include "TestPicker.h"
#include "FieldLooks.h"
#include "QtXcbProbes.h"
#include "ValueLineEdit.h"
#include "XcbAtom.h"
#include "XvfbServer.h"
#include "ZebProgObj.h"
#include "u_prog.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <xcb/xcb.h>

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* AWindow, const QPointF& ALocal, const QPointF& AGlobal,
                                      Qt::MouseButtons AState, Qt::MouseButton AButton, QEvent::Type AType,
                                      Qt::KeyboardModifiers AModifiers, int ATimestamp);

namespace {

// One X server and one QApplication on it for the whole test program.
class XServerWithQt : public testing::Environment {
public:
    void SetUp() override
    {
        const std::string error = Server.Start(1280, 1024);
        ASSERT_TRUE(error.empty()) << error;
        setenv("DISPLAY", Server.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("QT_SCALE_FACTOR", "1", 1);
        static int argc = 1;
        static char name[] = "LivePickPaints_test";
        static char* argv[] = {name, nullptr};
        App = std::make_unique<QApplication>(argc, argv);
        if (auto* x11 = App->nativeInterface<QNativeInterface::QX11Application>())
            tktest::QtConnection = x11->connection();
    }
    void TearDown() override
    {
        tktest::QtConnection = nullptr;
        App.reset();
        Server.Stop();
    }

    tktest::TXvfbServer Server;
    std::unique_ptr<QApplication> App;
};

// The test's own connection, as any other client: draws on the root window
// and moves the pointer.
struct TOtherClient {
    TOtherClient() : Connection(xcb_connect(nullptr, nullptr))
    {
        Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    }
    ~TOtherClient() { xcb_disconnect(Connection); }
    TOtherClient(const TOtherClient&) = delete;
    TOtherClient& operator=(const TOtherClient&) = delete;

    void Fill(QRect ARect, uint32_t ARGB)
    {
        const xcb_gcontext_t gc = xcb_generate_id(Connection);
        xcb_create_gc(Connection, gc, Root, XCB_GC_FOREGROUND, &ARGB);
        const xcb_rectangle_t rect{int16_t(ARect.x()), int16_t(ARect.y()), uint16_t(ARect.width()),
                                   uint16_t(ARect.height())};
        xcb_poly_fill_rectangle(Connection, Root, gc, 1, &rect);
        xcb_free_gc(Connection, gc);
        std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    }

    // Moves the pointer; true once the server reports it there.
    bool Warp(QPoint AAt)
    {
        xcb_warp_pointer(Connection, XCB_NONE, Root, 0, 0, 0, 0, int16_t(AAt.x()), int16_t(AAt.y()));
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(Connection, xcb_query_pointer(Connection, Root), nullptr);
        const bool there = reply && reply->root_x == AAt.x() && reply->root_y == AAt.y();
        std::free(reply);
        return there;
    }

    void SendMarker(xcb_window_t AWindow, xcb_atom_t AType) { tktest::SendMarker(Connection, AWindow, AType); }

    // ARect of a window as the server shows it, in the window's pixels
    // (32 bits each, opaque); null where the server gave none.
    QImage Shown(xcb_window_t AWindow, QRect ARect)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            Connection,
            xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, AWindow, int16_t(ARect.x()), int16_t(ARect.y()),
                          uint16_t(ARect.width()), uint16_t(ARect.height()), ~0u),
            nullptr);
        QImage image;
        if (reply && xcb_get_image_data_length(reply) == ARect.width() * ARect.height() * 4) {
            image = QImage(ARect.size(), QImage::Format_ARGB32);
            const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
            for (int y = 0; y < ARect.height(); ++y)
                for (int x = 0; x < ARect.width(); ++x)
                    image.setPixel(x, y, pixels[y * ARect.width() + x] | 0xFF000000u);
        }
        std::free(reply);
        return image;
    }

    xcb_connection_t* Connection;
    xcb_window_t Root = 0;
};


// Counts the paint events of a window's value fields, by the field's name
// (a spin box's line edit by its spin box).
class TFieldPaints : public QObject {
public:
    explicit TFieldPaints(QWidget& AWindow)
    {
        for (TValueLineEdit* edit : AWindow.findChildren<TValueLineEdit*>()) {
            const QWidget* field = edit->objectName().startsWith(QLatin1String("e_")) ? edit : edit->parentWidget();
            if (!field || !field->objectName().startsWith(QLatin1String("e_")))
                continue;
            Fields[field->objectName().toStdString()] = edit;
            Paints[field->objectName().toStdString()] = 0;
            FNames[edit] = field->objectName().toStdString();
            edit->installEventFilter(this);
        }
    }
    std::map<std::string, TValueLineEdit*> Fields;
    std::map<std::string, int> Paints;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Paints[FNames[AWatched]];
        return false;
    }

private:
    std::map<QObject*, std::string> FNames;
};

// Whether the window's backing store (what was flushed to the screen) holds
// the field as a plain line edit set up alike shows its text.
bool LooksLikeAPlainLineEdit(TValueLineEdit& AField)
{
    const QImage shown = FieldInTheBackingStore(AField);
    return !shown.isNull() && shown == PlainLineEditShowing(AField, AField.text());
}

// The colours under the pointer: a grid of cells on the root window, left
// of the picker's window, each of its own colour (every digit of the
// whole-number and hex fields changes from one to the next). The last one
// is black: most values get shorter there.
constexpr int kCells = 200;
constexpr int kColumns = 20;
constexpr int kCellSize = 20;
QRect Cell(int AIndex) { return QRect((AIndex % kColumns) * kCellSize, (AIndex / kColumns) * kCellSize, kCellSize, kCellSize); }
uint32_t CellRgb(int AIndex) { return AIndex == kCells - 1 ? 0 : (0x9E3779B1u * uint32_t(AIndex + 1)) >> 8; }

// A live pick of 200 moves, each to another colour, in a font where the
// glyphs of long numbers keep apart (as in most desktop fonts) and in one
// where neighbours share pixels: each value field is painted by Qt in at most
// 5 % of the moves (its first values; the rest it writes into the window),
// at most 5 % of the moves wait for a round trip on Qt's connection, and the
// window holds each field's last value as a plain line edit shows it.
TEST(LivePickPaints, EveryValueFieldShowsTheMovesWithoutQtsPaintsOrRoundTrips)
{
    ASSERT_NE(tktest::QtConnection.load(), nullptr) << "Qt runs on X11 here";
    TOtherClient other;
    for (int i = 0; i < kCells; ++i)
        other.Fill(Cell(i), CellRgb(i));
    const QFont desktop = QApplication::font();
    QFont tight = desktop;
    tight.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
    struct Case {
        const char* name;
        QFont font;
    } cases[] = {{"the desktop's font", desktop}, {"glyphs closer than their advances", tight}};
    tktest::TMarkerFilter marker(tktest::InternAtom(other.Connection, "_TINKOLA_TEST_MARK"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setFont(c.font);
        auto prog = pickertest::NewTestPicker();
        prog->CreatePicking();
        prog->State().PickMode = 0;
        prog->setGeometry(600, 100, 431, 562);
        prog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get()));
        QWindow* window = prog->windowHandle();
        auto* hex = prog->findChild<QLineEdit*>("e_hex");
        ASSERT_NE(hex, nullptr);
        TFieldPaints paints(*prog);
        ASSERT_GE(paints.Fields.size(), 20u);
        ASSERT_TRUE(paints.Fields.count("e_tcolor"));

        // The press on the eyedropper, once the program has taken the real
        // events of the pointer's warp onto it (a move without a button
        // taken after the press would end the pick).
        const QWidget* eyedropper = prog->findChild<QWidget*>("bt_tinkola");
        ASSERT_NE(eyedropper, nullptr);
        const QPoint button = eyedropper->mapToGlobal(eyedropper->rect().center());
        ASSERT_TRUE(other.Warp(button));
        marker.Seen = false;
        other.SendMarker(static_cast<xcb_window_t>(window->winId()), marker.Type());
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20); !marker.Seen;) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the program did not take the server's events";
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QApplication::processEvents();
        int time = 0;
        qt_handleMouseEvent(window, window->mapFromGlobal(button), button, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, ++time);
        QApplication::processEvents();

        std::map<std::string, int> writesBefore;
        for (const auto& [name, field] : paints.Fields)
            writesBefore[name] = field->WindowWrites();
        const int roundTripsBefore = tktest::QtInputFocusAnswers;
        for (int i = 0; i < kCells; ++i) {
            const QPoint at = Cell(i).center();
            ASSERT_TRUE(other.Warp(at)) << i;
            qt_handleMouseEvent(window, window->mapFromGlobal(at), at, Qt::LeftButton, Qt::NoButton,
                                QEvent::MouseMove, Qt::NoModifier, ++time);
            QApplication::processEvents();
            char expected[8];
            std::snprintf(expected, sizeof expected, "#%06X", CellRgb(i));
            ASSERT_EQ(hex->text().toStdString(), expected) << "move " << i;
        }
        const int roundTrips = tktest::QtInputFocusAnswers - roundTripsBefore;
        // What the last move wrote is what a plain line edit shows, and the
        // server shows the fields and the swatch as the window's backing
        // store holds them: each write sent it every pixel it changed.
        const auto serverShowsAsHeld = [&](QWidget& AWidget) {
            const QRect at(AWidget.mapTo(prog.get(), QPoint(0, 0)), AWidget.size());
            const QImage held = static_cast<QImage*>(prog->backingStore()->paintDevice())
                                    ->copy(at)
                                    .convertToFormat(QImage::Format_ARGB32);
            QImage shown = other.Shown(static_cast<xcb_window_t>(window->winId()), at);
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 shown != held && std::chrono::steady_clock::now() < until;) {
                QTest::qWait(5);
                shown = other.Shown(static_cast<xcb_window_t>(window->winId()), at);
            }
            return shown == held;
        };
        for (const auto& [name, field] : paints.Fields) {
            EXPECT_TRUE(LooksLikeAPlainLineEdit(*field)) << name << " shows " << field->text().toStdString();
            EXPECT_TRUE(serverShowsAsHeld(*field)) << name << ": the server shows other pixels than the window holds";
        }
        auto* swatch = prog->findChild<QWidget*>("farbfeld");
        ASSERT_NE(swatch, nullptr);
        EXPECT_TRUE(serverShowsAsHeld(*swatch)) << "the swatch: the server shows other pixels than the window holds";
        qt_handleMouseEvent(window, window->mapFromGlobal(Cell(kCells - 1).center()), Cell(kCells - 1).center(),
                            Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, ++time);
        QApplication::processEvents();

        const int allowed = kCells * 5 / 100;
        for (const auto& [name, field] : paints.Fields) {
            EXPECT_LE(paints.Paints[name], allowed) << name << " painted by Qt";
            // The field showed its values: in the window or in paints.
            EXPECT_GT(paints.Paints[name] + field->WindowWrites() - writesBefore[name], 0) << name;
        }
        // The whole number changes at every move: each one is shown.
        const std::string whole = "e_tcolor";
        EXPECT_GE(paints.Paints[whole] + paints.Fields[whole]->WindowWrites() - writesBefore[whole], kCells) << whole;
        EXPECT_LE(roundTrips, allowed) << "round trips on Qt's connection in " << kCells << " moves";
        prog.reset();
        QApplication::setFont(desktop);
    }
}

[[maybe_unused]] testing::Environment* const kServer = testing::AddGlobalTestEnvironment(new XServerWithQt);

} // namespace
