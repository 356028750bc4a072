#pragma once
// The adventure sheet's actions and their rules, with the undo history, for
// every front-end. The hero's current values stay in the front-end's fields:
// an action is given what they hold and says what to write into them.
#include "sheet/adventuredata.h"

#include "fight/ownroll.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace sheet {

// Far more than one book needs; a file holds no more (each has its message).
constexpr std::size_t kMaxVisits = 1000;
constexpr std::size_t kMaxItems = 50;
constexpr std::size_t kMaxJournal = 500;
constexpr std::size_t kMaxJournalRows = 5000; // monster rows in all journal entries together
constexpr std::size_t kMaxNotes = 20000;      // characters
constexpr int kMaxName = 64;                  // characters of an item's name or a section
constexpr std::size_t kMaxResult = 100;       // a journal's result line: "Tot im Kampf gegen Monster 1000" and the like
constexpr std::int32_t kMaxCount = 999999;    // Proviant, Gold, an item's count
constexpr std::size_t kMaxUndoSteps = 1000;

// What an action did, or why it was refused.
struct Change {
    bool done = false;
    std::string message;            // for the status bar; the reason when refused
    std::optional<HeroValues> hero{}; // what the hero's fields are to hold now
    bool tickLuck = false;          // a hero with Glück: the luck tests are on
    // The monsters, their mode and rules the window is to hold now (its hero stays): see withMonstersOf.
    std::optional<FightSetup> fight{};
};

// The fight `now` with the monsters, the mode and the book's rules of `kept`; the hero stays as in `now`.
FightSetup withMonstersOf(FightSetup now, const FightSetup& kept);

// While a fight runs, the hero's values and the section are the fight's:
// what would change them waits for its end.
inline constexpr const char* kRefusedDuringFight =
    "Während eines Kampfes bleiben Held und Abschnitt, wie sie sind: erst nach dem Kampf.";

// The four dice of "Held auswürfeln", each 1 … 6.
struct HeroDice {
    int skill;
    int stamina1;
    int stamina2;
    int luck;
};

// The same rolled with the player's own dice: Gewandheit (one die + 6),
// Stärke (two dice + 12), Glück (one die + 6), in that order.
std::array<fight::OwnRoll, 3> heroRolls();

class AdventureSheet {
public:
    const Adventure& adventure() const { return adventure_; }
    // An opened file: its adventure, with no history.
    void load(Adventure adventure);
    // Something is kept: fights go into the journal, and the adventure is worth saving.
    bool begun() const { return !adventure_.empty(); }
    // From a fight's start to its end, rolling, eating, restoring, the way and
    // undo are refused (kRefusedDuringFight); the fight is journalled where it began.
    void setFighting(bool fighting) { fighting_ = fighting; }
    bool fighting() const { return fighting_; }

    // Gewandheit one die + 6, Stärke two dice + 12, Glück one die + 6: the
    // starting values and the hero's fields.
    Change rollHero(const HeroValues& now, const HeroDice& dice);
    // A starting value as typed: a whole number from 0 as the hero's fields
    // take it, or nothing (blank); anything else is refused with a word.
    Change setStart(Value value, const std::string& typed);
    // One portion of Proviant for 4 Stärke, up to the starting Stärke.
    Change eat(const HeroValues& now);
    // The value back to its start; with `raiseLuck`, the starting Glück first goes up by one.
    Change restore(Value value, const HeroValues& now, bool raiseLuck);
    Change setProvisions(std::int32_t count);
    Change setGold(std::int32_t count);
    Change addItem(const Item& item);
    Change editItem(std::size_t index, const Item& item);
    Change removeItem(std::size_t index);
    // Records the way: the section with the sheet as it is on arrival.
    Change goTo(const std::string& section, const HeroValues& now);
    // The sheet as it was on arriving at way[index]; the return is a new visit.
    Change returnTo(std::size_t index, const HeroValues& now);
    // One step for a run of edits.
    Change setNotes(const std::string& notes);
    // A fight's result carried into the hero's fields, capped at the starting
    // values; undone like any action here.
    Change carryOver(const HeroValues& before, const HeroValues& result);

    // Journal entry `index` to fight again: its monsters and mode, with the
    // hero as they are `now`; none during a fight. The message says which.
    struct FightToLoad {
        std::optional<FightSetup> fight{};
        std::string message;
    };
    // Loading is a step that Rückgängig takes back: the fight typed before comes back.
    FightToLoad journalFight(std::size_t index, const FightSetup& now);

    // Every ended fight while an adventure is kept; not undone. Refused with
    // a message when the journal is full, or where a value is beyond what
    // the file holds.
    Change recordFight(JournalEntry entry);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // "Mahlzeit essen", for "Rückgängig: Mahlzeit essen".
    std::string undoName() const;
    std::string redoName() const;
    Change undo();
    Change redo();

private:
    // The values a step changes; the way and the journal are kept apart.
    struct Values {
        StartValues start;
        Stores stores;
        std::string section;
    };
    struct Step {
        std::string name;
        Values before, after;
        std::optional<HeroValues> heroBefore, heroAfter;
        std::optional<Visit> visit; // appended to the way
        std::optional<std::string> notesBefore, notesAfter;
        std::optional<FightSetup> fightBefore{}, fightAfter{}; // the window's monsters, mode and rules
    };
    Values values() const { return {adventure_.start, adventure_.stores, adventure_.section}; }
    void setValues(const Values& v);
    Change apply(Step step, std::string message);
    Change forward(); // the next step done again
    // "Gewandheit 10, Stärke 19, Glück 9; Proviant 4, Gold 13, 2 Gegenstände": what going back restores.
    static std::string arrivalText(const Snapshot& arrival);
    // Proviant or Gold, named `what` in the step and its refusal.
    Change setCount(std::int32_t Stores::*which, const char* what, std::int32_t count);
    Change refuse(std::string message) const { return {false, std::move(message), std::nullopt}; }
    Snapshot snapshot(const HeroValues& now) const { return {now, adventure_.start, adventure_.stores}; }

    Adventure adventure_;
    std::deque<Step> steps_;
    std::size_t done_ = 0; // steps_[0 … done_) are done, the rest undone
    std::size_t journalRows_ = 0;
    bool fighting_ = false;
};

// An item's name or a section as it is kept: trimmed, one line, at most
// kMaxName characters; otherwise what is wrong with it, naming it as `what`.
struct Name {
    std::string text;
    std::string problem;
};
Name cleanName(const std::string& text, const std::string& what);
// Characters as a person counts them: code points, not bytes.
std::size_t codePoints(const std::string& s);
// The checks a value gets on its way into the sheet and out of a file, so
// that whatever the sheet holds, its file opens. Each gives the message, or
// nothing where the value is fine; `what` names the value, quoted.
std::string lengthProblem(const std::string& text, std::size_t maxChars, const std::string& what);
bool isChance(double p); // of victory: 0 … 1
std::string fightProblem(const FightSetup& fight);
// "Gewandheit", "Stärke", "Glück".
const char* valueName(Value value);

} // namespace sheet
