#pragma once
// How long the UI thread's event loop was kept from running: the most CPU
// time the UI thread spent between two ticks of a 10 ms timer, from the
// meter's making on; a gap still open when asked counts too. Time the thread
// waited for a processor on a busy machine does not count, time it spent in
// handlers does.

#include "CpuTime.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace tktest {

class TUiStallMeter {
public:
    TUiStallMeter()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const int64_t now = ThreadCpuMilliseconds();
            longest_ = std::max(longest_, now - tick_);
            tick_ = now;
        });
        tick_ = ThreadCpuMilliseconds();
        timer_.start();
    }
    // The longest stall in milliseconds; call it on the UI thread.
    int64_t Longest() const { return std::max(longest_, ThreadCpuMilliseconds() - tick_); }

private:
    QTimer timer_;
    int64_t tick_ = 0;
    int64_t longest_ = 0;
};

} // namespace tktest
