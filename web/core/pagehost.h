#pragma once
// The page as a fight's host: rolls, lines, questions and event passes go to
// the page's JavaScript, which may take its time (Asyncify suspends the
// engine meanwhile, which itself stays synchronous).
#include "fight/ownroll.h"
#include "sheet/sheet.h"

#include <nlohmann/json.hpp>

namespace pagehost {

struct FightOptions {
    bool hostDice = false; // fast rolls from the page too (scripted dice), not the core's generator
    unsigned seed = 0;     // for the core's generator; 0 seeds from the system
    double passMs = 8;     // an event pass reaches the page once this much time went by
    int batchLines = 4096; // lines go to the page in batches of at most this many
    fight::OwnDice ownDice = fight::OwnDice::Off; // whose rolls the player enters with their own dice
};

// {"result": …, "state": …} when the fight ran, or the setup's {"error": …}.
nlohmann::json playFight(const sheet::Sheet& sheet, const FightOptions& options);

// While it lives, a solve pauses every `pollMs` so that the page can cancel it.
class PollDuringSolve {
public:
    explicit PollDuringSolve(double pollMs);
    ~PollDuringSolve();
    PollDuringSolve(const PollDuringSolve&) = delete;
    PollDuringSolve& operator=(const PollDuringSolve&) = delete;
};

} // namespace pagehost
