#pragma once
// The values one fight works on, and how they are built from the window's texts.
#include "fight/convert.h"
#include "fight/rules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fight {

struct TMonster {
    std::int32_t stamina = 0;   // Stärke; dead at 0 or below
    std::int32_t skill = 0;     // Gewandheit, added to its attack roll
    std::int32_t damage = 2;    // what the hero loses when this monster wins a round
    std::int32_t woundSize = 2; // what it loses when the hero wins, before extra damage
    bool operator==(const TMonster&) const = default;
};

struct TFightState {
    bool fast = false;
    std::vector<TMonster> monsters; // bottom row first: the fight takes the last element
    int current = -1;
    std::int32_t heroStamina = 0;
    std::int32_t heroSkill = 0;
    std::int32_t luck = 0;
    std::int32_t minLuck = 0;
    std::int32_t extraDamage = 0;
    std::int32_t roundDamage = 0;
    std::int32_t monsterAttack = 0;
    std::int32_t heroAttack = 0;
    SpecialRules rules;
    // Attack rounds begun, and those the hero won and lost, over the whole fight.
    std::int32_t round = 0, roundsWon = 0, roundsLost = 0;
    bool operator==(const TFightState&) const = default;
};

// The rules let the hero flee before the next attack round (the round count
// is that of the rounds begun).
bool mayFlee(const TFightState& s);

// What the window shows at the moment "KAMPF" is pressed.
struct MonsterRowInput {
    std::string stamina;
    std::string skill;
    std::string damage = "0";
    bool oneHit = false;
    bool operator==(const MonsterRowInput&) const = default;
};

struct FightInput {
    bool fast = false;
    std::vector<MonsterRowInput> rows; // top row first
    std::string heroStamina;
    std::string heroSkill;
    std::string luck = "0";
    std::string minLuck = "6";
    bool luckTicked = false;
    std::string extraDamage = "0";
    std::string roundDamage = "0";
    SpecialRulesInput rules;
    bool operator==(const FightInput&) const = default;
};

// Which text of the window a number was read from.
struct Field {
    enum class Kind {
        RowStamina,
        RowSkill,
        RowDamage,
        HeroStamina,
        HeroSkill,
        Luck,
        MinLuck,
        ExtraDamage,
        RoundDamage,
        FleeFrom,
        RoundLimit,
        WinAfter,
        LoseAfter,
        SurrenderAt,
        KnockedOutAt,
    };
    Kind kind;
    int row = -1; // top row 0, for the row's fields
    bool operator==(const Field&) const = default;
};

// A text that is not a whole number, or a rule's negative value, and where it was typed.
class FieldError : public ConvertError {
public:
    FieldError(std::string_view text, Field where);
    FieldError(Field where, std::string message);
    Field where;
};

// The six rules in reading order: the field each is typed in, its value, its
// text, and its name as the sheet shows it. Every list of the rules is this one.
struct RuleField {
    Field::Kind kind;
    std::int32_t SpecialRules::*value;
    std::string SpecialRulesInput::*text;
    const char* name;
};
inline constexpr RuleField kRuleFields[] = {
    {Field::Kind::FleeFrom, &SpecialRules::fleeFrom, &SpecialRulesInput::fleeFrom, "Flucht nach Runde"},
    {Field::Kind::RoundLimit, &SpecialRules::roundLimit, &SpecialRulesInput::roundLimit, "Kampf endet nach Runden"},
    {Field::Kind::WinAfter, &SpecialRules::winAfter, &SpecialRulesInput::winAfter, "Sieg nach gewonnenen Runden"},
    {Field::Kind::LoseAfter, &SpecialRules::loseAfter, &SpecialRulesInput::loseAfter,
     "Niederlage nach verlorenen Runden"},
    {Field::Kind::SurrenderAt, &SpecialRules::surrenderAt, &SpecialRulesInput::surrenderAt,
     "Monster gibt auf bei Stärke"},
    {Field::Kind::KnockedOutAt, &SpecialRules::knockedOutAt, &SpecialRulesInput::knockedOutAt,
     "Held geht zu Boden bei Stärke"},
};

// The rule's name as the sheet shows it ("Flucht nach Runde"); empty for other fields.
const char* ruleName(Field::Kind kind);

// The rules' texts read as setupFight reads them: empty is off, otherwise a
// whole number from 0; throws FieldError for the first that is neither.
SpecialRules readRules(const SpecialRulesInput& texts);

// "Flucht nach Runde 2 · Kampf endet nach 4 Runden" for the rules as kept;
// empty where none is set or a text is no rule (a fight never had those).
std::string rulesSummaryOf(const SpecialRulesInput& texts);

// How many rules the texts set: each above 0, and each that is no rule (it is
// refused where it stands); 0 and blanks are off.
int rulesSet(const SpecialRulesInput& texts);

// minLuck when "Glück:" is not ticked: no luck test is offered.
constexpr std::int32_t kNoLuckTests = 1000;

// Converts the texts in the order the user reads the window (rows top to
// bottom, the hero, then the rules); throws FieldError for the first text
// that is not a whole number, or a rule's that is negative.
TFightState setupFight(const FightInput& input);

} // namespace fight
