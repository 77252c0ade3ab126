#pragma once
// The one exception barrier. No exception may leave a Qt event handler (Qt
// cannot unwind through its event loop) or a thread: wherever the event loop or
// a thread calls code of ours - a handler of the program, a menu command, a
// click, a hand-over from another start - that code runs inside Guarded. A
// failure is reported once on standard error, naming the place, and the program
// goes on.

#include <functional>
#include <utility>

// Runs AAction; true when it ran through, false when it threw (reported on
// standard error as "<application>: <AWhere> failed: <reason>").
bool Guarded(const char* AWhere, const std::function<void()>& AAction);

// Calls an event (an std::function member, empty = none) inside the barrier;
// false only when the handler threw.
template <typename Event, typename... Args> bool FireGuarded(const char* AWhere, const Event& AEvent, Args&&... AArgs)
{
    if (!AEvent)
        return true;
    return Guarded(AWhere, [&] { AEvent(std::forward<Args>(AArgs)...); });
}
