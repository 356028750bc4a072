/*
 * Turns a Sheet into the bytes of a hero file and back. toJson chooses the version from what the
 * sheet holds, then writes the fight at the top level and the adventure beside it. fromJson checks
 * size, syntax, format and version in that order, and only then reads values through a Reader,
 * whose Invalid it turns into Loaded's error. writeFight and readFight work on whatever object
 * they are given and must agree on keys and types.
 */
#include "sheet/sheet.h"

#include "sheet/fightjson.h"
#include "sheet/jsonerror.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iterator>

namespace sheet {

namespace {

using nlohmann::json;

const char* const kFormat = "fehdomat-held";

// A whole number of any size in full, as "1e300" is shown.
std::string wholeNumber(double v)
{
    // The largest double has 309 digits before the point, so sign and terminator fit too.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", v);
    return digits;
}

// The rules as the file names them, in the order of fight::kRuleFields.
const char* const kRules[] = {"fluchtAbRunde",
                              "endetNachRunden",
                              "siegNachGewonnenenRunden",
                              "niederlageNachVerlorenenRunden",
                              "monsterGibtAufBeiStaerke",
                              "heldGehtZuBodenBeiStaerke"};
// Name and field are paired by index when writing and reading. This catches a differing count, not
// a differing order, which would put a value under the wrong name.
static_assert(std::size(kRules) == std::size(fight::kRuleFields));

bool hasRules(const fight::SpecialRulesInput& rules) { return rules != fight::SpecialRulesInput{}; }

// Whether the file keeps any of the book's own rules: its fight's, or a journal fight's.
bool keepsRules(const Sheet& sheet)
{
    // One journal fight with a rule is enough to raise the version of the whole file, even if the
    // current fight has none.
    if (hasRules(sheet.input.rules))
        return true;
    for (const JournalEntry& e : sheet.adventure.journal)
        if (hasRules(e.fight.input.rules))
            return true;
    return false;
}

} // namespace

void writeFight(const FightSetup& fight, json& object)
{
    const fight::FightInput& in = fight.input;
    json rows = json::array();
    for (const fight::MonsterRowInput& r : in.rows)
        rows.push_back({{"staerke", r.stamina}, {"gewandheit", r.skill}, {"extraschaden", r.damage},
                        {"einTreffer", r.oneHit}});
    object["held"] = {{"staerke", in.heroStamina},
                      {"gewandheit", in.heroSkill},
                      {"glueckAktiv", in.luckTicked},
                      {"glueck", in.luck},
                      {"mindestglueck", in.minLuck},
                      {"extraschaden", in.extraDamage},
                      {"extraverletzung", in.roundDamage},
                      {"schnell", in.fast}};
    object["kampfweise"] = fight.simultaneous ? "gleichzeitig" : "nacheinander";
    object["monster"] = std::move(rows);
    // Only where one is set: a fight without stays as files have always had it.
    if (hasRules(in.rules)) {
        // Once one rule is set, all the names are written, the unset ones too, because readFight
        // refuses a "sonderregeln" object that lacks any of them.
        json rules = json::object();
        for (std::size_t i = 0; i < std::size(kRules); ++i)
            rules[kRules[i]] = in.rules.*fight::kRuleFields[i].text;
        object["sonderregeln"] = std::move(rules);
    }
}

FightSetup readFight(const Reader& file)
{
    FightSetup setup;
    fight::FightInput& in = setup.input;
    const Reader hero = file.object("held");
    // Numbers are kept as typed text, so only type and length are checked here, not whether the
    // text is a usable number.
    in.heroStamina = hero.string("staerke", kMaxText);
    in.heroSkill = hero.string("gewandheit", kMaxText);
    in.luckTicked = hero.boolean("glueckAktiv");
    in.luck = hero.string("glueck", kMaxText);
    in.minLuck = hero.string("mindestglueck", kMaxText);
    in.extraDamage = hero.string("extraschaden", kMaxText);
    in.roundDamage = hero.string("extraverletzung", kMaxText);
    in.fast = hero.boolean("schnell");

    const json& mode = file.value("kampfweise");
    // A value that is no text, such as 1 or null, equals neither word and gets this message too.
    if (mode != "nacheinander" && mode != "gleichzeitig")
        throw Invalid{"Der Wert " + quoted(file.name("kampfweise")) + " muss „nacheinander“ oder „gleichzeitig“ sein."};
    setup.simultaneous = mode == "gleichzeitig";

    const json& rows = file.list("monster", kMaxRows, "Die Datei hat mehr als " + std::to_string(kMaxRows) + " Monster.");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Reader row = file.entry("monster", rows, i);
        in.rows.push_back({row.string("staerke", kMaxText), row.string("gewandheit", kMaxText),
                           row.string("extraschaden", kMaxText), row.boolean("einTreffer")});
    }
    // May be absent, which leaves the rules at their defaults; the file's version is not
    // consulted.
    if (file.has("sonderregeln")) {
        const Reader rules = file.object("sonderregeln");
        for (std::size_t i = 0; i < std::size(kRules); ++i)
            in.rules.*fight::kRuleFields[i].text = rules.string(kRules[i], kMaxText);
    }
    return setup;
}

