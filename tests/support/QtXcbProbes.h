#pragma once
// Probes of what Qt does on its X connection, for the tests and the picking
// benchmark that run the picker's window in their own process:
// - a count of Qt's blocking round trips (QXcbConnection::sync waits for the
//   answer to GetInputFocus). The program exports xcb_get_input_focus_reply
//   (ENABLE_EXPORTS), so Qt's platform plugin calls the one below; include
//   this header in one source file of the program only.
// - a marker message: sent to a window's client, the server puts it after
//   every event it sent that client so far, and a native event filter notes
//   when the program took it.
// Header-only.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <atomic>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace tktest {

// Qt's connection (set by the program once its QApplication runs on xcb),
// and the answers to GetInputFocus taken on it.
inline std::atomic<xcb_connection_t*> QtConnection{nullptr};
inline std::atomic<long long> QtInputFocusAnswers{0};

// Sends AWindow's client a message of type AType on AConnection.
inline void SendMarker(xcb_connection_t* AConnection, xcb_window_t AWindow, xcb_atom_t AType)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = AWindow;
    message.type = AType;
    xcb_send_event(AConnection, 0, AWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(AConnection);
}

// Notes when the program took a marker message of its type (and keeps Qt
// from reporting it as unknown). Installs itself on the running application.
class TMarkerFilter : public QAbstractNativeEventFilter {
public:
    explicit TMarkerFilter(xcb_atom_t AType) : FType(AType) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~TMarkerFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    TMarkerFilter(const TMarkerFilter&) = delete;
    TMarkerFilter& operator=(const TMarkerFilter&) = delete;

    bool nativeEventFilter(const QByteArray& AEventType, void* AMessage, qintptr*) override
    {
        if (AEventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(AMessage);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE ||
            reinterpret_cast<const xcb_client_message_event_t*>(event)->type != FType)
            return false;
        Seen = true;
        return true;
    }
    xcb_atom_t Type() const { return FType; }
    bool Seen = false;

private:
    const xcb_atom_t FType;
};

} // namespace tktest

extern "C" xcb_get_input_focus_reply_t* xcb_get_input_focus_reply(xcb_connection_t* AConnection,
                                                                  xcb_get_input_focus_cookie_t ACookie,
                                                                  xcb_generic_error_t** AError)
{
    using TReply = xcb_get_input_focus_reply_t* (*)(xcb_connection_t*, xcb_get_input_focus_cookie_t,
                                                     xcb_generic_error_t**);
    static const auto next = reinterpret_cast<TReply>(dlsym(RTLD_NEXT, "xcb_get_input_focus_reply"));
    if (AConnection == tktest::QtConnection.load(std::memory_order_relaxed))
        tktest::QtInputFocusAnswers.fetch_add(1, std::memory_order_relaxed);
    return next(AConnection, ACookie, AError);
}
