/*
 * Plays whole fights against a scripted host and compares what the host recorded with an exact
 * transcript. A test builds a start state, fills the host's dice and answers, and runs the fight;
 * the fight draws from those queues in its own order, so one roll too many or too few shifts
 * everything after it. The small helpers rebuild the expected lines and questions. Further tests
 * cover ends by draw, stop or death, arithmetic at the integer limits, and what each roll is said
 * to be for.
 */
#include "fight/fight.h"
#include "tests/scripted_host.h"

#include <gtest/gtest.h>

#include <climits>

using namespace fight;
using fight::testing::Line;
using fight::testing::play;
using fight::testing::ScriptedHost;

namespace {

// damage is what a hit costs the hero, woundSize what the hero's hit costs this monster before the
// state's extraDamage is added. With the default 2, an extraDamage of -2 makes the hero's hits
// cost nothing.
TMonster monster(std::int32_t stamina, std::int32_t skill, std::int32_t damage = 2, std::int32_t woundSize = 2)
{
    return TMonster{stamina, skill, damage, woundSize};
}

// Monsters are given top row first, as on screen.
TFightState heroAgainst(std::int32_t stamina, std::int32_t skill, std::vector<TMonster> topFirst)
{
    // The state keeps the monsters bottom row first and the fight takes them from the back. {A, B}
    // on screen is stored as {B, A}, so A has index 1, is fought first, and B is index 0. Tests
    // that name an index or insert at the front rely on this. Luck tests stay off until a test
    // sets minLuck.
    TFightState s;
    s.heroStamina = stamina;
    s.heroSkill = skill;
    s.minLuck = kNoLuckTests;
    s.monsters.assign(topFirst.rbegin(), topFirst.rend());
    return s;
}

// These four lines open the fight against every monster, the first one included, and show its
// values before any wound.
std::vector<Line> heading(int stamina, int skill)
{
    return {{1, ""}, {1, "Nächstes Monster: "}, {0, "Stärke: " + std::to_string(stamina)},
            {0, "Gewandheit: " + std::to_string(skill)}};
}

// Taking the left side by value lets a chain of + start from a copy and grow it, so a transcript
// reads in the order of the fight.
std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Takes the totals, not the rolls: skill plus two dice, the monster's first. A monster of skill 5
// rolling 7 against a hero of skill 8 rolling 6 is attack(12, 14).
std::vector<Line> attack(int monsterAttack, int heroAttack)
{
    return {{0, "Kampfkraft (Monster): " + std::to_string(monsterAttack)},
            {0, "Kampfkraft (Du): " + std::to_string(heroAttack)}};
}

Line heroWounded(int stamina) { return {3, "Du wurdest verletzt. Neue Stärke: " + std::to_string(stamina)}; }
Line monsterWounded(int stamina) { return {2, "Das Monster wurde verletzt. Neue Stärke: " + std::to_string(stamina)}; }
const Line kMonsterDead{4, "Das Monster ist tot"};
const Line kHeroDead{5, "Du bist tot"};
const Line kDefend{1, "Abwehr nächstes Monster: "};
const Line kParried{2, "Angriff des Monsters abgewehrt"};
const Line kDraw{6, "Unentschieden: niemand kann mehr verletzt werden"};

// Both Stärke values are those after the plain wound has been taken off, but before the luck test
// changes it. A monster at 4 that is hit for 2 is therefore asked about with 2.
std::string woundingQuestion(int hero, int monster, int percent)
{
    return "Das Monster wurde verletzt. \r\nDeine Stärke: " + std::to_string(hero)
        + " | Stärke des Monsters: " + std::to_string(monster)
        + "\r\nWillst du dein Glück versuchen, um das Monster um 2 Stärkepunkte mehr zu verletzen?\r\n"
          "(Wahrscheinlichkeit für Erfolg: "
        + std::to_string(percent) + "%)\r\nWarnung: Bei Mißerfolg bekommt es einen Extrapunkt";
}

// As above, hero is the value after the wound: 10 hit for 2 is asked about as 8, and a successful
// test then brings it to 9.
std::string woundedQuestion(int hero, int monster, int percent)
{
    return "Du wurdest verletzt. \r\nDeine Stärke: " + std::to_string(hero)
        + " | Stärke des Monsters: " + std::to_string(monster)
        + "\r\nWillst du dein Glück versuchen, um einen Stärkepunkt zu erhalten?\r\n"
          "(Wahrscheinlichkeit für Erfolg: "
        + std::to_string(percent) + "%)\r\nWarnung: Bei Mißerfolg verlierst du einen Extrapunkt";
}

TEST(Fight, WonFightWithLuckTestsYesAndNo)
{
    TFightState s = heroAgainst(10, 8, {monster(4, 5)});
    s.luck = 9;
    s.minLuck = 6;
    ScriptedHost host;
    host.luck = true;
    // Each group is the monster's roll, the hero's roll and, only where the answer is yes, the
    // luck roll. Round one: 5+7 against 8+6, the monster falls from 4 to 2, and the failed test
    // gives it back one. Every test taken costs one Glück, whether it succeeds or fails, so 9
    // becomes 7 by the end; a refused one costs nothing.
    host.dice = {7, 6, 10, /**/ 9, 4, 8, /**/ 2, 3, /**/ 5, 5};
    host.answers = {true, true, false, false};
    play(s, host);

    const std::vector<Line> expected = heading(4, 5) + attack(12, 14)
        + std::vector<Line>{monsterWounded(3)} // Yes, 10 > 9 fails: +1
        + attack(14, 12) + std::vector<Line>{heroWounded(9)} // Yes, 8 ≤ 8 succeeds: +1
        + attack(7, 11) + std::vector<Line>{monsterWounded(1)} // No
        + attack(10, 13)
        + std::vector<Line>{monsterWounded(-1), kMonsterDead, {8, "Du gewinnst mit Stärke: 9"},
                            {0, "Dein Glück beträgt: 7"}};
    EXPECT_EQ(host.lines, (expected));
    // The percentages follow the shrinking Glück: 9, 8, then 7 twice. The last question comes
    // although the plain wound has already taken the monster to -1, because death is settled only
    // after the luck test.
    EXPECT_EQ(host.questions, (std::vector<std::string>{woundingQuestion(10, 2, 83), woundedQuestion(8, 3, 72),
                                                        woundingQuestion(9, 1, 58), woundingQuestion(9, -1, 58)}));
    EXPECT_TRUE(host.dice.empty());
}

TEST(Fight, VictoryLineForLuckFollowsTheLiveTick)
{
    TFightState s = heroAgainst(5, 0, {monster(0, 0)});
    // host.luck is not set here, so the victory line stays the last one; the test before sets it
    // and gets the Glück line after it.
    ScriptedHost host;
    host.dice = {2, 2};
    play(s, host);
    EXPECT_EQ(host.lines.back(), (Line{8, "Du gewinnst mit Stärke: 5"}));
}

TEST(Fight, TieWoundsNobodyButRoundInjuryApplies_DeathRightAfterWound)
{
    TFightState s = heroAgainst(3, 5, {monster(20, 5)});
    s.roundDamage = 1;
    ScriptedHost host;
    // Round one ties at 11 and the round injury takes the hero from 3 to 2. Round two is 13
    // against 8, and the wound of 2 leaves exactly 0, which already counts as dead.
    host.dice = {6, 6, /**/ 8, 3};
    play(s, host);
    // The hero dies in round two before the round injury: nothing follows "Du bist tot".
    const std::vector<Line> expected = heading(20, 5) + attack(11, 11)
        + std::vector<Line>{{6, "Niemand wurde verletzt"},
                            {7, "Du wurdest verletzt (Rundenschaden). Neue Stärke: 2"}}
        + attack(13, 8) + std::vector<Line>{heroWounded(0), kHeroDead};
    EXPECT_EQ(host.lines, (expected));
}

TEST(Fight, DeathByRoundInjuryEndsTheFight)
{
    TFightState s = heroAgainst(1, 0, {monster(20, 0)});
    // The injury exceeds what the hero has left: 1 minus 3 is reported as -2, not cut off at 0.
    s.roundDamage = 3;
    ScriptedHost host;
    host.dice = {5, 5};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(20, 0) + attack(5, 5)
                              + std::vector<Line>{{6, "Niemand wurde verletzt"},
                                                  {7, "Du wurdest verletzt (Rundenschaden). Neue Stärke: -2"},
                                                  kHeroDead}));
}

