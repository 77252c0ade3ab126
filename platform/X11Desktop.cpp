#include "X11Desktop.h"

#ifdef TK_HAVE_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct TXcbConnection {
    TXcbConnection() : Connection(xcb_connect(nullptr, &ScreenNumber)) {}
    ~TXcbConnection()
    {
        if (Connection)
            xcb_disconnect(Connection);
    }
    TXcbConnection(const TXcbConnection&) = delete;
    TXcbConnection& operator=(const TXcbConnection&) = delete;

    bool Usable() const { return Connection && !xcb_connection_has_error(Connection) && Screen(); }
    xcb_screen_t* Screen() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        for (int i = 0; it.rem && i < ScreenNumber; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data : nullptr;
    }
    xcb_atom_t Atom(const char* AName) const
    {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(AName)), AName);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(Connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }
    // Sends a 32-bit or 8-bit client message to the root window; False when the
    // server refused it.
    bool SendToRoot(xcb_window_t AWindow, xcb_atom_t AType, uint8_t AFormat, const void* AData, uint32_t AMask) const
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = AFormat;
        event.window = AWindow;
        event.type = AType;
        std::memcpy(event.data.data8, AData, 20);
        const xcb_void_cookie_t cookie = xcb_send_event_checked(Connection, 0, Screen()->root, AMask,
                                                                reinterpret_cast<const char*>(&event));
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(Connection, cookie),
                                                                        &std::free);
        return !error;
    }

    xcb_connection_t* Connection;
    int ScreenNumber = 0;
};

constexpr uint32_t kRootMask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

} // namespace

bool ActivateX11Window(uint32_t AWindow)
{
    if (AWindow == 0)
        return false;
    TXcbConnection x;
    if (!x.Usable())
        return false;
    const xcb_atom_t active = x.Atom("_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return false;
    // Source indication 2, no timestamp, no currently active window of ours.
    const uint32_t data[5] = {2, XCB_CURRENT_TIME, 0, 0, 0};
    return x.SendToRoot(AWindow, active, 32, data, kRootMask);
}

bool EndX11StartupNotification(const std::string& AStartupId)
{
    if (AStartupId.empty())
        return false;
    TXcbConnection x;
    if (!x.Usable())
        return false;
    const xcb_atom_t begin = x.Atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x.Atom("_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return false;
    // The value is quoted, with quotes and backslashes escaped, so an id of
    // any bytes stays one value.
    std::string message = "remove: ID=\"";
    for (const char c : AStartupId) {
        if (c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    message += '"';
    message.push_back('\0');
    // The messages name a window of the sender's own.
    const xcb_window_t window = xcb_generate_id(x.Connection);
    xcb_create_window(x.Connection, XCB_COPY_FROM_PARENT, window, x.Screen()->root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    bool sent = true;
    for (size_t at = 0; at < message.size() && sent; at += 20) {
        char chunk[20] = {};
        std::memcpy(chunk, message.data() + at, std::min<size_t>(20, message.size() - at));
        sent = x.SendToRoot(window, at == 0 ? begin : more, 8, chunk, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    xcb_destroy_window(x.Connection, window);
    xcb_flush(x.Connection);
    return sent;
}

#else

bool ActivateX11Window(uint32_t) { return false; }
bool EndX11StartupNotification(const std::string&) { return false; }

#endif
