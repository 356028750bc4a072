#pragma once
// How a fight ended, and how the window says so.
#include <cstdint>
#include <string>

namespace fight {

struct FightResult {
    enum class Outcome { Running, Victory, HeroDead, Draw, Stopped };
    Outcome outcome = Outcome::Running;
    std::int32_t heroStamina = 0;
    std::int32_t luck = 0;
    bool luckShown = false; // "Glück:" was ticked when the fight was won
    // The monster being fought at the end, its row on screen from 1 (after a
    // monster died, its successor is being fought); 0 when there is none.
    int monsterRow = 0;
    bool operator==(const FightResult&) const = default;
};

// "Sieg mit Stärke 19, Glück 6", "Tot im Kampf gegen Monster 2",
// "Unentschieden" or "Abgebrochen".
std::string resultText(const FightResult& result);

} // namespace fight
