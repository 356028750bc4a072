#pragma once
// The core's values as JSON, in the shapes the page's typed interface
// (fehdomat-core.d.ts) names. Plain C++, so that a native program speaks
// the same JSON and the two can be compared.
#include "fight/ownroll.h"
#include "fight/fight.h"
#include "odds/odds.h"
#include "odds/oddstext.h"
#include "sheet/adventure.h"
#include "sheet/sheet.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace marshal {

using nlohmann::json;

// A value of an object the page sent; std::invalid_argument where it is
// missing or of the wrong type.
template <class T>
T field(const json& j, const char* key)
{
    const auto it = j.is_object() ? j.find(key) : j.end();
    if (it == j.end())
        throw std::invalid_argument(std::string("missing ") + key);
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw std::invalid_argument(std::string("wrong type: ") + key);
    }
}

json toJson(const sheet::Sheet& s);
// Throws std::invalid_argument when a value is missing or of the wrong type.
sheet::Sheet sheetFrom(const json& j);

json toJson(const fight::TFightState& s);
fight::TFightState stateFrom(const json& j);

json toJson(const fight::PendingLuckTest& t);
fight::PendingLuckTest pendingFrom(const json& j);
json toJson(const fight::RoundStart& r);
fight::RoundStart roundStartFrom(const json& j);

json toJson(const fight::FightResult& r);
fight::FightResult resultFrom(const json& j);
json toJson(const odds::Outcome& o);
json toJson(const odds::Chances& c);
json toJson(const odds::QuestionAdvice& a); // null where nothing is known
// Both policies with their refusals and the live text.
json toJson(const odds::Analysis& a);
// The victory chances ahead of their analysis: the live text, its refusals
// and the best-luck chance (null where refused).
json toJson(const odds::Victories& v);

// The rules as the page's fields hold them ("fleeAfter", …; a page's older "fleeFrom" too).
fight::SpecialRulesInput rulesFrom(const json& j);
// What the rules' button says: {"summary": "Flucht ab Runde 2 · …", "count": rules typed},
// or for a text that is no rule {"error": {"field", "message"}, "count"}.
json rulesSummary(const fight::SpecialRulesInput& texts);
// {"state": …} or {"error": {"field": {"kind", "row"}, "message"}}.
json setup(const sheet::Sheet& s);
// {"sheet": …} or {"error": "…"}.
json sheetFromFile(std::string_view bytes);
// The luck test between fights on the luck field's text: {"lucky", "luckAfter",
// "text"}, or {"error"} with the conversion message.
json testLuck(std::string_view luckText, int roll);

// The player's own dice: a roll as the page shows it, and one step of its
// entry ({"roll", "faces", and "key", "back" or "take"}) with what follows
// ({"faces", "refusal", "summary", "complete", "labels"}).
json toJson(const fight::OwnRoll& r);
fight::OwnRoll ownRollFrom(const json& j);
json diceEntry(const json& step);
// The rolls between fights: "luck" (against the luck text), "one", "two", "hero".
json ownRolls(std::string_view what, std::string_view luckText);
// One event for the carry-over rules between fights: "started", "ended"
// (`arg` a fight's result), "changed" (Stärke or Glück changed otherwise),
// "take" (`arg` the fields' texts {"stamina", "luck"}), "undo" or "state".
// The answer: {"canTake", "canUndo"}, from "take" and "undo" also "texts"
// (what to write, or null) and from "take" "refusal" (why not, or "").
json carryOver(sheet::CarryOverRules& rules, std::string_view event, const json& arg);

} // namespace marshal
