// The native side of the comparison with the WebAssembly module: reads a
// JSON list of jobs on stdin and writes their results as JSON, through the
// same marshalling the module uses. A fight plays with scripted dice and
// answers; a job's "bench" plays a fast fight until it has written that many
// lines and reports the time per line.
#include "web/core/adventuremarshal.h"
#include "web/core/marshal.h"

#include "fight/fight.h"
#include "fight/random.h"
#include "odds/odds.h"
#include "odds/oddstext.h"

#include <chrono>
#include <iostream>

using marshal::json;

namespace {

// Plays a job's script to a fight and gathers lines and questions as JSON for the result. The
// callbacks use the fight pointer without checking it, so it must be set before the fight runs.
class ScriptedHost : public fight::FightHost {
public:
    // Keys that a job leaves out become an empty script or 0. A fleeAtRoll of 0 means no flight,
    // because the count is already 1 at the first comparison.
    ScriptedHost(const json& job, bool simultaneous, bool luckTicked)
        : dice_(job.value("dice", json::array()))
        , answers_(job.value("answers", json::array()))
        , fleeAtRoll_(job.value("fleeAtRoll", 0))
        , simultaneous_(simultaneous)
        , luckTicked_(luckTicked)
    {
    }
    fight::Fight* fight = nullptr;
    bool seeded = false; // the core's own dice from a seed instead of the script
    std::shared_ptr<const odds::FightOdds> solve; // for the chances at each question
    json lines = json::array();
    json questions = json::array();

