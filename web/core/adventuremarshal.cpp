/*
 * Translates named actions with JSON arguments into calls on an AdventureSheet and the outcome
 * back into JSON. Two requests, "file" and "journalFight", get answers of their own shape; the
 * others pass through act(), whose Change is then joined with the sheet's state as it stands after
 * the action. Small readers turn JSON fields into the sheet's types and throw
 * std::invalid_argument for malformed ones. Counts and indexes that are merely out of range are
 * passed on as such for the sheet to judge.
 */
#include "web/core/adventuremarshal.h"

#include "web/core/marshal.h"

#include "sheet/fightjson.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace marshal {

namespace {

// The three values stay text, as typed into the page's fields; nothing here checks that they are
// numbers.
sheet::HeroValues heroFrom(const json& j)
{
    return {field<std::string>(j, "skill"), field<std::string>(j, "stamina"), field<std::string>(j, "luck")};
}

json toJson(const sheet::HeroValues& h) { return {{"skill", h.skill}, {"stamina", h.stamina}, {"luck", h.luck}}; }

sheet::Value valueFrom(const json& j)
{
    const std::string v = field<std::string>(j, "value");
    if (v == "skill")
        return sheet::Value::Skill;
    if (v == "stamina")
        return sheet::Value::Stamina;
    if (v == "luck")
        return sheet::Value::Luck;
    throw std::invalid_argument("unknown value: " + v);
}

// A count or an index is a whole number, as a die is: 2.5 is the page's
// fault, not a value to cut down to 2.
double wholeFrom(const json& j, const char* key)
{
    const double d = field<double>(j, key);
    // The negated equality also refuses NaN, which equals nothing. An infinity would pass, but
    // both callers bound the value before they convert it.
    if (!(d == std::floor(d)))
        throw std::invalid_argument(std::string(key) + " is no whole number");
    return d;
}

// For example, -7 becomes -1, and a million million becomes kMaxCount + 1. Casting a double that
// std::int32_t cannot hold would be undefined behaviour.
std::int32_t countFrom(const json& j, const char* key)
{
    const double d = wholeFrom(j, key);
    // Out of range stays out of range (and is refused by the rules), but defined.
    return d < -1 ? -1 : d > sheet::kMaxCount + 1.0 ? sheet::kMaxCount + 1 : static_cast<std::int32_t>(d);
}

std::size_t indexFrom(const json& j)
{
    const double d = wholeFrom(j, "index");
    // The largest std::size_t stands for an index no list can have, so a negative one does not
    // wrap round to a valid entry.
    return d < 0 || d > 1e9 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(d);
}

// Arguments are read before the sheet's method is called, so an exception while reading them
// leaves the sheet as it was. An action's name must match exactly; an unknown one throws at the
// end.
sheet::Change act(sheet::AdventureSheet& s, std::string_view action, const json& arg)
{
    // An empty Change is enough, since adventureAction adds the sheet's state to the answer
    // anyway.
    if (action == "state")
        return {};
    if (action == "load") {
        try {
            // A null argument starts a blank adventure. What the reader rejects is rethrown as
            // std::invalid_argument, the one type callers are told to expect.
            s.load(arg.is_null() ? sheet::Adventure{} : sheet::readAdventure(arg));
        } catch (const sheet::Invalid& e) {
            throw std::invalid_argument(e.message);
        }
        return {true, {}, std::nullopt};
    }
    if (action == "rollHero") {
        const json dice = field<json>(arg, "dice");
        if (!dice.is_array() || dice.size() != 4)
            throw std::invalid_argument("four dice expected");
        int d[4];
        for (int i = 0; i < 4; ++i) {
            // Anything but a JSON integer, such as 2.5 or "3", becomes 0, so the range check below
            // refuses it with the same message.
            d[i] = dice[static_cast<std::size_t>(i)].is_number_integer() ? dice[static_cast<std::size_t>(i)].get<int>() : 0;
            if (d[i] < 1 || d[i] > 6)
                throw std::invalid_argument("a die shows 1 to 6");
        }
        return s.rollHero(heroFrom(field<json>(arg, "hero")), {d[0], d[1], d[2], d[3]});
    }
    if (action == "setStart")
        return s.setStart(valueFrom(arg), field<std::string>(arg, "typed"));
    if (action == "eat")
        return s.eat(heroFrom(field<json>(arg, "hero")));
    if (action == "restore")
        return s.restore(valueFrom(arg), heroFrom(field<json>(arg, "hero")), field<bool>(arg, "raiseLuck"));
    if (action == "setProvisions")
        return s.setProvisions(countFrom(arg, "count"));
    if (action == "setGold")
        return s.setGold(countFrom(arg, "count"));
    if (action == "addItem")
        return s.addItem({field<std::string>(arg, "name"), countFrom(arg, "count")});
    if (action == "editItem")
        return s.editItem(indexFrom(arg), {field<std::string>(arg, "name"), countFrom(arg, "count")});
    if (action == "removeItem")
        return s.removeItem(indexFrom(arg));
    if (action == "goTo")
        return s.goTo(field<std::string>(arg, "section"), heroFrom(field<json>(arg, "hero")));
    if (action == "returnTo")
        return s.returnTo(indexFrom(arg), heroFrom(field<json>(arg, "hero")));
    if (action == "setNotes")
        return s.setNotes(field<std::string>(arg, "notes"));
    if (action == "carryOver")
        return s.carryOver(heroFrom(field<json>(arg, "before")), heroFrom(field<json>(arg, "result")));
    if (action == "recordFight") {
        const sheet::Sheet fought = sheetFrom(field<json>(arg, "sheet"));
        const json chance = field<json>(arg, "chance");
        // A chance that is not a number, such as null, is recorded as none. ownDice may be left
        // out and then counts as false.
        return s.recordFight({{}, {fought.input, fought.simultaneous}, field<std::string>(arg, "result"),
                              chance.is_number() ? std::optional(chance.get<double>()) : std::nullopt,
                              arg.value("ownDice", false)});
    }
    if (action == "fightStarted" || action == "fightEnded") {
        // The comparison gives true for the start and false for the end; the page sees the result
        // under "fighting".
        s.setFighting(action == "fightStarted");
        return {};
    }
    if (action == "undo")
        return s.undo();
    if (action == "redo")
        return s.redo();
    throw std::invalid_argument("unknown adventure action: " + std::string(action));
}

// The adventure as the page shows it: as the file holds it, but each visit
// with only the hero's values on arrival (the rest of its sheet stays in the
// core, for going back and for the file), so that every step stays quick in a
// long book.
json shown(const sheet::Adventure& a)
{
    // Clearing the way before writing spares turning every visit's full sheet into JSON only to
    // drop it again.
    sheet::Adventure withoutWay = a;
    withoutWay.way.clear();
    // The loop below relies on "kampfbuch" listing the fights in the journal's order, as it
    // matches them by position. A fight whose rules give an empty summary gets no "regeln".
    json j = sheet::writeAdventure(withoutWay);
    // Each fight of the journal with its rules as a line says them.
    for (std::size_t i = 0; i < a.journal.size(); ++i)
        if (std::string rules = fight::rulesSummaryOf(a.journal[i].fight.input.rules); !rules.empty())
            j["kampfbuch"][i]["regeln"] = std::move(rules);
    // A reference, so that the shortened visits land in j itself.
    json& way = j["weg"];
    for (const sheet::Visit& v : a.way)
        way.push_back({{"abschnitt", v.section},
                       {"ankunft",
                        {{"gewandheit", v.arrival.hero.skill},
                         {"staerke", v.arrival.hero.stamina},
                         {"glueck", v.arrival.hero.luck}}}});
    return j;
}

} // namespace

