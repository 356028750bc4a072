#pragma once
// The adventure sheet's actions as JSON, for the page (fehdomat-core.d.ts,
// AdventureSheet) and for a native program that must answer the same.
#include "sheet/adventuresheet.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace marshal {

// One action on `sheet`: "state", "load" (`arg` an adventure as the file
// holds it, or null), "rollHero", "setStart", "eat", "restore",
// "setProvisions", "setGold", "addItem", "editItem", "removeItem", "goTo",
// "returnTo", "setNotes", "carryOver", "recordFight", "fightStarted",
// "fightEnded", "undo" or "redo", with
// their arguments in `arg` (the hero's fields as {"skill", "stamina", "luck"}).
// The answer: {"done", "message", "hero" (what to write, or null), "tickLuck",
// "adventure" (as the file holds it, but each visit of the way with the
// hero's values on arrival only), "begun", "fighting", "canUndo", "canRedo", "undoName",
// "redoName"}. "file" (`arg` the page's sheet) answers {"bytes"}: the hero
// file of that fight with the whole adventure. "journalFight" ({"index",
// "sheet"}) answers {"sheet" (entry index's monsters and mode with the
// page's hero, or null), "message"}. Throws std::invalid_argument
// for what the page should never send.
nlohmann::json adventureAction(sheet::AdventureSheet& sheet, std::string_view action, const nlohmann::json& arg);

} // namespace marshal
