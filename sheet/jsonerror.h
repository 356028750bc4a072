#pragma once
// Parsing JSON with a German account of what is wrong, in the words the
// desktop has always shown ("Nicht abgeschlossenes Objekt bei Zeichen 1").
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// Nesting deeper than this is refused before parsing.
constexpr int kMaxNesting = 1024;

// Fills `out`, or returns what is wrong and where.
std::optional<std::string> parseJson(std::string_view bytes, nlohmann::json& out);

} // namespace sheet
