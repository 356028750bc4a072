#include "odds/odds.h"
#include "odds/oddstext.h"

#include "fight/int32.h"
#include "tests/fight_states.h"
#include "tests/scripted_host.h"
#include "tests/two_monster_chances.h"

#include <gtest/gtest.h>

#include <tuple>

#include <atomic>
#include <climits>
#include <cmath>
#include <optional>
#include <deque>
#include <random>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

using namespace fight;
using fight::testing::fightOf;
using fight::testing::withExtra;
using odds::FightOdds;
using odds::Standing;

namespace {

constexpr double kEps = 1e-12;
// Chance that the two attack rolls are equal when both skills are equal.
constexpr double kTie = 146.0 / 1296;
constexpr double kEqualWin = (1 - kTie) / 2;

// `n` rolls of two dice from a fixed seed, for a scripted fight.
std::deque<int> seededDice(unsigned seed, int n)
{
    std::mt19937 dice(seed);
    std::uniform_int_distribution<int> die(1, 6);
    std::deque<int> rolls;
    for (int i = 0; i < n; ++i)
        rolls.push_back(die(dice) + die(dice));
    return rolls;
}

// The blocks a solve leaves behind serve the next one: zeroed again, whatever
// the last one wrote, and of the size asked for.
TEST(Odds, BlocksComeZeroed)
{
    for (const std::size_t n : {std::size_t{1}, std::size_t{100'000}, std::size_t{1'000'000}, std::size_t{3'000'000}}) {
        for (int round = 0; round < 3; ++round) {
            odds::Doubles block(n);
            ASSERT_EQ(block.size(), n);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(block[i], 0.0) << n << " at " << i;
            for (std::size_t i = 0; i < n; ++i)
                block[i] = 1.5;
        }
    }
}

TEST(Odds, SmallFightsSolvedByHand)
{
    // Equal skills, one decisive round left for each side; ties repeat the round.
    EXPECT_NEAR(FightOdds(fightOf(2, 0, {{2, 0, 2, 2}}), false).victory(), 0.5, kEps);
    // One round left against round injury: only winning it at once wins the
    // fight, since the killing round brings no injury.
    TFightState injured = fightOf(1, 0, {{2, 0, 2, 2}});
    injured.roundDamage = 1;
    EXPECT_NEAR(FightOdds(injured, false).victory(), kEqualWin, kEps);
    // A hero entered at 0 or below is dead before the first round, even against a monster entered dead.
    EXPECT_EQ(FightOdds(fightOf(0, 0, {{-3, 0, 2, 2}}), false).victory(), 0.0);
    EXPECT_EQ(FightOdds(fightOf(-4, 30, {{1, 0, 2, 2}, {1, 0}}, 12, 0), true).victory(), 0.0);
    // A monster entered dead still fights its one round against a living hero.
    EXPECT_NEAR(FightOdds(fightOf(1, 0, {{-3, 0, 2, 2}}), false).victory(), 1 - kEqualWin, kEps);
    // Attack strengths that never meet.
    EXPECT_NEAR(FightOdds(fightOf(1, 100, {{50, 0}, {50, 0}}), true).victory(), 1.0, kEps);
    EXPECT_NEAR(FightOdds(fightOf(50, 0, {{1, 100}}), false).victory(), 0.0, kEps);
    // A monster that does no damage only delays the end: closed form, no loop.
    EXPECT_NEAR(FightOdds(fightOf(1, 0, {{9, 0, 0, 2}}), false).victory(), 1.0, 1e-9);
    // Nobody can ever be hurt: a draw, which is no victory.
    EXPECT_EQ(FightOdds(fightOf(5, 0, {{5, 100, 0, 2}}), false).victory(), 0.0);
    // Attack strengths that can only tie: a draw however much luck is left.
    EXPECT_EQ(FightOdds(fightOf(5, kInt32Max, {{5, kInt32Max}, {5, 0}}, 12, 0), true).victory(), 0.0);

    // Monster gibt auf bei Stärke ≤ 2: a monster at 4 is beaten by one round won.
    TFightState givesUp = fightOf(2, 0, {{4, 0, 2, 2}});
    givesUp.rules.surrenderAt = 2;
    EXPECT_NEAR(FightOdds(givesUp, false).victory(), 0.5, kEps);
    // Held geht zu Boden bei Stärke ≤ 2: a hero at 4 is down after one round lost.
    TFightState down = fightOf(4, 0, {{2, 0, 2, 2}});
    down.rules.knockedOutAt = 2;
    const FightOdds downOdds(down, false);
    EXPECT_NEAR(downOdds.victory(), 0.5, kEps);
    const odds::Outcome o = downOdds.outcome();
    EXPECT_NEAR(o.defeat, 0.5, kEps);
    EXPECT_EQ(o.death, 0.0);
    // Entered at the threshold: down before the first round, with or without monsters.
    down.heroStamina = 2;
    EXPECT_EQ(FightOdds(down, false).victory(), 0.0);
    down.monsters.clear();
    EXPECT_EQ(FightOdds(down, false).outcome().defeat, 1.0);
    // A flight wins nothing: the chance is the fight's without it.
    TFightState flight = fightOf(12, 8, {{6, 7}}, 9, 6);
    const double plain = FightOdds(flight, false).victory();
    flight.rules.fleeFrom = 2;
    EXPECT_EQ(FightOdds(flight, false).victory(), plain);
}

// The rules that count rounds, on fights small enough to solve by hand
// (equal skills: each round is won or lost with kEqualWin, a tie with kTie).
TEST(Odds, RoundRulesSolvedByHand)
{
    // One round: won kills the monster, lost kills the hero, a tie survives it.
    TFightState oneRound = fightOf(2, 0, {{2, 0, 2, 2}});
    oneRound.rules.roundLimit = 1;
    odds::Outcome o = FightOdds(oneRound, false).outcome();
    EXPECT_NEAR(o.victory, kEqualWin, kEps);
    EXPECT_NEAR(o.death, kEqualWin, kEps);
    EXPECT_NEAR(o.survived, kTie, kEps);
    // Sieg nach 1 gewonnenen Runde: won before five rounds lost (ties repeat).
    TFightState oneWin = fightOf(10, 0, {{10, 0, 2, 2}});
    oneWin.rules.winAfter = 1;
    EXPECT_NEAR(FightOdds(oneWin, false).victory(), 1 - std::pow(0.5, 5), 1e-9);
    // Niederlage nach 1 verlorenen Runde: two rounds won before one lost.
    TFightState oneLoss = fightOf(10, 0, {{4, 0, 2, 2}});
    oneLoss.rules.loseAfter = 1;
    o = FightOdds(oneLoss, false).outcome();
    EXPECT_NEAR(o.victory, 0.25, 1e-9);
    EXPECT_NEAR(o.defeat, 0.75, 1e-9);
    // A round limit where only ties can come: survived, never drawn.
    TFightState ties = fightOf(5, kInt32Max, {{5, kInt32Max}});
    ties.rules.roundLimit = 3;
    o = FightOdds(ties, false).outcome();
    EXPECT_EQ(o.draw, 0.0);
    EXPECT_NEAR(o.survived, 1.0, kEps);
    // "Held geht zu Boden bei Stärke ≤ X" reached exactly: by the round
    // injury after the last round of a limit (10 − 3·2 = 4), and by a waiting
    // monster's wound in the last round (8 − 2 − 2 = 4, both its attacks won).
    TFightState injured = withExtra(fightOf(10, 8, {{100, -20}}), 0, 2);
    injured.rules.roundLimit = 3;
    struct Edge {
        TFightState state;
        bool simultaneous;
        double down;
    };
    TFightState waiting = fightOf(8, 0, {{100, -20}, {10, 0}});
    waiting.rules.roundLimit = 2;
    for (const Edge& e : {Edge{injured, false, 1.0}, Edge{waiting, true, kEqualWin * kEqualWin}}) {
        TFightState s = e.state;
        s.rules.knockedOutAt = 4;
        o = FightOdds(s, e.simultaneous).outcome();
        EXPECT_NEAR(o.defeat, e.down, kEps);
        EXPECT_NEAR(o.survived, 1 - e.down, kEps);
        s.rules.knockedOutAt = 3;
        o = FightOdds(s, e.simultaneous).outcome();
        EXPECT_EQ(o.defeat, 0.0);
        EXPECT_NEAR(o.survived, 1.0, kEps);
    }
    // Where no round can wound, a monster at or below its surrender value
    // gives up after one round (also with only ties, and with no luck left);
    // above it, the fight is a draw.
    for (TFightState woundless : {withExtra(fightOf(10, 5, {{3, 5, 0, 1}}), -1), fightOf(5, kInt32Max, {{5, kInt32Max}})}) {
        woundless.rules.surrenderAt = woundless.monsters[0].stamina;
        o = FightOdds(woundless, false).outcome();
        EXPECT_NEAR(o.victory, 1.0, kEps);
        EXPECT_EQ(o.draw, 0.0);
        woundless.rules.surrenderAt -= 1;
        EXPECT_NEAR(FightOdds(woundless, false).outcome().draw, 1.0, kEps);
    }
}

TEST(Outcome, SmallFightsSolvedByHand)
{
    // One decisive round, ties repeat it.
    const odds::Outcome even = FightOdds(fightOf(2, 0, {{2, 0, 2, 2}}), false).outcome();
    EXPECT_NEAR(even.victory, 0.5, kEps);
    EXPECT_NEAR(even.death, 0.5, kEps);
    EXPECT_EQ(even.draw, 0.0);
    EXPECT_NEAR(even.staminaAtVictory.at(2), 0.5, kEps);
    EXPECT_NEAR(even.expectedStamina, 2.0, kEps);
    EXPECT_EQ(even.reached, std::vector<double>{1.0});
    EXPECT_NEAR(even.diesAt.at(0), 0.5, kEps);
    // Nobody can ever be hurt: a certain draw.
    const odds::Outcome draw = FightOdds(fightOf(5, 0, {{5, 100, 0, 2}}), false).outcome();
    EXPECT_EQ(draw.draw, 1.0);
    EXPECT_EQ(draw.victory + draw.death, 0.0);
    // Only to be lost, against the second row; the first is never fought to its end.
    const odds::Outcome lost = FightOdds(fightOf(3, 0, {{20, 100}, {1, 0}}), false).outcome();
    EXPECT_NEAR(lost.death, 1.0, kEps);
    EXPECT_NEAR(lost.diesAt.at(0), 1.0, kEps);
    EXPECT_NEAR(lost.diesAt.at(1), 0.0, kEps);
    EXPECT_NEAR(lost.reached.at(1), 0.0, kEps);
    // One round left against round injury: win it at once or die of the injury.
    TFightState injured = fightOf(1, 0, {{2, 0, 2, 2}});
    injured.roundDamage = 1;
    const odds::Outcome hurt = FightOdds(injured, false).outcome();
    EXPECT_NEAR(hurt.victory, kEqualWin, kEps);
    EXPECT_NEAR(hurt.death, 1 - kEqualWin, kEps);
    EXPECT_NEAR(hurt.staminaAtVictory.at(1), kEqualWin, kEps);
}

// The figures of every outcome fit together, for fights of every kind.
TEST(Outcome, FiguresAddUp)
{
    const std::vector<TMonster> three{{6, 7, 2, 2}, {5, 8, 3, 1}, {7, 6, 2, 2}};
    const std::pair<TFightState, bool> fights[] = {
        {fightOf(12, 8, {{12, 8, 2, 2}}, 8, 6), false},
        {fightOf(16, 9, three, 9, 6), true},
        {fightOf(14, 8, three, 9, 6), false},
        {withExtra(fightOf(14, 9, {{9, 8, 2, 2}}, 10, 7), 1, 1), false},
        {fightOf(9, 8, {{9, 8, 0, 2}, {4, 9}}, 5, 2), true},
        {fightOf(-2, 8, {{9, 8}}), false},
        {fightOf(5, kInt32Max, {{5, kInt32Max}, {5, 0}}, 12, 0), true},
        // Found by fuzzing: sums of many products strayed past 1.
        {withExtra(fightOf(6, -3, {{2, -3, 0, 1}, {2, -3, 0, 1}}, 3, 3), 2), true},
        {withExtra(fightOf(9, 4, {{7, 4}, {8, -4}}, 5, 8), -1, 2), true},
        // The first monster always dies at once and the second's attack then always kills.
        {fightOf(2, 0, {{1, -20}, {10, 20}}), true},
    };
    for (const auto& [state, simultaneous] : fights) {
        const FightOdds odds(state, simultaneous);
        const odds::Outcome o = odds.outcome();
        for (double p : {o.victory, o.death, o.draw}) {
            EXPECT_GE(p, 0.0);
            EXPECT_LE(p, 1.0);
        }
        EXPECT_NEAR(o.victory + o.death + o.draw, 1.0, 1e-9);
        EXPECT_NEAR(o.victory, odds.victory(), 1e-9);
        double atVictory = 0, dies = 0;
        for (double p : o.staminaAtVictory)
            atVictory += p;
        for (double p : o.diesAt)
            dies += p;
        EXPECT_NEAR(atVictory, o.victory, 1e-9);
        EXPECT_NEAR(dies, o.death, 1e-9);
        EXPECT_EQ(o.reached.front(), 1.0);
        // One convention for both: a monster is reached once the one before it is dead.
        for (std::size_t i = 0; i < o.reached.size(); ++i) {
            EXPECT_LE(o.diesAt[i], o.reached[i] + 1e-12) << i;
            const double next = i + 1 < o.reached.size() ? o.reached[i + 1] : o.victory;
            EXPECT_LE(next, o.reached[i] - o.diesAt[i] + 1e-9) << i;
            if (o.draw == 0) {
                EXPECT_NEAR(next, o.reached[i] - o.diesAt[i], 1e-9) << i;
            }
        }
    }
    const odds::Outcome killedOnArrival = FightOdds(fightOf(2, 0, {{1, -20}, {10, 20}}), true).outcome();
    EXPECT_NEAR(killedOnArrival.reached.at(1), 1.0, kEps);
    EXPECT_NEAR(killedOnArrival.diesAt.at(1), 1.0, kEps);
}

// Hero 2 against a monster of 1, equal skills, wounds of 2: the first wound
// to the hero kills unless a luck test at `luck` saves one point; after that
// one decisive round is left.
TEST(Odds, LuckTestOnTheLastWound)
{
    struct Case {
        std::int32_t luck;
        double chance; // of the first luck test
    };
    for (const Case& c : {Case{2, 1.0 / 36}, Case{7, 21.0 / 36}, Case{12, 1.0}}) {
        SCOPED_TRACE(c.luck);
        const TFightState s = fightOf(2, 0, {{1, 0, 2, 2}}, c.luck, 0);
        const FightOdds odds(s, false);
        EXPECT_NEAR(odds.victory(), 0.5 + 0.25 * c.chance, kEps);
        EXPECT_NEAR(odds::victoryWithoutLuck(s, false), 0.5, kEps);

        TFightState wounded = s;
        wounded.heroStamina = 0;
        const odds::Chances at =
            odds.atLuckTest(wounded, {PendingLuckTest::Kind::Wounded, PendingLuckTest::Phase::Main, 0});
        EXPECT_NEAR(at.yes, 0.5 * c.chance, kEps);
        EXPECT_EQ(at.no, 0.0);
    }
}

// The best answer depends on the chance: at luck 2 a wounding test risks a
// point on the monster for almost nothing; at 12 it always finishes it.
TEST(Odds, WoundingTestAdviceFollowsTheChance)
{
    // Hero 1 against 4, equal skills: the first hero win leaves the monster at 2.
    for (const std::int32_t luck : {2, 12}) {
        const TFightState s = fightOf(1, 0, {{4, 0, 2, 2}}, luck, 0);
        const FightOdds odds(s, false);
        TFightState wounded = s;
        wounded.monsters[0].stamina = 2;
        const odds::Chances at =
            odds.atLuckTest(wounded, {PendingLuckTest::Kind::Wounding, PendingLuckTest::Phase::Main, 0});
        if (luck == 12) {
            EXPECT_NEAR(at.yes, 1.0, kEps); // 2 − 2 = 0: dead, and no more rounds to lose
            EXPECT_GT(at.yes, at.no);
        } else {
            EXPECT_LT(at.yes, at.no);
        }
        EXPECT_GE(odds.victory(), odds::victoryWithoutLuck(s, false));
    }
}

TEST(Odds, CoversLaterQuestionsOfTheSameFightOnly)
{
    using P = PendingLuckTest;
    const P wounded{P::Kind::Wounded, P::Phase::Main, 1}, wounding{P::Kind::Wounding, P::Phase::Main, 1};
    const TFightState start = fightOf(12, 8, {{6, 7}, {5, 8}}, 9, 6);
    const FightOdds odds(start, true);
    TFightState later = start;
    later.heroStamina = 9; // hit twice, lucky once
    later.luck = 8;
    later.monsters[1].stamina = 4;
    EXPECT_TRUE(odds.covers(later, true, wounded));
    EXPECT_TRUE(odds.covers(later, true, {P::Kind::Wounded, P::Phase::Defence, 0}));
    EXPECT_FALSE(odds.covers(later, true, {P::Kind::Wounded, P::Phase::Defence, 1})); // not a waiting monster
    EXPECT_FALSE(odds.covers(later, false, wounded));
    later.heroStamina = -1; // about to die unless lucky
    EXPECT_TRUE(odds.covers(later, true, wounded));
    EXPECT_FALSE(odds.covers(later, true, wounding)); // alive below 1 only as entered
    EXPECT_THROW(odds.atLuckTest(later, wounding), std::out_of_range);
    later.heroStamina = 14; // more than the hero ever has
    EXPECT_FALSE(odds.covers(later, true, wounded));
    later.heroStamina = 9;
    later.luck = 5; // below minLuck: no question
    EXPECT_FALSE(odds.covers(later, true, wounded));

    later.luck = 8;
    later.monsters.pop_back();
    EXPECT_TRUE(odds.covers(later, true, {P::Kind::Wounded, P::Phase::Main, 0}));
    later.monsters[0].skill = 9;
    EXPECT_FALSE(odds.covers(later, true, {P::Kind::Wounded, P::Phase::Main, 0}));
}

// The monster's hits cost nothing (Extraschaden −2), so the hero wins
// anyway; a luck test could only kill the hero (wounded) or prolong the
// fight (wounding), and must never be advised.
TEST(Odds, LuckIsNotSpentWhereItCannotHelp)
{
    const TFightState s = fightOf(1, 0, {{2, 0, 0, 2}}, 2, 2);
    const FightOdds odds(s, false);
    EXPECT_NEAR(odds.victory(), 1.0, 1e-12);
    EXPECT_GE(odds.victory(), odds::victoryWithoutLuck(s, false));
}

// Found by fuzzing. Neither side's hits cost anything: only wounding luck
// tests can end the fight, two successes in a row at luck 3 and then 2. No
// would bring the round back unchanged, so on equal chances the advice is Yes.
TEST(Odds, OnlyLuckCanEndIt)
{
    const TFightState s = withExtra(fightOf(2, 13, {{3, 6, 0, 1}}, 3, 1), -1);
    const FightOdds odds(s, false);
    const double twoSuccesses = 3.0 / 36 * (1.0 / 36);
    EXPECT_NEAR(odds.victory(), twoSuccesses, kEps);
    const odds::Outcome o = odds.outcome();
    EXPECT_NEAR(o.victory, twoSuccesses, kEps);
    EXPECT_NEAR(o.draw, 1 - twoSuccesses, kEps);
    const odds::Chances first =
        odds.atLuckTest(s, {PendingLuckTest::Kind::Wounding, PendingLuckTest::Phase::Main, 0});
    EXPECT_NEAR(first.yes, first.no, kEps);
    EXPECT_TRUE(first.adviseYes);
    EXPECT_FALSE(first.undecided);
    // Once it cannot be won, No keeps the draw, and no answer is better.
    TFightState lost = s;
    lost.luck = 2;
    lost.monsters[0].stamina = 4;
    const odds::Chances hopeless =
        odds.atLuckTest(lost, {PendingLuckTest::Kind::Wounded, PendingLuckTest::Phase::Main, 0});
    EXPECT_FALSE(hopeless.adviseYes);
    EXPECT_TRUE(hopeless.undecided);
    // Where No changes the round, equal chances keep the luck.
    const TFightState even = fightOf(2, 0, {{2, 0, 2, 2}}, 12, 0);
    TFightState lastBlow = even;
    lastBlow.monsters[0].stamina = 0;
    const odds::Chances c = FightOdds(even, false).atLuckTest(
        lastBlow, {PendingLuckTest::Kind::Wounding, PendingLuckTest::Phase::Main, 0});
    EXPECT_NEAR(c.yes, c.no, kEps);
    EXPECT_FALSE(c.adviseYes);
}

// A solve answers only for a fight with the same rules.
TEST(Odds, SolveCoversOnlyTheSameRules)
{
    using P = PendingLuckTest;
    const P question{P::Kind::Wounded, P::Phase::Main, 0};
    const TFightState start = withExtra(fightOf(12, 8, {{6, 7}}, 9, 6), 1, 1);
    const FightOdds odds(start, false);
    TFightState hit = start;
    hit.heroStamina = 10;
    ASSERT_TRUE(odds.covers(hit, false, question));
    const std::pair<const char*, void (*)(TFightState&)> changes[] = {
        {"Mindestglück", [](TFightState& s) { s.minLuck = 5; }},
        {"Extraschaden", [](TFightState& s) { s.extraDamage = 2; }},
        {"Extraverletzung", [](TFightState& s) { s.roundDamage = 0; }},
        {"hero's Gewandheit", [](TFightState& s) { s.heroSkill = 9; }},
        {"monster's Gewandheit", [](TFightState& s) { s.monsters[0].skill = 6; }},
        {"monster's Extraschaden", [](TFightState& s) { s.monsters[0].damage = 3; }},
        {"1 Treffer statt 2", [](TFightState& s) { s.monsters[0].woundSize = 1; }},
        {"Monster gibt auf", [](TFightState& s) { s.rules.surrenderAt = 2; }},
        {"Held geht zu Boden", [](TFightState& s) { s.rules.knockedOutAt = 3; }},
    };
    for (const auto& [what, change] : changes) {
        TFightState other = hit;
        change(other);
        EXPECT_FALSE(odds.covers(other, false, question)) << what;
    }
}

struct Absurd {
    const char* name;
    TFightState state;
    bool simultaneous;
    std::optional<odds::Refused::Reason> refused;
};

void PrintTo(const Absurd& a, std::ostream* os) { *os << a.name; }

class AbsurdValues : public ::testing::TestWithParam<Absurd> {};

TEST_P(AbsurdValues, GiveAClearAnswerOrRefusal)
{
    const Absurd& a = GetParam();
    try {
        const FightOdds odds(a.state, a.simultaneous);
        ASSERT_FALSE(a.refused) << "expected a refusal";
        EXPECT_GE(odds.victory(), 0.0);
        EXPECT_LE(odds.victory(), 1.0);
        const double none = odds::victoryWithoutLuck(a.state, a.simultaneous);
        EXPECT_GE(none, 0.0);
        EXPECT_LE(none, odds.victory() + kEps);
    } catch (const odds::Refused& r) {
        ASSERT_TRUE(a.refused) << r.what();
        EXPECT_EQ(r.reason, *a.refused);
        EXPECT_EQ(std::string(r.what()).rfind("Keine genaue Siegchance möglich: ", 0), 0u);
    }
}

using Reason = odds::Refused::Reason;
const TMonster kOrc{10, 8, 2, 2};

INSTANTIATE_TEST_SUITE_P(
    Odds, AbsurdValues,
    ::testing::Values(
        Absurd{"HeroNegative", fightOf(-5, 8, {kOrc, kOrc}, 7, 6), true, {}},
        Absurd{"MonstersZeroAndNegative", fightOf(5, 8, {{0, 8}, {-7, 9, 0, 1}}, 7, 6), true, {}},
        Absurd{"HugeStamina", fightOf(2'000'000'000, 8, {kOrc}), false, Reason::TooLarge},
        Absurd{"HugeMonster", fightOf(10, 8, {{kInt32Max, 8}}), false, Reason::TooLarge},
        Absurd{"MinLuckFarBelowZero", fightOf(10, 8, {kOrc}, 12, -1'000'000'000), false, Reason::TooLarge},
        Absurd{"LuckAcrossTheWholeRange", fightOf(10, 8, {kOrc}, kInt32Max, kInt32Min), false, Reason::TooLarge},
        Absurd{"ExtraDamageHeals", withExtra(fightOf(10, 8, {kOrc}), -3), false, Reason::ValuesCanGrow},
        Absurd{"ExtraDamageCancelsWounds", withExtra(fightOf(10, 8, {kOrc}, 8, 6), -2), false, {}},
        Absurd{"RoundInjuryHeals", withExtra(fightOf(10, 8, {kOrc}), 0, -1), false, Reason::ValuesCanGrow},
        Absurd{"MonsterHealsHero", fightOf(10, 8, {{10, 8, -1, 2}}), false, Reason::ValuesCanGrow},
        Absurd{"SkillsAtTheLimits", fightOf(10, kInt32Max, {{10, kInt32Max}, {10, kInt32Min}}, 7, 6), true, {}},
        Absurd{"HeroSkillLowest", fightOf(10, kInt32Min, {{10, kInt32Min}}, 7, 6), false, {}},
        Absurd{"HugeDamage", withExtra(fightOf(10, 8, {{10, 8, kInt32Max, 2}}), kInt32Max, kInt32Max), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The chance at the start of each kind of round, against the same fight
// worked out apart from the odds library.
TEST(Odds, VictoryAtEachKindOfRound)
{
    using Phase = PendingLuckTest::Phase;
    using fight::testing::TwoMonsterChances;
    // Hero 6/1 against A 4/1 and B 3/2, all at once.
    const TwoMonsterChances expected(6, 1, {4, 1}, {3, 2});
    const TFightState start = fightOf(6, 1, {{4, 1}, {3, 2}});
    const FightOdds solved(start, true);
    EXPECT_NEAR(solved.victory(), expected.main(4, 6), kEps);

    // `now`: the hero's and A's Stärke (A gone: kGone), and the round that starts.
    constexpr int kGone = INT32_MIN;
    struct Case {
        const char* what;
        int hero, a;
        RoundStart at;
        std::optional<double> chance;
    };
    const Case cases[] = {
        {"first round", 6, 4, {Phase::Main, 1}, expected.main(4, 6)},
        {"a later main round", 4, 2, {Phase::Main, 1}, expected.main(2, 4)},
        {"B attacks, A alive", 4, 2, {Phase::Defence, 0}, expected.defence(2, 4)},
        {"B attacks, A alive, hero at 2", 2, 4, {Phase::Defence, 0}, expected.defence(4, 2)},
        {"B attacks right after A died", 4, 0, {Phase::DefenceAfterDeath, 0}, expected.afterDeath(4)},
        {"A died below 0", 6, -1, {Phase::DefenceAfterDeath, 0}, expected.afterDeath(6)},
        {"B alone", 4, kGone, {Phase::Main, 0}, expected.alone(3, 4)},
        {"hero at 0, main round", 0, 4, {Phase::Main, 1}, std::nullopt},
        {"hero at 0, B attacks", 0, 2, {Phase::Defence, 0}, std::nullopt},
        {"hero below 0 after A died", -1, 0, {Phase::DefenceAfterDeath, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFightState now = start;
        now.heroStamina = c.hero;
        if (c.a == kGone)
            now.monsters.pop_back();
        else
            now.monsters.back().stamina = c.a;
        const std::optional<double> chance = solved.victoryAt(now, true, c.at);
        ASSERT_EQ(chance.has_value(), c.chance.has_value());
        if (c.chance) {
            EXPECT_NEAR(*chance, *c.chance, kEps);
        }
    }
    // The kinds of round do differ here, so that reading one as another shows.
    EXPECT_GT(std::abs(expected.main(2, 4) - expected.defence(2, 4)), 0.01);
    EXPECT_GT(std::abs(expected.afterDeath(4) - expected.alone(3, 4)), 0.01);
}

// Where the hero may flee, the solve also knows the chance of dying from
// each round on: at the start it is the whole outcome's death (a forward
// pass, solved apart), and later that of a fight begun there.
TEST(Odds, DeathFromEachRoundWhereTheHeroMayFlee)
{
    using Phase = PendingLuckTest::Phase;
    const std::vector<TMonster> three{{6, 7, 2, 2}, {5, 8, 3, 1}, {7, 6, 2, 2}};
    auto fleeing = [](TFightState s, std::int32_t surrender = 0, std::int32_t down = 0, std::int32_t limit = 0) {
        s.rules.fleeFrom = 2;
        s.rules.surrenderAt = surrender;
        s.rules.knockedOutAt = down;
        s.rules.roundLimit = limit;
        return s;
    };
    const std::pair<TFightState, bool> fights[] = {
        {fleeing(fightOf(12, 8, {{12, 8, 2, 2}}, 8, 6)), false},
        {fleeing(fightOf(16, 9, three, 9, 6)), true},
        {fleeing(withExtra(fightOf(14, 8, three, 9, 6), 0, 1)), false},
        {fleeing(fightOf(16, 9, three, 9, 6), 2, 4, 9), true},
        {fleeing(fightOf(5, kInt32Max, {{5, kInt32Max}, {5, 0}}, 12, 0)), true},
    };
    for (const auto& [state, simultaneous] : fights) {
        const FightOdds solved(state, simultaneous);
        const RoundStart first{Phase::Main, static_cast<int>(state.monsters.size()) - 1};
        const std::optional<double> death = solved.deathAt(state, simultaneous, first);
        ASSERT_TRUE(death);
        EXPECT_NEAR(*death, solved.outcome().death, 1e-9);
        // Without a flight the solve keeps no such chance.
        TFightState staying = state;
        staying.rules.fleeFrom = 0;
        EXPECT_FALSE(FightOdds(staying, simultaneous).deathAt(staying, simultaneous, first));
    }
    // Later rounds of one fight, against fresh solves from there (no rule counts rounds here).
    const TFightState start = fleeing(fightOf(10, 8, {{9, 8, 2, 2}}, 9, 6));
    const FightOdds solved(start, false);
    for (const auto& [hero, monster, luck] : {std::tuple{10, 9, 9}, {6, 3, 8}, {3, 7, 6}, {1, 1, 7}, {8, 9, 7}}) {
        TFightState now = start;
        now.heroStamina = hero;
        now.monsters.back().stamina = monster;
        now.luck = luck;
        now.round = 4;
        TFightState fresh = now;
        fresh.round = 0;
        const std::optional<double> death = solved.deathAt(now, false, {Phase::Main, 0});
        ASSERT_TRUE(death) << hero << " " << monster;
        EXPECT_NEAR(*death, FightOdds(fresh, false).outcome().death, 1e-9) << hero << " " << monster << " " << luck;
    }
}

// Where rules count rounds, the solve leaves out the states its fight cannot
// reach in the rounds counted (a wound takes a round): asked about one, it
// says it does not know, and at the edge of what can be reached it answers as
// a solve begun there.
TEST(Odds, CountedRoundsLeaveOutWhatCannotBeReached)
{
    using Phase = PendingLuckTest::Phase;
    TFightState start = fightOf(12, 8, {{9, 8, 2, 2}}, 9, 6);
    start.rules.roundLimit = 6;
    const FightOdds solved(start, false);
    // A main round of the monster as the fight stands, its counts as they are.
    const auto main = [](const TFightState& s) { return RoundStart{Phase::Main, 0, s.round, s.roundsWon, s.roundsLost}; };
    // Hero 12 → 3 takes three rounds at least (2, and 1 more for an unlucky test, per round).
    TFightState now = start;
    now.heroStamina = 3;
    now.luck = 6;
    for (int round : {0, 2}) {
        now.round = round;
        EXPECT_FALSE(solved.victoryAt(now, false, main(now))) << round;
        EXPECT_FALSE(solved.covers(now, false, {PendingLuckTest::Kind::Wounded, Phase::Main, 0})) << round;
    }
    now.round = 3;
    TFightState fresh = now;
    fresh.round = 0;
    fresh.rules.roundLimit = 3;
    const std::optional<double> chance = solved.victoryAt(now, false, main(now));
    ASSERT_TRUE(chance);
    EXPECT_NEAR(*chance, FightOdds(fresh, false).victory(), 1e-12);
    // A monster down from 9 to 1 needs two won rounds (2, and 2 more with luck, each).
    TFightState won = start;
    won.rules = {};
    won.rules.winAfter = 3;
    const FightOdds byWins(won, false);
    TFightState late = won;
    late.monsters.back().stamina = 1;
    late.luck = 7;
    late.roundsWon = 1;
    EXPECT_FALSE(byWins.victoryAt(late, false, main(late)));
    late.roundsWon = 2;
    EXPECT_TRUE(byWins.victoryAt(late, false, main(late)));
}

// Within a round the chance is that of the round's start: once under way a
// main round counts itself (and its winner), which must not make the fight
// look one round shorter. Seen with "Kampf endet nach 3 Runden": 23,7 %
// before the fight, 0 % during its first round.
TEST(Odds, WithinARoundTheChanceIsTheRoundsStart)
{
    TFightState limited = fightOf(20, 10, {{9, 8}}, 9, 6);
    limited.rules.roundLimit = 3;
    TFightState together = fightOf(14, 9, {{7, 8}, {6, 7}}, 8, 6);
    together.rules.roundLimit = 8;
    TFightState wins = fightOf(14, 9, {{12, 9}}, 8, 6);
    wins.rules.winAfter = 3;
    wins.rules.loseAfter = 3;
    const std::pair<TFightState, bool> fights[] = {{limited, false}, {together, true}, {wins, false}};
    for (const auto& [state, simultaneous] : fights) {
        const FightOdds solved(state, simultaneous);
        fight::testing::ScriptedHost host;
        host.simultaneous = simultaneous;
        host.dice = seededDice(7, 400);
        host.answers.assign(100, true);
        RoundStart seen;
        TFightState startState;
        std::optional<double> atStart;
        int rounds = 0, checked = 0;
        host.onCall = [&](int) {
            const Fight& f = *host.fight;
            if (f.pendingLuckTest() || f.result().outcome != FightResult::Outcome::Running)
                return;
            const std::optional<double> now = solved.goalAt(f.state(), simultaneous, f.roundStart());
            if (!(f.roundStart() == seen)) { // the round's first event pass: nothing has happened in it yet
                seen = f.roundStart();
                startState = f.state();
                atStart = now;
                if (++rounds == 1) {
                    ASSERT_TRUE(now);
                    EXPECT_NEAR(*now, solved.goal(), kEps);
                }
                return;
            }
            // Until its wounds the round's values are those it started with.
            const TFightState& s = f.state();
            if (s.heroStamina != startState.heroStamina || s.luck != startState.luck
                || s.monsters.back().stamina != startState.monsters.back().stamina)
                return;
            ++checked;
            ASSERT_EQ(now.has_value(), atStart.has_value()) << "round " << f.state().round;
            if (now) {
                EXPECT_NEAR(*now, *atStart, kEps) << "round " << f.state().round;
            }
        };
        fight::testing::play(state, host);
        EXPECT_GT(rounds, 1);
        EXPECT_GT(checked, rounds);
    }
    // Nobody dies in three rounds here: the hero goes on for certain, and
    // keeps the Glück that only a victory would have cost.
    EXPECT_EQ(FightOdds(limited, false).goal(), 1.0);
    EXPECT_EQ(FightOdds(limited, false).victory(), 0.0);
}

// Where a rule counts rounds, a round that changes nothing still counts: No
// never traps the hero in a loop, so answers worth the same keep the Glück,
// and a test that cannot succeed (Glück 1) is never advised. Seen: wounded
// for 0, "Ja" advised at 0 % success.
TEST(Odds, NoTestIsAdvisedThatCannotHelp)
{
    for (const std::int32_t luck : {1, 12}) {
        TFightState s = withExtra(fightOf(7, 9, {{5, -2, 0, 2}, {4, 13, 0, 2}}, luck, 0), -2);
        s.rules.winAfter = 3;
        const FightOdds solved(s, true);
        fight::testing::ScriptedHost host;
        host.simultaneous = true;
        host.dice = seededDice(11, 600);
        int asked = 0, ties = 0;
        host.onCall = [&](int) {
            const Fight& f = *host.fight;
            if (!f.pendingLuckTest())
                return;
            ++asked;
            const odds::Chances c = solved.atLuckTest(f.state(), *f.pendingLuckTest());
            if (luck == 1 || std::abs(c.yes - c.no) <= 1e-12) {
                ties += luck != 1;
                EXPECT_FALSE(c.adviseYes) << "Glück " << f.state().luck << ": " << c.yes << " / " << c.no;
            }
        };
        host.answers.assign(300, false);
        fight::testing::play(s, host);
        EXPECT_GT(asked, 0) << luck;
        if (luck == 12) {
            EXPECT_GT(ties, 0); // the hero's Stärke is worth nothing here: a wound's test changes nothing
        }
    }
}

TEST(Odds, StateLimitRefusesBeforeAllocating)
{
    const TFightState s = fightOf(200, 10, {{200, 10}}, 24, 0);
    EXPECT_THROW(FightOdds(s, false, 1000), odds::Refused);
    EXPECT_NO_THROW(FightOdds(s, false));
}

// Where no other thread can cancel (a browser page), a poll looks in now and
// then: a flag it raises cancels the solve, and without a poll nothing does.
std::atomic<bool>* raisedByPoll = nullptr;
int polls = 0;

TEST(Odds, APollLooksInAndCanCancel)
{
    const TFightState s = fightOf(60, 10, {{60, 10}}, 12, 0);
    std::atomic<bool> cancel{false};
    raisedByPoll = &cancel;
    polls = 0;
    odds::setCancelPoll([] {
        if (++polls == 3)
            raisedByPoll->store(true);
    });
    EXPECT_THROW(odds::analyse(s, false, &cancel), odds::Cancelled);
    EXPECT_EQ(polls, 3);
    odds::setCancelPoll(nullptr);
    cancel = false;
    EXPECT_NO_THROW(odds::analyse(s, false, &cancel));
    EXPECT_EQ(polls, 3);
}

// The live display need not wait for the whole outcome: the victory chances
// come first, once, and read as the finished analysis's do; work is still to
// follow then, as a cancel raised on hearing them shows.
TEST(Analysis, VictoriesComeBeforeTheOutcome)
{
    TFightState limited = fightOf(24, 10, {{12, 8}, {10, 9}, {8, 10}}, 12, 0);
    limited.rules.roundLimit = 20;
    TFightState flight = fightOf(12, 10, {{10, 10}}, 9, 0);
    flight.rules.fleeFrom = 2;
    struct Case {
        const char* name;
        TFightState state;
        bool simultaneous;
        std::size_t maxStates;
        bool heard;
    };
    const Case cases[] = {
        {"luck", fightOf(14, 10, {{12, 9}}, 11, 0), false, odds::kMaxStates, true},
        {"no luck tests", fightOf(14, 10, {{12, 9}}), false, odds::kMaxStates, true},
        {"round limit, three at once", limited, true, odds::kMaxStates, true},
        {"flight", flight, false, odds::kMaxStates, true},
        {"certain victory", fightOf(10, 12, {{4, 0}}, 5, 0), false, odds::kMaxStates, true},
        {"certain death", fightOf(2, 0, {{40, 12}}, 5, 0), false, odds::kMaxStates, true},
        // No outcome pass to wait for: the analysis itself comes at once.
        {"best luck too large", fightOf(200, 10, {{200, 10}}, 24, 0), false, 200'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int heard = 0;
        odds::Victories early;
        const odds::Analysis a = odds::analyse(c.state, c.simultaneous, nullptr, c.maxStates,
                                               [&](const odds::Victories& v) {
                                                   ++heard;
                                                   early = v;
                                               });
        EXPECT_EQ(heard, c.heard ? 1 : 0);
        if (!c.heard)
            continue;
        EXPECT_EQ(odds::liveText(early), odds::liveText(a));
        EXPECT_EQ(odds::refusalReasons(early), odds::refusalReasons(a));
        ASSERT_TRUE(early.best && a.best);
        EXPECT_NEAR(*early.best, a.best->victory, kEps);

        std::atomic<bool> cancel{false};
        EXPECT_THROW(odds::analyse(c.state, c.simultaneous, &cancel, c.maxStates,
                                   [&](const odds::Victories&) { cancel = true; }),
                     odds::Cancelled);
    }
}

} // namespace

namespace {

TEST(OddsText, PercentWithOneDecimalNeverCertain)
{
    const std::pair<double, const char*> cases[] = {
        {0.776, "77,6 %"}, {0.28125, "28,1 %"}, {0.5, "50,0 %"},       {0.001, "0,1 %"},
        {0.999, "99,9 %"}, {0.0009, "unter 0,1 %"}, {1e-300, "unter 0,1 %"}, {0.99951, "über 99,9 %"},
        {1 - 1e-16, "über 99,9 %"}, {0.0, "0 %"}, {1.0, "100 %"}};
    for (const auto& [p, text] : cases)
        EXPECT_EQ(odds::percentText(p), text) << p;
    EXPECT_EQ(odds::summaryText(0.776, 0.281), "Siegchance: 77,6 %\nOhne Glücksproben: 28,1 %");
    EXPECT_EQ(odds::summaryText(0.5, std::nullopt), "Siegchance: 50,0 %");
    EXPECT_EQ(odds::luckAdviceText({0.452, 1.0}), "Siegchance bei Ja: 45,2 %, bei Nein: 100 %");
}

// Both sides of the choice while the hero may flee: the flight's wound of 2,
// with the luck question's two ends where luck can be tried.
TEST(OddsText, FlightAdvice)
{
    struct Case {
        std::int32_t stamina, luck, minLuck, down, limit;
        const char* text;
    };
    // Every end that can come is named: Überstanden with a round limit,
    // Niederlage where the hero can go down.
    const Case cases[] = {
        {8, 7, 6, 0, 0, "Tod 55,1 % — Fliehen: Stärke 6 (mit Glück: 7 oder 5)"},
        {8, 6, 6, 0, 0, "Tod 55,1 % — Fliehen: Stärke 6 (mit Glück: 7 oder 5)"}, // Glück at Mindestglück: still asked
        {8, 5, 6, 0, 0, "Tod 55,1 % — Fliehen: Stärke 6"},
        {2, 0, kNoLuckTests, 0, 0, "Tod 55,1 % — Fliehen: tot"},
        {3, 7, 6, 0, 0, "Tod 55,1 % — Fliehen: Stärke 1 (mit Glück: Stärke 2 oder tot)"},
        {2, 7, 6, 0, 0, "Tod 55,1 % — Fliehen: tot (mit Glück: Stärke 1 oder tot)"},
        {6, 0, kNoLuckTests, 4, 0, "Niederlage 3,4 % · Tod 55,1 % — Fliehen: zu Boden"},
        {7, 9, 6, 4, 0, "Niederlage 3,4 % · Tod 55,1 % — Fliehen: Stärke 5 (mit Glück: Stärke 6 oder zu Boden)"},
        {8, 5, 6, 4, 5, "Überstanden 1,2 % · Niederlage 3,4 % · Tod 55,1 % — Fliehen: Stärke 6"},
        {8, 5, 6, 0, 5, "Überstanden 1,2 % · Tod 55,1 % — Fliehen: Stärke 6"},
    };
    const Standing fighting{0.382, 0.012, 0.034, 0.551};
    for (const Case& c : cases) {
        TFightState now = fightOf(c.stamina, 8, {{9, 8}}, c.luck, c.minLuck);
        now.rules.knockedOutAt = c.down;
        now.rules.roundLimit = c.limit;
        EXPECT_EQ(odds::flightAdviceText(fighting, now), std::string("Weiterkämpfen: Sieg 38,2 % · ") + c.text);
    }
    TFightState now = fightOf(8, 8, {{9, 8}});
    EXPECT_EQ(odds::flightAdviceText(std::nullopt, now), "Weiterkämpfen: Sieg – · Tod – — Fliehen: Stärke 6");
    // Only from the round the rule names on: before it, the chance alone.
    now.rules.fleeFrom = 3;
    now.round = 1;
    const FightOdds solved(now, false);
    const RoundStart at{PendingLuckTest::Phase::Main, 0};
    EXPECT_EQ(odds::duringFightText(&solved, now, false, at), odds::duringFightText(solved.victoryAt(now, false, at)));
    now.round = 2;
    EXPECT_EQ(odds::duringFightText(&solved, now, false, at),
              odds::flightAdviceText(solved.standingAt(now, false, at), now));
    EXPECT_EQ(odds::duringFightText(nullptr, now, false, at), odds::flightAdviceText(std::nullopt, now));
    // While the fight's chance is still solved, the flight's side is shown already; before a flight is allowed,
    // the plain word.
    EXPECT_EQ(odds::computingText(now), "Weiterkämpfen: wird berechnet … — Fliehen: Stärke 6");
    now.round = 1;
    EXPECT_EQ(odds::computingText(now), "Siegchance jetzt: wird berechnet …");
}

} // namespace

namespace {

// Once "Fliehen" is pressed, and at the flight's own wound, no chance of
// victory is offered a hero who leaves: each answer's Stärke is said.
TEST(OddsText, AHeroWhoFleesIsToldWhatEachAnswerLeaves)
{
    TFightState now = fightOf(16, 8, {{2, 8}}, 9, 6);
    now.rules.fleeFrom = 2;
    const odds::Chances victory{0.4, 0.3, true};
    using P = PendingLuckTest;
    const odds::QuestionAdvice flight = odds::questionAdvice(victory, now, {P::Kind::Wounded, P::Phase::Flight, 0}, false);
    EXPECT_FALSE(flight.chances);
    EXPECT_EQ(flight.text, "Bei Ja: Stärke 17 bei Glück, 15 ohne; bei Nein: Stärke 16.");
    EXPECT_EQ(flight.nowText, "Du fliehst. Bei Ja: Stärke 17 bei Glück, 15 ohne; bei Nein: Stärke 16.");
    // The rest of the round after "Fliehen": the monster's wound, the hero's.
    const odds::QuestionAdvice wounding = odds::questionAdvice(victory, now, {P::Kind::Wounding, P::Phase::Main, 0}, true);
    EXPECT_FALSE(wounding.chances);
    EXPECT_EQ(wounding.text, "Bei Ja: Monster tot bei Glück, 3 ohne; bei Nein: Monster 2.");
    EXPECT_EQ(wounding.nowText, "Du fliehst vor der nächsten Runde. " + wounding.text);
    now.rules.knockedOutAt = 15;
    EXPECT_EQ(odds::questionAdvice(std::nullopt, now, {P::Kind::Wounded, P::Phase::Main, 0}, true).text,
              "Bei Ja: Stärke 17 bei Glück, zu Boden ohne; bei Nein: Stärke 16.");
    now.rules.knockedOutAt = 0;
    // Not fleeing: the chances, as ever; none known, nothing said.
    const odds::QuestionAdvice fighting = odds::questionAdvice(victory, now, {P::Kind::Wounded, P::Phase::Main, 0}, false);
    EXPECT_EQ(fighting.text, odds::luckAdviceText(victory));
    EXPECT_EQ(fighting.nowText, odds::duringQuestionText(victory));
    EXPECT_TRUE(odds::questionAdvice(std::nullopt, now, {P::Kind::Wounded, P::Phase::Main, 0}, false).text.empty());
    // Between the press and the flight the display says it is coming.
    const FightOdds solved(now, false);
    EXPECT_EQ(odds::duringFightText(&solved, now, false, {P::Phase::Main, 0, 1}, true),
              "Du fliehst vor der nächsten Runde: Stärke 14 (mit Glück: 15 oder 13)");
}

} // namespace
