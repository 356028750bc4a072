#pragma once
// How chances read in the window: German, with a decimal comma.
#include "odds/odds.h"

#include <optional>
#include <string>

namespace odds {

// "77,6 %"; below 0,1 % and above 99,9 % it says so, so that no chance
// reads as certain.
std::string percentText(double p);
// The answer of the "Chancen" button; `withoutLuck` only when luck tests can be offered.
std::string summaryText(double best, std::optional<double> withoutLuck);
// Shown below a luck question.
std::string luckAdviceText(const Chances& c);

} // namespace odds
