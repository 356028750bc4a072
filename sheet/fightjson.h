#pragma once
// The parts of a hero file as JSON values: a fight's hero, mode and rows (at
// the top of the file and in every journal entry), and the adventure. For
// whoever carries them in JSON of their own, as the web page does.
#include "sheet/adventuredata.h"
#include "sheet/jsonreader.h"

#include <nlohmann/json.hpp>

namespace sheet {

// Adds "held", "kampfweise" and "monster" to `object`.
void writeFight(const FightSetup& fight, nlohmann::json& object);
FightSetup readFight(const Reader& object);

nlohmann::json writeAdventure(const Adventure& adventure);
Adventure readAdventure(const Reader& adventure);
// The same from a value of its own; throws Invalid.
inline Adventure readAdventure(const nlohmann::json& adventure)
{
    if (!adventure.is_object())
        throw Invalid{"Der Wert „abenteuer“ hat den falschen Typ: erwartet ist ein Objekt."};
    return readAdventure(Reader(adventure, "abenteuer"));
}

} // namespace sheet
