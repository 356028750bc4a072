/*
 * Carries out the actions on the adventure sheet and passes their outcome to the window. Actions
 * that depend on the whole sheet first fetch what the fields show but have not handed over; the
 * sheet then answers with a change, and take() writes it to the window, updates the undo actions
 * and emits changed(). Loading a journal fight, recording a finished one and the carry-over handle
 * their answers themselves. A fight's setup waits in fight_ from fightStarted() to
 * fightFinished().
 */
#include "window/adventure/adventurekeeper.h"

#include "window/dice/tabledice.h"

#include <QAction>

// Of the window's functions only commitEdits and tickLuck may be empty: they are tested before
// use, while calling any other empty one throws. The actions and the dice are held as plain
// pointers and must live as long as the keeper is used.
AdventureKeeper::AdventureKeeper(Window window, QAction* undo, QAction* redo, QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
    , undo_(undo)
    , redo_(redo)
{
    connect(undo_, &QAction::triggered, this, &AdventureKeeper::undo);
    connect(redo_, &QAction::triggered, this, &AdventureKeeper::redo);
    showUndo();
}

void AdventureKeeper::load(const sheet::Adventure& adventure)
{
    sheet_.load(adventure);
    showUndo();
    // The order matters: listeners drop the old adventure's rows on replaced() and fill them anew
    // on changed().
    emit replaced();
    emit changed();
}

void AdventureKeeper::commitEdits()
{
    if (window_.commitEdits)
        window_.commitEdits();
}

bool AdventureKeeper::take(const sheet::Change& change)
{
    // Hero and monsters reach the window before changed() is sent, since a listener such as the
    // start page reads the hero's fields again when it refreshes.
    if (change.hero)
        window_.writeHero(*change.hero);
    if (change.fight) // the monsters, mode and rules come back; the hero stays
        window_.loadFight(sheet::withMonstersOf(window_.readFight(), *change.fight));
    if (change.tickLuck && window_.tickLuck)
        window_.tickLuck();
    // A message belongs to the action that made it: one done without a word clears an older one.
    if (!change.message.empty() || change.done)
        window_.status(QString::fromStdString(change.message));
    // A refusal sends no changed(), so a field showing a rejected value has to put the kept one
    // back itself.
    if (change.done) {
        showUndo();
        emit changed();
    }
    return change.done;
}

void AdventureKeeper::showUndo()
{
    // Both texts go into one arg() call, so a percent sign and digit inside a step's name are not
    // taken for a placeholder.
    const auto label = [](const char* what, const std::string& step) {
        return step.empty() ? QString::fromUtf8(what) : QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromStdString(step));
    };
    undo_->setEnabled(sheet_.canUndo());
    undo_->setText(label("&Rückgängig", sheet_.undoName()));
    redo_->setEnabled(sheet_.canRedo());
    redo_->setText(label("&Wiederholen", sheet_.redoName()));
}

void AdventureKeeper::rollHero()
{
    if (sheet_.fighting()) { // before any die is thrown
        window_.status(QString::fromUtf8(sheet::kRefusedDuringFight));
        return;
    }
    commitEdits();
    if (window_.dice->playerRolls()) { // each value with the dice the book names
        std::array<std::array<int, 2>, 3> own{};
        for (std::size_t i = 0; i < own.size(); ++i) {
            const auto faces = window_.dice->askPlayer(sheet::heroRolls()[i]);
            if (!faces) // called off: the hero stays as they are
                return;
            own[i] = *faces;
        }
        // Four faces are used of the three asks: one for Gewandheit, two for Stärke, one for
        // Glück, in that order.
        take(sheet_.rollHero(window_.readHero(), {own[0][0], own[1][0], own[1][1], own[2][0]}));
        return;
    }
    // Two throws of two dice: Gewandheit and Glück, then Stärke.
    const std::array<int, 2> skillAndLuck = window_.dice->faces(2);
    const std::array<int, 2> stamina = window_.dice->faces(2);
    // Throws of 3, 5 and then 2, 6 give {3, 2, 6, 5}: the second face of the first throw is Glück
    // and goes last.
    take(sheet_.rollHero(window_.readHero(), {skillAndLuck[0], stamina[0], stamina[1], skillAndLuck[1]}));
}

