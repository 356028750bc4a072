// Both policies for the window, and the chance without luck tests.
#include "odds/odds.h"

#include "fight/int32.h"

#include <algorithm>
#include <new>

namespace odds {

double victoryWithoutLuck(const fight::TFightState& state, bool simultaneous, std::size_t maxStates)
{
    fight::TFightState noLuck = state;
    noLuck.luck = fight::kInt32Min;
    noLuck.minLuck = fight::kInt32Max;
    return FightOdds(noLuck, simultaneous, maxStates).victory();
}

namespace {

fight::TFightState withoutLuckTests(fight::TFightState s)
{
    s.luck = fight::kInt32Min;
    s.minLuck = fight::kInt32Max;
    s.rules.fleeFrom = 0; // the flight's advice comes from the best-luck solve only
    return s;
}

} // namespace

Victories victoriesOf(const Analysis& a)
{
    auto victory = [](const std::optional<Outcome>& o) { return o ? std::optional(o->victory) : std::nullopt; };
    auto survived = [&](const std::optional<Outcome>& o) {
        return o && a.goOn ? std::optional(o->survived) : std::nullopt;
    };
    return {a.luckTests, victory(a.best), victory(a.noLuck), a.bestRefused, a.noLuckRefused,
            a.goOn,      survived(a.best), survived(a.noLuck)};
}

Analysis analyse(const fight::TFightState& state, bool simultaneous, const std::atomic<bool>* cancel,
                 std::size_t maxStates, const std::function<void(const Victories&)>& solved)
{
    Analysis a;
    a.luckTests = state.luck >= state.minLuck;
    a.neverFlees = state.rules.fleeFrom > 0;
    a.goOn = state.rules.roundLimit > 0;
    // Without luck tests the solve needs one luck class only: it fits where
    // the best use of luck may not. Its outcome costs next to nothing.
    try {
        const FightOdds none(withoutLuckTests(state), simultaneous, maxStates, cancel);
        a.noLuck = none.outcome(cancel);
        a.noLuck->expectedLuck = a.noLuck->victory > 0 ? state.luck : 0; // no test, no luck spent
    } catch (const Refused& r) {
        a.noLuckRefused = r;
    } catch (const std::bad_alloc&) {
        a.noLuckRefused = Refused(Refused::Reason::TooLarge);
    }
    if (!a.luckTests) {
        a.best = a.noLuck;
        a.bestRefused = a.noLuckRefused;
        if (solved)
            solved(victoriesOf(a)); // the best-luck solve below serves only the fight
    }
    try {
        auto best = std::make_shared<const FightOdds>(state, simultaneous, maxStates, cancel);
        if (a.luckTests) {
            if (solved) {
                Victories early = victoriesOf(a);
                early.best = best->victory();
                if (early.goOn)
                    early.bestSurvived = std::max(best->goal() - best->victory(), 0.0);
                solved(early);
            }
            a.best = best->outcome(cancel);
        }
        a.bestOdds = std::move(best);
    } catch (const Refused& r) {
        a.bestRefused = r;
    } catch (const std::bad_alloc&) {
        a.bestRefused = Refused(Refused::Reason::TooLarge);
    }
    return a;
}

} // namespace odds