    int rollDice(bool) override
    {
        if (seeded)
            return fight::fastRoll();
        if (nextDie_ >= dice_.size()) { // the script ends: so does the fight
            fight->requestStop();
            return 2;
        }
        // Counts scripted rolls only, from 1. The flight is requested before the value is handed
        // over, so the fight learns of it during that very roll.
        if (++rolls_ == fleeAtRoll_) // "Fliehen" pressed while the dice tumble
            fight->requestFlight();
        return dice_[nextDie_++].get<int>();
    }
    void appendLine(std::string_view text, fight::LineKind kind) override
    {
        lines.push_back({static_cast<int>(kind), std::string(text)});
    }
    bool askYesNo(const std::string& text) override
    {
        // When the answers run out, every further question is answered "nein", so the fight goes
        // on, unlike with the dice.
        const std::string answer = nextAnswer_ < answers_.size() ? answers_[nextAnswer_++].get<std::string>() : "nein";
        // The open luck test is read now, while the fight waits for the answer. This relies on one
        // being open at every question.
        json q = {{"text", text}, {"pending", marshal::toJson(*fight->pendingLuckTest())}};
        if (solve) {
            const fight::PendingLuckTest& test = *fight->pendingLuckTest();
            const bool flees = fight->fleeing() || test.phase == fight::PendingLuckTest::Phase::Flight;
            std::optional<odds::Chances> chances;
            // The chances stay empty for a fleeing hero or a position outside the solution;
            // atLuckTest is asked only after covers has agreed.
            if (!flees && solve->covers(fight->state(), simultaneous_, test))
                chances = solve->atLuckTest(fight->state(), test);
            // Without advice the key is left out altogether, whereas victoryAt below is written as
            // null when there is no value.
            if (const json advice = marshal::toJson(odds::questionAdvice(chances, fight->state(), test, flees));
                !advice.is_null())
                q["chances"] = advice;
            const std::optional<double> now = solve->victoryAt(fight->state(), simultaneous_, fight->roundStart());
            q["roundStart"] = marshal::toJson(fight->roundStart());
            q["victoryAt"] = now ? json(*now) : json(nullptr);
            q["display"] =
                odds::duringFightText(solve.get(), fight->state(), simultaneous_, fight->roundStart(), fight->fleeing());
        }
        // Recorded before the answer takes effect, so it describes the moment of the question.
        q["canFlee"] = fight->canFlee();
        questions.push_back(std::move(q));
        // "stop" also returns false, like a "nein", but asks the fight to end first.
        if (answer == "stop")
            fight->requestStop();
        return answer == "ja";
    }
    void processPendingEvents() override {}
    bool simultaneousMode() const override { return simultaneous_; }
    bool luckTicked() const override { return luckTicked_; }

private:
    json dice_, answers_;
    int fleeAtRoll_, rolls_ = 0;
    std::size_t nextDie_ = 0, nextAnswer_ = 0;
    bool simultaneous_, luckTicked_;
};

json playFight(const json& job)
{
    const sheet::Sheet s = marshal::sheetFrom(job["sheet"]);
    json setup = marshal::setup(s);
    // With no state in it, the setup's answer is itself the job's result and no fight is played.
    if (!setup.contains("state"))
        return setup;
    // The state is read back from its JSON form, so the fight starts from what the marshalling has
    // passed on.
    const fight::TFightState start = marshal::stateFrom(setup["state"]);
    ScriptedHost host(job, s.simultaneous, s.input.luckTicked);
    if (job.contains("seed")) {
        host.seeded = true;
        fight::seedRandom(job["seed"].get<unsigned>());
    }
    if (job.value("chances", false))
        host.solve = odds::analyse(start, s.simultaneous).bestOdds;
    // The fight needs the host to be built and the host needs the fight to stop it, so the pointer
    // is set between building and running.
    fight::Fight f(start, host);
    host.fight = &f;
    f.run();
    return {{"lines", host.lines},
            {"questions", host.questions},
            {"result", marshal::toJson(f.result())},
            {"state", marshal::toJson(f.state())}};
}

// Lines counted and dropped, as a log far past its bound would; or, with
// `batch`, gathered in batches as the module's host gathers them for the page.
class CountingHost : public fight::FightHost {
public:
    CountingHost(long long limit, bool batch)
        : limit_(limit)
        , batch_(batch)
    {
    }
    fight::Fight* fight = nullptr;
    long long count = 0;
    int rollDice(bool) override { return fight::fastRoll(); }
    void appendLine(std::string_view text, fight::LineKind kind) override
    {
        if (batch_) {
            // Tests the kinds and not the text: after an empty first line text_ is still empty,
            // yet a separator is due.
            if (!kinds_.empty())
                text_ += '\n';
            text_ += text;
            kinds_.push_back(static_cast<unsigned char>(kind));
            // Emptying the batch every 4096 lines keeps memory bounded however long the fight is.
            if (kinds_.size() >= 4096) {
                text_.clear();
                kinds_.clear();
            }
        }
        // The count can go past the limit if the fight writes more before it stops, so bench
        // divides by the count and not by the limit.
        if (++count >= limit_)
            fight->requestStop();
    }
    bool askYesNo(const std::string&) override { return false; }
    void processPendingEvents() override {}
    bool simultaneousMode() const override { return false; }
    bool luckTicked() const override { return false; }

private:
    long long limit_;
    bool batch_;
    std::string text_;
    std::vector<unsigned char> kinds_;
};

json bench(const json& job)
{
    const sheet::Sheet s = marshal::sheetFrom(job["sheet"]);
    CountingHost host(job["bench"].get<long long>(), job.value("batch", false));
    // A fixed seed gives every run the same dice, which keeps the timings comparable.
    fight::seedRandom(1);
    fight::Fight f(fight::setupFight(s.input), host);
    host.fight = &f;
    // Reading the sheet and setting up the fight are done by now, so only the run is timed.
    const auto t0 = std::chrono::steady_clock::now();
    f.run();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - t0;
    return {{"lines", host.count}, {"usPerLine", took.count() / static_cast<double>(host.count)}};
}

// Picks the work by the job's "op" and returns its result. An unknown name throws, and as main
// does not catch it, the program ends without writing any results.
json run(const json& job)
{
    const std::string op = job["op"];
    if (op == "fight")
        return job.contains("bench") ? bench(job) : playFight(job);
    if (op == "setup")
        return marshal::setup(marshal::sheetFrom(job["sheet"]));
    if (op == "testLuck")
        return marshal::testLuck(job["luck"].get<std::string>(), job["roll"].get<int>());
    if (op == "sheetToFile")
        return {{"bytes", sheet::toJson(marshal::sheetFrom(job["sheet"]))}};
    if (op == "sheetFromFile") {
        // The file travels as a list of byte values because a JSON text must be valid UTF-8, which
        // a damaged file need not be.
        const std::vector<std::uint8_t> bytes = job["bytes"].get<std::vector<std::uint8_t>>();
        return marshal::sheetFromFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    if (op == "carryOver") {
        // One object serves all events of the job, so an answer can depend on the events before it
        // and their order matters.
        sheet::CarryOverRules rules;
        json answers = json::array();
        for (const json& e : job["events"])
            answers.push_back(marshal::carryOver(rules, e["event"].get<std::string>(), e.value("arg", json(nullptr))));
        return answers;
    }
    if (op == "adventure") {
        // As with the events above, the actions work on one sheet in turn, starting from an empty
        // one.
        sheet::AdventureSheet sheet;
        json answers = json::array();
        for (const json& a : job["actions"])
            answers.push_back(marshal::adventureAction(sheet, a["action"].get<std::string>(), a.value("arg", json(nullptr))));
        return answers;
    }
    if (op == "analyse") {
        const auto t0 = std::chrono::steady_clock::now();
        const odds::Analysis a = odds::analyse(marshal::stateFrom(job["state"]), job["simultaneous"].get<bool>());
        // The time is taken before the analysis is turned into JSON, so that part is not counted.
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
        return {{"analysis", marshal::toJson(a)}, {"ms", took.count()}};
    }
    throw std::invalid_argument("unknown job: " + op);
}

} // namespace

int main()
{
    const json jobs = json::parse(std::cin);
    json results = json::array();
    // Results keep the order of the jobs, which is how a reader matches them, as they carry no
    // name.
    for (const json& job : jobs)
        results.push_back(run(job));
    // By default dump throws on invalid UTF-8; with replace, a broken byte becomes U+FFFD and the
    // other results are still written.
    std::cout << results.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}