TEST(Fight, SimultaneousModeDefendsAgainstTheWaitingMonsters)
{
    // A (top), B, C; A is fought first while C, then B attack.
    TFightState s = heroAgainst(20, 10, {monster(3, 0), monster(5, 3, 3), monster(6, 4)});
    // Glück equal to minLuck still allows a test. The one taken against C lowers it to 6, below
    // the limit, so no later wound asks and the fight has just two questions.
    s.luck = 7;
    s.minLuck = 7;
    ScriptedHost host;
    host.simultaneous = true;
    host.luck = true;
    // After each attack on the monster being fought, the waiting ones strike in storage order,
    // hence C before B. C's third number is the luck roll: 12 is above 7, so the hero drops from
    // 18 to 17 instead of rising. Winning a defence only parries and does not wound the attacker,
    // which is why C still has its full 6 when its turn comes.
    host.dice = {2, 2, /*C*/ 12, 2, 12, /*B*/ 2, 5,
                 /*A*/ 2, 2, /*C*/ 2, 2, /*B*/ 4, 4,
                 /*B*/ 2, 6, /*C*/ 12, 2, /*B*/ 2, 6, /*C*/ 2, 2, /*B*/ 2, 6, /*C*/ 3, 3,
                 /*C*/ 2, 12, 2, 12, 2, 12};
    host.answers = {false, true};
    play(s, host);

    const std::vector<Line> expected = heading(3, 0) + attack(2, 12)
        + std::vector<Line>{monsterWounded(1), kDefend} + attack(16, 12)
        + std::vector<Line>{heroWounded(17), kDefend} + attack(5, 15) + std::vector<Line>{kParried}
        + attack(2, 12) + std::vector<Line>{monsterWounded(-1), kMonsterDead, kDefend} + attack(6, 12)
        + std::vector<Line>{kParried, kDefend} + attack(7, 14) + std::vector<Line>{kParried}
        + heading(5, 3) + attack(5, 16) + std::vector<Line>{monsterWounded(3), kDefend} + attack(16, 12)
        + std::vector<Line>{heroWounded(15)} + attack(5, 16) + std::vector<Line>{monsterWounded(1), kDefend}
        + attack(6, 12) + std::vector<Line>{kParried} + attack(5, 16)
        + std::vector<Line>{monsterWounded(-1), kMonsterDead, kDefend} + attack(7, 13)
        + std::vector<Line>{kParried} + heading(6, 4) + attack(6, 22) + std::vector<Line>{monsterWounded(4)}
        + attack(6, 22) + std::vector<Line>{monsterWounded(2)} + attack(6, 22)
        + std::vector<Line>{monsterWounded(0), kMonsterDead, {8, "Du gewinnst mit Stärke: 15"},
                            {0, "Dein Glück beträgt: 6"}};
    EXPECT_EQ(host.lines, (expected));
    // The defensive dialog shows the attacker C's Stärke, not A's.
    ASSERT_EQ(host.questions.size(), 2u);
    // 18 is 20 less C's 2, before the failed test takes another point; 58 percent belongs to the
    // Glück of 7 that this test is about to use up.
    EXPECT_EQ(host.questions[1], woundedQuestion(18, 6, 58));
    EXPECT_TRUE(host.dice.empty());
}

