#pragma once
// What the adventure sheet holds beside the fight: the hero's starting
// values, what the hero carries, the way through the book, the journal of
// fights and the notes. Plain values; the rules that change them live in
// AdventureSheet.
#include "fight/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sheet {

// The hero's three values the adventure keeps, as the window's fields hold them.
struct HeroValues {
    std::string skill;
    std::string stamina;
    std::string luck;
    bool operator==(const HeroValues&) const = default;
};

enum class Value { Skill, Stamina, Luck };

// Anfangswerte: the caps of carrying over, eating and restoring; none until
// rolled or typed.
struct StartValues {
    std::optional<std::int32_t> skill;
    std::optional<std::int32_t> stamina;
    std::optional<std::int32_t> luck;
    std::optional<std::int32_t>& operator[](Value v) { return v == Value::Skill ? skill : v == Value::Stamina ? stamina : luck; }
    const std::optional<std::int32_t>& operator[](Value v) const
    {
        return v == Value::Skill ? skill : v == Value::Stamina ? stamina : luck;
    }
    bool operator==(const StartValues&) const = default;
};

struct Item {
    std::string name;
    std::int32_t count = 1;
    bool operator==(const Item&) const = default;
};

// Vorrat.
struct Stores {
    std::int32_t provisions = 0;
    std::int32_t gold = 0;
    std::vector<Item> items;
    bool operator==(const Stores&) const = default;
};

// The sheet as it stood on arriving at a section: what going back there restores.
struct Snapshot {
    HeroValues hero;
    StartValues start;
    Stores stores;
    bool operator==(const Snapshot&) const = default;
};

struct Visit {
    std::string section;
    Snapshot arrival;
    bool operator==(const Visit&) const = default;
};

// A fight as the window held it when "KAMPF" was pressed.
struct FightSetup {
    fight::FightInput input;
    bool simultaneous = false;
    bool operator==(const FightSetup&) const = default;
};

// One fight in the journal.
struct JournalEntry {
    std::string section;
    FightSetup fight;
    std::string result;           // "Sieg mit Stärke 19, Glück 6"
    std::optional<double> chance; // of victory before the fight, where it was known
    bool ownDice = false;         // fought with the player's own dice
    bool operator==(const JournalEntry&) const = default;
};

struct Adventure {
    StartValues start;
    Stores stores;
    std::string section;      // where the hero is; empty before the first
    std::vector<Visit> way;   // oldest first
    std::vector<JournalEntry> journal; // oldest first
    std::string notes;
    // Nothing kept yet: a quick fight, no adventure.
    bool empty() const { return *this == Adventure{}; }
    bool operator==(const Adventure&) const = default;
};

} // namespace sheet
