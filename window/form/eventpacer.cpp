#include "window/form/eventpacer.h"

#include <QCoreApplication>

#include <chrono>

qint64 EventPacer::monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EventPacer::passNow()
{
    QCoreApplication::processEvents();
    ++passes_;
    last_ = now_(); // after the pass: the interval is the fight's own time between two
}
