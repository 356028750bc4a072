#pragma once
// What a roll of the fight is for: a host that asks the player for the dice
// (their own dice) says so, in the order the fight needs them.
#include "fight/state.h"

#include <string>

namespace fight {

struct RollFor {
    // A monster's attack, the hero's against the monster being fought, the
    // hero's defence against a waiting one, and a luck test (also the flight's).
    enum class Kind { MonsterAttack, HeroAttack, HeroDefence, LuckTest };
    Kind kind = Kind::HeroAttack;
    int monster = -1; // index in monsters of the monster attacking or attacked; -1 for a luck test
    bool operator==(const RollFor&) const = default;
};

// "Wurf für Monster 2 (Gewandheit 9)", "Dein Wurf", "Abwehr gegen Monster 3",
// "Glück versuchen — dein Wurf (Glück 9)"; monsters are numbered by their
// rows, the top one first, of `rows` in all.
std::string rollPrompt(const RollFor& roll, const TFightState& now, int rows);

} // namespace fight
