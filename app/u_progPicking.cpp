// The eyedropper of the main window: the three mouse handlers of bt_tinkola
// and the main window's side of the picking overlay.
//
// Click-hold-release (mode 0) reads one pixel of the live screen per move:
// after the press X11's implicit grab sends every move to the button, wherever
// the pointer is. Click-move-click (every other mode) shows the overlay over a
// frozen capture; the button's own moves and releases do nothing then.
//
// Where the source answers later (the desktop's portal in a Wayland session),
// the press asks it instead: for a colour the desktop's own picker chooses in
// mode 0, for the capture the overlay shows in every other mode.

#include "u_prog.h"

#include "EventGuard.h"
#include "ScreenCapture.h"
#include "WindowPicture.h"
#include "ZebProgObj.h"
#include "u_fullscreen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

#if defined(TK_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace {

// Waits until the X server has done every request sent so far, so that a
// capture taken now shows what was just painted.
void SyncWithDisplay()
{
#if defined(TK_HAVE_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

// Notes the buttons held in each move the eyedropper button receives, before
// the button's own handler runs: the application's button state follows
// presses and releases only, so it cannot tell that a release went elsewhere.
// Notes the move's global position as well, where the pixel is read.
class TMoveButtonsFilter : public QObject {
public:
    TMoveButtonsFilter(Qt::MouseButtons& AButtons, QPointF& APosition, QObject* AParent)
        : QObject(AParent), FButtons(AButtons), FPosition(APosition)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(AEvent);
            FButtons = move->buttons();
            FPosition = move->globalPosition();
        }
        return false;
    }

private:
    Qt::MouseButtons& FButtons;
    QPointF& FPosition;
};

} // namespace

void Tprog::CreatePicking()
{
    fullscreen = new Tfullscreen(this);
    fullscreen->MainSwatch = farbfeld;
    fullscreen->OnPickStart = [this] { FState.StartPick(); };
    fullscreen->OnPickMove = [this](std::optional<TColor> AColor) {
        if (AColor)
            FState.PickedColor = *AColor;
        ApplyAddRule(FState.SettingIDs.AddMove, FState.PickedColor);
    };
    fullscreen->OnPickClick = [this](std::optional<TColor> AColor) {
        if (AColor)
            FState.PickedColor = *AColor;
        farbfeld->SetBrushColor(FState.PickedColor);
        ApplyAddRule(FState.SettingIDs.AddRelease, FState.PickedColor);
        SetColorAll(FState.PickedColor);
        FState.EndPick();
    };
    // Closed without a click: the pick ends and no colour is taken.
    fullscreen->OnPickCancel = [this] { FState.EndPick(); };

    bt_tinkola->setMouseTracking(true);
    bt_tinkola->installEventFilter(new TMoveButtonsFilter(FMoveButtons, FMovePosition, bt_tinkola));
    bt_tinkola->OnMouseDown = [this](QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                                     int AY) { bt_tinkolaMouseDown(Sender, AButton, AShift, AX, AY); };
    bt_tinkola->OnMouseMove = [this](QObject* Sender, Qt::KeyboardModifiers AShift, int AX, int AY) {
        bt_tinkolaMouseMove(Sender, AShift, AX, AY);
    };
    bt_tinkola->OnMouseUp = [this](QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX,
                                   int AY) { bt_tinkolaMouseUp(Sender, AButton, AShift, AX, AY); };
}

void Tprog::ApplyAddRule(int32_t ASettingID, TColor AColor)
{
    if (FState.ShouldAdd(SettingBool(ASettingID), AColor))
        AddColorToList(AColor);
}

void Tprog::bt_tinkolaMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (FState.AwaitingDesktop)
        return; // the desktop is still asked for the last press
    if (FState.PicksLive() && AskDesktopForColor())
        return;
    if (FState.PicksLive()) {
        // The override cursor is a stack: a second button's press must not
        // push again, or the release would leave the cross behind.
        if (!FPickCursorSet) {
            QApplication::setOverrideCursor(Qt::CrossCursor);
            FPickCursorSet = true;
        }
        FState.StartPick();
        return;
    }
    // The capture must show the window as it is now, not a pressed button
    // still waiting to be drawn; and it must be taken before the overlay shows.
    repaint();
    SyncWithDisplay();
    if (AskDesktopForCapture())
        return;
    if (fullscreen)
        fullscreen->ShowWithCapture();
}

bool Tprog::AskDesktopForColor()
{
    // The live screen cannot be read: the desktop's own picker takes the
    // place of press, move and release, and its colour ends the pick as a
    // release would.
    QPointer<Tprog> self(this);
    const bool asked = ScreenSource().PickColorLater([self](std::optional<TColor> AColor) {
        if (!self)
            return;
        self->FState.AwaitingDesktop = false;
        // The pick ends even when taking the colour failed half way, or the
        // fields would ignore typing from now on.
        if (AColor) {
            self->FState.PickedColor = *AColor;
            Guarded("desktop colour", [&] { self->EndLivePick(); });
        }
        self->FState.EndPick();
    });
    if (asked) {
        FState.StartPick();
        FState.AwaitingDesktop = true;
    }
    return asked;
}

bool Tprog::AskDesktopForCapture()
{
    if (!fullscreen)
        return false;
    QPointer<Tprog> self(this);
    const bool asked = ScreenSource().CaptureScreenLater(fullscreen->MonitorRect().topLeft(), [self](QImage ACapture) {
        if (!self)
            return;
        self->FState.AwaitingDesktop = false;
        if (!ACapture.isNull() && self->fullscreen)
            self->fullscreen->ShowWithCapture(std::move(ACapture));
    });
    FState.AwaitingDesktop = asked;
    return asked;
}

void Tprog::bt_tinkolaMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    if (!FState.PicksLive() || FState.AwaitingDesktop)
        return;
    if (FState.Picking) {
        // A move without a held button means the release went elsewhere
        // (another window took the pointer): the pick ends here.
        if (FMoveButtons == Qt::NoButton) {
            EndLivePick();
            return;
        }
        {
            // The move's values reach the screen as soon as they are written.
            const TWindowPictureBatch batch;
            // A failed read keeps the colour of the last move. The first value
            // this move writes into the window waits until the server has read
            // what the last move showed: that wait runs beside the read, and
            // the two pass as one.
            if (const std::optional<TColor> read = ScreenSource().PixelAtMove(
                    FMovePosition, window()->windowHandle(), WindowPictureWait(*window())))
                FState.PickedColor = *read;
            SetColorAll(FState.PickedColor);
            farbfeld->SetBrushColor(FState.PickedColor);
        }
        ApplyAddRule(FState.SettingIDs.AddMove, FState.PickedColor);
    }
    FState.Updating = false;
}

void Tprog::bt_tinkolaMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!FState.PicksLive() || FState.AwaitingDesktop)
        return;
    EndLivePick();
}

void Tprog::EndLivePick()
{
    FState.Picking = false;
    if (FPickCursorSet) {
        QApplication::restoreOverrideCursor();
        FPickCursorSet = false;
    }
    // The release reads no pixel: it keeps the colour of the last move.
    farbfeld->SetBrushColor(FState.PickedColor);
    ApplyAddRule(FState.SettingIDs.AddRelease, FState.PickedColor);
    SetColorAll(FState.PickedColor);
}
