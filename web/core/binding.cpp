// The core's entry points for the page, as plain C functions called through
// the module's ccall (see fehdomat-core.js). Results and structured inputs are
// JSON texts; a result text stays valid until the next call of the same kind.
#include "web/core/adventuremarshal.h"
#include "web/core/marshal.h"
#include "web/core/pagehost.h"

#include "odds/odds.h"
#include "odds/oddstext.h"

#include <emscripten.h>

#include <atomic>
#include <map>
#include <memory>

using marshal::json;

// The victory chances of a solve under way, to the page's handler where it has one.
EM_JS(void, fd_js_victories, (const char* text), {
    if (Module.fdVictories)
        Module.fdVictories(UTF8ToString(text));
});

namespace {

const char* keep(std::string& slot, const json& j)
{
    slot = j.dump(-1, ' ', false, json::error_handler_t::replace);
    return slot.c_str();
}

json parsed(const char* text) { return json::parse(text); }

// Runs one entry point; a fault (input the wrapper should never send) comes
// back as {"fault": …}, which the wrapper throws as an Error, instead of
// leaving the module through an exception the page cannot read.
template <class Body>
const char* guarded(std::string& slot, Body body)
{
    try {
        return keep(slot, body());
    } catch (const std::exception& e) {
        return keep(slot, {{"fault", e.what()}});
    }
}

// Solves kept for later questions (the luck question's chances, the chance
// at a round's start), by number.
std::map<int, std::shared_ptr<const odds::FightOdds>> solves;
int nextSolve = 1;

std::map<int, sheet::CarryOverRules> carries;
int nextCarry = 1;

std::map<int, sheet::AdventureSheet> adventures;
int nextAdventure = 1;

// What a page keeps in the module by number: "new" makes one and answers its
// state with its "id"; every other event goes to `answer` with its argument.
template <class T, class Answer>
json byNumber(std::map<int, T>& kept, int& next, const char* what, int id, std::string_view event,
              const char* argJson, Answer answer)
{
    if (event == "new") {
        const int made = next++;
        json state = answer(kept[made], "state", nullptr);
        state["id"] = made;
        return state;
    }
    const auto it = kept.find(id);
    if (it == kept.end())
        throw std::invalid_argument(std::string("no such ") + what);
    return answer(it->second, event, parsed(argJson));
}

// Raised from the page while a solve waits in one of its pauses.
std::atomic<bool> cancelFlag{false};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* fd_sheet_from_file(const char* bytes, int size)
{
    static std::string out;
    return guarded(out, [&] { return marshal::sheetFromFile(std::string_view(bytes, static_cast<std::size_t>(size))); });
}

EMSCRIPTEN_KEEPALIVE const char* fd_sheet_to_file(const char* sheetJson)
{
    static std::string out;
    return guarded(out, [&] { return json{{"bytes", sheet::toJson(marshal::sheetFrom(parsed(sheetJson)))}}; });
}

EMSCRIPTEN_KEEPALIVE const char* fd_test_luck(const char* luckText, int roll)
{
    static std::string out;
    return guarded(out, [&] { return marshal::testLuck(luckText, roll); });
}

EMSCRIPTEN_KEEPALIVE const char* fd_setup(const char* sheetJson)
{
    static std::string out;
    return guarded(out, [&] { return marshal::setup(marshal::sheetFrom(parsed(sheetJson))); });
}

// ownDice: 0 off, 1 every roll, 2 the hero's rolls only.
EMSCRIPTEN_KEEPALIVE const char* fd_fight(const char* sheetJson, int hostDice, unsigned seed, double passMs,
                                          int batchLines, int ownDice)
{
    static std::string out;
    const fight::OwnDice own = ownDice == 1 ? fight::OwnDice::All
                               : ownDice == 2 ? fight::OwnDice::HeroOnly
                                              : fight::OwnDice::Off;
    return guarded(out, [&] {
        return pagehost::playFight(marshal::sheetFrom(parsed(sheetJson)),
                                   {hostDice != 0, seed, passMs, batchLines, own});
    });
}

EMSCRIPTEN_KEEPALIVE const char* fd_dice_entry(const char* stepJson)
{
    static std::string out;
    return guarded(out, [&] { return marshal::diceEntry(parsed(stepJson)); });
}

EMSCRIPTEN_KEEPALIVE const char* fd_own_rolls(const char* what, const char* luckText)
{
    static std::string out;
    return guarded(out, [&] { return marshal::ownRolls(what, luckText); });
}

EMSCRIPTEN_KEEPALIVE std::atomic<bool>* fd_cancel_flag() { return &cancelFlag; }

// {"analysis": …, "solve": n (0 when none is kept)} or {"cancelled": true};
// before it, the victory chances to Module.fdVictories (see marshal::toJson).
EMSCRIPTEN_KEEPALIVE const char* fd_analyse(const char* stateJson, int simultaneous, double maxStates, double pollMs)
{
    static std::string out;
    cancelFlag = false;
    pagehost::PollDuringSolve poll(pollMs);
    return guarded(out, [&]() -> json {
        try {
            const odds::Analysis a = odds::analyse(
                marshal::stateFrom(parsed(stateJson)), simultaneous != 0, &cancelFlag,
                static_cast<std::size_t>(maxStates), [](const odds::Victories& v) {
                    static std::string heard;
                    fd_js_victories(keep(heard, marshal::toJson(v)));
                });
            int id = 0;
            if (a.bestOdds) {
                id = nextSolve++;
                solves[id] = a.bestOdds;
            }
            return {{"analysis", marshal::toJson(a)}, {"solve", id}};
        } catch (const odds::Cancelled&) {
            return {{"cancelled", true}};
        }
    });
}

EMSCRIPTEN_KEEPALIVE void fd_release(int solve) { solves.erase(solve); }

// What a luck question shows: the chances after Ja and after Nein, or while
// the hero flees what each answer leaves; null where nothing is known.
EMSCRIPTEN_KEEPALIVE const char* fd_luck_chances(int solve, const char* stateJson, int simultaneous,
                                                 const char* pendingJson, int fleeing)
{
    static std::string out;
    return guarded(out, [&] {
        const auto it = solves.find(solve);
        const fight::TFightState now = marshal::stateFrom(parsed(stateJson));
        const fight::PendingLuckTest test = marshal::pendingFrom(parsed(pendingJson));
        const bool flees = fleeing != 0 || test.phase == fight::PendingLuckTest::Phase::Flight;
        std::optional<odds::Chances> chances;
        if (!flees && it != solves.end() && it->second->covers(now, simultaneous != 0, test))
            chances = it->second->atLuckTest(now, test);
        return marshal::toJson(odds::questionAdvice(chances, now, test, flees));
    });
}

// {"chance": p or null, "text": "Siegchance jetzt: …" or the flight's advice}.
EMSCRIPTEN_KEEPALIVE const char* fd_victory_at(int solve, const char* stateJson, int simultaneous,
                                               const char* roundStartJson, int fleeing)
{
    static std::string out;
    return guarded(out, [&] {
        const auto it = solves.find(solve);
        const odds::FightOdds* solved = it != solves.end() ? it->second.get() : nullptr;
        const fight::TFightState now = marshal::stateFrom(parsed(stateJson));
        const fight::RoundStart at = marshal::roundStartFrom(parsed(roundStartJson));
        const std::optional<double> p = !solved ? std::nullopt
            : at.attacker < 0                   ? std::optional<double>(solved->victory())
                                                : solved->victoryAt(now, simultaneous != 0, at);
        // Where the hero may flee, the text weighs both sides of that choice.
        return json{{"chance", p ? json(*p) : json(nullptr)},
                    {"text", odds::duringFightText(solved, now, simultaneous != 0, at, fleeing != 0)}};
    });
}

// What the rules' button says (see marshal::rulesSummary).
EMSCRIPTEN_KEEPALIVE const char* fd_rules_summary(const char* rulesJson)
{
    static std::string out;
    return guarded(out, [&] { return marshal::rulesSummary(marshal::rulesFrom(parsed(rulesJson))); });
}

// The carry-over rules of a page, by number: "new" makes them (its answer
// has "id"); every other event as marshal::carryOver.
EMSCRIPTEN_KEEPALIVE const char* fd_carry_over(int id, const char* event, const char* argJson)
{
    static std::string out;
    return guarded(out, [&] { return byNumber(carries, nextCarry, "carry-over", id, event, argJson, marshal::carryOver); });
}

// The adventure sheets of a page, by number: "new" makes one (its answer
// has "id"); every other action as marshal::adventureAction.
EMSCRIPTEN_KEEPALIVE const char* fd_adventure(int id, const char* action, const char* argJson)
{
    static std::string out;
    return guarded(out, [&] {
        return byNumber(adventures, nextAdventure, "adventure", id, action, argJson, marshal::adventureAction);
    });
}

} // extern "C"
