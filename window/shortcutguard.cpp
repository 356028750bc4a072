#include "window/shortcutguard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

ShortcutGuard::ShortcutGuard(QWidget* window, QList<QAction*> actions)
    : QObject(window)
    , window_(window)
    , actions_(std::move(actions))
{
    // Rows come and go, so the application's events are watched rather than
    // each field's; only key overrides of the window's own fields are looked at.
    qApp->installEventFilter(this);
}

bool ShortcutGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || field->window() != window_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : actions_)
        for (const QKeySequence& keys : action->shortcuts())
            if (keys.matches(pressed) == QKeySequence::ExactMatch)
                return true; // not claimed by the field: the action's shortcut follows
    return false;
}
