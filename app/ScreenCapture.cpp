#include "ScreenCapture.h"

#include "QtBridge.h"
#include "X11SideConnection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <bit>
#include <cmath>
#include <cstring>

#ifdef TK_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace {

std::unique_ptr<TScreenSource>& Installed()
{
    static std::unique_ptr<TScreenSource> source;
    return source;
}

#ifdef TK_HAVE_XCB

// A channel of a pixel value by its mask in the visual, widened to 8 bits.
uint32_t Channel(uint32_t APixel, uint32_t AMask)
{
    if (AMask == 0)
        return 0;
    const int shift = std::countr_zero(AMask);
    const int bits = std::popcount(AMask);
    const uint32_t value = (APixel & AMask) >> shift;
    const uint32_t top = (1u << bits) - 1;
    return bits >= 8 ? value >> (bits - 8) : (value * 255 + top / 2) / top;
}

// The colour of one pixel of a root window; nothing when the server refuses
// the read or its visual is no true colour.
// AMeanwhile runs after the request is sent and before its answer is waited
// for. On our own connection (X11SideConnection.h) the read comes after a
// catch-up where one is due: it shows the screen with all the program sent
// on Qt's connection carried out, and the window's next writes need no wait
// of their own.
std::optional<TColor> X11RootPixel(xcb_connection_t* AConnection, xcb_window_t ARoot, int16_t AX, int16_t AY,
                                   const std::function<void()>& AMeanwhile = {})
{
    const bool side = AConnection == x11side::Connection();
    if (side)
        x11side::SendCatchUp();
    const xcb_setup_t* setup = xcb_get_setup(AConnection);
    // Our own connection's requests go through X11SideConnection.h only.
    const unsigned asked = side ? x11side::AskImage(ARoot, AX, AY, 1, 1)
                                : xcb_get_image(AConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, ARoot, AX, AY, 1, 1, ~0u).sequence;
    if (AMeanwhile) {
        if (side)
            x11side::Flush();
        else
            xcb_flush(AConnection);
        AMeanwhile();
    }
    auto* image = side ? static_cast<xcb_get_image_reply_t*>(x11side::Reply(asked))
                       : xcb_get_image_reply(AConnection, xcb_get_image_cookie_t{asked}, nullptr);
    if (!image)
        return std::nullopt;
    std::optional<TColor> color;
    const xcb_visualtype_t* visual = x11side::VisualOf(setup, ARoot, image->visual);
    const int bits = x11side::BitsPerPixel(setup, image->depth);
    const int length = xcb_get_image_data_length(image);
    if (visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && (bits == 16 || bits == 24 || bits == 32) &&
        length >= bits / 8) {
        const uint8_t* data = xcb_get_image_data(image);
        uint32_t pixel = 0;
        for (int i = 0; i < bits / 8; ++i) {
            const int shift = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST ? 8 * i : 8 * (bits / 8 - 1 - i);
            pixel |= static_cast<uint32_t>(data[i]) << shift;
        }
        color = static_cast<TColor>(Channel(pixel, visual->red_mask) | Channel(pixel, visual->green_mask) << 8 |
                                    Channel(pixel, visual->blue_mask) << 16);
    }
    free(image);
    return color;
}

// Nothing when the program does not run on X11 or the server refuses a read.
std::optional<TColor> X11PixelUnderPointer()
{
    xcb_connection_t* connection = x11side::QtConnection();
    if (!connection)
        return std::nullopt;
    const xcb_screen_t* first = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!first)
        return std::nullopt;

    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, first->root), nullptr);
    if (!pointer)
        return std::nullopt;
    // The root of the screen the pointer is on, which need not be the first.
    const xcb_window_t root = pointer->root;
    const int16_t x = pointer->root_x, y = pointer->root_y;
    free(pointer);
    return X11RootPixel(connection, root, x, y);
}

