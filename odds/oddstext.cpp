#include "odds/oddstext.h"

#include "fight/int32.h"

#include <cmath>

namespace odds {

std::string percentText(double p)
{
    // Only what is certain reads as certain.
    if (p == 0)
        return "0 %";
    if (p == 1)
        return "100 %";
    const double percent = p * 100;
    if (!(percent >= 0.1))
        return "unter 0,1 %";
    if (percent > 99.9)
        return "über 99,9 %";
    const long tenths = std::lround(percent * 10);
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10) + " %";
}

std::string summaryText(double best, std::optional<double> withoutLuck)
{
    std::string text = "Siegchance: " + percentText(best);
    if (withoutLuck)
        text += "\nOhne Glücksproben: " + percentText(*withoutLuck);
    return text;
}

std::string luckAdviceText(const Chances& c)
{
    return "Siegchance bei Ja: " + percentText(c.yes) + ", bei Nein: " + percentText(c.no);
}

std::string shortRefusal(const Refused& r)
{
    return r.reason == Refused::Reason::TooLarge ? "zu groß" : "nicht genau";
}

namespace {

std::string chanceOrRefusal(const std::optional<double>& p, const std::optional<Refused>& r)
{
    return p ? percentText(*p) : r ? shortRefusal(*r) : "–";
}

} // namespace

std::string liveText(const Victories& v)
{
    std::string text = "Siegchance: " + chanceOrRefusal(v.best, v.bestRefused);
    if (v.luckTests)
        text += " · ohne Glück: " + chanceOrRefusal(v.noLuck, v.noLuckRefused);
    return text;
}

std::string liveText(const Analysis& a) { return liveText(victoriesOf(a)); }

std::string flightNote(const Analysis& a)
{
    return a.neverFlees ? "Gerechnet für einen Helden, der nie flieht." : "";
}

std::string refusalReasons(const Victories& v)
{
    std::string text;
    for (const std::optional<Refused>& r : {v.bestRefused, v.noLuckRefused})
        if (r && text.find(r->what()) == std::string::npos)
            text += (text.empty() ? "" : "\n") + std::string(r->what());
    return text;
}

std::string refusalReasons(const Analysis& a) { return refusalReasons(victoriesOf(a)); }

std::string duringFightText(std::optional<double> chance)
{
    return "Siegchance jetzt: " + (chance ? percentText(*chance) : std::string("–"));
}

namespace {

// The hero after the flight's wound: alive with a Stärke, down, or dead.
std::string afterFlight(std::int32_t stamina, const fight::TFightState& now, bool named)
{
    if (stamina <= 0)
        return "tot";
    if (stamina <= now.rules.knockedOutAt)
        return "zu Boden";
    return (named ? "Stärke " : "") + std::to_string(stamina);
}

} // namespace

std::string flightAdviceText(std::optional<double> victory, std::optional<double> death,
                             const fight::TFightState& now)
{
    auto chance = [](std::optional<double> p) { return p ? percentText(*p) : std::string("–"); };
    std::string text = "Weiterkämpfen: Sieg " + chance(victory) + " · Tod " + chance(death) + " — Fliehen: ";
    const std::int32_t wounded = fight::subSat(now.heroStamina, fight::kFlightWound);
    text += afterFlight(wounded, now, true);
    // The flight's wound gets the luck question as any wound does.
    if (now.luck >= now.minLuck) {
        const std::int32_t lucky = fight::addSat(wounded, 1), unlucky = fight::subSat(wounded, 1);
        const bool bothAlive = lucky > now.rules.knockedOutAt && unlucky > now.rules.knockedOutAt && unlucky > 0;
        text += " (mit Glück: " + afterFlight(lucky, now, !bothAlive) + " oder " + afterFlight(unlucky, now, !bothAlive)
            + ")";
    }
    return text;
}

std::string duringFightText(const FightOdds* odds, const fight::TFightState& now, bool simultaneous,
                            const fight::RoundStart& at)
{
    // Before the first round the fight stands where its solve began.
    const fight::RoundStart start =
        at.attacker < 0 ? fight::RoundStart{fight::PendingLuckTest::Phase::Main, static_cast<int>(now.monsters.size()) - 1,
                                            now.round, now.roundsWon, now.roundsLost}
                        : at;
    const std::optional<double> victory =
        !odds ? std::nullopt : at.attacker < 0 ? std::optional<double>(odds->victory()) : odds->victoryAt(now, simultaneous, start);
    if (!fight::mayFlee(now))
        return duringFightText(victory);
    return flightAdviceText(victory, odds ? odds->deathAt(now, simultaneous, start) : std::nullopt, now);
}

} // namespace odds
