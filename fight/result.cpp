/*
 * Words the end of a fight for display and tells which endings leave the hero with values to carry
 * on.
 */
#include "fight/result.h"

namespace fight {

std::string roundsText(std::int32_t n, const char* adjective)
{
    // `adjective` is dereferenced, so it may be empty but not null; only n == 1 takes the
    // singular, so 0 gives "0 Runden".
    return std::to_string(n) + (*adjective ? " " : "") + adjective + (n == 1 ? " Runde" : " Runden");
}

bool heroLives(FightResult::Outcome outcome)
{
    using O = FightResult::Outcome;
    // False does not mean dead: Draw, Stopped and Running give it too.
    return outcome == O::Victory || outcome == O::Survived || outcome == O::Defeated || outcome == O::KnockedOut
        || outcome == O::Fled;
}

std::string resultText(const FightResult& r)
{
    using O = FightResult::Outcome;
    const std::string values = "mit Stärke " + std::to_string(r.heroStamina)
        + (r.luckShown ? ", Glück " + std::to_string(r.luck) : std::string());
    switch (r.outcome) {
    case O::Victory: return "Sieg " + values;
    case O::Survived: return "Überstanden nach " + roundsText(r.rounds) + " " + values;
    case O::Defeated: return "Niederlage nach " + roundsText(r.roundsLost, "verlorenen") + " " + values;
    case O::KnockedOut: return "Zu Boden gegangen " + values;
    case O::Fled: return "Geflohen " + values;
    case O::HeroDead:
        // Row 0 stands for no monster, so the text is then just "Tot".
        return r.monsterRow > 0 ? "Tot im Kampf gegen Monster " + std::to_string(r.monsterRow) : "Tot";
    case O::Draw: return "Unentschieden";
    case O::Stopped: return "Abgebrochen";
    case O::Running: break;
    }
    return {};
}

} // namespace fight
