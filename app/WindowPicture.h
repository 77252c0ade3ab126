#pragma once
// A widget's new pixels written straight into its window's backing store
// between paints, for the widgets a live pick changes at every move: Qt's
// repaint of one widget (marking it dirty, clipping it against its ancestors
// and siblings, a paint event, the flush bookkeeping) costs more than the
// widget's own writing. The writes of one turn of the event loop reach the
// screen in one flush: on X11, where the wait is our own, from memory of the
// program's own that the server shares, with the step for the next wait in
// the same write (X11SideConnection.h); the backing store keeps them for
// Qt's later flushes.
//
// Only where the window shows exactly what a paint would have written: a
// shown, exposed raster window at pixel ratio 1 that is not translucent, a
// 32-bit backing store nothing paints into just now, and a rectangle inside
// every ancestor with no shown sibling above it at any level (Qt paints even
// a transparent one over it), no mask, no graphics effect and no native
// window on the way. Anywhere else the widget asks Qt for a paint as ever.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

class QBackingStore;
class QWidget;

struct TWindowPicture {
    // The window written into and its backing store.
    QWidget* Window = nullptr;
    QBackingStore* Store = nullptr;
    // The backing store's picture and the widget's origin in it.
    QImage* Picture = nullptr;
    QPoint Offset;
    // The rectangle written, in the window's coordinates.
    QRect Area;
    // Opened as a paint of Qt's (else only after our own wait).
    bool InPaint = true;
};

// Opens AWidget's rectangle ARect of its window's backing store for writing
// (waiting, as a paint does, until the window server has read what it
// showed last; on X11, where the server shows the store's bytes as they are,
// with the answer on the program's own connection, X11SideConnection.h, and
// no paint of Qt's opened); none where a write there would not show what a
// paint does.
std::optional<TWindowPicture> BeginWindowPicture(QWidget& AWidget, const QRect& ARect);
// Closes the write; AWritten: the rectangle holds the widget's new pixels
// and is shown at the end of this turn of the event loop (else the caller
// asks for a paint). AFilledWith: it holds that one pixel value (as the
// picture holds it), which the window server may fill it with instead of
// being sent its pixels.
void EndWindowPicture(const TWindowPicture& AOpen, bool AWritten, std::optional<quint32> AFilledWith = std::nullopt);

// The wait the next write into AWindow's backing store would begin with
// (until the window server has read what was last shown there), to be run
// earlier, while another wait on the server is under way: sent together,
// the two pass as one. Empty where no such wait is due (nothing shown since),
// the window takes no writes now, or the wait is the program's own (that one
// passes with any read on the program's own connection, which comes after
// it). Running it changes no pixel; it does nothing where the window changed
// meanwhile.
std::function<void()> WindowPictureWait(QWidget& AWindow);

// While one lives, the writes into windows are not left to the end of the
// turn of the event loop (a queued call, and the event loop woken for it):
// the last one to end shows them at once. Its writes find out once what they
// share: whether each ancestor of a written widget is shown whole, which
// wait fits the window and that it was had. A batch therefore spans writes
// between which no widget is moved, resized, shown, hidden or raised.
class TWindowPictureBatch {
public:
    TWindowPictureBatch();
    ~TWindowPictureBatch();
    TWindowPictureBatch(const TWindowPictureBatch&) = delete;
    TWindowPictureBatch& operator=(const TWindowPictureBatch&) = delete;
};
