// The book's own rules in the engine: each end at its boundary, the flight
// with and without a luck test, and what the rules' texts are read as.
#include "fight/fight.h"
#include "tests/scripted_host.h"

#include <gtest/gtest.h>

#include "fight/int32.h"

using namespace fight;
using fight::testing::Line;
using fight::testing::ScriptedHost;

namespace {

// Hero and monsters at Gewandheit 5: dice (2, 3) win the round for the hero
// (7 against 8), (3, 2) lose it, (2, 2) tie it.
const std::deque<int> W{2, 3}, L{3, 2}, T{2, 2};

std::deque<int> rounds(std::initializer_list<std::deque<int>> each)
{
    std::deque<int> dice;
    for (const auto& r : each)
        dice.insert(dice.end(), r.begin(), r.end());
    return dice;
}

struct Case {
    const char* name;
    std::int32_t hero;
    std::vector<std::int32_t> monsters; // top row first, fought first
    SpecialRules rules;
    std::deque<int> dice;
    std::deque<bool> answers = {};
    int luck = 0; // minLuck 6 where set: luck tests are offered
    int fleeAtCall = 0; // the host asks to flee at this callback
    bool simultaneous = false;
    // What the fight ends with: its last lines, its result, the dice left.
    std::vector<Line> last;
    FightResult::Outcome outcome;
    std::string text;
    std::size_t diceLeft = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Line kMonsterDead{4, "Das Monster ist tot"};
const Line kGivesUp{4, "Das Monster gibt auf"};
const Line kHeroDead{5, "Du bist tot"};
const Line kKnockedOut{5, "Du gehst zu Boden"};
const Line kFlees{9, "Du fliehst"};
Line heroWounded(int s) { return {3, "Du wurdest verletzt. Neue Stärke: " + std::to_string(s)}; }
Line monsterWounded(int s) { return {2, "Das Monster wurde verletzt. Neue Stärke: " + std::to_string(s)}; }
Line wins(int s) { return {8, "Du gewinnst mit Stärke: " + std::to_string(s)}; }

using O = FightResult::Outcome;

class Rules : public ::testing::TestWithParam<Case> {};

TEST_P(Rules, EndAsTheBookSays)
{
    const Case& c = GetParam();
    TFightState s;
    s.heroStamina = c.hero;
    s.heroSkill = 5;
    s.luck = c.luck;
    s.minLuck = c.luck > 0 ? 6 : kNoLuckTests;
    for (auto it = c.monsters.rbegin(); it != c.monsters.rend(); ++it)
        s.monsters.push_back({*it, 5, 2, 2});
    s.rules = c.rules;
    ScriptedHost host;
    host.dice = c.dice;
    host.answers = c.answers;
    host.simultaneous = c.simultaneous;
    Fight f(s, host);
    host.fight = &f;
    if (c.fleeAtCall > 0)
        host.onCall = [&](int call) {
            if (call == c.fleeAtCall)
                f.requestFlight();
        };
    f.run();
    ASSERT_GE(host.lines.size(), c.last.size());
    EXPECT_EQ(std::vector<Line>(host.lines.end() - static_cast<std::ptrdiff_t>(c.last.size()), host.lines.end()),
              c.last);
    EXPECT_EQ(f.result().outcome, c.outcome);
    EXPECT_EQ(resultText(f.result()), c.text);
    EXPECT_EQ(host.dice.size(), c.diceLeft);
}

SpecialRules limit(int n) { return {.roundLimit = n}; }

INSTANTIATE_TEST_SUITE_P(
    Fight, Rules,
    ::testing::Values(
        // Kampf endet nach N Runden: round N is played to its end, N + 1 never begins.
        Case{"RoundLimitEndsAfterTheNthRound", 10, {10}, limit(3), rounds({W, L, T, W}), {}, 0, 0, false,
             {{0, "Kampfkraft (Du): 7"}, {6, "Niemand wurde verletzt"}, {6, "Überstanden nach 3 Runden"}},
             O::Survived, "Überstanden nach 3 Runden mit Stärke 8", 2},
        Case{"RoundLimitOfOne", 10, {10}, limit(1), rounds({L, W}), {}, 0, 0, false,
             {heroWounded(8), {6, "Überstanden nach 1 Runde"}}, O::Survived, "Überstanden nach 1 Runde mit Stärke 8",
             2},
        Case{"ALastMonsterDyingInTheLastRoundIsAVictory", 10, {4}, limit(2), rounds({W, W}), {}, 0, 0, false,
             {monsterWounded(0), kMonsterDead, wins(10)}, O::Victory, "Sieg mit Stärke 10"},
        Case{"AMonsterDyingInTheLastRoundLeavesTheNextUnfought", 10, {2, 10}, limit(1), rounds({W, W}), {}, 0, 0,
             false, {kMonsterDead, {6, "Überstanden nach 1 Runde"}}, O::Survived,
             "Überstanden nach 1 Runde mit Stärke 10", 2},
        // Sieg nach N gewonnenen Runden: ties and lost rounds do not count; counted over the whole fight.
        Case{"WinAfterTwoRounds", 10, {10}, {.winAfter = 2}, rounds({W, T, L, W, W}), {}, 0, 0, false,
             {monsterWounded(6), {8, "Sieg nach 2 gewonnenen Runden"}, wins(8)}, O::Victory, "Sieg mit Stärke 8", 2},
        // The round that brings the win has no luck test to wound harder: it would cost Glück for nothing.
        Case{"NoLuckTestInTheDecidingRound", 10, {10}, {.winAfter = 2}, rounds({W, W}), {false}, 9, 0, false,
             {monsterWounded(6), {8, "Sieg nach 2 gewonnenen Runden"}, wins(10)}, O::Victory, "Sieg mit Stärke 10"},
        Case{"WinsCountOverAllMonsters", 10, {2, 10}, {.winAfter = 2}, rounds({W, W, W}), {}, 0, 0, false,
             {monsterWounded(8), {8, "Sieg nach 2 gewonnenen Runden"}, wins(10)}, O::Victory, "Sieg mit Stärke 10", 2},
        // A parried attack of a waiting monster is no round won.
        Case{"WinAfterOneInTheSimultaneousMode", 10, {10, 10}, {.winAfter = 1}, rounds({L, W, W}), {}, 0, 0, true,
             {monsterWounded(8), {8, "Sieg nach 1 gewonnenen Runde"}, wins(8)}, O::Victory, "Sieg mit Stärke 8"},
        // Niederlage nach N verlorenen Runden; a death on the last one is a death.
        Case{"LoseAfterTwoRounds", 10, {10}, {.loseAfter = 2}, rounds({L, W, L, L}), {}, 0, 0, false,
             {heroWounded(6), {5, "Niederlage nach 2 verlorenen Runden"}}, O::Defeated,
             "Niederlage nach 2 verlorenen Runden mit Stärke 6", 2},
        Case{"DeathOnTheLastLostRoundIsDeath", 4, {10}, {.loseAfter = 2}, rounds({L, L}), {}, 0, 0, false,
             {heroWounded(0), kHeroDead}, O::HeroDead, "Tot im Kampf gegen Monster 1"},
        // Monster gibt auf bei Stärke ≤ X: exactly X, and X jumped over by a luck test.
        Case{"MonsterGivesUpAtX", 10, {7}, {.surrenderAt = 3}, rounds({W, W, W}), {}, 0, 0, false,
             {monsterWounded(3), kGivesUp, wins(10)}, O::Victory, "Sieg mit Stärke 10", 2},
        Case{"MonsterAboveXFightsOn", 10, {6}, {.surrenderAt = 3}, rounds({W, L}), {}, 0, 0, false,
             {monsterWounded(4), {0, "Kampfkraft (Monster): 8"}, {0, "Kampfkraft (Du): 7"}, heroWounded(8)},
             O::Stopped, "Abgebrochen"},
        Case{"LuckTakesTheMonsterPastX", 10, {7}, {.surrenderAt = 4}, rounds({W, {2}}), {true}, 9, 0, false,
             {monsterWounded(3), kGivesUp, wins(10)}, O::Victory, "Sieg mit Stärke 10"},
        Case{"TheNextMonsterAfterOneGaveUp", 10, {4, 5}, {.surrenderAt = 3}, rounds({W, W}), {}, 0, 0, false,
             {kGivesUp, {1, ""}, {1, "Nächstes Monster: "}, {0, "Stärke: 5"}, {0, "Gewandheit: 5"},
              {0, "Kampfkraft (Monster): 7"}, {0, "Kampfkraft (Du): 8"}, monsterWounded(3), kGivesUp, wins(10)},
             O::Victory, "Sieg mit Stärke 10"},
        // Held geht zu Boden bei Stärke ≤ X: exactly X, and a failed luck test reaching it.
        Case{"HeroDownAtX", 8, {10}, {.knockedOutAt = 4}, rounds({L, L, L}), {}, 0, 0, false,
             {heroWounded(4), kKnockedOut}, O::KnockedOut, "Zu Boden gegangen mit Stärke 4", 2},
        Case{"FailedLuckTestTakesTheHeroDown", 7, {10}, {.knockedOutAt = 4}, rounds({L, {12}}), {true}, 9, 0, false,
             {heroWounded(4), kKnockedOut}, O::KnockedOut, "Zu Boden gegangen mit Stärke 4"},
        Case{"DeathBelowXIsDeath", 2, {10}, {.knockedOutAt = 1}, rounds({L}), {}, 0, 0, false,
             {heroWounded(0), kHeroDead}, O::HeroDead, "Tot im Kampf gegen Monster 1"},
        // Flucht nach Runde 1 (kept as 2): asked in round 1 (its second pump), the hero flees before round 2.
        Case{"FleeBeforeRoundTwo", 10, {10}, {.fleeFrom = 2}, rounds({W, W}), {}, 0, 3, false,
             {kFlees, heroWounded(8), {9, "Geflohen mit Stärke: 8"}}, O::Fled, "Geflohen mit Stärke 8", 2},
        Case{"FleeWithALuckTest", 10, {10}, {.fleeFrom = 2}, rounds({W, {5}}), {false, true}, 9, 3, false,
             {kFlees, heroWounded(9), {9, "Geflohen mit Stärke: 9"}}, O::Fled, "Geflohen mit Stärke 9"},
        Case{"TheFlightWoundKills", 2, {10}, {.fleeFrom = 1}, {}, {}, 0, 1, false,
             {kFlees, heroWounded(0), kHeroDead}, O::HeroDead, "Tot im Kampf gegen Monster 1"},
        Case{"AFlightAskedTooEarlyIsIgnored", 10, {4}, {.fleeFrom = 3}, rounds({W, W}), {}, 0, 3, false,
             {kMonsterDead, wins(10)}, O::Victory, "Sieg mit Stärke 10"},
        Case{"FleeingEndsAFightOfSeveralMonsters", 10, {2, 10}, {.fleeFrom = 2}, rounds({W, W, W}), {}, 0, 3, true,
             {kFlees, heroWounded(8), {9, "Geflohen mit Stärke: 8"}}, O::Fled, "Geflohen mit Stärke 8", 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A round limit comes even where nothing can ever wound anyone.
TEST(Fight, RoundLimitWhereOnlyTiesCanCome)
{
    TFightState s;
    s.heroStamina = 10;
    s.heroSkill = kInt32Max;
    s.minLuck = kNoLuckTests;
    s.monsters = {{10, kInt32Max, 2, 2}};
    ScriptedHost host;
    host.dice = rounds({T, T, T});
    fight::testing::play(s, host);
    EXPECT_EQ(host.lines.back(), (Line{6, "Unentschieden: niemand kann mehr verletzt werden"}));
    s.rules.roundLimit = 2;
    host = {};
    host.dice = rounds({T, T, T});
    fight::testing::play(s, host);
    EXPECT_EQ(host.lines.back(), (Line{6, "Überstanden nach 2 Runden"}));
    EXPECT_EQ(host.dice.size(), 2u);
}

// Where no round can wound anyone (the monster hits for nothing, the hero's
// hits cost it nothing, no luck test): a monster at or below its surrender
// value still gives up after a round, as wherever a round can wound; and
// "Sieg nach N gewonnenen Runden" keeps the fight going only while the hero
// can win a round at all (up to 10 Gewandheit below the monster).
TEST(Fight, WhereNoRoundCanWound)
{
    TFightState s;
    s.heroStamina = 10;
    s.heroSkill = 5;
    s.minLuck = kNoLuckTests;
    s.extraDamage = -1;
    s.monsters = {{3, 5, 0, 1}};
    const Line draw{6, "Unentschieden: niemand kann mehr verletzt werden"};
    struct Case {
        const char* what;
        SpecialRules rules;
        std::int32_t monsterSkill;
        std::deque<int> dice;
        Line last;
        FightResult::Outcome outcome;
        std::size_t diceLeft;
    };
    const Case cases[] = {
        {"no rule", {}, 5, rounds({W}), draw, O::Draw, 2},
        {"surrender above its Stärke", {.surrenderAt = 2}, 5, rounds({W}), draw, O::Draw, 2},
        {"surrender at its Stärke", {.surrenderAt = 3}, 5, rounds({T, W}), wins(10), O::Victory, 2},
        {"surrender below its Stärke", {.surrenderAt = 7}, 5, rounds({L}), wins(10), O::Victory, 0},
        {"a round can still be won", {.winAfter = 1}, 14, rounds({{2, 12}}), {8, "Sieg nach 1 gewonnenen Runde"},
         O::Victory, 0},
        {"no round can be won", {.winAfter = 1}, 15, rounds({{2, 12}}), draw, O::Draw, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFightState start = s;
        start.rules = c.rules;
        start.monsters[0].skill = c.monsterSkill;
        ScriptedHost host;
        host.dice = c.dice;
        Fight f(start, host);
        host.fight = &f;
        f.run();
        EXPECT_EQ(f.result().outcome, c.outcome);
        EXPECT_EQ(host.dice.size(), c.diceLeft);
        ASSERT_FALSE(host.lines.empty());
        const bool won = c.outcome == O::Victory;
        EXPECT_EQ(host.lines[host.lines.size() - (won && c.rules.winAfter ? 2 : 1)], c.last);
        if (c.rules.surrenderAt >= 3) {
            EXPECT_EQ(host.lines[host.lines.size() - 2], kGivesUp);
        }
    }
}

// The flight's wound is asked about as any wound, and stands apart as a flight.
TEST(Fight, TheFlightsLuckQuestionIsTheWoundsQuestion)
{
    TFightState s;
    s.heroStamina = 10;
    s.heroSkill = 5;
    s.luck = 9;
    s.minLuck = 6;
    s.monsters = {{10, 5, 2, 2}};
    s.rules.fleeFrom = 1;
    ScriptedHost host;
    host.answers = {true};
    host.dice = {5};
    host.luck = true; // "Glück:" ticked: the result names the Glück left
    Fight f(s, host);
    host.fight = &f;
    host.onCall = [&](int call) {
        if (call == 1)
            f.requestFlight();
    };
    f.run();
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_EQ(host.pending[0], (PendingLuckTest{PendingLuckTest::Kind::Wounded, PendingLuckTest::Phase::Flight, 0}));
    EXPECT_EQ(host.questions[0], "Du wurdest verletzt. \r\nDeine Stärke: 8 | Stärke des Monsters: 10\r\nWillst du dein "
                                 "Glück versuchen, um einen Stärkepunkt zu erhalten?\r\n(Wahrscheinlichkeit für "
                                 "Erfolg: 83%)\r\nWarnung: Bei Mißerfolg verlierst du einen Extrapunkt");
    EXPECT_EQ(f.result().heroStamina, 9);
    EXPECT_EQ(f.result().luck, 8);
    EXPECT_EQ(host.lines.back(), (Line{0, "Dein Glück beträgt: 8"}));
    EXPECT_EQ(resultText(f.result()), "Geflohen mit Stärke 9, Glück 8");
}

// Hero and monster 10/5, no luck tests; the hero may flee before round 3 (after round 2).
TFightState fleeingBeforeRoundThree()
{
    TFightState s;
    s.heroStamina = 10;
    s.heroSkill = 5;
    s.minLuck = kNoLuckTests;
    s.monsters = {{10, 5, 2, 2}};
    s.rules.fleeFrom = 3;
    return s;
}

TEST(Fight, CanFleeFromTheRoundBeforeTheRulesRound)
{
    TFightState s = fleeingBeforeRoundThree();
    ScriptedHost host;
    host.dice = rounds({T, T, T});
    std::vector<bool> could;
    Fight f(s, host);
    host.fight = &f;
    host.onCall = [&](int) { could.push_back(f.canFlee()); };
    f.run();
    // Round 1's five callbacks, round 2's, round 3's: fleeing is open from
    // the first moment of round 2 on, its pass before the first roll.
    ASSERT_GE(could.size(), 11u);
    EXPECT_FALSE(could[0]);  // round 1, before its first roll
    EXPECT_FALSE(could[4]);  // round 1
    EXPECT_TRUE(could[5]);   // round 2, before its first roll: for round 3
    EXPECT_TRUE(could[6]);   // round 2
    s.rules.fleeFrom = 0;
    EXPECT_FALSE(Fight(s, host).canFlee());
}

// A press in the first moment of the round before the rule's round is taken:
// that round is fought, and the flight comes before the next.
TEST(Fight, AFlightAskedAsTheRoundBeginsComesBeforeTheNext)
{
    const TFightState s = fleeingBeforeRoundThree();
    ScriptedHost host;
    host.dice = rounds({T, T, T, T});
    Fight f(s, host);
    host.fight = &f;
    host.onCall = [&](int call) {
        if (call == 6) // round 2's pass before its first roll (calls count from 1)
            f.requestFlight();
    };
    f.run();
    EXPECT_EQ(f.result().outcome, FightResult::Outcome::Fled);
    EXPECT_EQ(f.result().rounds, 2);
    EXPECT_EQ(f.result().heroStamina, 8);
}

// The flight's field counts as the book does ("after two attack rounds": 2);
// what is kept, in files and pages, stays the round before which the hero
// may flee, so that files already written keep their meaning.
TEST(Setup, TheFlightsFieldCountsAsTheBook)
{
    struct Case {
        const char* kept;
        const char* field;
    };
    const Case roundTrips[] = {{"3", "2"}, {"2", "1"}, {"", ""}, {"0", "0"}, {"-1", "-1"}, {"x", "x"}, {" ", " "}};
    for (const Case& c : roundTrips) {
        EXPECT_EQ(fleeFieldText(c.kept), c.field) << c.kept;
        EXPECT_EQ(fleeKeptText(c.field), c.kept) << c.field;
    }
    // A kept 1 (a flight before the first round) reads as after round 1; the
    // largest field value has no round after it and is kept as typed.
    EXPECT_EQ(fleeFieldText("1"), "1");
    EXPECT_EQ(fleeKeptText("2147483647"), "2147483647");
    EXPECT_EQ(fleeKeptText(" 02"), "3");
    SpecialRules r;
    r.fleeFrom = 3;
    EXPECT_EQ(rulesSummary(r), "Flucht nach Runde 2");
}

// A threshold the round limit never lets come is said.
TEST(Setup, ARuleThatCanNeverComeIsSaid)
{
    SpecialRules r;
    r.roundLimit = 4;
    r.fleeFrom = 501; // "Flucht nach Runde 500"
    EXPECT_EQ(rulesHint(r), "Flucht nach Runde 500 kommt nie: der Kampf endet nach 4 Runden.");
    r.fleeFrom = 4; // after round 3: it can come
    r.winAfter = 5;
    r.loseAfter = 4;
    EXPECT_EQ(rulesHint(r), "Sieg nach 5 gewonnenen Runden kommt nie: der Kampf endet nach 4 Runden.");
    r.fleeFrom = 5; // after round 4: the fight is over then
    EXPECT_EQ(rulesHint(r), "Flucht nach Runde 4 kommt nie: der Kampf endet nach 4 Runden. "
                            "Sieg nach 5 gewonnenen Runden kommt nie: der Kampf endet nach 4 Runden.");
    r.roundLimit = 0; // without a limit every rule can come
    EXPECT_EQ(rulesHint(r), "");
}

TEST(Setup, RulesAreWholeNumbersFromZeroAndEmptyIsOff)
{
    FightInput in;
    in.rows = {{"10", "5"}};
    in.heroStamina = "20";
    in.heroSkill = "8";
    in.rules = {"2", "", "3", "0", "4", " 5"};
    const TFightState s = setupFight(in);
    EXPECT_EQ(s.rules, (SpecialRules{2, 0, 3, 0, 4, 5}));
    EXPECT_EQ(rulesSet(in.rules), 4); // the 0 and the empty one are off
    FightInput plain = in;
    plain.rules = {};
    EXPECT_FALSE(setupFight(plain).rules.any());
    // Blanks are off, as the field's placeholder "aus" says; 0 is off and not counted.
    plain.rules = {" ", "0", "\t", "  ", "", "0"};
    EXPECT_FALSE(setupFight(plain).rules.any());
    EXPECT_EQ(rulesSet(plain.rules), 0);
    EXPECT_EQ(rulesSet({"0", "x", "-2", "", "0", ""}), 2); // a text that is no rule counts until mended

    struct Bad {
        SpecialRulesInput rules;
        Field::Kind where;
        std::string message;
    };
    auto typed = [](std::initializer_list<std::pair<std::string SpecialRulesInput::*, const char*>> texts) {
        SpecialRulesInput r;
        for (const auto& [field, text] : texts)
            r.*field = text;
        return r;
    };
    using R = SpecialRulesInput;
    for (const Bad& b : {Bad{typed({{&R::fleeFrom, "-1"}}), Field::Kind::FleeFrom,
                             "„Flucht nach Runde“ darf nicht negativ sein."},
                         Bad{typed({{&R::knockedOutAt, "-3"}}), Field::Kind::KnockedOutAt,
                             "„Held geht zu Boden bei Stärke“ darf nicht negativ sein."},
                         Bad{typed({{&R::roundLimit, "zwei"}}), Field::Kind::RoundLimit,
                             "'zwei' ist kein gültiger Integerwert"},
                         // The first bad text in reading order.
                         Bad{typed({{&R::winAfter, "x"}, {&R::loseAfter, "-1"}}), Field::Kind::WinAfter,
                             "'x' ist kein gültiger Integerwert"}}) {
        in.rules = b.rules;
        try {
            setupFight(in);
            ADD_FAILURE() << b.message;
        } catch (const FieldError& e) {
            EXPECT_EQ(e.where.kind, b.where);
            EXPECT_EQ(e.message(), b.message);
        }
    }
}

} // namespace
