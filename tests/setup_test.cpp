/*
 * Checks how setupFight turns the typed texts of a FightInput into the numbers of a TFightState,
 * and how it fails on a text that is not an integer. The tests start from one valid input and
 * change only what they are about, so a different outcome comes from that change. The failures are
 * a table: each entry spoils the input through its own function and names the message and field
 * that the thrown FieldError must carry.
 */
#include "fight/convert.h"
#include "fight/state.h"

#include <gtest/gtest.h>

using namespace fight;

namespace {

FightInput filledInput()
{
    FightInput in;
    in.rows = {{"4", "5", "0", false}, {"6", "7", "1", true}, {"8", "9", "-2", false}};
    in.heroStamina = "20";
    in.heroSkill = "10";
    in.luck = "9";
    in.minLuck = "3";
    in.luckTicked = true;
    in.extraDamage = "1";
    in.roundDamage = "2";
    in.fast = true;
    return in;
}

TEST(Setup, StoresRowsBottomFirstWithDamageAndWoundSize)
{
    const TFightState s = setupFight(filledInput());
    ASSERT_EQ(s.monsters.size(), 3u);
    // Top row A goes last: the fight takes the last element first.
    EXPECT_EQ(s.monsters[2].stamina, 4);
    EXPECT_EQ(s.monsters[2].skill, 5);
    // Damage is 2 plus the row's third text: "0" gives 2 here, "1" gives 3 and "-2" gives 0.
    EXPECT_EQ(s.monsters[2].damage, 2);
    EXPECT_EQ(s.monsters[2].woundSize, 2);
    EXPECT_EQ(s.monsters[1].stamina, 6);
    EXPECT_EQ(s.monsters[1].damage, 3);
    // The row's true flag lowers the wound from 2 to 1.
    EXPECT_EQ(s.monsters[1].woundSize, 1);
    EXPECT_EQ(s.monsters[0].stamina, 8);
    EXPECT_EQ(s.monsters[0].damage, 0); // Extraschaden -2: harmless hits
    EXPECT_EQ(s.heroStamina, 20);
    EXPECT_EQ(s.heroSkill, 10);
    EXPECT_EQ(s.luck, 9);
    EXPECT_EQ(s.minLuck, 3);
    EXPECT_EQ(s.extraDamage, 1);
    EXPECT_EQ(s.roundDamage, 2);
    EXPECT_TRUE(s.fast);
}

TEST(Setup, UntickedLuckOffersNoTest)
{
    FightInput in = filledInput();
    in.luckTicked = false;
    // The minimum "3" is still in the input, but without the tick it must not reach the state.
    EXPECT_EQ(setupFight(in).minLuck, kNoLuckTests);
}

TEST(Setup, DamageNearTheLimitSaturates)
{
    FightInput in = filledInput();
    in.rows[0].damage = "2147483647";
    // Adding 2 to the largest int would overflow, so the sum has to stay at that int.
    EXPECT_EQ(setupFight(in).monsters[2].damage, 2147483647);
}

struct BadField {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(FightInput&);
    const char* message;
    Field where;
};

void PrintTo(const BadField& f, std::ostream* os) { *os << f.what; }

class SetupFailure : public ::testing::TestWithParam<BadField> {};

TEST_P(SetupFailure, ReportsTheFirstBadTextInReadingOrder)
{
    FightInput in = filledInput();
    GetParam().spoil(in);
    try {
        setupFight(in);
        // Without this line a setup that throws nothing would pass the test.
        ADD_FAILURE() << "setup succeeded";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
        EXPECT_EQ(e.where, GetParam().where);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetupFailure,
    ::testing::Values(
        BadField{"empty first row", [](FightInput& in) { in.rows[0].stamina = ""; in.heroStamina = ""; },
                 "'' ist kein gültiger Integerwert", {Field::Kind::RowStamina, 0}},
        BadField{"row before hero",
                 [](FightInput& in) { in.rows[1].skill = "x"; in.heroStamina = "y"; },
                 "'x' ist kein gültiger Integerwert", {Field::Kind::RowSkill, 1}},
        BadField{"row damage before later row",
                 [](FightInput& in) { in.rows[0].damage = "a"; in.rows[2].stamina = "b"; },
                 "'a' ist kein gültiger Integerwert", {Field::Kind::RowDamage, 0}},
        BadField{"luck even when unticked",
                 [](FightInput& in) { in.luckTicked = false; in.luck = "x"; },
                 "'x' ist kein gültiger Integerwert", {Field::Kind::Luck}},
        BadField{"minimum luck even when unticked",
                 [](FightInput& in) { in.luckTicked = false; in.minLuck = "6 "; in.extraDamage = "z"; },
                 "'6 ' ist kein gültiger Integerwert", {Field::Kind::MinLuck}},
        BadField{"round injury last",
                 [](FightInput& in) { in.roundDamage = "1,5"; },
                 "'1,5' ist kein gültiger Integerwert", {Field::Kind::RoundDamage}}),
    [](const auto& info) {
        // GoogleTest takes no spaces in a case name, so "row before hero" becomes
        // "row_before_hero".
        std::string n = info.param.what;
        for (char& c : n)
            if (c == ' ')
                c = '_';
        return n;
    });

} // namespace
