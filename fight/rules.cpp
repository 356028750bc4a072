#include "fight/rules.h"

#include "fight/result.h"

namespace fight {

std::string rulesSummary(const SpecialRules& r)
{
    std::string text;
    auto add = [&](std::int32_t value, const std::string& part) {
        if (value > 0)
            text += (text.empty() ? "" : " · ") + part;
    };
    add(r.fleeFrom, "Flucht ab Runde " + std::to_string(r.fleeFrom));
    add(r.roundLimit, "Kampf endet nach " + roundsText(r.roundLimit));
    add(r.winAfter, "Sieg nach " + roundsText(r.winAfter, "gewonnenen"));
    add(r.loseAfter, "Niederlage nach " + roundsText(r.loseAfter, "verlorenen"));
    add(r.surrenderAt, "Monster gibt auf bei Stärke ≤ " + std::to_string(r.surrenderAt));
    add(r.knockedOutAt, "Held geht zu Boden bei Stärke ≤ " + std::to_string(r.knockedOutAt));
    return text;
}

} // namespace fight
