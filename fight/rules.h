#pragma once
// The book's own rules printed beside a fight ("you may escape after two
// attack rounds", "as soon as its Stärke falls to 3 or less, it gives up").
// Every rule is off (0) unless set, so that an untouched fight is the plain one.
#include <cstdint>
#include <string>

namespace fight {

// Attack rounds are the main rounds against the monster being fought,
// counted over the whole fight; a defence against a waiting monster is part
// of the round it follows.
struct SpecialRules {
    std::int32_t fleeFrom = 0;     // before round N or any later one the hero may flee ("Flucht nach Runde N − 1")
    std::int32_t roundLimit = 0;   // Kampf endet nach N Runden: the hero survives the N-th round's end
    std::int32_t winAfter = 0;     // Sieg nach N gewonnenen Runden
    std::int32_t loseAfter = 0;    // Niederlage nach N verlorenen Runden
    std::int32_t surrenderAt = 0;  // Monster gibt auf bei Stärke ≤ X: beaten as if dead
    std::int32_t knockedOutAt = 0; // Held geht zu Boden bei Stärke ≤ X: a defeat, not death
    bool any() const
    {
        return fleeFrom != 0 || roundLimit != 0 || winAfter != 0 || loseAfter != 0 || surrenderAt != 0
            || knockedOutAt != 0;
    }
    bool operator==(const SpecialRules&) const = default;
};

// A flight costs the hero the usual wound, on which luck may be tried as on any.
inline constexpr std::int32_t kFlightWound = 2;

// The rules as typed; an empty text is a rule not set.
struct SpecialRulesInput {
    std::string fleeFrom, roundLimit, winAfter, loseAfter, surrenderAt, knockedOutAt;
    bool operator==(const SpecialRulesInput&) const = default;
};

// "Flucht nach Runde 2 · Monster gibt auf bei Stärke ≤ 3"; empty where none is set.
std::string rulesSummary(const SpecialRules& rules);

// A rule whose threshold the round limit never lets come: "Flucht nach Runde
// 500 kommt nie: der Kampf endet nach 4 Runden." One sentence per such rule;
// empty where every rule can come.
std::string rulesHint(const SpecialRules& rules);

// The flight's field counts as the book does: after how many attack rounds
// the hero may flee ("after two attack rounds": 2). What is kept in files and
// pages (SpecialRulesInput::fleeFrom) stays, as it always was, the round
// before which the flight may come: one more. Field 2 is kept as 3; a text
// that is no whole number from 1 passes unchanged, to be refused (or be off)
// where it stands. (A kept 1, a flight before the first round, shows as 1.)
std::string fleeFieldText(const std::string& kept);
std::string fleeKeptText(const std::string& field);
// The round after which a kept `fleeFrom` lets the hero flee, as the field says it.
std::int32_t fleeAfterRound(std::int32_t fleeFrom);
// The flight's button in a fight whose rules allow one: "Fliehen" once the
// hero may flee (or flees), before that from when ("Fliehen nach Runde 1").
std::string fleeLabel(const SpecialRules& rules, bool mayFleeNow, bool fleeing);

} // namespace fight
