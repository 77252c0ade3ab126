#pragma once
// The OnMouseWheel event that several controls publish, and the one place that
// hands a Qt wheel event to it: a handler that sets AHandled keeps the event
// from the parent (so a scrolling container does not scroll as well).

#include <QObject>
#include <QPoint>
#include <QWheelEvent>
#include <functional>

using TMouseWheelEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers AShift, int AWheelDelta,
                                            QPoint AMousePos, bool& AHandled)>;

// True when the handler took the event (it is then accepted).
inline bool FireMouseWheel(const TMouseWheelEvent& AHandler, QObject* ASender, QWheelEvent* AEvent)
{
    bool handled = false;
    if (AHandler)
        AHandler(ASender, AEvent->modifiers(), AEvent->angleDelta().y(), AEvent->position().toPoint(), handled);
    if (handled)
        AEvent->accept();
    return handled;
}