TEST(Fight, LuckQuestionsTellWhereTheyStand)
{
    // A (top) is fought while B attacks, before and after A dies.
    TFightState s = heroAgainst(20, 10, {monster(3, 0), monster(5, 3)});
    s.luck = 7;
    s.minLuck = 7;
    ScriptedHost host;
    host.simultaneous = true;
    // Refusing costs no Glück, so it stays at 7 and all four wounds bring a question.
    host.answers = {false, false, false, false};
    host.dice = {2, 2, /*B*/ 12, 2, /*A*/ 2, 2, /*B*/ 12, 2};
    // Built by hand instead of through play, since the test still needs the fight object after the
    // run. host.fight is set before run, as the host works with the fight during its callbacks.
    Fight f(s, host);
    host.fight = &f;
    f.run();

    using P = PendingLuckTest;
    // The number is the monster's index in the state, so A is 1 and B is 0. Once A has died, B's
    // attack is reported as its own phase, although the question to the player is of the same
    // kind.
    EXPECT_EQ(host.pending, (std::vector<P>{{P::Kind::Wounding, P::Phase::Main, 1},
                                            {P::Kind::Wounded, P::Phase::Defence, 0},
                                            {P::Kind::Wounding, P::Phase::Main, 1},
                                            {P::Kind::Wounded, P::Phase::DefenceAfterDeath, 0}}));
    // When the run is over no question may remain open.
    EXPECT_FALSE(f.pendingLuckTest());
}

