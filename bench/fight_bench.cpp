// Attack rounds per second of a fast fight through the real fight object.
#include "fight/fight.h"
#include "fight/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 100000;

// Rolls fast dice and stops the fight after a fixed number of attack rounds.
class BenchHost : public fight::FightHost {
public:
    explicit BenchHost(bool keep) : keep_(keep)
    {
        if (keep) {
            ends_.reserve(4 * kRounds);
            kinds_.reserve(4 * kRounds);
            text_.reserve(4 * kRounds * 40);
        }
    }
    fight::Fight* fight = nullptr;
    int rolls = 0;

    int rollDice(bool) override
    {
        if (++rolls >= 2 * kRounds)
            fight->requestStop();
        return fight::fastRoll();
    }
    void appendLine(std::string_view text, fight::LineKind kind) override
    {
        if (keep_) {
            text_ += text;
            ends_.push_back(static_cast<std::uint32_t>(text_.size()));
            kinds_.push_back(kind);
        }
    }
    bool askYesNo(const std::string&) override { return false; }
    void processPendingEvents() override {}
    bool simultaneousMode() const override { return false; }
    bool luckTicked() const override { return false; }
    std::size_t kept() const { return ends_.size(); }
    // Ready for the next fight; the lines' memory stays with the process, as in a running window.
    void restart()
    {
        text_.clear();
        ends_.clear();
        kinds_.clear();
        rolls = 0;
    }

private:
    bool keep_;
    // Packed as the battle log keeps them: one text buffer, each line's end and kind.
    std::string text_;
    std::vector<std::uint32_t> ends_;
    std::vector<fight::LineKind> kinds_;
};

fight::TFightState longFight()
{
    fight::TFightState s;
    s.fast = true;
    s.heroStamina = 1'000'000'000;
    s.heroSkill = 5;
    s.minLuck = fight::kNoLuckTests;
    s.monsters = {fight::TMonster{1'000'000'000, 5, 2, 2}};
    return s;
}

void attackRounds(benchmark::State& state)
{
    const bool keep = state.range(0) != 0;
    fight::seedRandom(1);
    std::size_t lines = 0;
    BenchHost host(keep);
    for (auto _ : state) {
        host.restart();
        fight::Fight f(longFight(), host);
        host.fight = &f;
        f.run();
        lines = keep ? host.kept() : 0;
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kRounds);
    // Seconds per attack round (shown with its unit prefix, e.g. 120n).
    state.counters["per_round"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRounds,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(keep ? "lines kept" : "lines dropped");
}

} // namespace

BENCHMARK(attackRounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
