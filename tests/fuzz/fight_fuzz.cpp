// A fight with values, the book's rules, dice and flights drawn from the
// input: it ends, or stops when asked, and does nothing undefined on the way.
#include "fight/fight.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

class DrawnHost : public fight::FightHost {
public:
    explicit DrawnHost(FuzzedDataProvider& input)
        : input_(input)
    {
    }
    fight::Fight* fight = nullptr;
    long calls = 0;
    bool stopped = false;
    bool ended = false; // a last line was written
    bool alive = false; // and the hero walked away: the luck left may follow

    int rollDice(bool) override { return touch() ? input_.ConsumeIntegralInRange(2, 12) : 2; }
    void appendLine(std::string_view text, fight::LineKind kind) override
    {
        // Nothing after a stop, or after the end (but the luck left after an end the hero survives).
        const bool luckAfterEnd = alive && text.rfind("Dein Glück beträgt: ", 0) == 0;
        if (stopped || (ended && !luckAfterEnd))
            std::abort();
        auto starts = [&](std::string_view prefix) { return text.rfind(prefix, 0) == 0; };
        // "Sieg nach N gewonnenen Runden" is followed by the victory's own line.
        alive = starts("Du gewinnst mit Stärke: ") || starts("Überstanden nach ") || starts("Geflohen mit Stärke: ")
            || starts("Niederlage nach ") || text == "Du gehst zu Boden";
        ended = ended || alive || kind == fight::LineKind::HeroDead
            || text == "Unentschieden: niemand kann mehr verletzt werden";
    }
    bool askYesNo(const std::string&) override { return touch() && input_.ConsumeBool(); }
    void processPendingEvents() override
    {
        if (touch() && input_.ConsumeIntegralInRange(0, 7) == 0)
            fight->requestFlight();
    }
    bool simultaneousMode() const override { return simultaneous; }
    bool luckTicked() const override { return true; }
    bool simultaneous = false;

private:
    // Stops the fight once the input or the patience runs out.
    bool touch()
    {
        if (!stopped && (input_.remaining_bytes() == 0 || ++calls > 20000)) {
            fight->requestStop();
            stopped = true;
        }
        return !stopped;
    }
    FuzzedDataProvider& input_;
};

std::int32_t value(FuzzedDataProvider& in)
{
    // Mostly small values, now and then anything at all.
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(-20, 40) : in.ConsumeIntegral<std::int32_t>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    fight::TFightState s;
    s.fast = in.ConsumeBool();
    s.monsters.resize(in.ConsumeIntegralInRange(0, 5));
    for (fight::TMonster& m : s.monsters)
        m = {value(in), value(in), value(in), in.ConsumeBool() ? 1 : 2};
    s.heroStamina = value(in);
    s.heroSkill = value(in);
    s.luck = value(in);
    s.minLuck = value(in);
    s.extraDamage = value(in);
    s.roundDamage = value(in);
    // The book's own rules, mostly off or small.
    for (const fight::RuleField& f : fight::kRuleFields)
        s.rules.*f.value = in.ConsumeBool() ? 0 : value(in);
    DrawnHost host(in);
    host.simultaneous = in.ConsumeBool();
    fight::Fight f(s, host);
    host.fight = &f;
    f.run();
    const fight::FightResult r = f.result();
    if (r.outcome == fight::FightResult::Outcome::Running || (r.outcome == fight::FightResult::Outcome::Stopped) != host.stopped)
        std::abort();
    return 0;
}
