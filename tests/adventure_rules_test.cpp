#include "sheet/adventure.h"

#include "fight/int32.h"

#include <gtest/gtest.h>

using fight::FightResult;
using sheet::CarryOverRules;
using sheet::HeroTexts;

namespace {

FightResult won(std::int32_t stamina, std::int32_t luck, bool luckShown)
{
    return {FightResult::Outcome::Victory, stamina, luck, luckShown, 1};
}

TEST(CarryOver, AVictoryCarriesStaerkeAndTheLuckShown)
{
    CarryOverRules rules;
    rules.fightStarted();
    rules.fightEnded(won(19, 6, true));
    ASSERT_TRUE(rules.canTake());
    const CarryOverRules::Taken taken = rules.take({"24", "9"});
    EXPECT_EQ(taken.texts, (HeroTexts{"19", "6"}));
    EXPECT_FALSE(rules.canTake());
    ASSERT_TRUE(rules.canUndo());
    EXPECT_EQ(rules.undo(), (HeroTexts{"24", "9"}));
    EXPECT_FALSE(rules.canUndo());
    EXPECT_TRUE(rules.canTake()); // and may be carried over again

    // Without "Glück:" at the end the luck text stays as typed.
    rules.fightStarted();
    rules.fightEnded(won(-3, 0, false));
    EXPECT_EQ(rules.take({"24", "$A"}).texts, (HeroTexts{"-3", "$A"}));
}

// Every end the hero walks away from is carried: a victory, a round limit
// survived, a defeat by the rules, a flight.
TEST(CarryOver, EveryEndTheHeroWalksAwayFromIsCarried)
{
    using O = FightResult::Outcome;
    for (const O outcome : {O::Survived, O::Defeated, O::KnockedOut, O::Fled}) {
        CarryOverRules rules;
        rules.fightStarted();
        rules.fightEnded({outcome, 6, 7, true, 1});
        ASSERT_TRUE(rules.canTake()) << static_cast<int>(outcome);
        EXPECT_EQ(rules.take({"20", "9"}).texts, (HeroTexts{"6", "7"}));
    }
}

TEST(CarryOver, NothingButAnEndTheHeroSurvivesIsCarried)
{
    for (const FightResult::Outcome outcome : {FightResult::Outcome::HeroDead, FightResult::Outcome::Draw,
                                               FightResult::Outcome::Stopped}) {
        CarryOverRules rules;
        rules.fightEnded(won(19, 6, true));
        rules.fightStarted(); // a new fight forgets the old result
        EXPECT_FALSE(rules.canTake());
        rules.fightEnded({outcome, 5, 5, true, 1});
        EXPECT_FALSE(rules.canTake());
        const CarryOverRules::Taken taken = rules.take({"1", "2"});
        EXPECT_FALSE(taken.texts);
        EXPECT_TRUE(taken.refusal.empty());
    }
}

// A change after the fight (a luck test, typing) is never overwritten, and
// a change after the carry-over makes the old texts stale.
TEST(CarryOver, ChangesAreNeverOverwritten)
{
    CarryOverRules rules;
    rules.fightEnded(won(19, 6, true));
    rules.fieldsChanged();
    const CarryOverRules::Taken refused = rules.take({"24", "8"});
    EXPECT_FALSE(refused.texts);
    EXPECT_EQ(refused.refusal, CarryOverRules::kRefused);
    EXPECT_TRUE(rules.canTake()); // still offered; the next fight starts afresh

    rules.fightEnded(won(19, 6, true));
    ASSERT_TRUE(rules.take({"24", "9"}).texts);
    rules.fieldsChanged();
    EXPECT_FALSE(rules.canUndo());
    EXPECT_FALSE(rules.undo());
    EXPECT_FALSE(rules.canTake());
}

TEST(LuckTest, AtMostTheLuckIsLuckyAndLuckGoesDown)
{
    struct Case {
        std::int32_t luck;
        int roll;
        bool lucky;
        std::int32_t after;
        const char* text;
    };
    const Case cases[] = {
        {7, 7, true, 6, "Glück gehabt! Wurf 7, Glück 7."},
        {7, 8, false, 6, "Pech gehabt! Wurf 8, Glück 7."},
        {0, 2, false, -1, "Pech gehabt! Wurf 2, Glück 0."},
        {fight::kInt32Min, 12, false, fight::kInt32Min, "Pech gehabt! Wurf 12, Glück -2147483648."},
        {fight::kInt32Max, 12, true, fight::kInt32Max - 1, "Glück gehabt! Wurf 12, Glück 2147483647."},
    };
    for (const Case& c : cases) {
        const sheet::LuckTest t = sheet::testLuck(c.luck, c.roll);
        EXPECT_EQ(t.lucky, c.lucky) << c.text;
        EXPECT_EQ(t.luckAfter, c.after) << c.text;
        EXPECT_EQ(t.text, c.text);
    }
}

} // namespace
