#pragma once
// The longest time the UI thread's event loop could not run a 10 ms timer
// between Start and Stop, on the wall clock and in the UI thread's own
// processor time (what it spent itself between two ticks, whatever else the
// machine ran meanwhile); a gap still open at Stop counts too.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <time.h>

#include <algorithm>

class TUiStallMeter {
public:
    TUiStallMeter()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        longest_ = 0;
        longestCpu_ = 0;
        tick_.start();
        lastCpu_ = ThreadCpuMs();
        timer_.start();
    }
    // The longest gap in milliseconds.
    qint64 Stop()
    {
        timer_.stop();
        Tick();
        return longest_;
    }
    // The UI thread's processor time in its longest stretch between two
    // ticks, in milliseconds (valid after Stop).
    double LongestCpuMs() const { return longestCpu_; }

    // The calling thread's processor time in milliseconds.
    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

private:
    void Tick()
    {
        longest_ = std::max(longest_, tick_.restart());
        const double cpu = ThreadCpuMs();
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        lastCpu_ = cpu;
    }

    QTimer timer_;
    QElapsedTimer tick_;
    qint64 longest_ = 0;
    double lastCpu_ = 0;
    double longestCpu_ = 0;
};
