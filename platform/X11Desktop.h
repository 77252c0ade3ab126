#pragma once
// The few X11 desktop requests the framework makes of another process's
// window, sent on a connection of their own (the display in DISPLAY), so
// they work from any process, with or without a Qt GUI. The connection is
// opened at the first request and kept for the process's later ones (opened
// again when it broke or DISPLAY changed); the calls may come from any thread.
//
// - ActivateX11Window asks the window manager to activate a window with a
//   _NET_ACTIVE_WINDOW client message to the root window, source indication
//   2 (a pager acting for the user): window managers honour that without
//   their focus-stealing prevention, which a plain application request meets.
// - EndX11StartupNotification sends the startup-notification "remove"
//   message for a launcher's DESKTOP_STARTUP_ID, which ends the launcher's
//   busy feedback when the process it started hands over and quits.
// Both give False without an X display or when the request cannot be sent;
// built without xcb they always do.

#include <cstdint>
#include <string>

bool ActivateX11Window(uint32_t AWindow);
bool EndX11StartupNotification(const std::string& AStartupId);
