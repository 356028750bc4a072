#include "fight/result.h"

namespace fight {

std::string resultText(const FightResult& r)
{
    using O = FightResult::Outcome;
    switch (r.outcome) {
    case O::Victory:
        return "Sieg mit Stärke " + std::to_string(r.heroStamina)
            + (r.luckShown ? ", Glück " + std::to_string(r.luck) : std::string());
    case O::HeroDead:
        return r.monsterRow > 0 ? "Tot im Kampf gegen Monster " + std::to_string(r.monsterRow) : "Tot";
    case O::Draw: return "Unentschieden";
    case O::Stopped: return "Abgebrochen";
    case O::Running: break;
    }
    return {};
}

} // namespace fight
