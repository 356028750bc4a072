#include "sheet/sheet.h"

#include "sheet/jsonerror.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace sheet {

namespace {

using nlohmann::json;

const char* const kFormat = "fehdomat-held";

// A failed check: which value, and what is wrong with it.
struct Invalid {
    std::string message;
};

// Characters as a person counts them: code points, not bytes.
std::size_t codePoints(const std::string& s)
{
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string quoted(const std::string& name) { return "„" + name + "“"; }

class Reader {
public:
    Reader(const json& object, std::string path)
        : object_(object)
        , path_(std::move(path))
    {
    }
    const json& value(const char* key) const
    {
        const auto it = object_.find(key);
        if (it == object_.end())
            throw Invalid{"Der Wert " + quoted(name(key)) + " fehlt."};
        return *it;
    }
    std::string string(const char* key) const
    {
        const json& v = value(key);
        if (!v.is_string())
            throw wrongType(key, "ein Text");
        const std::string& s = v.get_ref<const std::string&>();
        if (codePoints(s) > static_cast<std::size_t>(kMaxText))
            throw Invalid{"Der Text von " + quoted(name(key)) + " ist länger als " + std::to_string(kMaxText)
                          + " Zeichen."};
        return s;
    }
    bool boolean(const char* key) const
    {
        const json& v = value(key);
        if (!v.is_boolean())
            throw wrongType(key, "ja oder nein (true/false)");
        return v.get<bool>();
    }
    Reader object(const char* key) const
    {
        const json& v = value(key);
        if (!v.is_object())
            throw wrongType(key, "ein Objekt");
        return Reader(v, name(key));
    }
    std::string name(const char* key) const { return path_.empty() ? key : path_ + '.' + key; }

private:
    Invalid wrongType(const char* key, const char* expected) const
    {
        return {"Der Wert " + quoted(name(key)) + " hat den falschen Typ: erwartet ist " + expected + "."};
    }
    const json& object_;
    std::string path_;
};

Sheet readSheet(const Reader& file)
{
    Sheet sheet;
    fight::FightInput& in = sheet.input;
    const Reader hero = file.object("held");
    in.heroStamina = hero.string("staerke");
    in.heroSkill = hero.string("gewandheit");
    in.luckTicked = hero.boolean("glueckAktiv");
    in.luck = hero.string("glueck");
    in.minLuck = hero.string("mindestglueck");
    in.extraDamage = hero.string("extraschaden");
    in.roundDamage = hero.string("extraverletzung");
    in.fast = hero.boolean("schnell");

    const json& mode = file.value("kampfweise");
    if (mode != "nacheinander" && mode != "gleichzeitig")
        throw Invalid{"Der Wert „kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein."};
    sheet.simultaneous = mode == "gleichzeitig";

    const json& rows = file.value("monster");
    if (!rows.is_array())
        throw Invalid{"Der Wert „monster“ hat den falschen Typ: erwartet ist eine Liste."};
    if (rows.size() > static_cast<std::size_t>(kMaxRows))
        throw Invalid{"Die Datei hat mehr als " + std::to_string(kMaxRows) + " Monster."};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string where = "monster[" + std::to_string(i + 1) + "]";
        if (!rows[i].is_object())
            throw Invalid{"Der Wert " + quoted(where) + " hat den falschen Typ: erwartet ist ein Objekt."};
        const Reader row(rows[i], where);
        in.rows.push_back({row.string("staerke"), row.string("gewandheit"), row.string("extraschaden"),
                           row.boolean("einTreffer")});
    }
    return sheet;
}

// A whole number of any size in full, as "1e300" is shown.
std::string wholeNumber(double v)
{
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", v);
    return digits;
}

} // namespace

std::string toJson(const Sheet& sheet)
{
    const fight::FightInput& in = sheet.input;
    json rows = json::array();
    for (const fight::MonsterRowInput& r : in.rows)
        rows.push_back({{"staerke", r.stamina}, {"gewandheit", r.skill}, {"extraschaden", r.damage},
                        {"einTreffer", r.oneHit}});
    const json file = {{"format", kFormat},
                       {"version", kVersion},
                       {"held",
                        {{"staerke", in.heroStamina},
                         {"gewandheit", in.heroSkill},
                         {"glueckAktiv", in.luckTicked},
                         {"glueck", in.luck},
                         {"mindestglueck", in.minLuck},
                         {"extraschaden", in.extraDamage},
                         {"extraverletzung", in.roundDamage},
                         {"schnell", in.fast}}},
                       {"kampfweise", sheet.simultaneous ? "gleichzeitig" : "nacheinander"},
                       {"monster", rows}};
    // Keys sorted, four spaces, text as UTF-8 with only what JSON requires
    // escaped (a broken byte becomes U+FFFD): the form files have always had.
    std::string bytes = file.dump(4, ' ', false, json::error_handler_t::replace);
    if (in.rows.empty()) { // and an empty list on two lines
        const std::string empty = "\"monster\": []";
        bytes.replace(bytes.find(empty), empty.size(), "\"monster\": [\n    ]");
    }
    return bytes + '\n';
}

Loaded fromJson(std::string_view bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return {std::nullopt, "Die Datei ist zu groß für eine Heldendatei."};
    json file;
    if (const std::optional<std::string> error = parseJson(bytes, file))
        return {std::nullopt, "Die Datei ist kein gültiges JSON (" + *error + ")."};
    const auto format = file.is_object() ? file.find("format") : file.end();
    if (!file.is_object() || format == file.end() || *format != kFormat)
        return {std::nullopt, "Die Datei ist keine Fehdomat-Heldendatei."};
    const auto version = file.find("version");
    const double v = version != file.end() && version->is_number() ? version->get<double>() : 0;
    if (v != std::floor(v) || v < 1)
        return {std::nullopt, "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."};
    if (v > kVersion)
        return {std::nullopt, "Die Datei stammt aus einer neueren Fehdomat-Version (Format " + wholeNumber(v)
                                  + "); diese Version liest Format " + std::to_string(kVersion) + "."};
    try {
        return {readSheet(Reader(file, {})), {}};
    } catch (const Invalid& e) {
        return {std::nullopt, e.message};
    }
}

} // namespace sheet
