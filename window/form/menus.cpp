/*
 * Builds the menu bar from top to bottom and hands back pointers to what it made, so that the
 * caller can connect the actions; nothing is connected here. The menus belong to the bar, the
 * actions to the owner passed in. Apart from one action that starts disabled, everything begins
 * enabled, and later changes of state go through the returned struct.
 */
#include "window/form/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The texts are UTF-8 for their umlauts, while the object names must stay within Latin-1. An
// omitted key gives an empty sequence, which means no shortcut.
QAction* add(QMenu* menu, QObject* owner, const char* text, const char* objectName,
             QKeySequence keys = QKeySequence())
{
    auto* a = new QAction(QString::fromUtf8(text), owner);
    a->setObjectName(QString::fromLatin1(objectName));
    a->setShortcut(keys);
    menu->addAction(a);
    return a;
}

} // namespace

MenuActions buildMenus(QMenuBar* bar, QObject* owner)
{
    MenuActions m{};
    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    m.openHero = add(file, owner, "Held ö&ffnen…", "openHero", QKeySequence::Open);
    m.saveHero = add(file, owner, "Held &speichern", "saveHero", QKeySequence::Save);
    m.saveHeroAs = add(file, owner, "Held speichern &unter…", "saveHeroAs",
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)); // on every platform, not only where it is standard
    file->addSeparator();
    m.saveLog = add(file, owner, "&Protokoll speichern…", "saveLog");
    file->addSeparator();
    m.quit = add(file, owner, "&Beenden", "quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS the role moves the entry into the application menu, whatever menu it was added to.
    m.quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("&Bearbeiten"));
    m.undo = add(edit, owner, "&Rückgängig", "undo", QKeySequence::Undo);
    m.redo = add(edit, owner, "&Wiederholen", "redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    m.newFight = add(edit, owner, "&Neuer Kampf", "newFight", QKeySequence::New);
    m.stopFight = add(edit, owner, "Kampf &abbrechen", "stopFight", QKeySequence(Qt::Key_Escape));
    // While disabled, its shortcut does not fire either, so Escape stays free for other uses.
    m.stopFight->setEnabled(false); // only while a fight runs
    m.specialRules = add(edit, owner, "&Sonderregeln …", "specialRules");
    m.flee = add(edit, owner, "&Fliehen", "flee", QKeySequence(Qt::CTRL | Qt::Key_F));
    edit->addSeparator();
    m.carryOver = add(edit, owner, "&Ergebnis übernehmen", "carryOver", QKeySequence(Qt::CTRL | Qt::Key_U));
    m.undoCarryOver = add(edit, owner, "Übernehmen &rückgängig", "undoCarryOver");
    edit->addSeparator();
    m.copyLog = add(edit, owner, "&Protokoll kopieren", "copyLog");

    // Stays empty here; the caller fills it through the returned pointer.
    m.view = bar->addMenu(QStringLiteral("&Ansicht"));

    QMenu* dice = m.dice = bar->addMenu(QStringLiteral("&Würfel"));
    m.testLuck = add(dice, owner, "&Glück testen", "testLuck", QKeySequence(Qt::CTRL | Qt::Key_L));
    m.oneDie = add(dice, owner, "&Ein Würfel", "oneDie", QKeySequence(Qt::CTRL | Qt::Key_1));
    m.twoDice = add(dice, owner, "&Zwei Würfel", "twoDice", QKeySequence(Qt::CTRL | Qt::Key_2));

    QMenu* help = bar->addMenu(QStringLiteral("&Hilfe"));
    m.quickGuide = add(help, owner, "&Kurzanleitung", "quickGuide", QKeySequence::HelpContents);
    m.about = add(help, owner, "Ü&ber Fehdomat", "about");
    m.about->setMenuRole(QAction::AboutRole);
    return m;
}

// Written out by hand, so an action added to the struct must be added here too. The two menus,
// view and dice, are not in it. The pointers are only set once buildMenus has filled the struct.
QList<QAction*> MenuActions::all() const
{
    return {openHero, saveHero, saveHeroAs, saveLog, quit,    undo,   redo,       newFight, stopFight, specialRules, flee,
            carryOver, undoCarryOver, copyLog, testLuck, oneDie, twoDice, quickGuide, about};
}
