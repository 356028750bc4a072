// The player's own dice: the entry of a roll's dice and its refusals, what a
// roll asks for, and whole fights entered die by die that write exactly what
// the same dice thrown by Fehdomat write.
#include "fight/ownroll.h"
#include "tests/fight_states.h"
#include "tests/scripted_host.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace fight;
using fight::testing::fightOf;
using fight::testing::Line;
using fight::testing::ScriptedHost;

namespace {

// Each case types its opening dice one by one, then the key under test, and compares count and
// pips from before and after. Checking the message alone would miss a refusal that still stored
// the die or dropped an earlier one.
TEST(DiceEntry, RefusesWhatNoDieShowsAndChangesNothing)
{
    struct Case {
        int dice;
        const char* before; // dice entered first
        const char* key;
        const char* refusal;
    };
    // "12" is refused although 1 and 2 are both valid faces: one call enters one die. The last two
    // cases use valid faces, 4 and 2, so only the full roll can be the reason for refusing them.
    const Case cases[] = {
        {2, "", "0", "Ein Würfel zeigt 1 bis 6, nicht 0."},
        {2, "3", "7", "Ein Würfel zeigt 1 bis 6, nicht 7."},
        {2, "", "a", "Das ist keine Augenzahl: ein Würfel zeigt 1 bis 6."},
        {2, "", "12", "Das ist keine Augenzahl: ein Würfel zeigt 1 bis 6."},
        {2, "", "", "Bitte eine Augenzahl von 1 bis 6 eingeben."},
        {2, "35", "4",
         "Der Wurf hat schon zwei Würfel: Übernehmen (Enter) zählt ihn, Zurück (Rücktaste) nimmt den letzten zurück."},
        {1, "5", "2",
         "Der Wurf hat schon seinen Würfel: Übernehmen (Enter) zählt ihn, Zurück (Rücktaste) nimmt den letzten "
         "zurück."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then \"" + c.key + "\"");
        DiceEntry e(c.dice);
        // A one-character view per die, because a whole string such as "35" would be refused. The
        // assertion stops the test if the opening dice fail, since the case would then start from
        // the wrong state.
        for (const char* k = c.before; *k; ++k)
            ASSERT_EQ(e.type(std::string_view(k, 1)), "");
        const int count = e.count();
        const int pips = e.pips();
        EXPECT_EQ(e.type(c.key), c.refusal);
        EXPECT_EQ(e.count(), count);
        EXPECT_EQ(e.pips(), pips);
    }
}

TEST(DiceEntry, CountsOnlyWhenWholeAndTakesBackTheLastDie)
{
    // The default entry holds two dice, as the first message from take() shows.
    DiceEntry e;
    EXPECT_FALSE(e.back()); // nothing to take back
    EXPECT_EQ(e.take(), "Noch zwei Würfel eingeben, dann zählt der Wurf.");
    EXPECT_EQ(e.type("6"), "");
    EXPECT_EQ(e.take(), "Noch einen Würfel eingeben, dann zählt der Wurf.");
    EXPECT_EQ(e.type("2"), "");
    // back() removes only the last die, so the 6 stays and the 3 becomes the second die: 6 + 3 =
    // 9.
    EXPECT_TRUE(e.back()); // the 2 was wrong
    EXPECT_EQ(e.count(), 1);
    EXPECT_EQ(e.type("3"), "");
    EXPECT_TRUE(e.complete());
    EXPECT_EQ(e.take(), "");
    EXPECT_EQ(e.pips(), 9);
    EXPECT_EQ(e.face(0), 6);
    EXPECT_EQ(e.face(1), 3);
}

TEST(OwnRoll, SaysWhatTheDiceGive)
{
    // The totals below come from these numbers: the hero's 10 makes 6 + 6 into 22 and 1 + 2 into
    // 13, the first listed monster's 9 makes 3 + 5 into 17, and luck is 9.
    TFightState s = fightOf(20, 10, {{7, 9, 2, 2}, {5, 3, 2, 2}}, 9, 6);
    struct Case {
        OwnRoll roll;
        const char* keys;
        const char* summary;
    };
    using K = RollFor::Kind;
    // An unfinished roll shows no sum and no Kampfkraft, only "3 + …". A single-die roll shows
    // just its face, and an entry without dice gives an empty text.
    const Case cases[] = {
        {ownRoll({K::MonsterAttack, 1}, s, 2), "35", "3 + 5 = 8 · Kampfkraft 17"},
        {ownRoll({K::MonsterAttack, 0}, s, 2), "3", "3 + …"},
        {ownRoll({K::HeroAttack, 1}, s, 2), "66", "6 + 6 = 12 · Kampfkraft 22"},
        {ownRoll({K::HeroDefence, 0}, s, 2), "12", "1 + 2 = 3 · Kampfkraft 13"},
        {ownRoll({K::LuckTest, -1}, s, 2), "45", "4 + 5 = 9 gegen Glück 9"},
        {luckTestRoll(4), "11", "1 + 1 = 2 gegen Glück 4"},
        {plainRoll(1), "4", "4"},
        {plainRoll(2), "", ""},
        {plainRoll(2), "42", "4 + 2 = 6"},
    };
    for (const Case& c : cases) {
        // The entry takes its size from the roll, so plainRoll(1) is whole after one die.
        DiceEntry e(c.roll.dice);
        for (const char* k = c.keys; *k; ++k)
            e.type(std::string_view(k, 1));
        EXPECT_EQ(entrySummary(c.roll, e), c.summary) << c.roll.prompt;
    }
    EXPECT_EQ(ownRoll({K::MonsterAttack, 1}, s, 2).prompt, "Wurf für Monster 1 (Gewandheit 9)");
    EXPECT_EQ(ownRoll({K::LuckTest, -1}, s, 2).prompt, "Glück versuchen — dein Wurf (Glück 9)");
    EXPECT_EQ(luckTestRoll(4).prompt, "Glück testen (Glück 4)");
    // Dice are indexed from 0 but labelled from 1, and face 0 stands for a die not yet entered.
    EXPECT_EQ(dieLabel(0, 3), "Würfel 1: drei");
    EXPECT_EQ(dieLabel(1, 0), "Würfel 2: leer");
}

TEST(OwnRoll, HeroOnlyLeavesTheMonstersRollsToFehdomat)
{
    using K = RollFor::Kind;
    for (const K kind : {K::MonsterAttack, K::HeroAttack, K::HeroDefence, K::LuckTest}) {
        // A luck test belongs to no monster, hence -1 in place of an index.
        const RollFor roll{kind, kind == K::LuckTest ? -1 : 0};
        EXPECT_FALSE(playerRolls(OwnDice::Off, roll));
        EXPECT_TRUE(playerRolls(OwnDice::All, roll));
        EXPECT_EQ(playerRolls(OwnDice::HeroOnly, roll), kind != K::MonsterAttack);
    }
}

// Rolls the player makes are entered die by die through a DiceEntry, with the
// mistakes a player makes on the way; the others come from the script.
class OwnDiceHost : public ScriptedHost {
public:
    // Decides through playerRolls() which rolls go through a DiceEntry.
    OwnDice own = OwnDice::All;
    // One pair is used up per roll, whoever makes it, so the pairs stay in step with the sums
    // given to the plain ScriptedHost.
    std::deque<std::array<int, 2>> faces; // as they lie, for every roll
    // Gains one entry per roll the player enters, so its size can be compared with rollsFor.
    std::vector<std::string> prompts;