std::string toJson(const Sheet& sheet)
{
    const bool kept = !sheet.adventure.empty();
    // Rules are asked about first, since a sheet with both rules and an adventure needs the higher
    // version: rules alone give 3, an adventure without rules 2, neither 1.
    const int version = keepsRules(sheet) ? kVersion : kept ? kVersionOfAdventures : kVersionOfFights;
    json file = {{"format", kFormat}, {"version", version}};
    writeFight({sheet.input, sheet.simultaneous}, file);
    if (kept)
        file["abenteuer"] = writeAdventure(sheet.adventure);
    // Keys sorted, four spaces, text as UTF-8 with only what JSON requires
    // escaped (a broken byte becomes U+FFFD): the form files have always had.
    std::string bytes = file.dump(4, ' ', false, json::error_handler_t::replace);
    // dump() writes an empty list as "[]" on one line. The search text holds the line break and
    // exactly four spaces, so it finds only the top-level key: a journal fight's list, which comes
    // earlier in the bytes, is indented deeper, and a line break inside a text is escaped.
    if (sheet.input.rows.empty()) { // and an empty list on two lines
        const std::string empty = "\n    \"monster\": []";
        if (const auto at = bytes.find(empty); at != std::string::npos)
            bytes.replace(at, empty.size(), "\n    \"monster\": [\n    ]");
    }
    return bytes + '\n';
}

Loaded fromJson(std::string_view bytes)
{
    // Checked before parsing, so that an oversized file costs no parsing time or memory.
    if (bytes.size() > kMaxFileBytes)
        return {std::nullopt, "Die Datei ist zu groß für eine Heldendatei."};
    json file;
    if (const std::optional<std::string> error = parseJson(bytes, file))
        return {std::nullopt, "Die Datei ist kein gültiges JSON (" + *error + ")."};
    const auto format = file.is_object() ? file.find("format") : file.end();
    if (!file.is_object() || format == file.end() || *format != kFormat)
        return {std::nullopt, "Die Datei ist keine Fehdomat-Heldendatei."};
    const auto version = file.find("version");
    // A missing or non-numeric version becomes 0 and is refused below. As a double, 2.0 passes as
    // 2, 2.5 does not, and 1e300 can still be reported as a newer format.
    const double v = version != file.end() && version->is_number() ? version->get<double>() : 0;
    if (v != std::floor(v) || v < 1)
        return {std::nullopt, "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."};
    // Must come before any value is read; otherwise a newer file could be reported as having a
    // missing or wrong value.
    if (v > kVersion)
        return {std::nullopt, "Die Datei stammt aus einer neueren Fehdomat-Version (Format " + wholeNumber(v)
                                  + "); diese Version liest Format " + std::to_string(kVersion) + "."};
    try {
        // The empty path keeps top-level names bare, as in "held.staerke". The reader refers to
        // `file`, which lives until the function returns.
        const Reader reader(file, {});
        FightSetup fight = readFight(reader);
        Sheet sheet{std::move(fight.input), fight.simultaneous, {}};
        // Without this key the adventure stays empty, matching toJson, which leaves the key out
        // for an empty one.
        if (file.contains("abenteuer"))
            sheet.adventure = readAdventure(reader.object("abenteuer"));
        return {std::move(sheet), {}};
    } catch (const Invalid& e) {
        return {std::nullopt, e.message};
    }
}

} // namespace sheet
