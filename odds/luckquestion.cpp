// The answers at a luck question and the chance at a round's start, read
// from a solve of the same fight.
#include "odds/rounds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace odds {

using detail::kTie;
using fight::addSat;
using fight::subSat;

std::optional<int> FightOdds::countsAt(std::int64_t r, std::int64_t w, std::int64_t lost) const
{
    r = roundLimit_ > 0 ? r : 0;
    w = winAfter_ > 0 ? w : 0;
    lost = loseAfter_ > 0 ? lost : 0;
    if (r < 0 || r >= nR_ || w < 0 || w >= nW_ || lost < 0 || lost >= nLost_)
        return std::nullopt;
    return kOf(r, w, lost);
}

// The fight counts a main round (and its win or loss) as it begins: at its
// question the counts before it are one less.
std::optional<int> FightOdds::countsAtQuestion(const fight::TFightState& now, const fight::PendingLuckTest& test) const
{
    using P = fight::PendingLuckTest;
    if (test.phase != P::Phase::Main)
        return countsAt(now.round, now.roundsWon, now.roundsLost);
    const bool won = test.kind == P::Kind::Wounding;
    return countsAt(std::int64_t{now.round} - 1, std::int64_t{now.roundsWon} - won,
                    std::int64_t{now.roundsLost} - !won);
}

Chances FightOdds::atLuckTest(const fight::TFightState& now, const fight::PendingLuckTest& test) const
{
    const std::optional<Chances> c = chancesAt(now, test);
    if (!c)
        throw std::out_of_range("luck question outside the solved fight");
    return *c;
}

FightOdds::Answers FightOdds::answersAt(const fight::TFightState& now, const fight::PendingLuckTest& test) const
{
    const int k = *countsAtQuestion(now, test);
    const int c = static_cast<int>(now.monsters.size()) - 1;
    const std::int64_t m = now.monsters[c].stamina, h = now.heroStamina;
    const int l = lIndex(now.luck);
    if (test.kind == fight::PendingLuckTest::Kind::Wounding)
        return {heroWon(c, subSat(m, 2), h, l - 1, k), heroWon(c, addSat(m, 1), h, l - 1, k), heroWon(c, m, h, l, k)};
    auto then = [&](std::int64_t h2, int l2) {
        if (h2 <= 0)
            return Target::death(c);
        if (h2 <= knockedOut_)
            return Target::knockedOut();
        if (test.phase == fight::PendingLuckTest::Phase::Main)
            return heroLost(c, m, h2, l2, k);
        const bool alive = test.phase == fight::PendingLuckTest::Phase::Defence;
        return afterDefence(c, test.attacker, alive, m, h2, l2, k);
    };
    return {then(addSat(h, 1), l - 1), then(subSat(h, 1), l - 1), then(h, l)};
}

std::optional<Chances> FightOdds::chancesAt(const fight::TFightState& now, const fight::PendingLuckTest& test) const
{
    if (!fitsSolve(now, simultaneous_, test))
        return std::nullopt;
    const Answers a = answersAt(now, test);
    // A state this solve's own fight could not reach was never solved.
    if (!reached(a.won) || !reached(a.lost) || !reached(a.no))
        return std::nullopt;
    const double p = luckChance(lIndex(now.luck));
    const double yes = detail::mix(p, value(a.won), value(a.lost)), no = value(a.no);
    const int c = static_cast<int>(now.monsters.size()) - 1;
    bool noStays = false;
    if (test.kind == fight::PendingLuckTest::Kind::Wounding) {
        // A hit that costs nothing, and no round injury nor count: No brings the round back.
        noStays = std::int64_t{foes_[c].monster.woundSize} + extraDamage_ == 0 && roundDamage_ == 0
            && roundLimit_ == 0 && winAfter_ == 0;
    } else {
        // A wound that costs nothing brings the round back where No changes nothing else.
        noStays = foes_[test.attacker].monster.damage == 0
            && (test.phase == fight::PendingLuckTest::Phase::Main
                    ? roundDamage_ == 0 && roundLimit_ == 0 && loseAfter_ == 0
                    : test.phase == fight::PendingLuckTest::Phase::Defence);
    }
    noStays = trapped(c, noStays);
    Chances out{std::clamp(yes, 0.0, 1.0), std::clamp(no, 0.0, 1.0), takeYes(p, yes, no, noStays, a.won, a.lost, a.no),
                noStays && yes <= kTie && no <= kTie};
    if (goOn_) {
        out.goOn = true;
        out.yesVictory = std::clamp(detail::mix(p, partValue(a.won, Part::Victory), partValue(a.lost, Part::Victory)),
                                    0.0, out.yes);
        out.noVictory = std::clamp(partValue(a.no, Part::Victory), 0.0, out.no);
    }
    return out;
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
        || std::max(now.rules.surrenderAt, 0) != surrender_ || std::max(now.rules.knockedOutAt, 0) != knockedOut_
        || std::max(now.rules.roundLimit, 0) != roundLimit_ || std::max(now.rules.winAfter, 0) != winAfter_
        || std::max(now.rules.loseAfter, 0) != loseAfter_)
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
    return simultaneous == simultaneous_ && chancesAt(now, test).has_value();
}

