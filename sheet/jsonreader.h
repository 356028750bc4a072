#pragma once
// Reading a hero file's values with German messages that name the value
// ("abenteuer.weg[3].abschnitt"): the file reader's, and theirs who read a
// part of a file on its own (fightjson.h).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sheet {

// A failed check: which value, and what is wrong with it.
struct Invalid {
    std::string message;
};

std::string quoted(const std::string& name);

class Reader {
public:
    Reader(const nlohmann::json& object, std::string path);

    const nlohmann::json& value(const char* key) const;
    bool has(const char* key) const { return object_.contains(key); }
    // A text of at most `maxChars` characters.
    std::string string(const char* key, std::size_t maxChars) const;
    bool boolean(const char* key) const;
    Reader object(const char* key) const;
    // A whole number from `min` to `max`.
    std::int32_t integer(const char* key, std::int32_t min, std::int32_t max) const;
    // The same, or null.
    std::optional<std::int32_t> optionalInteger(const char* key, std::int32_t min, std::int32_t max) const;
    // A list of at most `max` entries; `tooMany` is the message beyond that.
    const nlohmann::json& list(const char* key, std::size_t max, const std::string& tooMany) const;
    // Entry `i` of the list `key`, which must be an object.
    Reader entry(const char* key, const nlohmann::json& list, std::size_t i) const;

    std::string name(const char* key) const { return path_.empty() ? key : path_ + '.' + key; }

private:
    Invalid wrongType(const char* key, const char* expected) const;
    const nlohmann::json& object_;
    std::string path_;
};

} // namespace sheet