TEST(Fight, TieInADefensiveRoundWoundsNobody)
{
    // A (top) dies in the first round; B's defensive attack then ties.
    TFightState s = heroAgainst(20, 10, {monster(1, 0), monster(5, 8)});
    ScriptedHost host;
    host.simultaneous = true;
    // A goes from 1 to -1. B then reaches 8+4 and the hero 10+2, a tie at 12, so neither a wound
    // nor a parry is reported. The script is empty when B's own fight opens, so its heading is the
    // last line.
    host.dice = {2, 2, /*B*/ 4, 2};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(1, 0) + attack(2, 12)
                              + std::vector<Line>{monsterWounded(-1), kMonsterDead, kDefend} + attack(12, 12)
                              + std::vector<Line>{{6, "Niemand wurde verletzt"}} + heading(5, 8)));
}

TEST(Fight, ResultTellsHowItEnded)
{
    using O = FightResult::Outcome;
    struct Case {
        const char* name;
        TFightState state;
        std::deque<int> dice;
        FightResult expected;
    };
    // A (top) 1/0 and B 10/20; the hero 2/0 fights them simultaneously.
    const TFightState two = heroAgainst(2, 0, {monster(1, 0), monster(10, 20)});
    // Glück 3 is below minLuck 6, so no question interrupts this fight, yet the result must still
    // carry the 3.
    TFightState withLuck = heroAgainst(5, 10, {monster(1, 0)});
    withLuck.luck = 3;
    withLuck.minLuck = 6;
    // The two deaths differ only in the second die. With 2 against 2 A survives and B's 32 kills
    // the hero in A's row; with 2 against 12 A dies first and the same blow counts for row 2. The
    // drawn fight needs no dice because the draw is seen before the first roll, and the stopped
    // one ties once and then runs out of script.
    const Case cases[] = {
        {"won", withLuck, {2, 2}, {O::Victory, 5, 3, true, 1, 1}},
        // B's attack while A lives: A is being fought.
        {"died while A lives", two, {2, 2, 12, 2}, {O::HeroDead, 0, 0, false, 1}},
        // B's attack after A died: the fight has moved on to B.
        {"died after A died", two, {2, 12, 12, 2}, {O::HeroDead, 0, 0, false, 2}},
        {"drawn", heroAgainst(5, 0, {monster(5, 100, 0)}), {}, {O::Draw, 5, 0, false, 1}},
        {"stopped", heroAgainst(5, 0, {monster(5, 0)}), {7, 7}, {O::Stopped, 5, 0, false, 1}},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        host.simultaneous = true;
        host.luck = true;
        host.dice = c.dice;
        Fight f(c.state, host);
        host.fight = &f;
        // The outcome reads Running until run has been called.
        EXPECT_EQ(f.result().outcome, O::Running);
        f.run();
        const FightResult r = f.result();
        EXPECT_EQ(r.outcome, c.expected.outcome) << c.name;
        EXPECT_EQ(r.monsterRow, c.expected.monsterRow) << c.name;
        // Only the victory is compared in full; for the other cases the outcome and the monster's
        // row are what counts.
        if (r.outcome == O::Victory) {
            EXPECT_EQ(r, c.expected) << c.name;
        }
    }
    // The fourth value decides whether Glück is named at all. A death names the monster's row
    // instead of the hero's Stärke.
    EXPECT_EQ(resultText({O::Victory, 19, 6, true, 1}), "Sieg mit Stärke 19, Glück 6");
    EXPECT_EQ(resultText({O::Victory, 19, 6, false, 1}), "Sieg mit Stärke 19");
    EXPECT_EQ(resultText({O::HeroDead, -1, 6, false, 2}), "Tot im Kampf gegen Monster 2");
    EXPECT_EQ(resultText({O::Draw}), "Unentschieden");
    EXPECT_EQ(resultText({O::Stopped}), "Abgebrochen");
}

