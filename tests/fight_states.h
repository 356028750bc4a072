#pragma once
// Fight states as the window would set them up, for the odds tests.
#include "fight/state.h"

#include <vector>

namespace fight::testing {

// Monsters top row first, as on screen; luck below minLuck means no luck tests.
inline TFightState fightOf(std::int32_t heroStamina, std::int32_t heroSkill, std::vector<TMonster> topFirst,
                           std::int32_t luck = 0, std::int32_t minLuck = kNoLuckTests)
{
    TFightState s;
    s.fast = true;
    s.heroStamina = heroStamina;
    s.heroSkill = heroSkill;
    s.luck = luck;
    s.minLuck = minLuck;
    s.monsters.assign(topFirst.rbegin(), topFirst.rend());
    return s;
}

inline TFightState withExtra(TFightState s, std::int32_t extraDamage, std::int32_t roundDamage = 0)
{
    s.extraDamage = extraDamage;
    s.roundDamage = roundDamage;
    return s;
}

} // namespace fight::testing
