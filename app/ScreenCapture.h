#pragma once
// The screen as the picker sees it: the number of monitors, the colour of one
// pixel at a global point, and a capture of a whole screen. Everything goes
// through one installed source, so tests replace the desktop with a picture.

#include "QorColorFuncs.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QWindow;

// The screen that holds the point, the primary screen when none does; null
// without any screen.
QScreen* ScreenAt(QPoint APoint);

class TScreenSource {
public:
    virtual ~TScreenSource() = default;
    virtual int MonitorCount() = 0;
    // The colour of the pixel at a point in global (desktop) coordinates;
    // nothing where no screen is or the read failed, so the caller keeps the
    // colour it had rather than taking black.
    virtual std::optional<TColor> PixelAt(QPoint AGlobal) = 0;
    // The colour of the pixel under the mouse pointer, read at once for every
    // move of a live pick; by default PixelAt of the cursor's position.
    virtual std::optional<TColor> PixelUnderPointer();
    // The colour of the pixel a move of the pointer reached, AGlobal being the
    // move's global position as the window AWindow received it; by default
    // PixelUnderPointer. AMeanwhile, where given, runs once: while the read
    // is on its way where the source can, so that a wait of its own passes
    // together with the read's, else before the read.
    virtual std::optional<TColor> PixelAtMove(QPointF AGlobal, const QWindow* AWindow,
                                              const std::function<void()>& AMeanwhile = {});
    // A capture of the screen that holds the point (the primary screen when
    // none does), in that screen's pixels from its top-left corner.
    virtual QImage CaptureScreen(QPoint AOnScreen) = 0;

    // A source that cannot read the screen at once (the desktop's portal in a
    // Wayland session) takes a capture or lets the desktop pick one colour,
    // and answers later on the UI thread through the callback: a null image or
    // nothing when cancelled or failed. False when the source reads the screen
    // itself (the callback is then never called): use the calls above.
    virtual bool CaptureScreenLater(QPoint, std::function<void(QImage)>) { return false; }
    virtual bool PickColorLater(std::function<void(std::optional<TColor>)>) { return false; }
};

// The desktop through Qt's screens. On X11 the pixel under the pointer is
// read straight from the X server: one pointer query and one 1x1 image of
// the root window, both in the server's own pixels, so a scaled desktop reads
// the pixel the pointer is on. On a screen Qt does not scale, the pixel of a
// move needs no pointer query: the move's position is the server's, and the
// image is read there (one round trip instead of two), on the program's own
// connection to the same server (X11SideConnection.h), whose reply no event
// thread of Qt's takes in between.
class TQtScreenSource : public TScreenSource {
public:
    int MonitorCount() override;
    std::optional<TColor> PixelAt(QPoint AGlobal) override;
    std::optional<TColor> PixelUnderPointer() override;
    std::optional<TColor> PixelAtMove(QPointF AGlobal, const QWindow* AWindow,
                                      const std::function<void()>& AMeanwhile = {}) override;
    QImage CaptureScreen(QPoint AOnScreen) override;
};

// The installed source (a TQtScreenSource until another is installed).
TScreenSource& ScreenSource();
// Installs a source; null brings back the desktop.
void SetScreenSource(std::unique_ptr<TScreenSource> ASource);

// A capture of the primary screen; the caller owns the picture.
QImage CaptureScreenBitmap();
// The same. The picking overlay captures the monitor it covers through
// ScreenSource() instead.
QImage CaptureScreen();
