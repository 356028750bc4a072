#include "window/form/shortcutguard.h"

#include <QAbstractItemView>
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

namespace {

// An editor a list or table opened in one of its cells: Escape there ends
// the edit, as in any such view.
bool cellEditor(const QWidget* field)
{
    for (const QWidget* w = field->parentWidget(); w; w = w->parentWidget())
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
            return view->viewport()->isAncestorOf(field);
    return false;
}

} // namespace

bool ShortcutGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || field->window() != window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
        // Alt with a letter is a mnemonic; one of a control not in view types nothing.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        return mods == Qt::AltModifier && !key->text().isEmpty() && key->text().at(0).isLetter();
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && cellEditor(field)) {
        key->accept(); // the editor's own: the fight's Escape waits
        return true;
    }
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : actions_)
        for (const QKeySequence& keys : action->shortcuts())
            if (keys.matches(pressed) == QKeySequence::ExactMatch)
                return true; // not claimed by the field: the action's shortcut follows
    return false;
}
