// The odds module and the fight engine are two implementations of the same
// rules: many fast fights through the real engine must win as often as the
// computed chance says.
#include "odds/odds.h"

#include "fight/fight.h"
#include "tests/fight_states.h"
#include "fight/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace fight;
using fight::testing::fightOf;
using fight::testing::withExtra;

namespace {

#ifdef FEHDOMAT_FEWER_FIGHTS
constexpr int kFights = 20'000; // under the sanitizers, which run the engine ten times slower
#else
constexpr int kFights = 200'000;
#endif

// Plays fast dice, drops lines, and answers each luck question either as
// the odds advise or always with No.
class PlayerHost : public FightHost {
public:
    PlayerHost(const odds::FightOdds* advice, bool simultaneous)
        : advice_(advice)
        , simultaneous_(simultaneous)
    {
    }
    Fight* fight = nullptr;
    bool won = false;
    long questions = 0, yes = 0;

    int rollDice(bool) override { return fastRoll(); }
    void appendLine(std::string, LineKind kind) override { won = won || kind == LineKind::Victory; }
    bool askYesNo(const std::string&) override
    {
        ++questions;
        if (!advice_)
            return false;
        const odds::Chances c = advice_->atLuckTest(fight->state(), *fight->pendingLuckTest());
        const bool answer = c.yes > c.no;
        yes += answer;
        return answer;
    }
    void processPendingEvents() override {}
    bool simultaneousMode() const override { return simultaneous_; }
    bool luckTicked() const override { return true; }

private:
    const odds::FightOdds* advice_;
    bool simultaneous_;
};

struct Config {
    const char* name;
    TFightState state;
    bool simultaneous;
};

void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

class CrossCheck : public ::testing::TestWithParam<Config> {
protected:
    // Wins out of kFights, checked against `p` within 4.5 standard errors.
    static void expectRate(const TFightState& s, bool simultaneous, const odds::FightOdds* advice, double p)
    {
        seedRandom(20261215);
        PlayerHost host(advice, simultaneous);
        long wins = 0;
        for (int n = 0; n < kFights; ++n) {
            Fight f(s, host);
            host.fight = &f;
            host.won = false;
            f.run();
            wins += host.won;
        }
        const double rate = static_cast<double>(wins) / kFights;
        const double se = std::sqrt(p * (1 - p) / kFights);
        EXPECT_LE(std::abs(rate - p), 4.5 * se)
            << "rate " << rate << ", computed " << p << ", " << host.questions << " questions, " << host.yes << " yes";
    }
};

TEST_P(CrossCheck, EngineWinsAsOftenAsComputed)
{
    const Config& c = GetParam();
    const odds::FightOdds best(c.state, c.simultaneous);
    {
        SCOPED_TRACE("luck as advised");
        expectRate(c.state, c.simultaneous, &best, best.victory());
    }
    {
        SCOPED_TRACE("always No");
        expectRate(c.state, c.simultaneous, nullptr, odds::victoryWithoutLuck(c.state, c.simultaneous));
    }
}

const std::vector<TMonster> kThree{{6, 7, 2, 2}, {5, 8, 2, 2}, {7, 6, 2, 2}};

INSTANTIATE_TEST_SUITE_P(
    Odds, CrossCheck,
    ::testing::Values(Config{"OneMonster", fightOf(12, 8, {{12, 8, 2, 2}}, 8, 6), false},
                      Config{"ThreeOneAfterAnother", fightOf(14, 8, kThree, 9, 6), false},
                      Config{"ThreeSimultaneous", fightOf(16, 9, kThree, 9, 6), true},
                      Config{"RoundInjury", withExtra(fightOf(14, 9, {{9, 8, 2, 2}}, 10, 7), 0, 1), false},
                      Config{"OneHitMonsterAndExtraDamage",
                             withExtra(fightOf(10, 8, {{8, 9, 3, 1}, {6, 8, 2, 2}}, 7, 5), 1), true},
                      Config{"LowLuck", fightOf(9, 8, {{9, 8, 2, 2}}, 5, 2), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
