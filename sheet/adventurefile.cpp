// The adventure in a hero file: "abenteuer" beside the hero and the monsters.
#include "sheet/adventuresheet.h"
#include "sheet/fightjson.h"
#include "sheet/sheet.h"

#include "fight/int32.h"

namespace sheet {

namespace {

using nlohmann::json;

constexpr std::int32_t kMinValue = fight::kInt32Min;
constexpr std::int32_t kMaxValue = fight::kInt32Max;

// An item's name or a section as the sheet takes them; a current or
// journal section may be empty (before the first section).
std::string name(const Reader& r, const char* key, bool mayBeEmpty = false)
{
    const std::string text = r.string(key, kMaxName);
    // Text of blanks alone is not empty yet here, so it goes on to cleanName() and is refused even
    // where an empty section is allowed.
    if (mayBeEmpty && text.empty())
        return text;
    Name clean = cleanName(text, "Der Wert " + quoted(r.name(key)));
    if (!clean.problem.empty())
        throw Invalid{std::move(clean.problem)};
    // A member of a local is not moved on return by itself; std::move spares the copy.
    return std::move(clean.text);
}

// None is written as null, so the key is there for the reader either way.
json optional(const std::optional<std::int32_t>& v) { return v ? json(*v) : json(nullptr); }

json writeStart(const StartValues& s)
{
    return {{"gewandheit", optional(s.skill)}, {"staerke", optional(s.stamina)}, {"glueck", optional(s.luck)}};
}

StartValues readStart(const Reader& r)
{
    return {r.optionalInteger("gewandheit", kMinValue, kMaxValue), r.optionalInteger("staerke", kMinValue, kMaxValue),
            r.optionalInteger("glueck", kMinValue, kMaxValue)};
}

// Proviant, Gold and Gegenstände, into `object`.
void writeStores(const Stores& s, json& object)
{
    // Made an array at once: a default json is null, and a hero without items would then be saved
    // with null instead of an empty list.
    json items = json::array();
    for (const Item& i : s.items)
        items.push_back({{"name", i.name}, {"anzahl", i.count}});
    object["proviant"] = s.provisions;
    object["gold"] = s.gold;
    object["gegenstaende"] = std::move(items);
}

// Takes the reader of the enclosing object, as writeStores() puts its keys beside the others there
// and not in an object of their own.
Stores readStores(const Reader& r)
{
    Stores s;
    s.provisions = r.integer("proviant", 0, kMaxCount);
    s.gold = r.integer("gold", 0, kMaxCount);
    const json& items = r.list("gegenstaende", kMaxItems,
                               "Das Abenteuer hat mehr als " + std::to_string(kMaxItems) + " Gegenstände.");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Reader item = r.entry("gegenstaende", items, i);
        s.items.push_back({name(item, "name"), item.integer("anzahl", 0, kMaxCount)});
    }
    return s;
}

// The hero's values are saved as the texts in the fields, even when they are no numbers; the same
// three keys inside "anfangswerte" hold integers or null.
json writeSnapshot(const Snapshot& s)
{
    json object = {{"gewandheit", s.hero.skill},
                   {"staerke", s.hero.stamina},
                   {"glueck", s.hero.luck},
                   {"anfangswerte", writeStart(s.start)}};
    writeStores(s.stores, object);
    return object;
}

// Braced initialisers run left to right, so of several bad values the first in this order is the
// one reported.
Snapshot readSnapshot(const Reader& r)
{
    return {{r.string("gewandheit", kMaxText), r.string("staerke", kMaxText), r.string("glueck", kMaxText)},
            readStart(r.object("anfangswerte")),
            readStores(r)};
}

} // namespace

json writeAdventure(const Adventure& a)
{
    json way = json::array();
    for (const Visit& v : a.way)
        way.push_back({{"abschnitt", v.section}, {"ankunft", writeSnapshot(v.arrival)}});
    json journal = json::array();
    for (const JournalEntry& e : a.journal) {
        json entry = {{"abschnitt", e.section},
                      {"ergebnis", e.result},
                      {"siegchance", e.chance ? json(*e.chance) : json(nullptr)}};
        if (e.ownDice) // only where set: a file of Fehdomat's dice stays as it was
            entry["eigeneWuerfel"] = true;
        // Adds the fight's keys to the entry itself, where readFight(entry) looks for them.
        writeFight(e.fight, entry);
        journal.push_back(std::move(entry));
    }
    json object = {{"anfangswerte", writeStart(a.start)},
                   {"abschnitt", a.section},
                   {"weg", std::move(way)},
                   {"kampfbuch", std::move(journal)},
                   {"notizen", a.notes}};
    writeStores(a.stores, object);
    return object;
}

// Reads into a local and lets Invalid escape, so a bad file yields no half-read adventure. The
// list limits are the same constants the sheet checks when it adds an item, a visit or a fight.
Adventure readAdventure(const Reader& r)
{
    Adventure a;
    a.start = readStart(r.object("anfangswerte"));
    a.stores = readStores(r);
    a.section = name(r, "abschnitt", true);
    const json& way = r.list("weg", kMaxVisits,
                             "Der Weg des Abenteuers hat mehr als " + std::to_string(kMaxVisits) + " Abschnitte.");
    for (std::size_t i = 0; i < way.size(); ++i) {
        const Reader visit = r.entry("weg", way, i);
        a.way.push_back({name(visit, "abschnitt"), readSnapshot(visit.object("ankunft"))});
    }
    const json& journal = r.list("kampfbuch", kMaxJournal,
                                 "Das Kampfbuch hat mehr als " + std::to_string(kMaxJournal) + " Kämpfe.");
    // Monsters over all fights together, since many fights each within bounds could still add up
    // to too much.
    std::size_t rows = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        const Reader entry = r.entry("kampfbuch", journal, i);
        JournalEntry e{name(entry, "abschnitt", true), readFight(entry), entry.string("ergebnis", kMaxResult),
                       std::nullopt};
        const json& chance = entry.value("siegchance");
        if (!chance.is_null()) {
            // A value that is no number becomes -1, which isChance() refuses, so "0.5" in quotes
            // and a plain 1.5 end in the same message.
            const double p = chance.is_number() ? chance.get<double>() : -1;
            if (!isChance(p))
                throw Invalid{"Der Wert " + quoted(entry.name("siegchance"))
                              + " muss eine Zahl von 0 bis 1 oder null sein."};
            e.chance = p;
        }
        // has() is asked first because a missing key means false, not a broken file.
        e.ownDice = entry.has("eigeneWuerfel") && entry.boolean("eigeneWuerfel");
        rows += e.fight.input.rows.size();
        if (rows > kMaxJournalRows)
            throw Invalid{"Das Kampfbuch hat mehr als " + std::to_string(kMaxJournalRows) + " Monster."};
        a.journal.push_back(std::move(e));
    }
    a.notes = r.string("notizen", kMaxNotes);
    return a;
}

} // namespace sheet
