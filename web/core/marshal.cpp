/*
 * Translates the fight, sheet and odds values to JSON and, for those the page sends back, from
 * JSON again. Enumerations travel as names: a table indexed by the enumeration's value gives the
 * name, and indexOf turns the name back into the value. The reading functions throw on a missing
 * or mistyped value, while text a player typed badly comes back as an "error" object the page can
 * show. Nothing is remembered here between calls; what must last, such as the carry-over rules or
 * the dice entered so far, is handed in by the caller.
 */
#include "web/core/marshal.h"

#include "sheet/adventure.h"
#include "sheet/adventuresheet.h"
#include "sheet/fightjson.h"

#include "odds/oddstext.h"

#include <iterator>
#include <stdexcept>

namespace marshal {

namespace {

// fieldError indexes this with the numeric value of the error's kind, so the order must follow
// that enumeration. No assertion guards it: a kind added there needs its name here at the same
// position.
const char* const kFieldKinds[] = {"rowStamina", "rowSkill",    "rowDamage",  "heroStamina", "heroSkill",
                                   "luck",       "minLuck",     "extraDamage", "roundDamage", "fleeAfter",
                                   "roundLimit", "winAfter",    "loseAfter",  "surrenderAt", "knockedOutAt"};
// The rules' names on the page, in the order of fight::kRuleFields.
const char* const kRules[] = {"fleeFrom", "roundLimit", "winAfter", "loseAfter", "surrenderAt", "knockedOutAt"};
// The loops below pair kRules[i] with kRuleFields[i], so a rule added to one list alone stops the
// build. Only the length is checked; two names swapped would still compile and exchange two rules'
// values.
static_assert(std::size(kRules) == std::size(fight::kRuleFields));
// The rules as the page's fields hold them: the flight counted as the book
// counts it (see fight::fleeFieldText); every other as the state names it.
const char* const kRuleTexts[] = {"fleeAfter", "roundLimit", "winAfter", "loseAfter", "surrenderAt", "knockedOutAt"};
static_assert(std::size(kRuleTexts) == std::size(fight::kRuleFields));
// The flight's position in both kRuleTexts and kRuleFields. It is the one rule whose text changes
// form between sheet and page, so the loops single it out by this index.
constexpr std::size_t kFlight = 0;
// This table and the two after it are used in both directions, cast to an index for writing and
// searched by indexOf for reading. Their order must match the enumerations, and a renamed entry no
// longer reads JSON kept under the old name.
const char* const kKinds[] = {"wounded", "wounding"};
const char* const kPhases[] = {"main", "defence", "defenceAfterDeath", "flight"};
const char* const kOutcomes[] = {"running", "victory", "heroDead", "draw", "stopped",
                                 "survived", "defeated", "knockedOut", "fled"};

// The reverse of indexing a name table: indexOf(kPhases, "defenceAfterDeath") gives 2, which the
// caller casts to the enumeration. N is deduced from the array, so the search ends at the table's
// own length.
template <std::size_t N>
int indexOf(const char* const (&names)[N], const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<int>(i);
    // Throwing here, rather than returning a marker such as -1, means the casts around the calls
    // only see an index that exists in the table.
    throw std::invalid_argument("unknown name: " + name);
}

json vec(const std::vector<double>& v) { return json(v); }

} // namespace

// Hero and row values stay the texts of the input fields, so a sheet that could not start a fight
// still makes the trip. "rules" and "adventure" are left out when empty, and sheetFrom accepts
// their absence.
json toJson(const sheet::Sheet& s)
{
    const fight::FightInput& in = s.input;
    json rows = json::array();
    for (const fight::MonsterRowInput& r : in.rows)
        rows.push_back({{"stamina", r.stamina}, {"skill", r.skill}, {"damage", r.damage}, {"oneHit", r.oneHit}});
    json out = {{"hero",
             {{"stamina", in.heroStamina},
              {"skill", in.heroSkill},
              {"luckTicked", in.luckTicked},
              {"luck", in.luck},
              {"minLuck", in.minLuck},
              {"extraDamage", in.extraDamage},
              {"roundDamage", in.roundDamage},
              {"fast", in.fast}}},
            {"rows", rows},
            {"simultaneous", s.simultaneous}};
    // The book's own rules as typed, only where one is set.
    if (in.rules != fight::SpecialRulesInput{}) {
        json rules = json::object();
        for (std::size_t i = 0; i < std::size(kRuleTexts); ++i) {
            // kRuleFields holds pointers to members, so one loop reaches each rule's text without
            // naming it. rulesFrom walks the same table the other way.
            const std::string& text = in.rules.*fight::kRuleFields[i].text;
            rules[kRuleTexts[i]] = i == kFlight ? fight::fleeFieldText(text) : text;
        }
        out["rules"] = rules;
    }
    // As the file holds it: the page keeps it whole between opening and saving.
    if (!s.adventure.empty())
        out["adventure"] = sheet::writeAdventure(s.adventure);
    return out;
}

// The counterpart of toJson for a sheet. "hero", "rows" and "simultaneous" must be there or field
// throws; without "rules" or "adventure" those parts keep their default values. The texts are not
// checked as numbers here, that happens in setup.
sheet::Sheet sheetFrom(const json& j)
{
    sheet::Sheet s;
    fight::FightInput& in = s.input;
    const json hero = field<json>(j, "hero");
    in.heroStamina = field<std::string>(hero, "stamina");
    in.heroSkill = field<std::string>(hero, "skill");
    in.luckTicked = field<bool>(hero, "luckTicked");
    in.luck = field<std::string>(hero, "luck");
    in.minLuck = field<std::string>(hero, "minLuck");
    in.extraDamage = field<std::string>(hero, "extraDamage");
    in.roundDamage = field<std::string>(hero, "roundDamage");
    in.fast = field<bool>(hero, "fast");
    // field returns a copy, and the range-for keeps that temporary alive until the loop ends. The
    // braces fill the row by position, so their order must follow the struct's members.
    for (const json& r : field<json>(j, "rows"))
        in.rows.push_back({field<std::string>(r, "stamina"), field<std::string>(r, "skill"),
                           field<std::string>(r, "damage"), field<bool>(r, "oneHit")});
    s.simultaneous = field<bool>(j, "simultaneous");
    // find needs no check that j is an object: for anything else, reading "hero" above has already
    // thrown.
    if (const auto r = j.find("rules"); r != j.end())
        in.rules = rulesFrom(*r);
    if (const auto a = j.find("adventure"); a != j.end()) {
        try {
            s.adventure = sheet::readAdventure(*a);
        } catch (const sheet::Invalid& e) {
            // Turned into the exception that field and indexOf throw too, so a caller handles one
            // type for any bad sheet.
            throw std::invalid_argument(e.message);
        }
    }
    return s;
}

// Unlike a sheet, a fight state carries converted numbers, not texts. stateFrom reads back the
// same keys.
json toJson(const fight::TFightState& s)
{
    json monsters = json::array();
    for (const fight::TMonster& m : s.monsters)
        monsters.push_back({{"stamina", m.stamina}, {"skill", m.skill}, {"damage", m.damage}, {"woundSize", m.woundSize}});
    // The rules and the rounds counted only where a fight has them.
    json j = {{"fast", s.fast},
            {"monsters", monsters},
            {"current", s.current},
            {"heroStamina", s.heroStamina},
            {"heroSkill", s.heroSkill},
            {"luck", s.luck},
            {"minLuck", s.minLuck},
            {"extraDamage", s.extraDamage},
            {"roundDamage", s.roundDamage},
            {"monsterAttack", s.monsterAttack},
            {"heroAttack", s.heroAttack}};
    // The rules and the three counters are written together or not at all, because stateFrom takes
    // "rules" as the sign that all are present. A fight without rules but in round 3 therefore
    // still writes "rules", with the values it holds, beside "round": 3.
    if (s.rules.any() || s.round != 0) {
        json rules = json::object();
        for (std::size_t i = 0; i < std::size(kRules); ++i)
            rules[kRules[i]] = s.rules.*fight::kRuleFields[i].value;
        j["rules"] = rules;
        j["round"] = s.round;
        j["roundsWon"] = s.roundsWon;
        j["roundsLost"] = s.roundsLost;
    }
    return j;
}

// Takes the numbers as they come: field checks that a value is there and has the right type, not
// that it lies in a sensible range or that "current" points at a monster.
fight::TFightState stateFrom(const json& j)
{
    fight::TFightState s;
    s.fast = field<bool>(j, "fast");
    for (const json& m : field<json>(j, "monsters"))
        s.monsters.push_back({field<std::int32_t>(m, "stamina"), field<std::int32_t>(m, "skill"),
                              field<std::int32_t>(m, "damage"), field<std::int32_t>(m, "woundSize")});
    s.current = field<int>(j, "current");
    s.heroStamina = field<std::int32_t>(j, "heroStamina");
    s.heroSkill = field<std::int32_t>(j, "heroSkill");
    s.luck = field<std::int32_t>(j, "luck");
    s.minLuck = field<std::int32_t>(j, "minLuck");
    s.extraDamage = field<std::int32_t>(j, "extraDamage");
    s.roundDamage = field<std::int32_t>(j, "roundDamage");
    s.monsterAttack = field<std::int32_t>(j, "monsterAttack");
    s.heroAttack = field<std::int32_t>(j, "heroAttack");
    if (j.contains("rules")) {
        // field returns by value; binding the copy to a const reference keeps it alive to the end
        // of this block.
        const json& rules = field<json>(j, "rules");
        for (std::size_t i = 0; i < std::size(kRules); ++i)
            s.rules.*fight::kRuleFields[i].value = field<std::int32_t>(rules, kRules[i]);
        // Once "rules" is present, the counters are required as well, and a missing one throws.
        // Without "rules" they keep the defaults of the struct.
        s.round = field<std::int32_t>(j, "round");
        s.roundsWon = field<std::int32_t>(j, "roundsWon");
        s.roundsLost = field<std::int32_t>(j, "roundsLost");
    }
    return s;
}

json toJson(const fight::PendingLuckTest& t)
{
    return {{"kind", kKinds[static_cast<int>(t.kind)]},
            {"phase", kPhases[static_cast<int>(t.phase)]},
            {"attacker", t.attacker}};
}

// The braces fill the struct by position: kind, phase, attacker. An unknown name throws in indexOf
// before any value is built.
fight::PendingLuckTest pendingFrom(const json& j)
{
    return {static_cast<fight::PendingLuckTest::Kind>(indexOf(kKinds, field<std::string>(j, "kind"))),
            static_cast<fight::PendingLuckTest::Phase>(indexOf(kPhases, field<std::string>(j, "phase"))),
            field<int>(j, "attacker")};
}

// The phase shares its enumeration and its name table with the pending luck test, so a change to
// kPhases affects both shapes.
json toJson(const fight::RoundStart& r)
{
    return {{"phase", kPhases[static_cast<int>(r.phase)]}, {"attacker", r.attacker}, {"round", r.round},
            {"roundsWon", r.roundsWon}, {"roundsLost", r.roundsLost}};
}

fight::RoundStart roundStartFrom(const json& j)
{
    return {static_cast<fight::PendingLuckTest::Phase>(indexOf(kPhases, field<std::string>(j, "phase"))),
            field<int>(j, "attacker"), field<std::int32_t>(j, "round"), field<std::int32_t>(j, "roundsWon"),
            field<std::int32_t>(j, "roundsLost")};
}

// "text" is derived from the other values for display. resultFrom ignores it, so editing it in the
// JSON changes nothing.
json toJson(const fight::FightResult& r)
{
    return {{"outcome", kOutcomes[static_cast<int>(r.outcome)]},
            {"heroStamina", r.heroStamina},
            {"luck", r.luck},
            {"luckShown", r.luckShown},
            {"monsterRow", r.monsterRow},
            {"rounds", r.rounds},
            {"roundsLost", r.roundsLost},
            {"text", fight::resultText(r)}};
}

fight::FightResult resultFrom(const json& j)
{
    fight::FightResult r;
    r.outcome = static_cast<fight::FightResult::Outcome>(indexOf(kOutcomes, field<std::string>(j, "outcome")));
    r.heroStamina = field<std::int32_t>(j, "heroStamina");
    r.luck = field<std::int32_t>(j, "luck");
    r.luckShown = field<bool>(j, "luckShown");
    r.monsterRow = field<int>(j, "monsterRow");
    // Results kept by an older page have no counts.
    r.rounds = j.contains("rounds") ? field<std::int32_t>(j, "rounds") : 0;
    // Checked on its own, so a result holding only one of the two counts keeps that one and gets 0
    // for the other.
    r.roundsLost = j.contains("roundsLost") ? field<std::int32_t>(j, "roundsLost") : 0;
    return r;
}

// Applies one event to the caller's rules object, then describes what is possible next. `arg` is
// read only for "ended" and "take"; "state" changes nothing and just asks.
json carryOver(sheet::CarryOverRules& rules, std::string_view event, const json& arg)
{
    // An empty optional becomes null, which tells the page to leave its fields as they are.
    auto texts = [](const std::optional<sheet::HeroTexts>& t) {
        return t ? json{{"stamina", t->stamina}, {"luck", t->luck}} : json(nullptr);
    };
    json answer = json::object();
    if (event == "started") {
        rules.fightStarted();
    } else if (event == "ended") {
        rules.fightEnded(resultFrom(arg));
    } else if (event == "changed") {
        rules.fieldsChanged();
    } else if (event == "take") {
        // One call gives both outcomes, so "texts" and "refusal" describe the same attempt.
        const sheet::CarryOverRules::Taken taken =
            rules.take({field<std::string>(arg, "stamina"), field<std::string>(arg, "luck")});
        answer["texts"] = texts(taken.texts);
        answer["refusal"] = taken.refusal;
    } else if (event == "undo") {
        answer["texts"] = texts(rules.undo());
    } else if (event != "state") {
        // An unknown event throws before anything is answered, and the rules object has not been
        // touched.
        throw std::invalid_argument("unknown carry-over event: " + std::string(event));
    }
    // Asked after the event, so the two flags describe the state the event left behind, not the
    // one it found.
    answer["canTake"] = rules.canTake();
    answer["canUndo"] = rules.canUndo();
    return answer;
}

json toJson(const odds::Outcome& o)
{
    return {{"victory", o.victory},
            {"defeat", o.defeat},
            {"survived", o.survived},
            {"death", o.death},
            {"draw", o.draw},
            {"reached", vec(o.reached)},
            {"diesAt", vec(o.diesAt)},
            {"staminaAtVictory", vec(o.staminaAtVictory)},
            {"expectedStamina", o.expectedStamina},
            {"expectedLuck", o.expectedLuck}};
}

// The two texts are computed from the same chances as the numbers. The overload for a question's
// advice builds on this object and replaces both.
json toJson(const odds::Chances& c)
{
    return {{"yes", c.yes}, {"no", c.no}, {"adviseYes", c.adviseYes}, {"undecided", c.undecided},
            {"text", odds::luckAdviceText(c)}, {"nowText", odds::duringQuestionText(c)}};
}

// Three cases: neither chances nor text gives null; chances give the full object; a text alone
// gives the same keys with "yes" and "no" null and "undecided" true, so the page reads one shape.
json toJson(const odds::QuestionAdvice& a)
{
    if (!a.chances && a.text.empty())
        return nullptr;
    json j = a.chances ? toJson(*a.chances)
                       : json{{"yes", nullptr}, {"no", nullptr}, {"adviseYes", false}, {"undecided", true}};
    // Must come after j is built: where there are chances, toJson has already put its own texts
    // under these keys, and the advice's texts are to win.
    j["text"] = a.text;
    j["nowText"] = a.nowText;
    return j;
}

json toJson(const odds::Analysis& a)
{
    // Each policy is converted separately from its refusal, so the page can get a result for one
    // and a reason for the other.
    auto outcome = [](const std::optional<odds::Outcome>& o) { return o ? toJson(*o) : json(nullptr); };
    auto refusal = [](const std::optional<odds::Refused>& r) { return r ? json(r->what()) : json(nullptr); };
    return {{"luckTests", a.luckTests},
            {"best", outcome(a.best)},
            {"noLuck", outcome(a.noLuck)},
            {"bestRefused", refusal(a.bestRefused)},
            {"noLuckRefused", refusal(a.noLuckRefused)},
            {"liveText", odds::liveText(a)},
            {"policyNote", odds::policyNote(a)},
            {"refusalReasons", odds::refusalReasons(a)}};
}

json toJson(const odds::Victories& v)
{
    return {{"best", v.best ? json(*v.best) : json(nullptr)},
            {"liveText", odds::liveText(v)},
            {"refusalReasons", odds::refusalReasons(v)}};
}

namespace {

// "row" is sent along for every kind of field, whether or not the kind belongs to a monster's row.
json fieldError(const fight::FieldError& e)
{
    return {{"field", {{"kind", kFieldKinds[static_cast<int>(e.where.kind)]}, {"row", e.where.row}}},
            {"message", e.message()}};
}

} // namespace

// Reads what toJson writes under "rules", converting the flight back to the form files use.
// "fleeAfter" wins if both flight keys are present; a lone "fleeFrom" is taken unchanged; with
// neither, the lookup of "fleeAfter" throws.
fight::SpecialRulesInput rulesFrom(const json& j)
{
    fight::SpecialRulesInput in;
    for (std::size_t i = 0; i < std::size(kRuleTexts); ++i)
        if (i != kFlight)
            in.*fight::kRuleFields[i].text = field<std::string>(j, kRuleTexts[i]);
    // A sheet the page kept before the flight was counted as the book counts
    // it holds the round before which the hero may flee, as files do.
    in.fleeFrom = j.contains("fleeAfter") || !j.contains("fleeFrom") ? fight::fleeKeptText(field<std::string>(j, "fleeAfter"))
                                                                     : field<std::string>(j, "fleeFrom");
    return in;
}

json rulesSummary(const fight::SpecialRulesInput& texts)
{
    // Counted before the texts are read as numbers, so the error answer can carry the count too.
    const int set = fight::rulesSet(texts);
    try {
        const fight::SpecialRules rules = fight::readRules(texts);
        return {{"summary", fight::rulesSummary(rules)}, {"count", set},
                {"fleeAfter", fight::fleeFieldText(texts.fleeFrom)}, {"hint", fight::rulesHint(rules)}};
    } catch (const fight::FieldError& e) {
        return {{"error", fieldError(e)}, {"count", set}, {"fleeAfter", fight::fleeFieldText(texts.fleeFrom)}};
    }
}

// The first step of a fight: the typed texts become a state, or the first text that cannot be
// converted is reported with its field. playFight starts only if "state" is in the answer and
// otherwise returns the answer as it is.
json setup(const sheet::Sheet& s)
{
    try {
        const fight::TFightState state = fight::setupFight(s.input);
        // What the live display says while the fight's chance is being solved.
        json j = {{"state", toJson(state)},
                  {"computing", {{"display", odds::computingText(state)}, {"question", odds::kChancesComing}}}};
        // The flight's button, before the fight's first pass says it anew.
        if (state.rules.fleeFrom > 0)
            j["fleeLabel"] = fight::fleeLabel(state.rules, fight::mayFlee(state), false);
        return j;
    } catch (const fight::FieldError& e) {
        return {{"error", fieldError(e)}};
    }
}

// The roll comes from the caller; no dice are thrown here. Only the luck text can produce the
// "error" answer.
json testLuck(std::string_view luckText, int roll)
{
    try {
        const sheet::LuckTest t = sheet::testLuck(fight::StrToInt(luckText), roll);
        return {{"lucky", t.lucky}, {"luckAfter", t.luckAfter}, {"text", t.text}};
    } catch (const fight::ConvertError& e) {
        return {{"error", e.what()}};
    }
}

json toJson(const fight::OwnRoll& r)
{
    return {{"prompt", r.prompt},
            {"dice", r.dice},
            {"gives", r.gives},
            {"add", r.add},
            {"against", r.against ? json(*r.against) : json(nullptr)}};
}

// Uses at and get directly, so a missing or mistyped value surfaces as the JSON library's
// exception, not as field's. "against" has to be present, with null standing for no number to
// compare with.
fight::OwnRoll ownRollFrom(const json& j)
{
    fight::OwnRoll r{j.at("prompt").get<std::string>(), j.at("dice").get<int>(), j.at("gives").get<std::string>(),
                     j.at("add").get<std::int32_t>(), std::nullopt};
    if (const json& against = j.at("against"); !against.is_null())
        r.against = against.get<std::int32_t>();
    return r;
}

// Keeps no entry between calls: it rebuilds one from the faces already entered, applies a single
// step and returns the whole picture, whose "faces" the page sends with the next step.
json diceEntry(const json& step)
{
    const fight::OwnRoll roll = ownRollFrom(step.at("roll"));
    fight::DiceEntry entry(roll.dice);
    // The faces are replayed as typed keys and so pass the same checks as the player's typing. A
    // refusal here means the page sent faces that no entry could hold, hence an exception rather
    // than a "refusal".
    for (const json& face : step.at("faces"))
        if (!entry.type(std::to_string(face.get<int>())).empty())
            throw std::invalid_argument("Kein Würfel: " + face.dump());
    // At most one action is applied, with "key" before "back" before "take". With none of them the
    // entry is only described, and the refusal stays empty.
    std::string refusal;
    if (step.contains("key"))
        refusal = entry.type(step.at("key").get<std::string>());
    else if (step.value("back", false))
        entry.back();
    else if (step.value("take", false))
        refusal = entry.take();
    json faces = json::array();
    json labels = json::array();
    // Runs over all dice, not just those entered: with two dice and only a 3 typed, "faces" is
    // [3], while "labels" has two texts, the second made with face 0 for a die still open.
    for (int i = 0; i < entry.dice(); ++i) {
        if (i < entry.count())
            faces.push_back(entry.face(i));
        labels.push_back(fight::dieLabel(i, i < entry.count() ? entry.face(i) : 0));
    }
    return {{"faces", std::move(faces)},
            {"refusal", refusal},
            {"summary", fight::entrySummary(roll, entry)},
            {"complete", entry.complete()},
            {"labels", std::move(labels)}};
}

// `luckText` matters only for "luck". A text that is no number is the player's mistake and gives
// "error"; an unknown `what` is the caller's and throws.
json ownRolls(std::string_view what, std::string_view luckText)
{
    json rolls = json::array();
    if (what == "luck") {
        try {
            rolls.push_back(toJson(fight::luckTestRoll(fight::StrToInt(luckText))));
        } catch (const fight::ConvertError& e) {
            return {{"error", e.what()}};
        }
    } else if (what == "one" || what == "two") {
        // Anything but "one" is "two" at this point, since the condition above lets only these two
        // through.
        rolls.push_back(toJson(fight::plainRoll(what == "one" ? 1 : 2)));
    } else if (what == "hero") {
        for (const fight::OwnRoll& r : sheet::heroRolls())
            rolls.push_back(toJson(r));
    } else {
        throw std::invalid_argument("Unbekannte Würfe: " + std::string(what));
    }
    return {{"rolls", std::move(rolls)}};
}

// A file that cannot be loaded is reported by value, with the loader's own message. A loaded sheet
// has the shape sheetFrom accepts, so the page can send it straight back.
json sheetFromFile(std::string_view bytes)
{
    sheet::Loaded loaded = sheet::fromJson(bytes);
    if (!loaded.sheet)
        return {{"error", loaded.error}};
    return {{"sheet", marshal::toJson(*loaded.sheet)}};
}

} // namespace marshal
