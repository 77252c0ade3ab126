#include "X11Desktop.h"

#ifdef TK_HAVE_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // Sends a 32-bit or 8-bit client message to the root window; its cookie
    // tells whether the server refused it.
    xcb_void_cookie_t SendToRoot(xcb_window_t AWindow, xcb_atom_t AType, uint8_t AFormat, const void* AData,
                                 uint32_t AMask) const
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = AFormat;
        event.window = AWindow;
        event.type = AType;
        std::memcpy(event.data.data8, AData, 20);
        return xcb_send_event_checked(Connection, 0, Screen()->root, AMask, reinterpret_cast<const char*>(&event));
    }
    // False when the server refused any of the requests. The last is checked
    // first: that one round trip answers for all the earlier ones.
    bool Accepted(const std::vector<xcb_void_cookie_t>& ACookies) const
    {
        bool accepted = true;
        for (auto cookie = ACookies.rbegin(); cookie != ACookies.rend(); ++cookie) {
            std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(Connection, *cookie),
                                                                            &std::free);
            accepted = accepted && !error;
        }
        return accepted;
    }

    xcb_connection_t* Connection;
    int ScreenNumber = 0;
    // Kept with the connection: the atoms of the startup messages and the
    // window that sends them (0 until first needed).
    xcb_atom_t StartupBegin = XCB_ATOM_NONE;
    xcb_atom_t StartupMore = XCB_ATOM_NONE;
    xcb_window_t StartupWindow = 0;
};

// One connection for every request of the process, opened at the first and
// opened again when it broke or DISPLAY names another server: a first
// instance ends the startup notification of every later start, and a
// connection per request cost it a connection set-up each time.
std::mutex gConnectionMutex;
std::unique_ptr<TXcbConnection> gConnection;
std::string gConnectionDisplay;

TXcbConnection* SharedConnection()
{
    const char* display = std::getenv("DISPLAY");
    const std::string name = display ? display : "";
    if (gConnection && (!gConnection->Usable() || name != gConnectionDisplay))
        gConnection.reset();
    if (!gConnection) {
        if (name.empty())
            return nullptr;
        auto connection = std::make_unique<TXcbConnection>();
        if (!connection->Usable())
            return nullptr;
        gConnection = std::move(connection);
        gConnectionDisplay = name;
    }
    return gConnection.get();
}

constexpr uint32_t kRootMask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

} // namespace

bool ActivateX11Window(uint32_t AWindow)
{
    if (AWindow == 0)
        return false;
    const std::lock_guard<std::mutex> lock(gConnectionMutex);
    TXcbConnection* x = SharedConnection();
    if (!x)
        return false;
    const xcb_atom_t active = x->Atom("_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return false;
    // Source indication 2, no timestamp, no currently active window of ours.
    const uint32_t data[5] = {2, XCB_CURRENT_TIME, 0, 0, 0};
    return x->Accepted({x->SendToRoot(AWindow, active, 32, data, kRootMask)});
}

bool EndX11StartupNotification(const std::string& AStartupId)
{
    if (AStartupId.empty())
        return false;
    const std::lock_guard<std::mutex> lock(gConnectionMutex);
    TXcbConnection* x = SharedConnection();
    if (!x)
        return false;
    if (x->StartupBegin == XCB_ATOM_NONE || x->StartupMore == XCB_ATOM_NONE) {
        x->StartupBegin = x->Atom("_NET_STARTUP_INFO_BEGIN");
        x->StartupMore = x->Atom("_NET_STARTUP_INFO");
        if (x->StartupBegin == XCB_ATOM_NONE || x->StartupMore == XCB_ATOM_NONE)
            return false;
    }
    // The messages name a window of the sender's own.
    if (x->StartupWindow == 0) {
        x->StartupWindow = xcb_generate_id(x->Connection);
        xcb_create_window(x->Connection, XCB_COPY_FROM_PARENT, x->StartupWindow, x->Screen()->root, -100, -100, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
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
    std::vector<xcb_void_cookie_t> cookies;
    for (size_t at = 0; at < message.size(); at += 20) {
        char chunk[20] = {};
        std::memcpy(chunk, message.data() + at, std::min<size_t>(20, message.size() - at));
        cookies.push_back(x->SendToRoot(x->StartupWindow, at == 0 ? x->StartupBegin : x->StartupMore, 8, chunk,
                                        XCB_EVENT_MASK_PROPERTY_CHANGE));
    }
    return x->Accepted(cookies);
}

#else

bool ActivateX11Window(uint32_t) { return false; }
bool EndX11StartupNotification(const std::string&) { return false; }

#endif
