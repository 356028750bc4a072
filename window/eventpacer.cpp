#include "window/eventpacer.h"

#include <QCoreApplication>

void EventPacer::passNow()
{
    QCoreApplication::processEvents();
    clock_.restart(); // after the pass: the interval is the fight's own time between two
}
