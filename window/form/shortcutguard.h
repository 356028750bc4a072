#pragma once
// The window's own keys come before a field's. Under X11 a line edit binds
// Ctrl+U (and others, by platform and desktop) to its own editing and claims
// the key before any menu sees it: Ctrl+U would erase the field the cursor is
// in instead of carrying the fight's result over. The guard watches the
// window's line edits and leaves every key one of `actions` has to that
// action, on every platform alike; all other keys stay with the field.
#include <QList>
#include <QObject>

class QAction;
class QWidget;

class ShortcutGuard : public QObject {
    Q_OBJECT
public:
    // Guards the line edits inside `window`, also those made later.
    ShortcutGuard(QWidget* window, QList<QAction*> actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QList<QAction*> actions_;
};
