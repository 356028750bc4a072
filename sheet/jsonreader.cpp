/*
 * Gives checked access to the members of a JSON object, where a failed check is thrown as Invalid
 * with a German message naming the value by its dotted path. The typed getters fetch through
 * value(), so a missing key is reported before a wrong type. object() and entry() hand out a
 * Reader with a longer path, which is how nested values get their full name. A Reader keeps only a
 * reference to the JSON, so the parsed document must outlive it and each Reader made from it.
 */
#include "sheet/jsonreader.h"

#include "sheet/adventuresheet.h"

#include <cmath>

namespace sheet {

using nlohmann::json;

std::string quoted(const std::string& name) { return "„" + name + "“"; }

Reader::Reader(const json& object, std::string path)
    : object_(object)
    , path_(std::move(path))
{
}

const json& Reader::value(const char* key) const
{
    const auto it = object_.find(key);
    if (it == object_.end())
        throw Invalid{"Der Wert " + quoted(name(key)) + " fehlt."};
    return *it;
}

std::string Reader::string(const char* key, std::size_t maxChars) const
{
    const json& v = value(key);
    if (!v.is_string())
        throw wrongType(key, "ein Text");
    const std::string& s = v.get_ref<const std::string&>();
    if (std::string problem = lengthProblem(s, maxChars, quoted(name(key))); !problem.empty())
        throw Invalid{std::move(problem)};
    return s;
}

bool Reader::boolean(const char* key) const
{
    const json& v = value(key);
    if (!v.is_boolean())
        throw wrongType(key, "ja oder nein (true/false)");
    return v.get<bool>();
}

Reader Reader::object(const char* key) const
{
    const json& v = value(key);
    if (!v.is_object())
        throw wrongType(key, "ein Objekt");
    return Reader(v, name(key));
}

std::int32_t Reader::integer(const char* key, std::int32_t min, std::int32_t max) const
{
    const json& v = value(key);
    // Anything but a number becomes 0.5 and so fails the whole-number test below: "7" and 7.5 get
    // the same message, while 7.0 passes as 7. The range is compared as a double, before the cast,
    // so 1e300 is refused instead of overflowing.
    const double d = v.is_number() ? v.get<double>() : 0.5;
    if (d != std::floor(d) || d < min || d > max)
        throw Invalid{"Der Wert " + quoted(name(key)) + " muss eine ganze Zahl von " + std::to_string(min) + " bis "
                      + std::to_string(max) + " sein."};
    return static_cast<std::int32_t>(d);
}

std::optional<std::int32_t> Reader::optionalInteger(const char* key, std::int32_t min, std::int32_t max) const
{
    // Only an explicit null gives nothing; a missing key still throws.
    if (value(key).is_null())
        return std::nullopt;
    return integer(key, min, max);
}

const json& Reader::list(const char* key, std::size_t max, const std::string& tooMany) const
{
    const json& v = value(key);
    if (!v.is_array())
        throw wrongType(key, "eine Liste");
    if (v.size() > max)
        throw Invalid{tooMany};
    return v;
}

Reader Reader::entry(const char* key, const json& list, std::size_t i) const
{
    // Positions count from 1 in messages: i = 2 in "weg" under "abenteuer" gives
    // "abenteuer.weg[3]".
    const std::string where = name(key) + '[' + std::to_string(i + 1) + ']';
    if (!list[i].is_object())
        throw Invalid{"Der Wert " + quoted(where) + " hat den falschen Typ: erwartet ist ein Objekt."};
    return Reader(list[i], where);
}

Invalid Reader::wrongType(const char* key, const char* expected) const
{
    return {"Der Wert " + quoted(name(key)) + " hat den falschen Typ: erwartet ist " + expected + "."};
}

} // namespace sheet
