#pragma once
// The one door through which every modal dialog is shown: the dialogs built in
// code, the settings window, and Qt's own (non-native) message, file, colour
// and font dialogs. Code never calls QDialog::exec() itself; it calls
// RunModalDialog, which hands the dialog to the installed runner. The program
// keeps the default runner (exec()); tests install a scripted one that drives
// the real widgets and never enters a modal loop.
//
// Modal results are the platform numbers the callers expect (1 OK, 2 Cancel,
// 3 Abort, 6 Yes, 7 No, 9 No to all, 10 Yes to all), set by QDialog::done().

#include <QDialog>
#include <QWidget>
#include <functional>

inline constexpr int kModalOK = 1;
inline constexpr int kModalCancel = 2;
inline constexpr int kModalAbort = 3;
inline constexpr int kModalYes = 6;
inline constexpr int kModalNo = 7;
inline constexpr int kModalNoToAll = 9;
inline constexpr int kModalYesToAll = 10;

using TDialogRunner = std::function<int(QDialog& ADialog)>;

// Shows the dialog modally through the installed runner and returns its result.
int RunModalDialog(QDialog& ADialog);

// Installs a runner; an empty function brings back the default (exec()).
void SetDialogRunner(TDialogRunner ARunner);
const TDialogRunner& GetDialogRunner();

// The window that input and question dialogs centre on; null (the default, and
// after that window is destroyed) centres them on the screen.
void SetMainForm(QWidget* AForm);
QWidget* GetMainForm();

// Moves the dialog so that its frame is centred on the main form, or on the
// screen that holds the main form (the primary screen without one).
// The frame counts: the one the window manager will draw (as
// WindowFrameMargins guesses it) is centred, not the client.
void CenterOnMainForm(QWidget& ADialog);
void CenterOnScreen(QWidget& ADialog);
// Centres the dialog's frame on AWindow's (on the main form without one).
void CenterOnWindow(QWidget& ADialog, const QWidget* AWindow);
// The three keep what they were asked with the dialog: PlaceAsAsked centres
// it so again (the screen fit does, as the dialog shows with its final size;
// over the screen when the window it belongs to is gone or hidden). False for
// a window no centring was asked for.
bool PlaceAsAsked(QWidget& AWindow);

// Puts a window wholly inside the available area of the screen it lies on (a
// large scale factor or a wide font can make it larger than the screen): its
// minimum size bounded by that area (never below what a layout that fixes
// the window's size needs, which would lay its widgets over one another;
// any other window's content scrolls), the window shrunk to
// it, then moved in; a window larger than the area keeps its top left corner
// on it, so its title bar stays reachable.
// The window manager's frame counts: the one it drew, or before it framed the
// window, the one another window of the program has. A maximised window only
// has its minimum bounded.
void FitIntoScreen(QWidget& AWindow);

// The frame the window manager puts around AWindow (none without one).
QMargins WindowFrameMargins(const QWidget& AWindow);
