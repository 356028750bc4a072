#include "fight/state.h"

#include "fight/int32.h"

namespace fight {

FieldError::FieldError(std::string_view text, Field where)
    : ConvertError(text)
    , where(where)
{
}

namespace {

std::int32_t toInt(const std::string& text, Field::Kind kind, int row = -1)
{
    try {
        return StrToInt(text);
    } catch (const ConvertError&) {
        throw FieldError(text, {kind, row});
    }
}

} // namespace

TFightState setupFight(const FightInput& input)
{
    using K = Field::Kind;
    TFightState s;
    s.fast = input.fast;
    const std::size_t n = input.rows.size();
    s.monsters.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MonsterRowInput& row = input.rows[i];
        const int r = static_cast<int>(i);
        TMonster& m = s.monsters[n - 1 - i];
        m.stamina = toInt(row.stamina, K::RowStamina, r);
        m.skill = toInt(row.skill, K::RowSkill, r);
        m.damage = addSat(toInt(row.damage, K::RowDamage, r), 2);
        m.woundSize = row.oneHit ? 1 : 2;
    }
    s.heroStamina = toInt(input.heroStamina, K::HeroStamina);
    s.heroSkill = toInt(input.heroSkill, K::HeroSkill);
    s.luck = toInt(input.luck, K::Luck);
    s.minLuck = toInt(input.minLuck, K::MinLuck);
    if (!input.luckTicked)
        s.minLuck = kNoLuckTests;
    s.extraDamage = toInt(input.extraDamage, K::ExtraDamage);
    s.roundDamage = toInt(input.roundDamage, K::RoundDamage);
    return s;
}

} // namespace fight
