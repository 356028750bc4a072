#pragma once
// How a fight ended, and how the window says so.
#include <cstdint>
#include <string>

namespace fight {

struct FightResult {
    // Survived: the round limit came; Defeated: too many rounds lost;
    // KnockedOut: the hero's Stärke fell to the rule's threshold; Fled.
    enum class Outcome { Running, Victory, HeroDead, Draw, Stopped, Survived, Defeated, KnockedOut, Fled };
    Outcome outcome = Outcome::Running;
    std::int32_t heroStamina = 0;
    std::int32_t luck = 0;
    bool luckShown = false; // "Glück:" was ticked when the fight was won
    // The monster being fought at the end, its row on screen from 1 (after a
    // monster died, its successor is being fought); 0 when there is none.
    int monsterRow = 0;
    std::int32_t rounds = 0;     // attack rounds begun
    std::int32_t roundsLost = 0; // of them, lost
    bool operator==(const FightResult&) const = default;
};

// "4 Runden", "1 Runde", "3 gewonnenen Runden", "1 verlorenen Runde".
std::string roundsText(std::int32_t n, const char* adjective = "");

// The hero walks away from it, with values worth carrying on.
bool heroLives(FightResult::Outcome outcome);

// "Sieg mit Stärke 19, Glück 6", "Tot im Kampf gegen Monster 2",
// "Unentschieden", "Abgebrochen", "Überstanden nach 4 Runden mit Stärke 12",
// "Niederlage nach 3 verlorenen Runden mit Stärke 9", "Zu Boden gegangen
// mit Stärke 3" or "Geflohen mit Stärke 6, Glück 7".
std::string resultText(const FightResult& result);

} // namespace fight
