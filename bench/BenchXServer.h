#pragma once
// What the benchmarks that run on their own X server share: the server (Xvfb
// on a display it picks itself, DISPLAY set for the run) and a connection of
// the benchmark's own to it with the root window of its first screen.

#include "XvfbServer.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <xcb/xcb.h>

namespace benchx {

struct TXServer {
    TXServer()
    {
        const std::string error = server.Start(1280, 1024);
        if (!error.empty())
            throw std::runtime_error(error);
        setenv("DISPLAY", server.Display().c_str(), 1);
    }
    tktest::TXvfbServer server;
};

struct TXConnection {
    TXConnection()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to the X server");
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~TXConnection() { xcb_disconnect(connection); }
    TXConnection(const TXConnection&) = delete;
    TXConnection& operator=(const TXConnection&) = delete;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

} // namespace benchx
