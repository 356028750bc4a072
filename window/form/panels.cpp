/*
 * Paints two containers by hand with Qt's shade functions, without calling the base classes' own
 * painting.
 */
#include "window/form/panels.h"

#include <QPainter>
#include <qdrawutil.h>

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    qDrawShadePanel(&p, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
}

void FramedGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    const QRect frame = rect().adjusted(0, fm.height() / 2, 0, 0);
    qDrawShadeRect(&p, frame, palette(), true, 1, 0);
    const QRect caption(8, 0, fm.horizontalAdvance(title()) + 4, fm.height());
    // Filled after the frame is drawn, so the background wipes out the stretch of line behind the
    // caption before the text goes on.
    p.fillRect(caption, palette().color(backgroundRole()));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter, title());
}
