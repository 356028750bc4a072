/*
 * Words the prompt for one roll of a fight from its kind and the current values.
 */
#include "fight/roll.h"

namespace fight {

// With three rows, index 2 is row 1 and index 0 is row 3. A luck test's -1 is harmless, as its
// text leaves the row out.
std::string rollPrompt(const RollFor& roll, const TFightState& now, int rows)
{
    // The monsters are held last row first.
    const std::string row = std::to_string(rows - roll.monster);
    switch (roll.kind) {
    case RollFor::Kind::MonsterAttack:
        return "Wurf für Monster " + row + " (Gewandheit "
            + std::to_string(now.monsters[static_cast<std::size_t>(roll.monster)].skill) + ")";
    case RollFor::Kind::HeroAttack: return "Dein Wurf";
    case RollFor::Kind::HeroDefence: return "Abwehr gegen Monster " + row;
    case RollFor::Kind::LuckTest: return "Glück versuchen — dein Wurf (Glück " + std::to_string(now.luck) + ")";
    }
    return {};
}

} // namespace fight
