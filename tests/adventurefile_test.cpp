// The adventure in the hero file: version 2 both ways, version 1 while no
// adventure is kept, and a clear message for each limit.
#include "sheet/adventuresheet.h"
#include "sheet/sheet.h"

#include "fight/int32.h"

#include "sheet_of.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using nlohmann::json;
using sheet::HeroValues;
using sheet::Sheet;

namespace {

// Both round-trip and limit tests start from this sheet, and the limit cases reach into it by
// position: two visits, two items, and two journal entries of which the first has a monster and
// the second has none. Adding, removing or reordering entries here shifts the numbers in the
// expected messages.
Sheet withAdventure()
{
    Sheet s = sheetOf(false, {{"7", "8", "0", false}});
    s.input.heroStamina = "18";
    s.input.heroSkill = "10";
    s.input.luck = "9";
    sheet::Adventure& a = s.adventure;
    // Glück is left unset on purpose, so the round trip also covers a starting value that is
    // absent rather than zero.
    a.start = {10, 22, std::nullopt};
    // The quotation marks in the second name are not ASCII, so the name checks that UTF-8 text
    // passes through the file unchanged.
    a.stores = {4, 13, {{"Schwert", 1}, {"Fackel „alt“", 3}}};
    a.section = "48";
    // The second visit copies start and stores, so both must be filled before this line. The first
    // visit has stores of its own, which shows that each arrival is kept separately.
    a.way = {{"1", {{"10", "22", "9"}, {10, 22, 9}, {10, 0, {}}}}, {"48", {{"10", "19", "9"}, a.start, a.stores}}};
    // Monster fields are text as typed: an empty field and "x" must survive saving, although
    // neither is a number. The two entries also differ in having a chance or none, and in whose
    // dice were used.
    a.journal = {{"48", {sheetOf(true, {{"5", "6", "1", true}, {"", "x", "0", false}}).input, true},
                  "Sieg mit Stärke 18, Glück 9", 0.734},
                 {"48", {{}, false}, "Abgebrochen", std::nullopt, true}}; // fought with the player's own dice
    // Unlike names and sections, notes may hold line breaks and tabs, so both are in the sample.
    a.notes = "Zeile 1\nZeile 2\t€";
    return s;
}

// Equality is checked in two ways: the loaded sheet equals the saved one, and saving it again
// gives the same bytes. The second check would catch a field that is read correctly but written
// differently afterwards.
TEST(AdventureFile, AdventureRoundTripIsVersionTwo)
{
    const Sheet s = withAdventure();
    const std::string bytes = sheet::toJson(s);
    EXPECT_EQ(json::parse(bytes)["version"], 2);
    const sheet::Loaded back = sheet::fromJson(bytes);
    // An assertion rather than an expectation, because the next lines dereference the sheet, which
    // is absent when loading fails.
    ASSERT_TRUE(back.sheet) << back.error;
    EXPECT_EQ(*back.sheet, s);
    EXPECT_EQ(sheet::toJson(*back.sheet), bytes);
    // Only a fight of the player's own dice says so: the others stay as files always had them.
    EXPECT_FALSE(json::parse(bytes)["abenteuer"]["kampfbuch"][0].contains("eigeneWuerfel"));
    EXPECT_EQ(json::parse(bytes)["abenteuer"]["kampfbuch"][1]["eigeneWuerfel"], true);

    // Without an adventure the file is what earlier versions wrote and read.
    Sheet plain = s;
    // Only the adventure is reset. Hero and monsters stay, so the version number depends on the
    // adventure alone.
    plain.adventure = {};
    const json v1 = json::parse(sheet::toJson(plain));
    EXPECT_EQ(v1["version"], 1);
    EXPECT_FALSE(v1.contains("abenteuer"));
    // A version-2 file with an empty adventure is saved as version 1 again.
    json empty = json::parse(bytes);
    // The version in this file remains 2. The empty lists are spelled json::array() because bare
    // braces would not give an empty array, and the starting values are null because none is set.
    empty["abenteuer"] = {{"anfangswerte", {{"gewandheit", nullptr}, {"staerke", nullptr}, {"glueck", nullptr}}},
                          {"proviant", 0}, {"gold", 0}, {"gegenstaende", json::array()}, {"abschnitt", ""},
                          {"weg", json::array()}, {"kampfbuch", json::array()}, {"notizen", ""}};
    const sheet::Loaded noAdventure = sheet::fromJson(empty.dump());
    ASSERT_TRUE(noAdventure.sheet) << noAdventure.error;
    // Comparing with the plain sheet's text shows that the hero and the monsters came through as
    // well, not just that the version fell back to 1.
    EXPECT_EQ(sheet::toJson(*noAdventure.sheet), sheet::toJson(plain));
}

// Whatever the sheet takes in, its file opens again, equal; what it refuses
// is what the file could not hold. Each case one value at or over its limit.
TEST(AdventureFile, WhatTheSheetKeepsItsFileOpens)
{
    const HeroValues hero{"10", "22", "8"};
    // Builds an entry that would be accepted as it is and then applies one change, so a refusal
    // can only come from that change. The section is left empty because recordFight fills in the
    // current one.
    const auto fightWith = [](auto change) {
        sheet::JournalEntry e{{}, {sheetOf(false, {{"7", "8", "0", false}}).input, false}, "Unentschieden", 0.5};
        change(e);
        return e;
    };
    // 64 characters but 128 bytes in UTF-8, so a limit that counted bytes would wrongly refuse it.
    const std::string umlauts64 = [] { std::string s; for (int i = 0; i < 64; ++i) s += "ä"; return s; }();
    // Refused fights end with this sentence, while a refused visit does not. It starts with a
    // blank because it is appended to the reason.
    const std::string kept = " Dieser Kampf wurde nicht eingetragen.";
    struct Case {
        const char* what;
        std::function<sheet::Change(sheet::AdventureSheet&)> act;
        std::string refusal; // empty: taken
    };
    // Most limits come as a pair, the last value taken and the first refused, such as 100 and 101
    // characters. NaN has its own case because it compares false with both bounds, so a check for
    // "below 0 or above 1" would let it pass. Messages count monsters from 1: rows[0] is reported
    // as monster[1].
    const Case cases[] = {
        {"chance 1", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.chance = 1.0; })); }, ""},
        {"chance 0", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.chance = 0.0; })); }, ""},
        {"chance 1.5", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.chance = 1.5; })); },
         "Die Siegchance muss eine Zahl von 0 bis 1 sein." + kept},
        {"chance NaN", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.chance = std::nan(""); })); },
         "Die Siegchance muss eine Zahl von 0 bis 1 sein." + kept},
        {"result 100", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.result = std::string(100, 'x'); })); }, ""},
        {"result 101", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.result = std::string(101, 'x'); })); },
         "Der Text von „Ergebnis“ ist länger als 100 Zeichen." + kept},
        {"monster 64", [&](auto& s) { return s.recordFight(fightWith([&](auto& e) { e.fight.input.rows[0].skill = umlauts64; })); }, ""},
        {"monster 65", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.fight.input.rows[0].damage = std::string(65, '1'); })); },
         "Der Text von „monster[1].extraschaden“ ist länger als 64 Zeichen." + kept},
        {"hero 65", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.fight.input.luck = std::string(65, '1'); })); },
         "Der Text von „held.glueck“ ist länger als 64 Zeichen." + kept},
        {"1001 rows", [&](auto& s) { return s.recordFight(fightWith([](auto& e) { e.fight.input.rows.resize(1001); })); },
         "Der Kampf hat mehr als 1000 Monster." + kept},
        {"visit 64", [&](auto& s) { return s.goTo("12", {umlauts64, "22", "8"}); }, ""},
        {"section 64", [&](auto& s) { return s.goTo(umlauts64, hero); }, ""},
        {"visit 65", [&](auto& s) { return s.goTo("12", {"10", std::string(65, '9'), "8"}); },
         "Der Text von „Stärke“ ist länger als 64 Zeichen."},
    };
    for (const Case& c : cases) {
        sheet::AdventureSheet sheet;
        // Recording needs an adventure that has begun. Without this first visit every fight would
        // be refused, whatever its values.
        sheet.goTo("1", hero);
        const sheet::Change change = c.act(sheet);
        EXPECT_EQ(change.done, c.refusal.empty()) << c.what;
        // Accepted cases give no expected text, so their message is compared with itself and only
        // refusals are checked word for word.
        EXPECT_EQ(change.message, c.refusal.empty() ? change.message : c.refusal) << c.what;
        Sheet s = sheetOf(false, {});
        // The adventure is saved after refusals too: a refused action must leave behind a sheet
        // that its file can still hold.
        s.adventure = sheet.adventure();
        const sheet::Loaded back = sheet::fromJson(sheet::toJson(s));
        ASSERT_TRUE(back.sheet) << c.what << ": " << back.error;
        EXPECT_EQ(back.sheet->adventure, s.adventure) << c.what;
    }
}

