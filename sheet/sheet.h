#pragma once
// The hero sheet: the window's whole input as a hero file (extension
// .fehdomat) holds it, turned into JSON bytes and back. Plain C++, so that
// every front-end reads and writes the same files.
#include "fight/state.h"
#include "sheet/adventuredata.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// Every field's text exactly as typed, the ticks, the mode and the rows top
// to bottom; and the adventure kept beside them.
struct Sheet {
    fight::FightInput input;
    bool simultaneous = false;
    Adventure adventure;
    bool operator==(const Sheet&) const = default;
};

constexpr int kVersion = 3;              // read up to this; written where the book's own rules are kept
constexpr int kVersionOfAdventures = 2; // written while an adventure, but no rule, is kept
constexpr int kVersionOfFights = 1;     // written while neither is kept, as before there were either
constexpr int kMaxText = 64;        // characters in one field
constexpr int kMaxRows = 1000;
// The largest adventure the sheet's limits allow, with 1,000 rows beside it, fits.
constexpr std::size_t kMaxFileBytes = 40u << 20; // the largest takes 36.6 MiB

// Indented UTF-8 JSON with a final line break; version 1 where no adventure is kept.
std::string toJson(const Sheet& sheet);

// A sheet, or what is wrong with the bytes, in German.
struct Loaded {
    std::optional<Sheet> sheet;
    std::string error;
};
Loaded fromJson(std::string_view bytes);

} // namespace sheet
