#pragma once
// The event passes of a running fight, run by time instead of at every call:
// a pass costs microseconds whether or not anything waits, and a fight asks
// for three per attack round. One pass a millisecond still answers a click
// or a key well within a frame.
#include <QElapsedTimer>

class EventPacer {
public:
    static constexpr qint64 kIntervalNs = 1000000;

    EventPacer() { clock_.start(); }
    // Runs a pass once the interval has passed since the last one.
    void pass()
    {
        if (clock_.nsecsElapsed() >= kIntervalNs)
            passNow();
    }
    // Runs one at once: before a dialog or a visible roll.
    void passNow();

private:
    QElapsedTimer clock_;
};
