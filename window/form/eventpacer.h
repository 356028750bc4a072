#pragma once
// The event passes of a running fight, run by time instead of at every call:
// a pass costs microseconds whether or not anything waits, and a fight asks
// for three per attack round. One pass a millisecond still answers a click
// or a key well within a frame.
#include <QtGlobal>

class EventPacer {
public:
    static constexpr qint64 kIntervalNs = 1000000;
    // A monotonic clock in nanoseconds; tests give one of their own.
    using Clock = qint64 (*)();
    static qint64 monotonicNs();

    explicit EventPacer(Clock now = &monotonicNs)
        : now_(now)
        , last_(now())
    {
    }
    // Runs a pass once the interval has passed since the last one.
    void pass()
    {
        if (now_() - last_ >= kIntervalNs)
            passNow();
    }
    // Runs one at once: before a dialog or a visible roll.
    void passNow();
    // Passes run so far.
    qint64 passes() const { return passes_; }

private:
    Clock now_;
    qint64 last_;
    qint64 passes_ = 0;
};