TEST(Fight, OneAfterAnotherHasNoDefensivePhase)
{
    TFightState s = heroAgainst(20, 10, {monster(1, 0), monster(1, 0)});
    ScriptedHost host;
    // Four dice are enough for two monsters: the second one does not roll while the first is being
    // fought, and no defence line appears between them.
    host.dice = {2, 2, 2, 2};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(1, 0) + attack(2, 12) + std::vector<Line>{monsterWounded(-1), kMonsterDead}
                              + heading(1, 0) + attack(2, 12)
                              + std::vector<Line>{monsterWounded(-1), kMonsterDead, {8, "Du gewinnst mit Stärke: 20"}}));
}

TEST(Fight, DefensiveWoundKillsTheHeroAtOnce)
{
    TFightState s = heroAgainst(2, 0, {monster(10, 0), monster(10, 20)});
    ScriptedHost host;
    host.simultaneous = true;
    // The hero wins against A, 12 to 2, but B answers with 22 against 2 and takes the last two
    // points. Nothing may follow the death line, not even A's next round.
    host.dice = {2, 12, /*B*/ 2, 2};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(10, 0) + attack(2, 12) + std::vector<Line>{monsterWounded(8), kDefend}
                              + attack(22, 2) + std::vector<Line>{heroWounded(0), kHeroDead}));
}

TEST(Fight, MonsterEnteredDeadFightsOneRoundWithoutRoundInjury)
{
    TFightState s = heroAgainst(5, 0, {monster(0, 0)});
    // A monster entered at 0 still gets its one round, and its death is found at the end of it.
    // The injury of 4 would leave the hero at 1; the expected 5 shows that it is skipped once the
    // last monster is dead.
    s.roundDamage = 4;
    ScriptedHost host;
    host.dice = {3, 3};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(0, 0) + attack(3, 3)
                              + std::vector<Line>{{6, "Niemand wurde verletzt"}, kMonsterDead,
                                                  {8, "Du gewinnst mit Stärke: 5"}}));
}

TEST(Fight, ArithmeticSaturatesAtTheLimits)
{
    // Three sums pass the limits here. The hero's attack, INT_MAX plus 7, stays at INT_MAX; the
    // wound, 2 plus INT_MAX, does too; and taking that from -2147483647 stops at INT_MIN instead
    // of wrapping round to a healthy monster.
    TFightState s = heroAgainst(5, INT_MAX, {monster(-2147483647, 0, INT_MAX)});
    s.extraDamage = INT_MAX;
    ScriptedHost host;
    host.dice = {7, 7};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(-2147483647, 0) + attack(7, INT_MAX)
                              + std::vector<Line>{monsterWounded(INT_MIN), kMonsterDead,
                                                  {8, "Du gewinnst mit Stärke: 5"}}));

    // A negative round injury heals: 5 minus INT_MIN is held at INT_MAX. The monster's hit of
    // INT_MAX then brings the hero to exactly 0, which is death.
    TFightState healing = heroAgainst(5, 0, {monster(100, 0, INT_MAX)});
    healing.roundDamage = INT_MIN;
    ScriptedHost host2;
    host2.dice = {4, 4, /**/ 9, 2}; // then the script ends the fight
    play(healing, host2);
    EXPECT_EQ(host2.lines, (heading(100, 0) + attack(4, 4)
                               + std::vector<Line>{{6, "Niemand wurde verletzt"},
                                                   {7, "Du wurdest verletzt (Rundenschaden). Neue Stärke: 2147483647"}}
                               + attack(9, 2) + std::vector<Line>{heroWounded(0), kHeroDead}));
}

TEST(Fight, LuckChanceIsTheTrueTwoDiceChance)
{
    // The chance is the share of the 36 throws of two dice that do not exceed the Glück, rounded
    // down: 6 has 15 of 36, 41.7, shown as 41. Below 2 no throw can succeed, and from 12 on every
    // throw does.
    const std::pair<std::int32_t, int> table[] = {{INT_MIN, 0}, {-5, 0}, {1, 0}, {2, 2}, {6, 41}, {7, 58},
                                                  {11, 97}, {12, 100}, {13, 100}, {INT_MAX, 100}};
    for (auto [luck, percent] : table)
        EXPECT_EQ(luckChancePercent(luck), percent) << "luck " << luck;
}