TEST(AdventureFile, EachLimitSaysWhatIsWrong)
{
    const json good = json::parse(sheet::toJson(withAdventure()));
    // The vector is built first so that the result is a JSON array of n equal elements.
    const auto many = [](std::size_t n, const json& one) { return json(std::vector<json>(n, one)); };
    // This and the next reference point into the good file, which therefore has to stay unchanged.
    // Each case edits a copy.
    const json& visit = good["abenteuer"]["weg"][0];
    // The second entry has no monsters, so 501 copies of it break the limit on fights without
    // touching the limit on monsters.
    const json& entry = good["abenteuer"]["kampfbuch"][1];
    json bigEntry = entry;
    // A single fight may have 1000 monsters, so this entry is valid alone. Six of them make 6000,
    // over the total of 5000, while six fights are far below 500.
    bigEntry["monster"] = many(1000, good["monster"][0]);
    // Each case breaks one rule and expects the full path to the value. Positions in the messages
    // count from 1, so gegenstaende[1] in the JSON is reported as gegenstaende[2]. Counts must be
    // whole JSON numbers: 1.5 and the string "1" are both refused.
    const std::pair<std::function<void(json&)>, std::string> cases[] = {
        {[&](json& f) { f["abenteuer"]["weg"] = many(sheet::kMaxVisits + 1, visit); },
         "Der Weg des Abenteuers hat mehr als 1000 Abschnitte."},
        {[&](json& f) { f["abenteuer"]["kampfbuch"] = many(sheet::kMaxJournal + 1, entry); },
         "Das Kampfbuch hat mehr als 500 Kämpfe."},
        {[&](json& f) { f["abenteuer"]["kampfbuch"] = many(6, bigEntry); }, "Das Kampfbuch hat mehr als 5000 Monster."},
        {[&](json& f) { f["abenteuer"]["gegenstaende"] = many(sheet::kMaxItems + 1, json{{"name", "x"}, {"anzahl", 1}}); },
         "Das Abenteuer hat mehr als 50 Gegenstände."},
        {[](json& f) { f["abenteuer"]["notizen"] = std::string(sheet::kMaxNotes + 1, 'x'); },
         "Der Text von „abenteuer.notizen“ ist länger als 20000 Zeichen."},
        {[](json& f) { f["abenteuer"]["gegenstaende"][1]["name"] = std::string(65, 'x'); },
         "Der Text von „abenteuer.gegenstaende[2].name“ ist länger als 64 Zeichen."},
        // The sheet's own rules for names: what it refuses, no file brings in.
        {[](json& f) { f["abenteuer"]["gegenstaende"][0]["name"] = " "; },
         "Der Wert „abenteuer.gegenstaende[1].name“ ist leer."},
        {[](json& f) { f["abenteuer"]["weg"][1]["abschnitt"] = ""; }, "Der Wert „abenteuer.weg[2].abschnitt“ ist leer."},
        {[](json& f) { f["abenteuer"]["abschnitt"] = "4\n8"; },
         "Der Wert „abenteuer.abschnitt“ darf nur eine Zeile sein."},
        {[](json& f) { f["abenteuer"]["kampfbuch"][0]["abschnitt"] = "4\t8"; },
         "Der Wert „abenteuer.kampfbuch[1].abschnitt“ darf keine Tabulatoren oder anderen Steuerzeichen enthalten."},
        {[](json& f) { f["abenteuer"]["gold"] = 1000000; },
         "Der Wert „abenteuer.gold“ muss eine ganze Zahl von 0 bis 999999 sein."},
        {[](json& f) { f["abenteuer"]["proviant"] = 1.5; },
         "Der Wert „abenteuer.proviant“ muss eine ganze Zahl von 0 bis 999999 sein."},
        {[](json& f) { f["abenteuer"]["weg"][1]["ankunft"]["gegenstaende"][0]["anzahl"] = "1"; },
         "Der Wert „abenteuer.weg[2].ankunft.gegenstaende[1].anzahl“ muss eine ganze Zahl von 0 bis 999999 sein."},
        {[](json& f) { f["abenteuer"]["anfangswerte"]["staerke"] = 3e9; },
         "Der Wert „abenteuer.anfangswerte.staerke“ muss eine ganze Zahl von -2147483648 bis 2147483647 sein."},
        {[](json& f) { f["abenteuer"]["kampfbuch"][0]["siegchance"] = 1.5; },
         "Der Wert „abenteuer.kampfbuch[1].siegchance“ muss eine Zahl von 0 bis 1 oder null sein."},
        {[](json& f) { f["abenteuer"]["kampfbuch"][0]["eigeneWuerfel"] = "ja"; },
         "Der Wert „abenteuer.kampfbuch[1].eigeneWuerfel“ hat den falschen Typ: erwartet ist ja oder nein (true/false)."},
        {[](json& f) { f["abenteuer"]["kampfbuch"][0]["kampfweise"] = "beides"; },
         "Der Wert „abenteuer.kampfbuch[1].kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein."},
        {[](json& f) { f["abenteuer"]["kampfbuch"][0]["monster"][0].erase("einTreffer"); },
         "Der Wert „abenteuer.kampfbuch[1].monster[1].einTreffer“ fehlt."},
        {[](json& f) { f["abenteuer"]["weg"][0].erase("ankunft"); }, "Der Wert „abenteuer.weg[1].ankunft“ fehlt."},
        {[](json& f) { f["abenteuer"] = json::array(); },
         "Der Wert „abenteuer“ hat den falschen Typ: erwartet ist ein Objekt."},
    };
    for (const auto& [change, message] : cases) {
        // A fresh copy for each case, so that one broken value cannot hide the next.
        json file = good;
        change(file);
        const sheet::Loaded loaded = sheet::fromJson(file.dump());
        EXPECT_FALSE(loaded.sheet) << message;
        EXPECT_EQ(loaded.error, message);
    }
}

