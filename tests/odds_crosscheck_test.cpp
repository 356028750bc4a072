// The odds module and the fight engine are two implementations of the same
// rules: many fast fights through the real engine must win as often as the
// computed chance says.
#include "odds/odds.h"

#include "fight/fight.h"
#include "fight/int32.h"
#include "tests/fight_states.h"
#include "fight/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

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
    void appendLine(std::string_view, LineKind kind) override { won = won || kind == LineKind::Victory; }
    bool askYesNo(const std::string&) override
    {
        ++questions;
        if (!advice_)
            return false;
        const odds::Chances c = advice_->atLuckTest(fight->state(), *fight->pendingLuckTest());
        const bool answer = c.adviseYes;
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

// Kampf endet nach `limit` Runden, Sieg nach `win` gewonnenen, Niederlage nach `lose` verlorenen.
TFightState withRounds(TFightState s, std::int32_t limit, std::int32_t win, std::int32_t lose)
{
    s.rules.roundLimit = limit;
    s.rules.winAfter = win;
    s.rules.loseAfter = lose;
    return s;
}

// Monster gibt auf bei Stärke ≤ surrender, Held geht zu Boden bei Stärke ≤ down.
TFightState withThresholds(TFightState s, std::int32_t surrender, std::int32_t down)
{
    s.rules.surrenderAt = surrender;
    s.rules.knockedOutAt = down;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Odds, CrossCheck,
    ::testing::Values(Config{"OneMonster", fightOf(12, 8, {{12, 8, 2, 2}}, 8, 6), false},
                      Config{"ThreeOneAfterAnother", fightOf(14, 8, kThree, 9, 6), false},
                      Config{"ThreeSimultaneous", fightOf(16, 9, kThree, 9, 6), true},
                      Config{"RoundInjury", withExtra(fightOf(14, 9, {{9, 8, 2, 2}}, 10, 7), 0, 1), false},
                      Config{"OneHitMonsterAndExtraDamage",
                             withExtra(fightOf(10, 8, {{8, 9, 3, 1}, {6, 8, 2, 2}}, 7, 5), 1), true},
                      Config{"LowLuck", fightOf(9, 8, {{9, 8, 2, 2}}, 5, 2), false},
                      Config{"MonsterGivesUpHeroGoesDown", withThresholds(fightOf(14, 8, {{12, 8, 2, 2}}, 9, 6), 4, 3),
                             false},
                      Config{"GivingUpWhileOthersWait", withThresholds(fightOf(16, 9, kThree, 9, 6), 2, 0), true},
                      Config{"RoundLimit", withRounds(fightOf(12, 8, {{9, 8, 2, 2}}, 9, 6), 6, 0, 0), false},
                      Config{"RoundsWonAndLost", withRounds(fightOf(16, 9, kThree, 9, 6), 0, 4, 3), true}),
    [](const auto& info) { return std::string(info.param.name); });

// How many of kFights ended each way, played through the real engine.
struct Played {
    std::vector<long> diesAt;          // per monster, top row first
    std::vector<long> reached;         // per monster: the one before it died (the first: always)
    std::vector<long> staminaAtVictory; // per Stärke left
    long won = 0, draws = 0, down = 0, survived = 0;
};

Played play(const TFightState& s, bool simultaneous, const odds::FightOdds* advice)
{
    seedRandom(20261216);
    PlayerHost host(advice, simultaneous);
    Played p;
    p.diesAt.assign(s.monsters.size(), 0);
    p.reached.assign(s.monsters.size(), 0);
    for (int n = 0; n < kFights; ++n) {
        Fight f(s, host);
        host.fight = &f;
        f.run();
        const FightResult r = f.result();
        // Every row up to the one where it ended was reached (all of them for
        // a victory over the last; a victory by rounds won may come earlier).
        const std::size_t last = std::size_t(r.monsterRow);
        for (std::size_t m = 0; m < last; ++m)
            ++p.reached[m];
        if (r.outcome == FightResult::Outcome::Victory) {
            ++p.won;
            if (p.staminaAtVictory.size() <= std::size_t(r.heroStamina))
                p.staminaAtVictory.resize(std::size_t(r.heroStamina) + 1);
            ++p.staminaAtVictory[std::size_t(r.heroStamina)];
        } else if (r.outcome == FightResult::Outcome::HeroDead) {
            ++p.diesAt.at(std::size_t(r.monsterRow - 1));
        } else if (r.outcome == FightResult::Outcome::KnockedOut || r.outcome == FightResult::Outcome::Defeated) {
            ++p.down;
        } else if (r.outcome == FightResult::Outcome::Survived) {
            ++p.survived;
        } else {
            ++p.draws;
        }
    }
    return p;
}

// A count of kFights against a computed chance, within `se` standard errors.
void expectCount(long count, double p, double se, const std::string& what)
{
    const double rate = static_cast<double>(count) / kFights;
    const double error = std::sqrt(std::max(p * (1 - p), 1e-6) / kFights);
    EXPECT_LE(std::abs(rate - p), se * error) << what << ": played " << rate << ", computed " << p;
}

class OutcomeCrossCheck : public ::testing::TestWithParam<Config> {};

TEST_P(OutcomeCrossCheck, PlayedFightsEndAsComputed)
{
    const Config& c = GetParam();
    const odds::FightOdds best(c.state, c.simultaneous);
    TFightState noLuck = c.state;
    noLuck.luck = kInt32Min;
    noLuck.minLuck = kInt32Max;
    const odds::FightOdds none(noLuck, c.simultaneous);
    for (const bool advised : {true, false}) {
        SCOPED_TRACE(advised ? "luck as advised" : "no luck tests");
        const odds::Outcome o = (advised ? best : none).outcome();
        const Played played = play(advised ? c.state : noLuck, c.simultaneous, advised ? &best : nullptr);
        // Generous: five standard errors for each of many figures.
        expectCount(played.won, o.victory, 5, "victory");
        expectCount(played.draws, o.draw, 5, "draw");
        expectCount(played.down, o.defeat, 5, "down");
        expectCount(played.survived, o.survived, 5, "survived");
        for (std::size_t m = 0; m < o.diesAt.size(); ++m) {
            expectCount(played.diesAt[m], o.diesAt[m], 5, "death against monster " + std::to_string(m + 1));
            expectCount(played.reached[m], o.reached[m], 5, "monster " + std::to_string(m + 1) + " reached");
        }
        for (std::size_t h = 0; h < std::max(o.staminaAtVictory.size(), played.staminaAtVictory.size()); ++h) {
            const double p = h < o.staminaAtVictory.size() ? o.staminaAtVictory[h] : 0;
            const long count = h < played.staminaAtVictory.size() ? played.staminaAtVictory[h] : 0;
            expectCount(count, p, 5, "victory with Stärke " + std::to_string(h));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Odds, OutcomeCrossCheck,
    ::testing::Values(Config{"OneAfterAnother", withExtra(fightOf(14, 8, kThree, 9, 6), 0, 1), false},
                      Config{"Simultaneous", fightOf(16, 9, kThree, 9, 6), true},
                      Config{"ThresholdsSimultaneous",
                             withThresholds(withExtra(fightOf(16, 9, kThree, 9, 6), 0, 1), 2, 4), true},
                      Config{"EveryRuleSimultaneous",
                             withRounds(withThresholds(fightOf(16, 9, kThree, 9, 6), 2, 3), 9, 5, 4), true},
                      Config{"RoundLimitOneAfterAnother", withRounds(fightOf(14, 8, kThree, 9, 6), 7, 0, 2), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers every luck question at random, and checks that the fight's solve
// answers it: where rules count rounds the solve leaves out what the fight
// cannot reach, so it must reach whatever answers are given. Every so many
// questions, a solve begun at the question must cover it and agree.
class RandomAnswers : public FightHost {
public:
    RandomAnswers(const odds::FightOdds& solved, bool simultaneous)
        : solved_(solved)
        , simultaneous_(simultaneous)
    {
    }
    Fight* fight = nullptr;
    long questions = 0, fresh = 0;

    int rollDice(bool) override { return fastRoll(); }
    void appendLine(std::string_view, LineKind) override {}
    bool askYesNo(const std::string&) override
    {
        const TFightState& now = fight->state();
        const PendingLuckTest& test = *fight->pendingLuckTest();
        ++questions;
        EXPECT_TRUE(solved_.covers(now, simultaneous_, test)) << "question " << questions;
        if (questions % 499 == 0) {
            ++fresh;
            const odds::FightOdds there(now, simultaneous_, odds::kMaxStates, nullptr, &test);
            EXPECT_TRUE(there.covers(now, simultaneous_, test));
            if (solved_.covers(now, simultaneous_, test) && there.covers(now, simultaneous_, test)) {
                const odds::Chances a = solved_.atLuckTest(now, test), b = there.atLuckTest(now, test);
                EXPECT_NEAR(a.yes, b.yes, 1e-12);
                EXPECT_NEAR(a.no, b.no, 1e-12);
            }
        }
        return fastRoll() % 2 == 0;
    }
    void processPendingEvents() override {}
    bool simultaneousMode() const override { return simultaneous_; }
    bool luckTicked() const override { return true; }

private:
    const odds::FightOdds& solved_;
    bool simultaneous_;
};

TEST(Odds, EveryQuestionOfAFightWithCountedRoundsIsCovered)
{
    const Config configs[] = {
        {"EveryRuleSimultaneous", withRounds(withThresholds(fightOf(16, 9, kThree, 9, 6), 2, 3), 9, 5, 4), true},
        {"RoundLimitOneAfterAnother", withRounds(withExtra(fightOf(14, 8, kThree, 9, 6), 1, 1), 7, 0, 2), false},
    };
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        const odds::FightOdds solved(c.state, c.simultaneous);
        ASSERT_LT(solved.solvedStates(), solved.states()); // some are left out
        seedRandom(20261217);
        RandomAnswers host(solved, c.simultaneous);
        for (int n = 0; n < 2000 && !::testing::Test::HasFailure(); ++n) {
            Fight f(c.state, host);
            host.fight = &f;
            f.run();
        }
        EXPECT_GT(host.questions, 5000);
        EXPECT_GT(host.fresh, 10);
    }
}

} // namespace
