#pragma once
// The hero sheet: the window's whole input as a hero file (extension
// .fehdomat) holds it, turned into JSON bytes and back. Plain C++, so that
// every front-end reads and writes the same files.
#include "fight/state.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// Every field's text exactly as typed, the ticks, the mode and the rows top to bottom.
struct Sheet {
    fight::FightInput input;
    bool simultaneous = false;
    bool operator==(const Sheet&) const = default;
};

constexpr int kVersion = 1;
constexpr int kMaxText = 64; // characters in one field
constexpr int kMaxRows = 1000;
constexpr std::size_t kMaxFileBytes = 1 << 20; // far more than 1,000 rows need

// Indented UTF-8 JSON with a final line break.
std::string toJson(const Sheet& sheet);

// A sheet, or what is wrong with the bytes, in German.
struct Loaded {
    std::optional<Sheet> sheet;
    std::string error;
};
Loaded fromJson(std::string_view bytes);

} // namespace sheet
