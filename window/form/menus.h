#pragma once
// The menu bar's menus and their actions; what they do is wired elsewhere.
#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

struct MenuActions {
    // Datei
    QAction* openHero;
    QAction* saveHero;
    QAction* saveHeroAs;
    QAction* saveLog;
    QAction* quit;
    // Bearbeiten
    QAction* undo; // the adventure sheet's steps
    QAction* redo;
    QAction* newFight;
    QAction* stopFight;
    QAction* specialRules; // the book's rules of the fight, as the sheet's button
    QAction* flee; // only while a fight's rules allow it
    QAction* carryOver;
    QAction* undoCarryOver;
    QAction* copyLog;
    // Ansicht: what can be shown beside the fight
    QMenu* view;
    // Würfel
    QMenu* dice;
    QAction* testLuck;
    QAction* oneDie;
    QAction* twoDice;
    // Hilfe
    QAction* quickGuide;
    QAction* about;

    // Every action above, for what must know all the window's keys.
    QList<QAction*> all() const;
};

// Fills `bar` with Datei, Bearbeiten, Ansicht, Würfel and Hilfe; the actions belong to `owner`.
MenuActions buildMenus(QMenuBar* bar, QObject* owner);
