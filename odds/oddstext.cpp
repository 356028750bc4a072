#include "odds/oddstext.h"

#include <cmath>

namespace odds {

std::string percentText(double p)
{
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

} // namespace odds
