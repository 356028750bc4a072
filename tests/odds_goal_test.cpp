// Where a round limit can end the fight, the player plays for going on:
// victory or "Überstanden" count alike. Checked against a small exact
// recursion over one monster's rounds, written apart from the solve.
#include "odds/odds.h"
#include "odds/oddstext.h"

#include "tests/fight_states.h"
#include "tests/scripted_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

using namespace fight;
using fight::testing::fightOf;
using odds::FightOdds;

namespace {

int ways(int sum) { return sum < 2 || sum > 12 ? 0 : 6 - std::abs(sum - 7); }

// Going on, and dying, from the start of a round with `left` rounds to go,
// one monster, the luck tests answered for the most going on, then the
// least dying, then keeping the luck.
class Chain {
public:
    // down: the hero at or below (and above 0) is down, a defeat.
    Chain(int heroSkill, TMonster monster, int minLuck, int down = 0)
        : skill_(heroSkill)
        , monster_(monster)
        , minLuck_(minLuck)
        , down_(down)
    {
        for (int a = 2; a <= 12; ++a)
            for (int b = 2; b <= 12; ++b) {
                const double w = ways(a) * ways(b) / 1296.0;
                const int monsterRoll = a + monster.skill, heroRoll = b + heroSkill;
                (monsterRoll > heroRoll ? wins_ : monsterRoll == heroRoll ? ties_ : loses_) += w;
            }
    }
    struct Value {
        double goOn = 0, death = 0, victory = 0;
    };
    Value at(int left, int hero, int monster, int luck)
    {
        if (monster <= 0)
            return {1, 0, 1};
        if (hero <= 0)
            return {0, 1, 0};
        if (hero <= down_)
            return {0, 0, 0};
        if (left == 0)
            return {1, 0, 0};
        const auto key = std::tuple(left, hero, monster, luck);
        if (const auto it = memo_.find(key); it != memo_.end())
            return it->second;
        Value v;
        auto add = [&](double w, const Value& x) {
            v.goOn += w * x.goOn;
            v.death += w * x.death;
            v.victory += w * x.victory;
        };
        add(ties_, at(left - 1, hero, monster, luck));
        // Wounded: Glück +1 or −1 on the wound, asked even where it kills.
        const int wounded = hero - monster_.damage;
        add(wins_, best(luck, at(left - 1, wounded, monster, luck), at(left - 1, wounded + 1, monster, luck - 1),
                        at(left - 1, wounded - 1, monster, luck - 1)));
        // Wounding: Glück 2 more, or 1 less.
        const int hit = monster - monster_.woundSize;
        add(loses_, best(luck, at(left - 1, hero, hit, luck), at(left - 1, hero, hit - 2, luck - 1),
                         at(left - 1, hero, hit + 1, luck - 1)));
        return memo_[key] = v;
    }

private:
    Value best(int luck, const Value& no, const Value& won, const Value& lost) const
    {
        if (luck < minLuck_)
            return no;
        double p = 0;
        for (int s = 2; s <= std::min(luck, 12); ++s)
            p += ways(s) / 36.0;
        const Value yes{p * won.goOn + (1 - p) * lost.goOn, p * won.death + (1 - p) * lost.death,
                        p * won.victory + (1 - p) * lost.victory};
        if (std::abs(yes.goOn - no.goOn) > 1e-12)
            return yes.goOn > no.goOn ? yes : no;
        return p > 0 && yes.death < no.death - 1e-12 ? yes : no;
    }
    int skill_;
    TMonster monster_;
    int minLuck_, down_;
    double wins_ = 0, ties_ = 0, loses_ = 0;
    std::map<std::tuple<int, int, int, int>, Value> memo_;
};

TFightState limited(int hero, int skill, TMonster monster, int luck, int minLuck, int rounds, int down = 0)
{
    TFightState s = fightOf(hero, skill, {monster}, luck, minLuck);
    s.rules.roundLimit = rounds;
    s.rules.knockedOutAt = down;
    return s;
}

// The fight a player of the book steers: victory cannot come, yet the luck
// questions decide whether the hero is still alive after four rounds.
TEST(Goal, GoingOnIsWhatTheLuckIsUsedFor)
{
    const TFightState s = limited(6, 7, {16, 9}, 8, 6, 4);
    const FightOdds solved(s, false);
    const Chain::Value chain = Chain(7, {16, 9}, 6).at(4, 6, 16, 8);
    EXPECT_NEAR(solved.goal(), chain.goOn, 1e-12);
    EXPECT_EQ(odds::percentText(solved.goal()), "71,0 %");
    const odds::Outcome o = solved.outcome();
    EXPECT_NEAR(o.survived + o.victory, chain.goOn, 1e-12);
    EXPECT_NEAR(o.death, chain.death, 1e-12);
    EXPECT_EQ(o.victory, 0.0);
    // Without luck: Tod 58,8 %, Überstanden 41,2 %.
    const odds::Analysis a = odds::analyse(s, false);
    ASSERT_TRUE(a.noLuck && a.best);
    EXPECT_EQ(odds::percentText(a.noLuck->survived), "41,2 %");
    EXPECT_EQ(odds::liveText(a), "Weiter: Sieg 0 % + Überstanden 71,0 % · ohne Glück: Sieg 0 % + Überstanden 41,2 %");
    EXPECT_NE(odds::policyNote(a).find("Sieg oder Überstanden"), std::string::npos);
}

// A table of fights, each against the chain: the goal, the death and the
// victory within it, from the start and from later rounds.
TEST(Goal, EveryStateAgreesWithTheChain)
{
    struct Case {
        int hero, skill;
        TMonster monster;
        int luck, minLuck, rounds;
        int down = 0;
    };
    const Case cases[] = {
        {6, 7, {16, 9}, 8, 6, 4},  // victory impossible
        {12, 9, {8, 9}, 9, 0, 5},  // both can happen
        {4, 10, {6, 8}, 12, 0, 3}, // a weak hero with much luck
        {9, 8, {9, 8}, 7, 7, 6},   // one test at most
        {20, 10, {9, 8}, 9, 6, 3}, // nobody can die: the luck is kept
        {12, 7, {30, 9, 4, 2}, 8, 6, 4}, // the monster cannot fall below 14 in four rounds
        {40, 9, {9, 9, 1, 2}, 8, 6, 5},  // nor the hero below 30
        {15, 8, {12, 9}, 9, 6, 3, 9},    // nor below 6, yet down at 9
    };
    int checked = 0;
    for (const Case& c : cases) {
        Chain chain(c.skill, c.monster, c.minLuck, c.down);
        const FightOdds solved(limited(c.hero, c.skill, c.monster, c.luck, c.minLuck, c.rounds, c.down), false);
        const Chain::Value start = chain.at(c.rounds, c.hero, c.monster.stamina, c.luck);
        EXPECT_NEAR(solved.goal(), start.goOn, 1e-12) << c.hero << "/" << c.monster.stamina;
        EXPECT_NEAR(solved.victory(), start.victory, 1e-12) << c.hero << "/" << c.monster.stamina;
        const odds::Outcome o = solved.outcome();
        EXPECT_NEAR(o.death, start.death, 1e-12) << c.hero << "/" << c.monster.stamina;
        // Later rounds, as a fight would stand at their start: every state
        // near the start this fight can reach.
        for (int round = 1; round < c.rounds; ++round)
            for (int hero = c.hero - 2 * round - 1; hero <= c.hero + 1; ++hero)
                for (int monster = c.monster.stamina - 4 * round; monster <= c.monster.stamina; ++monster)
                    for (const int luck : {c.luck, c.luck - 1}) {
                        TFightState now =
                            limited(hero, c.skill, {monster, c.monster.skill}, luck, c.minLuck, c.rounds, c.down);
                        now.round = round;
                        const RoundStart at{PendingLuckTest::Phase::Main, 0, round, 0, 0};
                        const std::optional<odds::Standing> standing =
                            hero > 0 && monster > 0 ? solved.standingAt(now, false, at) : std::nullopt;
                        if (!standing)
                            continue; // a state this fight cannot reach
                        const Chain::Value v = chain.at(c.rounds - round, hero, monster, luck);
                        EXPECT_NEAR(standing->victory + *standing->survived, v.goOn, 1e-12) << "round " << round;
                        EXPECT_NEAR(standing->victory, v.victory, 1e-12) << "round " << round;
                        ++checked;
                    }
    }
    EXPECT_GT(checked, 10);
}

// The luck question names both parts of going on, and advises by them; where
// going on is certain either way, the answer that dies less, then No.
TEST(Goal, TheQuestionSaysWhatEachAnswerLeaves)
{
    const TFightState s = limited(6, 7, {16, 9}, 8, 6, 4);
    const FightOdds solved(s, false);
    TFightState now = s;
    now.round = 1;
    now.roundsLost = 1;
    now.heroStamina = 4; // wounded in the first round
    const PendingLuckTest wounded{PendingLuckTest::Kind::Wounded, PendingLuckTest::Phase::Main, 0};
    const odds::Chances c = solved.atLuckTest(now, wounded);
    Chain chain(7, {16, 9}, 6);
    const double p = 26.0 / 36; // Glück 8: 2…8
    const double yes = p * chain.at(3, 5, 16, 7).goOn + (1 - p) * chain.at(3, 3, 16, 7).goOn;
    EXPECT_NEAR(c.yes, yes, 1e-12);
    EXPECT_NEAR(c.no, chain.at(3, 4, 16, 8).goOn, 1e-12);
    EXPECT_TRUE(c.goOn);
    EXPECT_EQ(c.adviseYes, c.yes > c.no);
    EXPECT_EQ(odds::luckAdviceText(c), "Weiter bei Ja: Sieg 0 % + Überstanden " + odds::percentText(c.yes)
                                           + ", bei Nein: Sieg 0 % + Überstanden " + odds::percentText(c.no));
    EXPECT_EQ(odds::duringQuestionText(c).rfind("Weiter jetzt: Sieg 0 % + Überstanden ", 0), 0u);

    // Nobody can die: both answers go on for certain, and the Glück is kept.
    const TFightState safe = limited(20, 10, {9, 8}, 9, 6, 3);
    const FightOdds safeOdds(safe, false);
    TFightState hit = safe;
    hit.round = 1;
    hit.roundsWon = 1;
    hit.monsters.back().stamina = 7;
    const odds::Chances k = safeOdds.atLuckTest(hit, {PendingLuckTest::Kind::Wounding, PendingLuckTest::Phase::Main, 0});
    EXPECT_EQ(k.yes, 1.0);
    EXPECT_EQ(k.no, 1.0);
    EXPECT_FALSE(k.adviseYes);
    EXPECT_EQ(odds::percentText(k.no), "100 %");
}

// A round limit bounds what a fight can reach: large values are solved.
TEST(Goal, RoundLimitedLargeFightsAreSolved)
{
    // Nobody can lose 900 or 1000 Stärke in the rounds there are.
    for (const auto& [stamina, rounds] : {std::pair{1000, 200}, std::pair{900, 20}}) {
        const odds::Analysis a = odds::analyse(limited(stamina, 10, {stamina, 10}, 12, 0, rounds), false);
        ASSERT_TRUE(a.best && a.noLuck) << stamina;
        EXPECT_EQ(a.best->survived, 1.0);
        EXPECT_EQ(a.noLuck->survived, 1.0);
        EXPECT_EQ(odds::liveText(a), "Weiter: Sieg 0 % + Überstanden 100 % · ohne Glück: Sieg 0 % + Überstanden 100 %");
        ASSERT_TRUE(a.bestOdds);
        TFightState hit = limited(stamina, 10, {stamina - 2, 10}, 12, 0, rounds);
        hit.round = 1;
        const odds::Chances c =
            a.bestOdds->atLuckTest(hit, {PendingLuckTest::Kind::Wounding, PendingLuckTest::Phase::Main, 0});
        EXPECT_FALSE(c.adviseYes); // nothing to gain: the Glück is kept
        EXPECT_EQ(odds::luckAdviceText(c), "Weiter bei Ja: Sieg 0 % + Überstanden 100 %, bei Nein: Sieg 0 % + Überstanden 100 %");
    }
    // A strong hero against a monster that can die: only the Stärke the
    // hero can fall to in 20 rounds takes room, and the figures are the chain's.
    const TFightState s = limited(900, 10, {30, 10}, 12, 0, 20);
    const odds::Analysis a = odds::analyse(s, false);
    ASSERT_TRUE(a.best) << (a.bestRefused ? a.bestRefused->what() : "");
    const Chain::Value v = Chain(10, {30, 10}, 0).at(20, 900, 30, 12);
    EXPECT_NEAR(a.best->victory + a.best->survived, v.goOn, 1e-12);
    EXPECT_NEAR(a.best->victory, v.victory, 1e-12);
}

// A fight without a round limit keeps its figures and texts exactly.
TEST(Goal, APlainFightIsPlayedForVictory)
{
    TFightState s = fightOf(12, 9, {{8, 9}}, 9, 0);
    const FightOdds plain(s, false);
    EXPECT_FALSE(plain.goesOn());
    EXPECT_EQ(plain.goal(), plain.victory());
    EXPECT_EQ(odds::liveText(odds::analyse(s, false)).rfind("Siegchance: ", 0), 0u);
    s.rules.winAfter = 3; // a rule that counts rounds, but no limit
    EXPECT_FALSE(FightOdds(s, false).goesOn());
}

} // namespace
