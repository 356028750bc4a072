#pragma once
// The adventure kept beside the fights: the sheet's actions on the hero's
// fields, fights written into the journal as they end, and undo and redo.
// What it needs of the window is handed in; the dock shows what it keeps.
#include "sheet/adventuresheet.h"

#include "fight/result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class TableDice;

class AdventureKeeper : public QObject {
    Q_OBJECT
public:
    struct Window {
        std::function<sheet::HeroValues()> readHero;
        std::function<void(const sheet::HeroValues&)> writeHero;
        std::function<sheet::FightSetup()> readFight;
        std::function<void(const sheet::FightSetup&)> loadFight;
        // The chance of victory of the fight starting or running, where it is known.
        std::function<std::optional<double>()> chance;
        std::function<void(const QString&)> status;
        TableDice* dice;
        // A rolled hero has Glück: the luck tests go on.
        std::function<void()> tickLuck;
        // What the sheet's fields show but have not handed over yet, before an action reads the sheet.
        std::function<void()> commitEdits;
    };
    AdventureKeeper(Window window, QAction* undo, QAction* redo, QObject* parent);

    const sheet::Adventure& adventure() const { return sheet_.adventure(); }
    bool begun() const { return sheet_.begun(); }
    // A file's adventure, with a fresh history.
    void load(const sheet::Adventure& adventure);

    void rollHero();
    // False, said why, where it is no whole number.
    bool setStart(sheet::Value value, const QString& typed);
    void eat();
    void restore(sheet::Value value, bool raiseLuck);
    void setProvisions(int count);
    void setGold(int count);
    void addItem(const QString& name, int count);
    void editItem(int index, const QString& name, int count);
    void removeItem(int index);
    // What was done, or why not.
    sheet::Change goTo(const QString& section);
    void returnTo(int wayIndex);
    void setNotes(const QString& notes);
    // A journal entry's monsters and mode back into the window; the hero stays as they are.
    void loadJournalFight(int index);

    void undo();
    void redo();

    void fightStarted();
    void fightFinished(const fight::FightResult& result);
    // For the carry-over: what to write instead of `result`, capped; the step can be undone here.
    sheet::HeroValues carryOver(const sheet::HeroValues& before, const sheet::HeroValues& result);

signals:
    // Anything the adventure holds, or what can be undone.
    void changed();
    // Another adventure in place of the one before (a file opened), changed() follows.
    void replaced();

private:
    // Writes the fields, shows the message and tells who listens; false when refused.
    bool take(const sheet::Change& change);
    void commitEdits();
    void showUndo();

    Window window_;
    QAction* undo_;
    QAction* redo_;
    sheet::AdventureSheet sheet_;
    std::optional<sheet::JournalEntry> fight_; // the fight under way, written when it ends
};
