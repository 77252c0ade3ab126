#pragma once
// A mouse wheel turned as the window system reports it: the notch goes to the
// widget under the pointer, passes to its parents while they leave it, and
// gives the focus to a widget whose policy takes it by the wheel - none of
// which a wheel event sent straight to a widget does. Qt's test library has
// no wheel; this is the entry its platform plugins call for one.

#include <QCoreApplication>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// Qt's window-system entry, exported by QtGui for platform plugins; declared
// here with the one function the tests call.
class QWindowSystemInterface {
public:
    static bool handleWheelEvent(QWindow* window, const QPointF& local, const QPointF& global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
};

namespace optionstest {

// One notch at APoint of AWindow's top-level window: down for ANotches < 0, up above 0.
inline void TurnWheel(QWidget& AWindow, QPoint APoint, int ANotches)
{
    QWindow* window = AWindow.window()->windowHandle();
    const QPoint local = AWindow.mapTo(AWindow.window(), APoint);
    QWindowSystemInterface::handleWheelEvent(window, QPointF(local), QPointF(window->mapToGlobal(local)), QPoint(),
                                             QPoint(0, 120 * ANotches), Qt::NoModifier, Qt::NoScrollPhase,
                                             Qt::MouseEventNotSynthesized);
    QCoreApplication::processEvents();
}

} // namespace optionstest
