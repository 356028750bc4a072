#include "fight/state.h"

#include "fight/convert.h"
#include "fight/int32.h"

namespace fight {

TFightState setupFight(const FightInput& input)
{
    TFightState s;
    s.fast = input.fast;
    const std::size_t n = input.rows.size();
    s.monsters.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MonsterRowInput& row = input.rows[i];
        TMonster& m = s.monsters[n - 1 - i];
        m.stamina = StrToInt(row.stamina);
        m.skill = StrToInt(row.skill);
        m.damage = addSat(StrToInt(row.damage), 2);
        m.woundSize = row.oneHit ? 1 : 2;
    }
    s.heroStamina = StrToInt(input.heroStamina);
    s.heroSkill = StrToInt(input.heroSkill);
    s.luck = StrToInt(input.luck);
    s.minLuck = StrToInt(input.minLuck);
    if (!input.luckTicked)
        s.minLuck = kNoLuckTests;
    s.extraDamage = StrToInt(input.extraDamage);
    s.roundDamage = StrToInt(input.roundDamage);
    return s;
}

} // namespace fight
