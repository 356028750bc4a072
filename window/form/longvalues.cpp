/*
 * Reacts to two triggers, a field's textChanged signal and its focus-out or resize events, and
 * both end in measuring the text against the room the style leaves inside the frame.
 */
#include "window/form/longvalues.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

void LongValues::watch(QLineEdit* field)
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [field] {
        if (!field->isModified()) // set by the program, not typed
            showStart(field);
        else
            showTip(field);
    });
    showStart(field);
}

bool LongValues::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Resize)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            showStart(field);
    // The field still has to handle the event itself.
    return false;
}

void LongValues::showStart(QLineEdit* field)
{
    // Moving the cursor while the player types would throw it to the front.
    if (!field->hasFocus())
        field->setCursorPosition(0);
    showTip(field);
}

void LongValues::showTip(QLineEdit* field)
{
    QStyleOptionFrame frame;
    frame.initFrom(field);
    // initFrom leaves lineWidth at 0, which the style reads as no frame, so the room would come
    // out too wide.
    frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
    const QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field)
                           .marginsRemoved(field->textMargins());
    const bool fits = field->fontMetrics().horizontalAdvance(field->text()) + 4 <= room.width(); // the edit's own margin
    field->setToolTip(fits ? QString() : field->text());
}
