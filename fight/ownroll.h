#pragma once
// The player's own dice: what a roll asks for, and the entry of its dice one
// at a time (typed or tapped), checked here once for every front-end.
#include "fight/roll.h"
#include "fight/state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fight {

// One roll the player makes: what it is for, how many dice, and what its
// pips give (a Kampfkraft, a starting value, a test against Glück).
struct OwnRoll {
    std::string prompt;  // "Dein Wurf", "Glück testen (Glück 9)", "Stärke: zwei Würfel + 12"
    int dice = 2;        // 1 or 2
    std::string gives;   // "Kampfkraft", "Gewandheit", …; empty: the pips alone
    std::int32_t add = 0;                 // added to the pips for `gives`
    std::optional<std::int32_t> against;  // a luck test's Glück
};

// A roll of the fight, as it is asked for.
OwnRoll ownRoll(const RollFor& roll, const TFightState& now, int rows);
// Between fights: two dice against Glück, and one or two dice for the book.
OwnRoll luckTestRoll(std::int32_t luck);
OwnRoll plainRoll(int dice);

// Whose rolls the player makes with their own dice.
enum class OwnDice { Off, All, HeroOnly };
// Whether a roll of the fight is the player's to make.
bool playerRolls(OwnDice own, const RollFor& roll);

// The dice of one roll as they are entered. Every refusal is a sentence that
// says why, and changes nothing.
class DiceEntry {
public:
    explicit DiceEntry(int dice = 2);

    // One die as typed: "1" … "6". Returns a refusal, or empty where taken.
    std::string type(std::string_view key);
    // The last die taken back; false where none was entered.
    bool back();
    // The roll asked to count (Enter): a refusal while dice are missing, or empty.
    std::string take() const;

    bool complete() const { return count_ == dice_; }
    int dice() const { return dice_; }
    int count() const { return count_; }
    int face(int i) const { return faces_[static_cast<std::size_t>(i)]; }
    int pips() const;

private:
    int dice_;
    int count_ = 0;
    std::array<int, 2> faces_{};
};

// "3 + 5 = 8 · Kampfkraft 17", "4 + 6 = Gewandheit 10", "3 + 5 = 8 gegen Glück 9",
// "3 + …" while dice are missing, "" before the first.
std::string entrySummary(const OwnRoll& roll, const DiceEntry& entry);
// For screen readers: "Würfel 1: drei".
std::string dieLabel(int index, int face);

} // namespace fight