bool FightOdds::fitsSolve(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const
{
    if (!sameRules(now, simultaneous))
        return false;
    const int c = static_cast<int>(now.monsters.size()) - 1;
    // A question is only asked with luck at minLuck or above.
    const std::int64_t l = std::int64_t{now.luck} - minLuck_ + 1;
    if (!attackerFits(c, test.phase, test.attacker) || l < 1 || l > lTop_ || !countsAtQuestion(now, test))
        return false;
    const int li = static_cast<int>(l);
    // Only a wound brings a living hero to 0 or below, and only until the luck test.
    const bool heroFits = now.heroStamina > 0 || test.kind == fight::PendingLuckTest::Kind::Wounded;
    return heroFits && now.heroStamina <= hMax(li) && (hBase_ == 0 || now.heroStamina > hBase_)
        && mIndex(c, now.monsters[c].stamina) <= mMax(c, li) && (foes_[c].mBase == 0 || now.monsters[c].stamina > foes_[c].mBase);
}

std::optional<FightOdds::Target> FightOdds::roundTarget(const fight::TFightState& now, bool simultaneous,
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
    // The counts as the round started: a main round before it counted itself,
    // a defence after its main round did.
    const std::optional<int> k = countsAt(at.round, at.roundsWon, at.roundsLost);
    // A living monster's Stärke within what the solve holds (a dead one's is not kept).
    const bool alive = at.phase != Phase::DefenceAfterDeath;
    const bool monsterHeld = !alive || (mIndex(c, m) <= mMax(c, l) && (foes_[c].mBase == 0 || m > foes_[c].mBase));
    if (!attackerFits(c, at.phase, at.attacker) || !monsterFits || !monsterHeld || l > lTop_
        || now.heroStamina > hMax(l) || now.heroStamina <= hBase_ || !k
        || (at.phase == Phase::Main && roundLimit_ > 0 && at.round >= roundLimit_))
        return std::nullopt;
    switch (at.phase) {
    case Phase::Main: return Target::main(c, m, now.heroStamina, l, *k);
    case Phase::Defence: return Target::defence(c, at.attacker, m, now.heroStamina, l, *k);
    case Phase::DefenceAfterDeath: return Target::dead(c, at.attacker, now.heroStamina, l, *k);
    case Phase::Flight: break; // no round starts with a flight
    }
    return std::nullopt;
}

std::optional<double> FightOdds::goalAt(const fight::TFightState& now, bool simultaneous,
                                       const fight::RoundStart& at) const
{
    const std::optional<Target> t = roundTarget(now, simultaneous, at);
    return t && reached(*t) ? std::optional(value(*t)) : std::nullopt;
}

std::optional<double> FightOdds::victoryAt(const fight::TFightState& now, bool simultaneous,
                                           const fight::RoundStart& at) const
{
    const std::optional<Standing> s = standingAt(now, simultaneous, at);
    return s ? std::optional(s->victory) : std::nullopt;
}

std::optional<double> FightOdds::deathAt(const fight::TFightState& now, bool simultaneous,
                                         const fight::RoundStart& at) const
{
    const std::optional<Standing> s = standingAt(now, simultaneous, at);
    return s && flight_ ? s->death : std::nullopt;
}

Standing FightOdds::standingOf(const Target& t) const
{
    Standing s;
    const double goal = std::clamp(value(t), 0.0, 1.0);
    s.victory = counts(Part::Victory) ? std::clamp(partValue(t, Part::Victory), 0.0, goal) : goal;
    if (goOn_)
        s.survived = std::clamp(goal - s.victory, 0.0, 1.0);
    if (counts(Part::Defeat))
        s.defeat = std::clamp(partValue(t, Part::Defeat), 0.0, 1.0);
    if (counts(Part::Death))
        s.death = std::clamp(deathValue(t), 0.0, 1.0);
    return s;
}

Standing FightOdds::standing() const
{
    return foes_.empty() ? Standing{rootVictory_, std::nullopt, std::nullopt, std::nullopt} : standingOf(start());
}

std::optional<Standing> FightOdds::standingAt(const fight::TFightState& now, bool simultaneous,
                                             const fight::RoundStart& at) const
{
    const std::optional<Target> t = roundTarget(now, simultaneous, at);
    return t && reached(*t) ? std::optional(standingOf(*t)) : std::nullopt;
}

} // namespace odds
