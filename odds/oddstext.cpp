#include "odds/oddstext.h"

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

std::string chanceOrRefusal(const std::optional<Outcome>& o, const std::optional<Refused>& r)
{
    return o ? percentText(o->victory) : r ? shortRefusal(*r) : "–";
}

} // namespace

std::string liveText(const Analysis& a)
{
    std::string text = "Siegchance: " + chanceOrRefusal(a.best, a.bestRefused);
    if (a.luckTests)
        text += " · ohne Glück: " + chanceOrRefusal(a.noLuck, a.noLuckRefused);
    return text;
}

std::string refusalReasons(const Analysis& a)
{
    std::string text;
    for (const std::optional<Refused>& r : {a.bestRefused, a.noLuckRefused})
        if (r && text.find(r->what()) == std::string::npos)
            text += (text.empty() ? "" : "\n") + std::string(r->what());
    return text;
}

std::string duringFightText(std::optional<double> chance)
{
    return "Siegchance jetzt: " + (chance ? percentText(*chance) : std::string("–"));
}

} // namespace odds
