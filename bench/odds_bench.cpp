// How long the exact chances take, and how long a Monte Carlo estimate of
// the same fight to ±0.1 % (95 %) takes with the engine.
#include "odds/odds.h"

#include "fight/fight.h"
#include "fight/random.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Luck ticked with Mindestglück 0; monsters top row first.
fight::TFightState heroAgainst(std::int32_t stamina, std::int32_t luck, std::vector<fight::TMonster> topFirst)
{
    fight::TFightState s;
    s.fast = true;
    s.heroStamina = stamina;
    s.heroSkill = 10;
    s.luck = luck;
    s.minLuck = 0;
    s.monsters.assign(topFirst.rbegin(), topFirst.rend());
    return s;
}

fight::TFightState threeMonsters() { return heroAgainst(24, 12, {{12, 8, 2, 2}, {10, 9, 2, 2}, {8, 10, 2, 2}}); }
fight::TFightState twoHundred() { return heroAgainst(200, 24, {{200, 10, 2, 2}}); }

// The book's rules that count rounds, on the same fights.
fight::TFightState withRoundLimit(fight::TFightState s, std::int32_t n)
{
    s.rules.roundLimit = n;
    return s;
}
fight::TFightState withWinAfter(fight::TFightState s, std::int32_t n)
{
    s.rules.winAfter = n;
    return s;
}

fight::TFightState withFleeFrom(fight::TFightState s, std::int32_t n)
{
    s.rules.fleeFrom = n;
    return s;
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// What the "Chancen" button computes: best use of luck and none.
void exactAnswer(benchmark::State& state, fight::TFightState s, bool simultaneous)
{
    double best = 0, none = 0;
    std::size_t states = 0, solved = 0;
    for (auto _ : state) {
        const odds::FightOdds odds(s, simultaneous);
        best = odds.victory();
        states = odds.states();
        solved = odds.solvedStates();
        none = odds::victoryWithoutLuck(s, simultaneous);
        benchmark::DoNotOptimize(none);
    }
    state.counters["victory"] = best;
    state.counters["without_luck"] = none;
    state.counters["states"] = static_cast<double>(states);
    state.counters["solved"] = static_cast<double>(solved);
    state.counters["peak_MB"] = peakMegabytes();
}

// What the window's live chances compute: the whole outcome for both policies.
void wholeOutcome(benchmark::State& state, fight::TFightState s, bool simultaneous)
{
    double best = 0, none = 0;
    for (auto _ : state) {
        const odds::Analysis a = odds::analyse(s, simultaneous);
        best = a.best ? a.best->victory : -1;
        none = a.noLuck ? a.noLuck->victory : -1;
        benchmark::DoNotOptimize(a);
    }
    state.counters["victory"] = best;
    state.counters["without_luck"] = none;
    state.counters["peak_MB"] = peakMegabytes();
}

// Always answers No, so it estimates the chance without luck tests.
class SilentHost : public fight::FightHost {
public:
    explicit SilentHost(bool simultaneous) : simultaneous_(simultaneous) {}
    bool won = false;
    int rollDice(bool) override { return fight::fastRoll(); }
    void appendLine(std::string_view, fight::LineKind kind) override { won = won || kind == fight::LineKind::Victory; }
    bool askYesNo(const std::string&) override { return false; }
    void processPendingEvents() override {}
    bool simultaneousMode() const override { return simultaneous_; }
    bool luckTicked() const override { return true; }

private:
    bool simultaneous_;
};

void monteCarlo(benchmark::State& state, fight::TFightState s, bool simultaneous)
{
    const double p = odds::victoryWithoutLuck(s, simultaneous);
    // Fights for a 95 % interval of ±0.1 percentage points.
    const long fights = static_cast<long>(std::ceil(1.96 * 1.96 * p * (1 - p) / (0.001 * 0.001)));
    fight::seedRandom(7);
    double rate = 0;
    for (auto _ : state) {
        SilentHost host(simultaneous);
        long wins = 0;
        for (long n = 0; n < fights; ++n) {
            fight::Fight f(s, host);
            host.won = false;
            f.run();
            wins += host.won;
        }
        rate = static_cast<double>(wins) / static_cast<double>(fights);
    }
    state.counters["fights"] = static_cast<double>(fights);
    state.counters["rate"] = rate;
    state.counters["exact"] = p;
}

} // namespace

BENCHMARK_CAPTURE(exactAnswer, three_simultaneous, threeMonsters(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exactAnswer, two_hundred, twoHundred(), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeOutcome, three_simultaneous, threeMonsters(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeOutcome, two_hundred, twoHundred(), false)->Unit(benchmark::kMillisecond);
// Rules that count rounds multiply the states: by 21 for a round limit of 20,
// by 3 for "Sieg nach 3 gewonnenen Runden". Of those the solve takes only the
// ones the fight can reach (the counter "solved").
BENCHMARK_CAPTURE(exactAnswer, three_simultaneous_round_limit_20, withRoundLimit(threeMonsters(), 20), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exactAnswer, three_simultaneous_win_after_3, withWinAfter(threeMonsters(), 3), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exactAnswer, one_hundred, heroAgainst(100, 12, {{100, 10, 2, 2}}), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exactAnswer, one_hundred_round_limit_20, withRoundLimit(heroAgainst(100, 12, {{100, 10, 2, 2}}), 20),
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeOutcome, three_simultaneous_round_limit_20, withRoundLimit(threeMonsters(), 20), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeOutcome, three_simultaneous_win_after_3, withWinAfter(threeMonsters(), 3), true)
    ->Unit(benchmark::kMillisecond);
// A flight allowed: the solve keeps each state's chance of dying too, for the advice.
BENCHMARK_CAPTURE(exactAnswer, three_simultaneous_flee_from_2, withFleeFrom(threeMonsters(), 2), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeOutcome, three_simultaneous_flee_from_2, withFleeFrom(threeMonsters(), 2), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, three_simultaneous, threeMonsters(), true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(monteCarlo, two_hundred, twoHundred(), false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
