// The answers at a luck question and the chance at a round's start, read
// from a solve of the same fight.
#include "odds/rounds.h"

#include <algorithm>
#include <stdexcept>

namespace odds {

using detail::kTie;
using detail::takeTest;
using fight::addSat;
using fight::subSat;

Chances FightOdds::atLuckTest(const fight::TFightState& now, const fight::PendingLuckTest& test) const
{
    if (!covers(now, simultaneous_, test))
        throw std::out_of_range("luck question outside the solved fight");
    const int c = static_cast<int>(now.monsters.size()) - 1;
    const std::int64_t m = now.monsters[c].stamina, h = now.heroStamina;
    const int l = lIndex(now.luck);
    const double p = luckChance(l);
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    if (test.kind == fight::PendingLuckTest::Kind::Wounding) {
        const double yes =
            p * value(afterMain(c, subSat(m, 2), h, l - 1)) + (1 - p) * value(afterMain(c, addSat(m, 1), h, l - 1));
        const double no = value(afterMain(c, m, h, l));
        // A hit that costs nothing, and no round injury: No brings the round back.
        const bool noStays = std::int64_t{foes_[c].monster.woundSize} + extraDamage_ == 0 && roundDamage_ == 0;
        return {clamp(yes), clamp(no), takeTest(yes, no, noStays), noStays && yes <= kTie && no <= kTie};
    }
    auto then = [&](std::int64_t h2, int l2) {
        if (h2 <= 0)
            return 0.0;
        if (test.phase == fight::PendingLuckTest::Phase::Main)
            return value(afterMain(c, m, h2, l2));
        const bool alive = test.phase == fight::PendingLuckTest::Phase::Defence;
        return value(afterDefence(c, test.attacker, alive, m, h2, l2));
    };
    const double yes = p * then(addSat(h, 1), l - 1) + (1 - p) * then(subSat(h, 1), l - 1), no = then(h, l);
    // A wound that costs nothing brings the round back where No changes nothing else.
    const bool noStays = foes_[test.attacker].monster.damage == 0
        && (test.phase == fight::PendingLuckTest::Phase::Main ? roundDamage_ == 0
                                                               : test.phase == fight::PendingLuckTest::Phase::Defence);
    return {clamp(yes), clamp(no), takeTest(yes, no, noStays), noStays && yes <= kTie && no <= kTie};
}

// The main round's attacker is the current monster; a defence's, one still waiting.
bool FightOdds::attackerFits(int c, fight::PendingLuckTest::Phase phase, int attacker)
{
    return phase == fight::PendingLuckTest::Phase::Main ? attacker == c : attacker >= 0 && attacker < c;
}

bool FightOdds::sameRules(const fight::TFightState& now, bool simultaneous) const
{
    const std::size_t count = now.monsters.size();
    if (simultaneous != simultaneous_ || count == 0 || count > foes_.size() || now.heroSkill != heroSkill_
        || now.minLuck != minLuck_ || now.extraDamage != extraDamage_ || now.roundDamage != roundDamage_
        || std::max(now.rules.surrenderAt, 0) != surrender_ || std::max(now.rules.knockedOutAt, 0) != knockedOut_)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const fight::TMonster &a = now.monsters[i], &b = foes_[i].monster;
        const bool waiting = i + 1 < count;
        if ((waiting && a.stamina != b.stamina) || a.skill != b.skill || a.damage != b.damage
            || a.woundSize != b.woundSize)
            return false;
    }
    return true;
}

bool FightOdds::covers(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const
{
    if (!sameRules(now, simultaneous))
        return false;
    const int c = static_cast<int>(now.monsters.size()) - 1;
    // A question is only asked with luck at minLuck or above.
    const std::int64_t l = std::int64_t{now.luck} - minLuck_ + 1;
    if (!attackerFits(c, test.phase, test.attacker) || l < 1 || l > lTop_)
        return false;
    const int li = static_cast<int>(l);
    // Only a wound brings a living hero to 0 or below, and only until the luck test.
    const bool heroFits = now.heroStamina > 0 || test.kind == fight::PendingLuckTest::Kind::Wounded;
    return heroFits && now.heroStamina <= hMax(li) && now.monsters[c].stamina <= mMax(c, li);
}

std::optional<double> FightOdds::victoryAt(const fight::TFightState& now, bool simultaneous,
                                           const fight::RoundStart& at) const
{
    if (!sameRules(now, simultaneous) || now.heroStamina <= 0)
        return std::nullopt;
    const int c = static_cast<int>(now.monsters.size()) - 1;
    using Phase = fight::PendingLuckTest::Phase;
    const int l = lIndex(now.luck);
    const std::int64_t m = now.monsters[c].stamina;
    // At 0 or below the current monster still fights only as entered; the
    // waiting ones attack it alive, or after its death.
    const bool monsterFits = at.phase == Phase::Main ? m > 0 || m == foes_[c].monster.stamina
                                                     : (at.phase == Phase::Defence) == (m > surrender_);
    if (!attackerFits(c, at.phase, at.attacker) || !monsterFits || l > lTop_ || now.heroStamina > hMax(l)
        || m > mMax(c, l))
        return std::nullopt;
    switch (at.phase) {
    case Phase::Main: return value(Target::main(c, m, now.heroStamina, l));
    case Phase::Defence: return value(Target::defence(c, at.attacker, m, now.heroStamina, l));
    case Phase::DefenceAfterDeath: return value(Target::dead(c, at.attacker, now.heroStamina, l));
    case Phase::Flight: break; // no round starts with a flight
    }
    return std::nullopt;
}

} // namespace odds
