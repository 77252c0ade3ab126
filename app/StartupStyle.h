#pragma once
// The application's style, unchanged but for one cost at start: every menu
// bar asks the style for its overflow button's icon when it is built, and
// the style reads that icon from PNG files the way that loads every
// image-format plugin (see QorPngPicture.h). The icon shows only when the
// menu bar is too narrow for its menus, so it is read when first drawn,
// exactly as the style gives it, with the layout direction of the moment the
// menu bar asked for it.

// Wraps the application's current style (whatever the desktop, -style or
// QT_STYLE_OVERRIDE chose); call after the QApplication exists.
void InstallStartupStyle();