    int rollDice(bool fast) override
    {
        const std::array<int, 2> f = faces.empty() ? std::array<int, 2>{1, 1} : faces.front();
        if (!faces.empty())
            faces.pop_front();
        // Without the fight pointer or a pending roll nobody can tell whose roll it is, so it is
        // treated as scripted. The pointer must therefore be set before run().
        if (!fight || !fight->pendingRoll() || !playerRolls(own, *fight->pendingRoll())) {
            // The queue is replaced by this one sum, so the base class is handed exactly the pair
            // taken above.
            dice = {f[0] + f[1]};
            return ScriptedHost::rollDice(fast);
        }
        prompts.push_back(ownRoll(*fight->pendingRoll(), fight->state(), rows).prompt);
        DiceEntry e;
        EXPECT_NE(e.take(), ""); // a stray Enter counts nothing
        EXPECT_NE(e.type("7"), "");
        // Always a valid face and never the right one: 3 gives 4, 6 gives 1. If back() failed to
        // remove it, the real dice would no longer fit.
        EXPECT_EQ(e.type(std::to_string(f[0] % 6 + 1)), ""); // a wrong die …
        EXPECT_TRUE(e.back());                               // … taken back
        for (int face : f)
            EXPECT_EQ(e.type(std::to_string(face)), "");
        EXPECT_NE(e.type("1"), ""); // no third die
        EXPECT_EQ(e.take(), "");
        // Only the sum reaches the fight, through the same base call as a scripted roll, which
        // keeps both hosts' records comparable.
        dice = {e.pips()};
        return ScriptedHost::rollDice(fast);
    }
    // Handed to ownRoll() for the prompt; the fight test sets it to the number of monsters.
    int rows = 1;
};

struct FightCase {
    const char* name;
    TFightState state;
    bool simultaneous = false;
    OwnDice own = OwnDice::All;
    // 0 means flight is never requested; otherwise the number of the first call that requests it.
    int fleeAtCall = 0;
};

TEST(OwnDiceFight, WritesWhatFehdomatsDiceWrite)
{
    TFightState luckFight = fightOf(14, 8, {{9, 8, 2, 2}, {6, 7, 2, 2}}, 9, 6);
    TFightState limited = fightOf(12, 7, {{20, 9, 2, 2}}, 8, 6);
    limited.rules.roundLimit = 4;
    TFightState flight = fightOf(18, 8, {{30, 10, 2, 2}}, 7, 6);
    flight.rules.fleeFrom = 3;
    TFightState wins = fightOf(10, 7, {{40, 7, 2, 2}, {4, 6, 2, 2}}, 8, 6);
    wins.rules.winAfter = 3;
    const FightCase cases[] = {
        {"nacheinander, Glück", luckFight},
        {"gleichzeitig, Glück", luckFight, true},
        {"nur die eigenen Würfe", luckFight, true, OwnDice::HeroOnly},
        {"Kampf endet nach 4 Runden", limited},
        {"Sieg nach 3 gewonnenen Runden", wins, true},
        {"Flucht nach Runde 2", flight, false, OwnDice::All, 1},
    };
    // The fixed seed makes runs repeatable. All cases draw from this one generator, so adding or
    // reordering cases changes the dice of those that follow.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> die(1, 6);
    for (const FightCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<FightResult::Outcome> ends;
        std::size_t questions = 0;
        for (int trial = 0; trial < 20; ++trial) {
            std::deque<std::array<int, 2>> faces;
            std::deque<int> sums;
            for (int k = 0; k < 200; ++k) {
                // Braces evaluate left to right, so the order of the two draws is fixed. Both
                // queues describe the same throw: {2, 5} here is 7 in sums.
                faces.push_back({die(rng), die(rng)});
                sums.push_back(faces.back()[0] + faces.back()[1]);
            }
            std::deque<bool> answers;
            // 4, 5 and 6 mean yes, so about half the questions are accepted. Both hosts get the
            // same answers, leaving the way dice are entered as the only difference.
            for (int k = 0; k < 40; ++k)
                answers.push_back(die(rng) > 3);

            ScriptedHost thrown;
            thrown.dice = sums;
            thrown.answers = answers;
            thrown.simultaneous = c.simultaneous;
            OwnDiceHost entered;
            entered.faces = faces;
            entered.answers = answers;
            entered.simultaneous = c.simultaneous;
            entered.own = c.own;
            entered.rows = static_cast<int>(c.state.monsters.size());
            Fight a(c.state, thrown), b(c.state, entered);
            // The hosts must exist before the fights that take them, so the pointers back can only
            // be set here, before either run.
            thrown.fight = &a;
            entered.fight = &b;
            if (c.fleeAtCall) {
                // Asked for at every call from then on: taken as soon as the rules allow.
                thrown.onCall = [&](int call) { if (call >= c.fleeAtCall) a.requestFlight(); };
                entered.onCall = [&](int call) { if (call >= c.fleeAtCall) b.requestFlight(); };
            }
            a.run();
            b.run();
            // Stops the test at once, as comparing lines of fights that ended differently would
            // only add noise.
            ASSERT_EQ(b.result().outcome, a.result().outcome);
            ends.insert(a.result().outcome);
            questions += thrown.questions.size();
            EXPECT_EQ(b.result().heroStamina, a.result().heroStamina);
            EXPECT_EQ(entered.lines, thrown.lines);
            EXPECT_EQ(entered.rollsFor, thrown.rollsFor);
            ASSERT_FALSE(entered.rollsFor.empty());
            // With HeroOnly the count must be strictly smaller, which relies on at least one
            // monster roll in every fight.
            if (c.own == OwnDice::All) // every roll was asked for, saying what it is for
                EXPECT_EQ(entered.prompts.size(), entered.rollsFor.size());
            else
                EXPECT_LT(entered.prompts.size(), entered.rollsFor.size());
        }
        EXPECT_GT(questions, 0u); // luck was tried and declined on the way
        // Fled need not be the end of each trial, as a fight may finish earlier; one flight among
        // the 20 is enough.
        if (c.fleeAtCall)
            EXPECT_TRUE(ends.count(FightResult::Outcome::Fled));
    }
}

} // namespace
