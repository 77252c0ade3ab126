#pragma once
// The longest time the UI thread's event loop could not run a 10 ms timer
// between Start and Stop; a gap still open at Stop counts too.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class TUiStallMeter {
public:
    TUiStallMeter()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, tick_.restart()); });
    }
    void Start()
    {
        longest_ = 0;
        tick_.start();
        timer_.start();
    }
    // The longest gap in milliseconds.
    qint64 Stop()
    {
        timer_.stop();
        longest_ = std::max(longest_, tick_.elapsed());
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer tick_;
    qint64 longest_ = 0;
};
