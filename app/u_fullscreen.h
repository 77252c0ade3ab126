#pragma once
// The picking overlay of the click-move-click mode: a frameless window kept on
// top of everything that covers one monitor and shows a frozen capture of it.
// Moves read the capture, never the live screen; a click (a release after a
// press on the overlay) takes the colour and hides the overlay. The overlay's
// own swatch swallows its mouse events, so neither moves nor clicks over it
// reach the overlay.
//
// The overlay knows nothing of the main window's state: it reports the colour
// under the cursor through its events (no value where the cursor lies outside
// the capture) and the main window keeps the picking state.
//
// The monitor is chosen once, when the overlay is created: the one nearest to
// the designed place. Later changes of the monitor layout are not followed.

#include "QorColorFuncs.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// The overlay's swatch: a filled rectangle with an outline that keeps every
// mouse event to itself.
class TOverlaySwatch : public QWidget {
public:
    explicit TOverlaySwatch(QWidget* AParent);
    void SetColor(TColor AColor);
    TColor Color() const { return FColor; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

private:
    TColor FColor = kColorWhite;
};

class Tfullscreen : public QWidget {
public:
    explicit Tfullscreen(QWidget* AParent = nullptr);

    // The designed place; the overlay covers the monitor nearest to it.
    static constexpr QRect kDesignedRect{998, 248, 432, 229};
    static constexpr TColor kSwatchOutline = 13160661;

    // The monitor of several that lies nearest to a designed rectangle: the
    // one that overlaps it most, else the one closest to its centre. An empty
    // rectangle when there is none.
    static QRect NearestMonitor(const QRect& ADesigned, const std::vector<QRect>& AMonitors);

    // Takes a fresh capture of the covered monitor, then shows the overlay.
    // The capture comes first: taken after the show it would hold the overlay.
    void ShowWithCapture();
    // The same with a capture taken elsewhere (the desktop's own screenshot).
    void ShowWithCapture(QImage ACapture);

    // The captured colour at a global point; no value outside the capture.
    std::optional<TColor> CapturedPixel(QPoint AGlobal) const;

    QRect MonitorRect() const { return FMonitorRect; }
    const QImage& Capture() const { return FCapture; }
    TOverlaySwatch* farbfeld() const { return FSwatch; }

    // The main window's swatch, over which the overlay's swatch is placed.
    QWidget* MainSwatch = nullptr;

    // After the overlay was shown (the capture is ready).
    std::function<void()> OnPickStart;
    // A move over the overlay: the captured colour under the cursor.
    std::function<void(std::optional<TColor> AColor)> OnPickMove;
    // A click on the overlay, before it hides.
    std::function<void(std::optional<TColor> AColor)> OnPickClick;
    // The overlay was hidden without a click (Esc, the window manager).
    std::function<void()> OnPickCancel;

protected:
    void FormCreate();
    void FormShow();
    void FormMouseMove();
    void FormClick();

    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    QRect FMonitorRect;
    QImage FCapture;
    TOverlaySwatch* FSwatch;
    bool FPressed = false;
    bool FClicked = false;
};
