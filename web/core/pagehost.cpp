#include "web/core/pagehost.h"

#include "web/core/marshal.h"

#include "fight/fight.h"
#include "fight/random.h"
#include "odds/odds.h"

#include <emscripten.h>

// The page's side; `Module.fdHost` is set by fehdomat-core.js for each fight.
// Return codes of the awaited calls: kStop asks the fight to stop.
EM_JS(int, fd_js_roll_fast, (), { return Module.fdHost.rollFast(); });
EM_ASYNC_JS(int, fd_js_roll_animated, (const char* snapshot), {
    return await Module.fdHost.rollAnimated(UTF8ToString(snapshot));
});
EM_ASYNC_JS(int, fd_js_roll_own, (const char* asked), { return await Module.fdHost.rollOwn(UTF8ToString(asked)); });
EM_JS(int, fd_js_lines, (const char* text, int size, const unsigned char* kinds, int count), {
    return Module.fdHost.lines(HEAPU8.subarray(text, text + size), HEAPU8.slice(kinds, kinds + count));
});
EM_ASYNC_JS(int, fd_js_ask, (const char* text, const char* snapshot), {
    return await Module.fdHost.ask(UTF8ToString(text), UTF8ToString(snapshot));
});
EM_ASYNC_JS(int, fd_js_pass, (const char* snapshot), { return await Module.fdHost.pass(UTF8ToString(snapshot)); });
EM_JS(int, fd_js_simultaneous, (), { return Module.fdHost.simultaneous(); });
EM_JS(int, fd_js_luck_ticked, (), { return Module.fdHost.luckTicked(); });
EM_ASYNC_JS(void, fd_js_yield, (), { await Module.fdYield(); });
EM_JS(int, fd_js_flight_requested, (), { return Module.fdHost.fleeRequested(); });

namespace pagehost {

namespace {

constexpr int kStop = -1;

class PageHost : public fight::FightHost {
public:
    explicit PageHost(const FightOptions& o)
        : options_(o)
        , lastPass_(emscripten_get_now())
    {
        kinds_.reserve(static_cast<std::size_t>(options_.batchLines));
    }
    void attach(fight::Fight& f) { fight_ = &f; }

    int rollDice(bool fast) override
    {
        if (fight_->pendingRoll() && fight::playerRolls(options_.ownDice, *fight_->pendingRoll()))
            return ownRoll();
        if (fast && !options_.hostDice)
            return fight::fastRoll();
        if (!fast)
            flush();
        // A visible roll takes long: the page hears where the fight stands at each one.
        const int r = fast ? fd_js_roll_fast() : fd_js_roll_animated(snapshot().c_str());
        if (!fast)
            takeFlightRequest();
        if (r == kStop) {
            fight_->requestStop();
            return 2;
        }
        return r;
    }
    void appendLine(std::string_view text, fight::LineKind kind) override
    {
        // One text of lines joined by line breaks, which no fight line holds.
        if (!kinds_.empty())
            text_ += '\n';
        text_ += text;
        kinds_.push_back(static_cast<unsigned char>(kind));
        if (static_cast<int>(kinds_.size()) >= options_.batchLines)
            flush();
    }
    bool askYesNo(const std::string& text) override
    {
        flush();
        const int answer = fd_js_ask(text.c_str(), snapshot().c_str());
        takeFlightRequest();
        lastPass_ = emscripten_get_now();
        if (answer == kStop)
            fight_->requestStop();
        return answer == 1;
    }
    void processPendingEvents() override
    {
        // Asking the page's clock is a call into JavaScript: not every time.
        if (++passes_ % 16 != 0 || emscripten_get_now() - lastPass_ < options_.passMs)
            return;
        flush();
        if (fd_js_pass(snapshot().c_str()) == kStop)
            fight_->requestStop();
        takeFlightRequest();
        lastPass_ = emscripten_get_now();
    }
    bool simultaneousMode() const override { return fd_js_simultaneous() == 1; }
    bool luckTicked() const override { return fd_js_luck_ticked() == 1; }