// The pixel at a move's position, where that position is the server's own:
// on a screen Qt does not scale. A scaled position has lost the server's
// pixel (Qt rounds it), and a server with more than one root does not say
// which one a move is on: nothing then, nor outside the root.
std::optional<TColor> X11PixelAtMove(xcb_connection_t* ARead, QPointF AGlobal, const QWindow* AWindow,
                                     const std::function<void()>& AMeanwhile)
{
    xcb_connection_t* connection = x11side::QtConnection();
    const QScreen* screen = AWindow ? AWindow->screen() : nullptr;
    if (!connection || !screen || screen->devicePixelRatio() != 1.0)
        return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (xcb_setup_roots_length(setup) != 1)
        return std::nullopt;
    const xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
    const long x = std::lround(AGlobal.x()), y = std::lround(AGlobal.y());
    if (x < 0 || y < 0 || x >= root->width_in_pixels || y >= root->height_in_pixels)
        return std::nullopt;
    return X11RootPixel(ARead ? ARead : connection, root->root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                        AMeanwhile);
}

#endif

} // namespace

std::optional<TColor> TScreenSource::PixelUnderPointer() { return PixelAt(QCursor::pos()); }

std::optional<TColor> TScreenSource::PixelAtMove(QPointF, const QWindow*, const std::function<void()>& AMeanwhile)
{
    if (AMeanwhile)
        AMeanwhile();
    return PixelUnderPointer();
}

QScreen* ScreenAt(QPoint APoint)
{
    if (QScreen* s = QGuiApplication::screenAt(APoint))
        return s;
    return QGuiApplication::primaryScreen();
}

int TQtScreenSource::MonitorCount() { return static_cast<int>(QGuiApplication::screens().size()); }

std::optional<TColor> TQtScreenSource::PixelAt(QPoint AGlobal)
{
    QScreen* screen = QGuiApplication::screenAt(AGlobal);
    if (!screen)
        return std::nullopt;
    const QPoint local = AGlobal - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1)
        return std::nullopt;
    return QColorToColor(pixel.pixelColor(0, 0)) & 0xFFFFFF;
}

std::optional<TColor> TQtScreenSource::PixelUnderPointer()
{
#ifdef TK_HAVE_XCB
    if (const std::optional<TColor> read = X11PixelUnderPointer())
        return read;
#endif
    return PixelAt(QCursor::pos());
}

std::optional<TColor> TQtScreenSource::PixelAtMove(QPointF AGlobal, const QWindow* AWindow,
                                                   const std::function<void()>& AMeanwhile)
{
    bool ran = false;
    const std::function<void()> meanwhile = [&] {
        if (AMeanwhile && !ran) {
            ran = true;
            AMeanwhile();
        }
    };
#ifdef TK_HAVE_XCB
    // On our own connection where there is one, else on Qt's; beside a wait
    // on Qt's connection (where ours takes no catch-ups) there too, sent with
    // the wait's request.
    const std::optional<TColor> read =
        X11PixelAtMove(AMeanwhile ? nullptr : x11side::Connection(), AGlobal, AWindow, meanwhile);
    meanwhile();
    if (read)
        return read;
#else
    meanwhile();
#endif
    return PixelUnderPointer();
}

QImage TQtScreenSource::CaptureScreen(QPoint AOnScreen)
{
    QScreen* screen = ScreenAt(AOnScreen);
    if (!screen)
        return {};
    return screen->grabWindow(0).toImage();
}

TScreenSource& ScreenSource()
{
    if (!Installed())
        Installed() = std::make_unique<TQtScreenSource>();
    return *Installed();
}

void SetScreenSource(std::unique_ptr<TScreenSource> ASource) { Installed() = std::move(ASource); }

QImage CaptureScreenBitmap()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSource().CaptureScreen(primary ? primary->geometry().topLeft() : QPoint());
}

QImage CaptureScreen() { return CaptureScreenBitmap(); }
