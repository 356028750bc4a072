// The odds of small fights, the book's rules among them, drawn from the
// input: each chance in [0, 1] or a refusal with its reason; the best use of
// luck never below none for what is played for; victory, death, draw, defeat
// and survival adding up to 1.
#include "odds/odds.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

bool chance(double p) { return p >= 0 && p <= 1; }

void check(const odds::Outcome& o)
{
    if (!chance(o.victory) || !chance(o.death) || !chance(o.draw) || !chance(o.defeat) || !chance(o.survived)
        || std::abs(o.victory + o.death + o.draw + o.defeat + o.survived - 1) > 1e-9)
        std::abort();
    double sum = 0;
    for (double p : o.staminaAtVictory)
        sum += p;
    if (std::abs(sum - o.victory) > 1e-9)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    fight::TFightState s;
    s.monsters.resize(in.ConsumeIntegralInRange(1, 3));
    for (fight::TMonster& m : s.monsters)
        m = {in.ConsumeIntegralInRange(-2, 12), in.ConsumeIntegralInRange(-4, 14), in.ConsumeIntegralInRange(-1, 4),
             in.ConsumeBool() ? 1 : 2};
    s.heroStamina = in.ConsumeIntegralInRange(-2, 14);
    s.heroSkill = in.ConsumeIntegralInRange(-4, 14);
    s.luck = in.ConsumeIntegralInRange(-2, 13);
    s.minLuck = in.ConsumeIntegralInRange(-2, 13);
    s.extraDamage = in.ConsumeIntegralInRange(-3, 3);
    s.roundDamage = in.ConsumeIntegralInRange(-1, 2);
    const bool simultaneous = in.ConsumeBool();
    // The rules, mostly off (the older corpus ends here: all off).
    for (const fight::RuleField& f : fight::kRuleFields)
        s.rules.*f.value = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 6) : 0;
    int heard = 0;
    odds::Victories early;
    const odds::Analysis a = odds::analyse(s, simultaneous, nullptr, 2'000'000, [&](const odds::Victories& v) {
        ++heard;
        early = v;
    });
    // The victory chances come once, ahead of the analysis, and agree with it;
    // only a refused best-luck solve leaves nothing to hear ahead of it.
    if (heard != (a.luckTests && a.bestRefused ? 0 : 1))
        std::abort();
    if (heard == 1) {
        if (early.noLuck != (a.noLuck ? std::optional(a.noLuck->victory) : std::nullopt)
            || early.best.has_value() != a.best.has_value() || early.bestRefused.has_value() != a.bestRefused.has_value()
            || early.noLuckRefused.has_value() != a.noLuckRefused.has_value())
            std::abort();
        if (early.best && std::abs(*early.best - a.best->victory) > 1e-9)
            std::abort();
    }
    for (const auto& [outcome, refused] : {std::pair(&a.best, &a.bestRefused), std::pair(&a.noLuck, &a.noLuckRefused)}) {
        if (outcome->has_value() == refused->has_value())
            std::abort(); // an outcome or a refusal, one of the two
        if (*outcome)
            check(**outcome);
        else if (std::string_view((*refused)->what()).rfind("Keine genaue Siegchance möglich: ", 0) != 0)
            std::abort();
    }
    // The best use of luck is never below none for what is played for: the victory, or where a round limit
    // can end the fight, going on (victory or "Überstanden"), for which a victory may be given up.
    const auto goal = [&](const odds::Outcome& o) { return a.goOn ? o.victory + o.survived : o.victory; };
    if (a.best && a.noLuck && goal(*a.best) < goal(*a.noLuck) - 1e-9)
        std::abort();
    if (a.best && a.bestOdds && std::abs(a.bestOdds->victory() - a.best->victory) > 1e-9)
        std::abort();
    return 0;
}
