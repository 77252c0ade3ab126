#pragma once
// The pictures of the controls library live in Qt resources under ":/controls/"
// (lower-case names, e.g. ":/controls/icon_ok_small.png"). A static library's
// resources are only registered by Q_INIT_RESOURCE: every unit that loads one
// calls InitControlsResources() first; calling it again does nothing.

#include <QPixmap>
#include <string>

void InitControlsResources();

// A picture of the controls library by resource name, looked up without regard
// to case ("icon_ok_small", "ICON_OK_SMALL"); a null pixmap for an unknown name.
QPixmap LoadControlsPicture(const std::string& AName);
