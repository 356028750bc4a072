/*
 * Turns a fight's special rules into the German texts shown for them: a summary, hints about rules
 * the round limit rules out, and the texts of the flight's button and field. The flight is stored
 * as the first round before which it may come, but shown as the round after which it may;
 * fleeAfterRound takes one off for display, and fleeKeptText adds it back to what was typed. The
 * functions share no state.
 */
#include "fight/rules.h"

#include "fight/convert.h"
#include "fight/int32.h"
#include "fight/result.h"

#include <optional>

namespace fight {

std::string rulesSummary(const SpecialRules& r)
{
    std::string text;
    auto add = [&](std::int32_t value, const std::string& part) {
        if (value > 0)
            text += (text.empty() ? "" : " · ") + part;
    };
    add(r.fleeFrom, "Flucht nach Runde " + std::to_string(fleeAfterRound(r.fleeFrom)));
    add(r.roundLimit, "Kampf endet nach " + roundsText(r.roundLimit));
    add(r.winAfter, "Sieg nach " + roundsText(r.winAfter, "gewonnenen"));
    add(r.loseAfter, "Niederlage nach " + roundsText(r.loseAfter, "verlorenen"));
    add(r.surrenderAt, "Monster gibt auf bei Stärke ≤ " + std::to_string(r.surrenderAt));
    add(r.knockedOutAt, "Held geht zu Boden bei Stärke ≤ " + std::to_string(r.knockedOutAt));
    return text;
}

// Only values above 1 are lowered: 3 gives 2, while 0, the rule switched off, stays 0 instead of
// becoming -1.
std::int32_t fleeAfterRound(std::int32_t fleeFrom) { return fleeFrom > 1 ? fleeFrom - 1 : fleeFrom; }

std::string rulesHint(const SpecialRules& r)
{
    if (r.roundLimit <= 0)
        return {};
    std::string text;
    const std::string end = " kommt nie: der Kampf endet nach " + roundsText(r.roundLimit) + ".";
    auto never = [&](bool never, const std::string& rule) {
        if (never)
            text += (text.empty() ? "" : " ") + rule + end;
    };
    // The flight comes before round fleeFrom, and no round after the limit begins.
    never(r.fleeFrom > r.roundLimit, "Flucht nach Runde " + std::to_string(fleeAfterRound(r.fleeFrom)));
    never(r.winAfter > r.roundLimit, "Sieg nach " + roundsText(r.winAfter, "gewonnenen"));
    never(r.loseAfter > r.roundLimit, "Niederlage nach " + roundsText(r.loseAfter, "verlorenen"));
    return text;
}

std::string fleeLabel(const SpecialRules& rules, bool mayFleeNow, bool fleeing)
{
    if (mayFleeNow || fleeing || rules.fleeFrom <= 0)
        return "Fliehen";
    return "Fliehen nach Runde " + std::to_string(fleeAfterRound(rules.fleeFrom));
}

namespace {

std::optional<std::int32_t> wholeNumber(const std::string& text)
{
    try {
        return StrToInt(text);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

} // namespace

std::string fleeFieldText(const std::string& kept)
{
    const std::optional<std::int32_t> v = wholeNumber(kept);
    return v && *v >= 1 ? std::to_string(fleeAfterRound(*v)) : kept;
}

std::string fleeKeptText(const std::string& field)
{
    const std::optional<std::int32_t> v = wholeNumber(field);
    // The largest value is left as typed, because adding one to it would overflow.
    return v && *v >= 1 && *v < kInt32Max ? std::to_string(*v + 1) : field;
}

} // namespace fight