TEST(Fight, LuckCountersSaturate)
{
    TFightState s = heroAgainst(10, 0, {monster(10, 0)});
    // With minLuck equally low the test is still offered, at 0 percent. Taking one off INT_MIN
    // would overflow, so the counter has to stay where it is.
    s.luck = INT_MIN;
    s.minLuck = INT_MIN;
    ScriptedHost host;
    host.dice = {2, 12, 12};
    host.answers = {true};
    play(s, host);
    ASSERT_GE(host.lines.size(), 7u);
    // Index 6 follows four heading lines and two attack lines: the monster goes from 10 to 8 and
    // gets one point back.
    EXPECT_EQ(host.lines[6], (monsterWounded(9))); // failure: +1, luck stays at its floor
    EXPECT_EQ(host.questions[0], woundingQuestion(10, 8, 0));
}

// draw tells whether the fight must be declared undecided before its first roll. The name also
// becomes part of the test's name, so it keeps to letters, digits and underscores.
struct DrawCase {
    const char* name;
    TFightState state;
    bool simultaneous;
    bool draw;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class Draw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draw, EndsOnlyWhenNothingCanChangeAnyMore)
{
    ScriptedHost host;
    host.simultaneous = GetParam().simultaneous;
    host.dice = {2, 2};
    play(GetParam().state, host);
    ASSERT_GE(host.lines.size(), 5u);
    if (GetParam().draw) {
        EXPECT_EQ(host.lines.size(), 5u);
        EXPECT_EQ(host.lines[4], kDraw);
    } else {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(host.lines[4].text.rfind("Kampfkraft (Monster): ", 0), 0u);
    }
}

TFightState drawBase()
{
    // The monster always outrolls the hero but its hits cost nothing.
    return heroAgainst(10, 0, {monster(10, 20, 0)});
}

// Each case changes its own copy of the base state. A plain function pointer is enough because the
// lambdas capture nothing.
TFightState with(TFightState s, void (*change)(TFightState&))
{
    change(s);
    return s;
}

