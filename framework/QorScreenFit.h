#pragma once
// One rule for every top-level window and dialog the program opens: none is
// larger than the available area of its screen, whatever the scale factor and
// the font; it is shrunk into that area (its minimum too) and moved onto it.
// What then does not fit is for the window's own scroll areas to show.
//
// Placement comes first and the fit keeps it. As a window's native window is
// shown (after the widget's own show, before it is mapped) the window is
// placed as its code asked (CenterOnScreen, CenterOnMainForm, CenterOnWindow:
// again, with the size it shows with), or, a dialog its code did not place,
// centred over the window it belongs to as Qt does, but with the frame
// counted; a window placed otherwise (a stored position) keeps its place.
// Then it is fitted: fitting only moves a window that does not lie within the
// screen.
//
// Installed once on the application, it fits each window as it is shown, and
// once more when the window manager framed it, in its first seconds (the frame
// counts: before it is drawn, the frame of the program's other windows is the
// guess); later moves are the user's. The program object fits its main window
// after settings placed it.
// Windows placed by code over the whole screen (frameless overlays), menus and
// tooltips are left as they are; a maximised or full-screen window (a window
// manager maximises one that fills the screen) only has its minimum bounded.

#include <QWidget>

// Fits AWindow into its screen's available area (see FitIntoScreen).
void FitWindowOntoScreen(QWidget& AWindow);

// Whether the rule applies to AWindow (a top-level window with a frame that
// is neither a popup nor maximised or full screen).
bool IsFittedWindow(const QWidget& AWindow);

// Installs the rule on the running application; a second call does nothing.
void InstallScreenFit();