// Whatever the limits allow, written with the costliest characters, is
// saved and read back whole: no adventure is ever too large for its file.
TEST(AdventureFile, TheLargestAdventureFitsTheFile)
{
    const std::string text(sheet::kMaxText, '\x01'); // written as \u0001, six bytes each
    std::string name; // a name is one line: four bytes a character at most
    // The dagger takes four bytes in UTF-8 but counts as one character, so 64 of them are a
    // permitted name of 256 bytes.
    for (int i = 0; i < sheet::kMaxName; ++i)
        name += "\U0001F5E1"; // a dagger
    Sheet s;
    s.input = {true, std::vector<fight::MonsterRowInput>(sheet::kMaxRows, {text, text, text, true}),
               text, text, text, text, true, text, text, {}};
    sheet::Adventure& a = s.adventure;
    // The smallest 32-bit number is also the longest to write: the minus sign and ten digits,
    // against ten digits for the largest.
    a.start = {fight::kInt32Min, fight::kInt32Min, fight::kInt32Min};
    a.stores = {sheet::kMaxCount, sheet::kMaxCount,
                std::vector<sheet::Item>(sheet::kMaxItems, {name, sheet::kMaxCount})};
    a.section = name;
    // This is the bulk of the file, since each visit carries its own stores: 1000 visits with 50
    // items make 50,000 names of 256 bytes, about 12.8 million bytes. Start and stores must be
    // filled before they are copied here.
    a.way.assign(sheet::kMaxVisits, {name, {{text, text, text}, a.start, a.stores}});
    // 5000 monsters over 500 fights give 10 rows each, so both journal limits are reached
    // together.
    const std::size_t rowsEach = sheet::kMaxJournalRows / sheet::kMaxJournal;
    fight::FightInput fightIn = s.input;
    // Shrinking the copied input keeps rows that are full of costly text; rows added by growing
    // would be empty.
    fightIn.rows.resize(rowsEach);
    a.journal.assign(sheet::kMaxJournal, {name, {fightIn, true}, std::string(100, '\x01'), 0.123456789012345});
    a.notes = std::string(sheet::kMaxNotes, '\x01');

    const std::string bytes = sheet::toJson(s);
    // If kMaxFileBytes is lowered or one of the limits raised, this is the check that tells
    // whether they still fit together.
    EXPECT_LE(bytes.size(), sheet::kMaxFileBytes);
    const sheet::Loaded back = sheet::fromJson(bytes);
    ASSERT_TRUE(back.sheet) << back.error;
    EXPECT_EQ(*back.sheet, s);
}

} // namespace