// A draw needs a state in which no round can wound anyone or bring a death. With skill 11 the hero
// can reach 23 against the monster's lowest 22, so that fight goes on. Healing each round changes
// nothing for the worse and stays a draw. A monster entered dead still gets its round. A waiting
// monster of skill 30 matters only in simultaneous mode; one after another it never gets its turn,
// as the first one cannot fall.
INSTANTIATE_TEST_SUITE_P(
    Table, Draw,
    ::testing::Values(
        DrawCase{"harmless_and_unbeatable", drawBase(), false, true},
        DrawCase{"luck_test_still_possible", with(drawBase(), [](TFightState& s) { s.luck = 6; s.minLuck = 6; }), false, false},
        DrawCase{"round_injury", with(drawBase(), [](TFightState& s) { s.roundDamage = 1; }), false, false},
        DrawCase{"healing_round_injury", with(drawBase(), [](TFightState& s) { s.roundDamage = -1; }), false, true},
        DrawCase{"monster_can_hurt", with(drawBase(), [](TFightState& s) { s.monsters[0].damage = 1; }), false, false},
        DrawCase{"hero_can_win", with(drawBase(), [](TFightState& s) { s.heroSkill = 11; }), false, false},
        DrawCase{"hits_cost_nothing", with(drawBase(), [](TFightState& s) { s.heroSkill = 50; s.extraDamage = -2; }), false, true},
        DrawCase{"monster_entered_dead", with(drawBase(), [](TFightState& s) { s.monsters[0].stamina = 0; }), false, false},
        DrawCase{"huge_skills_without_overflow",
                 with(drawBase(), [](TFightState& s) {
                     // Both totals are held at INT_MAX whatever is rolled, so every round ties and
                     // the damage of 2 never lands. Sums that wrapped would show a winner.
                     s.heroSkill = INT_MAX;
                     s.monsters[0].skill = INT_MAX;
                     s.monsters[0].damage = 2;
                 }), false, true},
        DrawCase{"only_ties_with_luck_left",
                 with(drawBase(), [](TFightState& s) {
                     s.heroSkill = INT_MAX;
                     // Even the lowest roll, 2, brings the monster to INT_MAX, level with the
                     // hero. Glück is plentiful, but a luck test needs a wound first and none can
                     // come.
                     s.monsters[0].skill = INT_MAX - 2;
                     s.monsters[0].damage = 2;
                     s.luck = 12;
                     s.minLuck = 0;
                 }), false, true},
        DrawCase{"only_ties_waiting_monster_parried",
                 with(drawBase(), [](TFightState& s) {
                     s.heroSkill = INT_MAX;
                     s.monsters[0].skill = INT_MAX;
                     // Inserting at the front puts the newcomer in the waiting place and shifts
                     // the monster being fought to the back, so its skill has to be set through
                     // index 0 before this line. The newcomer reaches 12 at most and is parried
                     // each time, which changes nothing.
                     s.monsters.insert(s.monsters.begin(), monster(5, 0, 2));
                     s.luck = 12;
                     s.minLuck = 0;
                 }), true, true},
        DrawCase{"only_ties_with_round_injury",
                 with(drawBase(), [](TFightState& s) {
                     s.heroSkill = INT_MAX;
                     s.monsters[0].skill = INT_MAX;
                     // Ties alone would go on for ever, but the injury wears the hero down, so
                     // this fight has an end and is no draw.
                     s.roundDamage = 1;
                     s.luck = 12;
                     s.minLuck = 0;
                 }), false, false},
        DrawCase{"saturated_hero_always_wins",
                 with(drawBase(), [](TFightState& s) {
                     s.heroSkill = INT_MAX;
                     // One less than in the tie case above: a roll of 2 leaves the monster at
                     // INT_MAX - 1, below the hero, so a wound is possible.
                     s.monsters[0].skill = INT_MAX - 3;
                     s.luck = 12;
                     s.minLuck = 0;
                 }), false, false},
        DrawCase{"waiting_monster_attacks",
                 with(drawBase(), [](TFightState& s) { s.monsters.insert(s.monsters.begin(), monster(5, 30, 2)); }), true, false},
        DrawCase{"waiting_monster_idle_one_after_another",
                 with(drawBase(), [](TFightState& s) { s.monsters.insert(s.monsters.begin(), monster(5, 30, 2)); }), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A hero entered at 0 or below never fights and never wins.
TEST(Fight, HeroEnteredDeadDiesBeforeTheFirstRound)
{
    for (const std::int32_t stamina : {0, -5, INT_MIN}) {
        SCOPED_TRACE(stamina);
        for (const bool two : {false, true}) {
            TFightState s = heroAgainst(stamina, 10, {monster(1, 0)});
            if (two)
                s.monsters.insert(s.monsters.begin(), monster(1, 0));
            ScriptedHost host;
            host.simultaneous = two;
            host.luck = true;
            // These dice would kill the first monster at once if they were rolled, so a hero
            // wrongly let into the fight would show up as a different transcript.
            host.dice = {2, 12};
            play(s, host);
            EXPECT_EQ(host.lines, (heading(1, 0) + std::vector<Line>{kHeroDead}));
            EXPECT_EQ(host.dice.size(), 2u); // not a single roll
        }
    }
    // Without monsters there is no heading either, and the dead hero is still reported as dead,
    // not as the winner.
    TFightState nobody = heroAgainst(0, 0, {});
    ScriptedHost host;
    play(nobody, host);
    EXPECT_EQ(host.lines, (std::vector<Line>{kHeroDead}));
}

TEST(Fight, DrawArisesOnceLuckIsUsedUp)
{
    TFightState s = drawBase();
    s.luck = 6;
    s.minLuck = 6;
    ScriptedHost host;
    // The monster's hit costs 0 but still offers a luck test. 12 fails against 6, which takes the
    // hero to 9 and the Glück to 5, below minLuck. From then on nothing can change, and the draw
    // comes before the next roll.
    host.dice = {2, 2, 12};
    host.answers = {true};
    play(s, host);
    EXPECT_EQ(host.lines, (heading(10, 20) + attack(22, 2) + std::vector<Line>{heroWounded(9), kDraw}));
}

// A reference fight touching every kind of callback: pumps, rolls, both dialogs.
TFightState stopReference()
{
    TFightState s = heroAgainst(20, 5, {monster(3, 0), monster(4, 0)});
    s.luck = 12;
    s.minLuck = 0;
    return s;
}

// Played out: A wounds the hero and the test succeeds; B is parried; A is hit, and a second
// success kills it; B is parried again; then B is hit and the third success brings it to 0. That
// uses all 13 dice and three answers, one for the hero's wound and two for the monsters'.
const std::deque<int> kStopDice = {12, 2, 7, 2, 7, 2, 12, 7, 2, 7, 2, 12, 2};

TEST(Fight, StopsAtEveryCheckpointWithoutAnotherLine)
{
    // This undisturbed run supplies the number of callbacks to stop at. The checks below make sure
    // that it really reached the victory with everything used, since a shorter run would leave
    // checkpoints untried.
    ScriptedHost reference;
    reference.simultaneous = true;
    reference.luck = true;
    reference.dice = kStopDice;
    reference.answers.assign(3, true);
    play(stopReference(), reference);
    ASSERT_EQ(reference.lines.rbegin()[1].kind, 8); // then the luck line
    ASSERT_EQ(reference.questions.size(), 3u);
    ASSERT_TRUE(reference.dice.empty());
    ASSERT_GT(reference.calls, 20);

    // Dice and answers are the same each time, so callback number stopAt falls at the same point
    // of the fight as in the reference.
    for (int stopAt = 1; stopAt <= reference.calls; ++stopAt) {
        ScriptedHost host;
        host.simultaneous = true;
        host.luck = true;
        host.dice = kStopDice;
        host.answers.assign(3, true);
        std::size_t linesAtStop = 0;
        host.onCall = [&](int call) {
            if (call == stopAt) {
                // The stop is asked for from inside a callback, while the fight is still waiting
                // for its return. The line count is taken at that moment, so that even a single
                // line written afterwards is noticed.
                host.fight->requestStop();
                linesAtStop = host.lines.size();
            }
        };
        play(stopReference(), host);
        EXPECT_EQ(host.lines.size(), linesAtStop) << "stopped at call " << stopAt;
        EXPECT_EQ(host.calls, stopAt) << "the fight went on calling after the stop";
    }
}

TEST(Fight, RollsWithTheFightsDiceMode)
{
    TFightState s = heroAgainst(5, 0, {monster(1, 0)});
    s.fast = true;
    ScriptedHost host;
    // One round is enough: 2 against 12 kills the monster, giving exactly two rolls, and each must
    // carry the state's fast flag.
    host.dice = {2, 12};
    play(s, host);
    EXPECT_EQ(host.rollsFast, (std::vector<bool>{true, true}));
}

} // namespace

namespace {

// Each roll the fight asks for says what it is for, in the fight's order, so
// that a host can ask the player for the dice (their own).
TEST(Fight, EachRollSaysWhatItIsFor)
{
    // A (top) fought first, B waiting and attacking alongside.
    TFightState s = heroAgainst(20, 10, {monster(3, 0), monster(5, 3)});
    s.luck = 7;
    s.minLuck = 7;
    ScriptedHost host;
    host.simultaneous = true;
    // A: 2 against 12, Glück tried (2: success, A dies); B strikes once more: 2 against 12;
    // then B: 15 against 12, the wound not tried; the script ends at the next roll.
    host.dice = {2, 2, 2, 2, 2, 12, 2};
    host.answers = {true, false};
    play(s, host);
    using K = RollFor::Kind;
    // The second value is the monster's index in the state, A being 1 and B 0; a luck roll belongs
    // to no monster and has -1. The hero's roll against B is a defence while B only waits, and an
    // attack once B is the one being fought.
    const std::vector<RollFor> expected{{K::MonsterAttack, 1}, {K::HeroAttack, 1}, {K::LuckTest, -1},
                                        {K::MonsterAttack, 0}, {K::HeroDefence, 0}, {K::MonsterAttack, 0},
                                        {K::HeroAttack, 0}};
    ASSERT_GE(host.rollsFor.size(), expected.size());
    // Only the first seven are compared, because the fight may ask for one more roll before the
    // empty script ends it.
    EXPECT_EQ(std::vector<RollFor>(host.rollsFor.begin(), host.rollsFor.begin() + 7), expected);
    EXPECT_EQ(host.rollsFor.size(), host.rollsFast.size()); // every roll says it
    const TFightState now = s;
    // The prompt counts rows from the top as on screen, so with two monsters index 0 becomes
    // Monster 2. The hero's own attack names no monster, and the luck prompt shows the Glück held
    // in the state.
    EXPECT_EQ(rollPrompt({K::MonsterAttack, 0}, now, 2), "Wurf für Monster 2 (Gewandheit 3)");
    EXPECT_EQ(rollPrompt({K::HeroAttack, 1}, now, 2), "Dein Wurf");
    EXPECT_EQ(rollPrompt({K::HeroDefence, 0}, now, 2), "Abwehr gegen Monster 2");
    EXPECT_EQ(rollPrompt({K::LuckTest, -1}, now, 2), "Glück versuchen — dein Wurf (Glück 7)");
}

} // namespace