bool AdventureKeeper::setStart(sheet::Value value, const QString& typed)
{
    const sheet::Change change = sheet_.setStart(value, typed.toStdString());
    take(change);
    // A value neither taken nor complained about counts as accepted too; only a refusal with a
    // message gives false.
    return change.done || change.message.empty();
}

void AdventureKeeper::eat()
{
    commitEdits(); // Proviant as the field shows it
    take(sheet_.eat(window_.readHero()));
}

void AdventureKeeper::restore(sheet::Value value, bool raiseLuck)
{
    commitEdits(); // the start as the field shows it
    take(sheet_.restore(value, window_.readHero(), raiseLuck));
}

// The plain setters do not call commitEdits(): the pages' commit() ends in them, and it would run
// in a circle.
void AdventureKeeper::setProvisions(int count) { take(sheet_.setProvisions(count)); }

void AdventureKeeper::setGold(int count) { take(sheet_.setGold(count)); }

void AdventureKeeper::addItem(const QString& name, int count) { take(sheet_.addItem({name.toStdString(), count})); }

void AdventureKeeper::editItem(int index, const QString& name, int count)
{
    take(sheet_.editItem(static_cast<std::size_t>(index), {name.toStdString(), count}));
}

void AdventureKeeper::removeItem(int index) { take(sheet_.removeItem(static_cast<std::size_t>(index))); }

sheet::Change AdventureKeeper::goTo(const QString& section)
{
    commitEdits(); // the sheet on arrival as the fields show it
    const sheet::Change change = sheet_.goTo(section.toStdString(), window_.readHero());
    take(change);
    return change;
}

void AdventureKeeper::returnTo(int wayIndex)
{
    commitEdits();
    take(sheet_.returnTo(static_cast<std::size_t>(wayIndex), window_.readHero()));
}

void AdventureKeeper::setNotes(const QString& notes) { take(sheet_.setNotes(notes.toStdString())); }

void AdventureKeeper::loadJournalFight(int index)
{
    if (index < 0)
        return;
    commitEdits(); // what is typed is the step before
    // The window's present fight goes along with the request. This bypasses take(): the answer's
    // fight is loaded as it comes, and without one only the message is shown.
    const sheet::AdventureSheet::FightToLoad load = sheet_.journalFight(static_cast<std::size_t>(index), window_.readFight());
    if (load.fight) {
        window_.loadFight(*load.fight);
        showUndo();
        emit changed();
    }
    if (!load.message.empty())
        window_.status(QString::fromStdString(load.message));
}

void AdventureKeeper::undo()
{
    commitEdits(); // what is typed is the latest step
    take(sheet_.undo());
}

void AdventureKeeper::redo()
{
    commitEdits();
    take(sheet_.redo());
}

void AdventureKeeper::fightStarted()
{
    sheet_.setFighting(true);
    // Drops a leftover first. Where no adventure has begun, fight_ stays empty and fightFinished()
    // records nothing.
    fight_.reset();
    if (sheet_.begun())
        fight_ = sheet::JournalEntry{{}, window_.readFight(), {}, window_.chance(), window_.dice->playerRolls()};
}

void AdventureKeeper::fightFinished(const fight::FightResult& result)
{
    sheet_.setFighting(false);
    if (!fight_)
        return;
    // Emptied before recording, so one fight cannot be entered twice.
    sheet::JournalEntry entry = std::move(*fight_);
    fight_.reset();
    entry.result = fight::resultText(result);
    if (!entry.chance)
        entry.chance = window_.chance(); // solved while the fight ran
    const sheet::Change recorded = sheet_.recordFight(std::move(entry));
    if (!recorded.message.empty())
        window_.status(QString::fromStdString(recorded.message));
    if (recorded.done)
        emit changed();
}

sheet::HeroValues AdventureKeeper::carryOver(const sheet::HeroValues& before, const sheet::HeroValues& result)
{
    // Unlike take(), this leaves the hero's fields alone: the caller writes the returned values,
    // which are `result` itself where the sheet gives no others.
    const sheet::Change change = sheet_.carryOver(before, result);
    if (!change.message.empty())
        window_.status(QString::fromStdString(change.message));
    showUndo();
    emit changed();
    return change.hero.value_or(result);
}