json adventureAction(sheet::AdventureSheet& sheet, std::string_view action, const json& arg)
{
    if (action == "file") { // the page's fight with the whole adventure, as the hero file
        // Here the argument is the page's sheet itself, not an object with a "sheet" field as for
        // "journalFight".
        const sheet::Sheet fight = sheetFrom(arg);
        return {{"bytes", sheet::toJson({fight.input, fight.simultaneous, sheet.adventure()})}};
    }
    if (action == "journalFight") { // entry `index` with the page's hero, to fight again
        const sheet::Sheet now = sheetFrom(field<json>(arg, "sheet"));
        // Without a fight to load, "sheet" is null in the answer and only the message is left to
        // go by.
        const sheet::AdventureSheet::FightToLoad load = sheet.journalFight(indexFrom(arg), {now.input, now.simultaneous});
        return {{"sheet", load.fight ? marshal::toJson(sheet::Sheet{load.fight->input, load.fight->simultaneous, {}}) : json(nullptr)},
                {"message", load.message}};
    }
    // This has to run before the answer is built: the adventure and the undo and redo entries
    // below must describe the sheet after the action.
    const sheet::Change change = act(sheet, action, arg);
    return {{"done", change.done},
            {"message", change.message},
            {"hero", change.hero ? toJson(*change.hero) : json(nullptr)},
            {"fight", change.fight ? marshal::toJson(sheet::Sheet{change.fight->input, change.fight->simultaneous, {}})
                                   : json(nullptr)},
            {"tickLuck", change.tickLuck},
            {"adventure", shown(sheet.adventure())},
            {"begun", sheet.begun()},
            {"fighting", sheet.fighting()},
            {"canUndo", sheet.canUndo()},
            {"canRedo", sheet.canRedo()},
            {"undoName", sheet.undoName()},
            {"redoName", sheet.redoName()}};
}

} // namespace marshal
