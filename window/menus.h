#pragma once
// The menu bar's menus and their actions; what they do is wired elsewhere.
#include <QList>

class QAction;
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
    QAction* newFight;
    QAction* stopFight;
    QAction* carryOver;
    QAction* undoCarryOver;
    QAction* copyLog;
    // Würfel
    QAction* testLuck;
    QAction* oneDie;
    QAction* twoDice;
    // Hilfe
    QAction* quickGuide;
    QAction* about;

    // Every action above, for what must know all the window's keys.
    QList<QAction*> all() const;
};

// Fills `bar` with Datei, Bearbeiten, Würfel and Hilfe; the actions belong to `owner`.
MenuActions buildMenus(QMenuBar* bar, QObject* owner);
