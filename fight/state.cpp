/*
 * Builds the numbers a fight starts from out of the window's texts, and ties a failed conversion
 * to the field it came from. setupFight reads plain numbers through toInt and the rules through
 * readRules and ruleValue; the first bad text ends it with a FieldError. rulesSummaryOf and
 * rulesSet read the same rule texts but catch that error, so they also work on input that is still
 * half typed.
 */
#include "fight/state.h"

#include "fight/int32.h"

namespace fight {

FieldError::FieldError(std::string_view text, Field where)
    : ConvertError(text)
    , where(where)
{
}

FieldError::FieldError(Field where, std::string message)
    : ConvertError(std::move(message), Whole{})
    , where(where)
{
}

const char* ruleName(Field::Kind kind)
{
    for (const RuleField& f : kRuleFields)
        if (f.kind == kind)
            return f.name;
    return "";
}

namespace {

std::int32_t toInt(const std::string& text, Field::Kind kind, int row = -1)
{
    try {
        return StrToInt(text);
    } catch (const ConvertError&) {
        // The converter knows only the text, so its error is replaced by one that also carries the
        // field, and the row for a monster's field; row stays -1 for the others.
        throw FieldError(text, {kind, row});
    }
}

// A rule: empty or blank is off; otherwise a whole number from 0.
std::int32_t ruleValue(const std::string& text, Field::Kind kind)
{
    if (text.find_first_not_of(" \t") == std::string::npos)
        return 0;
    const std::int32_t v = toInt(text, kind);
    if (v < 0)
        throw FieldError({kind}, std::string("„") + ruleName(kind) + "“ darf nicht negativ sein.");
    return v;
}

} // namespace

std::string rulesSummaryOf(const SpecialRulesInput& texts)
{
    try {
        return rulesSummary(readRules(texts));
    } catch (const FieldError&) {
        // One bad text empties the whole summary, even if the other rules are valid.
        return {};
    }
}

int rulesSet(const SpecialRulesInput& texts)
{
    int set = 0;
    for (const RuleField& f : kRuleFields) {
        try {
            // The comparison adds 1 or 0: "3" counts, "0" and blanks don't, and "-1" throws and is
            // counted below.
            set += ruleValue(texts.*f.text, f.kind) > 0;
        } catch (const FieldError&) {
            ++set; // typed, and wrong: it counts until mended
        }
    }
    return set;
}

TFightState setupFight(const FightInput& input)
{
    using K = Field::Kind;
    TFightState s;
    s.fast = input.fast;
    const std::size_t n = input.rows.size();
    s.monsters.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MonsterRowInput& row = input.rows[i];
        const int r = static_cast<int>(i);
        // The rows are stored in reverse, since the fight takes the last element: of three rows,
        // row 0 lands in monsters[2]. Errors still name the window's row, r.
        TMonster& m = s.monsters[n - 1 - i];
        m.stamina = toInt(row.stamina, K::RowStamina, r);
        m.skill = toInt(row.skill, K::RowSkill, r);
        // The typed damage comes on top of a wound of 2, so "0" gives 2.
        m.damage = addSat(toInt(row.damage, K::RowDamage, r), 2);
        m.woundSize = row.oneHit ? 1 : 2;
    }
    s.heroStamina = toInt(input.heroStamina, K::HeroStamina);
    s.heroSkill = toInt(input.heroSkill, K::HeroSkill);
    s.luck = toInt(input.luck, K::Luck);
    s.minLuck = toInt(input.minLuck, K::MinLuck);
    // Replaced only after the conversion, so a bad minLuck text is refused even when the box is
    // not ticked.
    if (!input.luckTicked)
        s.minLuck = kNoLuckTests;
    s.extraDamage = toInt(input.extraDamage, K::ExtraDamage);
    s.roundDamage = toInt(input.roundDamage, K::RoundDamage);
    s.rules = readRules(input.rules);
    return s;
}

bool mayFlee(const TFightState& s)
{
    // With two rounds begun and fleeFrom 3, 2 + 1 >= 3 lets the hero flee. The sum is taken in 64
    // bits so that the largest round count can't overflow.
    return s.rules.fleeFrom > 0 && std::int64_t{s.round} + 1 >= s.rules.fleeFrom;
}

SpecialRules readRules(const SpecialRulesInput& texts)
{
    SpecialRules rules;
    for (const RuleField& f : kRuleFields) // in reading order: the first bad text is named
        rules.*f.value = ruleValue(texts.*f.text, f.kind);
    return rules;
}

} // namespace fight