    void flush()
    {
        if (kinds_.empty())
            return;
        // A stop asked for while the page took the lines takes effect at once.
        const int code =
            fd_js_lines(text_.data(), static_cast<int>(text_.size()), kinds_.data(), static_cast<int>(kinds_.size()));
        text_.clear();
        kinds_.clear();
        if (code == kStop)
            fight_->requestStop();
    }

private:
    // The player's own dice: the page asks for the roll, shows where the fight stands meanwhile,
    // and answers with the pips (2 … 12), or a stop.
    int ownRoll()
    {
        flush();
        const fight::TFightState& s = fight_->state();
        nlohmann::json asked = snapshotJson();
        asked["roll"] = marshal::toJson(fight::ownRoll(*fight_->pendingRoll(), s, static_cast<int>(s.monsters.size())));
        const int r = fd_js_roll_own(asked.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        takeFlightRequest();
        lastPass_ = emscripten_get_now();
        if (r < 2 || r > 12) { // a stop (or what no two dice show): the fight ends where it stands
            fight_->requestStop();
            return 2;
        }
        return r;
    }
    // "Fliehen" on the page, pressed while the fight waited for it: before the next round.
    void takeFlightRequest()
    {
        if (fd_js_flight_requested() == 1)
            fight_->requestFlight();
    }
    // What the page needs to show chances during the fight, as JSON text.
    std::string snapshot() const
    {
        return snapshotJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    nlohmann::json snapshotJson() const
    {
        nlohmann::json s = {{"state", marshal::toJson(fight_->state())},
                            {"roundStart", marshal::toJson(fight_->roundStart())}};
        if (fight_->pendingLuckTest())
            s["pending"] = marshal::toJson(*fight_->pendingLuckTest());
        if (fight_->canFlee())
            s["canFlee"] = true;
        // While the hero flees no solve is asked: the texts come from here, so
        // that the odds' core, maybe still solving, is left alone.
        const std::optional<fight::PendingLuckTest>& pending = fight_->pendingLuckTest();
        const bool flees = fight_->fleeing() || (pending && pending->phase == fight::PendingLuckTest::Phase::Flight);
        if (fight_->fleeing())
            s["fleeing"] = true;
        if (flees && pending)
            s["fleeingQuestion"] = marshal::toJson(odds::questionAdvice(std::nullopt, fight_->state(), *pending, true));
        else if (flees)
            s["fleeingText"] = odds::fleeingText(fight_->state());
        else if (fight::mayFlee(fight_->state())) // the flight's side, while the fight's chance is still solved
            s["computingText"] = odds::computingText(fight_->state());
        if (const fight::SpecialRules& r = fight_->state().rules; r.fleeFrom > 0)
            s["fleeLabel"] = fight::fleeLabel(r, fight_->canFlee(), fight_->fleeing());
        return s;
    }

    FightOptions options_;
    fight::Fight* fight_ = nullptr;
    double lastPass_;
    unsigned passes_ = 0;
    std::string text_;
    std::vector<unsigned char> kinds_;
};

double pollEvery = 0;
double lastPoll = 0;

void pollSolve()
{
    if (emscripten_get_now() - lastPoll < pollEvery)
        return;
    fd_js_yield();
    lastPoll = emscripten_get_now();
}

} // namespace

nlohmann::json playFight(const sheet::Sheet& sheet, const FightOptions& options)
{
    // The conversion (which reports a bad text by exception) happens in the
    // marshalling code: this file is built without exception handling, so
    // that the fight's calls need no exception trampolines.
    nlohmann::json setup = marshal::setup(sheet);
    if (!setup.contains("state"))
        return setup;
    fight::TFightState state = marshal::stateFrom(setup["state"]);
    if (!options.hostDice) {
        if (options.seed != 0)
            fight::seedRandom(options.seed);
        else
            fight::Randomize();
    }
    PageHost host(options);
    fight::Fight f(std::move(state), host);
    host.attach(f);
    f.run();
    host.flush();
    return {{"result", marshal::toJson(f.result())}, {"state", marshal::toJson(f.state())}};
}

PollDuringSolve::PollDuringSolve(double pollMs)
{
    pollEvery = pollMs;
    lastPoll = emscripten_get_now();
    odds::setCancelPoll(&pollSolve);
}

PollDuringSolve::~PollDuringSolve() { odds::setCancelPoll(nullptr); }

} // namespace pagehost
