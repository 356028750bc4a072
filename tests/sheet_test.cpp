/*
 * Checks the file format of a sheet: toJson writes it, fromJson reads it back into a Loaded that
 * holds either the sheet or an error text. Round trips and stored files show that nothing typed is
 * lost or rewritten. Small builders then make JSON texts with one thing wrong, and tables pair
 * each of them with the message expected. The limits on text length, number of monsters and
 * nesting are tried on both sides, with the last value that passes and the first that is refused.
 */
#include "sheet/sheet.h"

#include "sheet_of.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using sheet::Sheet;

namespace {


// Binary mode keeps line ends as they are on disk, which the byte for byte comparison needs. A
// file that cannot be opened gives an empty string, and that fails to load as a sheet.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Sheet, RoundTripKeepsEveryTextAsTyped)
{
    // Blanks, hexadecimal forms, words and empty texts would fail or change if saving went through
    // numbers, so they show that the sheet keeps plain texts.
    Sheet notNumbers = sheetOf(true, {{"zehn", " 12", "$1F", true}, {"", "x1f", "-2", false}, {"ä ö ü ß", "1 2", "0", true}});
    notNumbers.input.heroStamina = "24";
    notNumbers.input.heroSkill = "Gewandt";
    notNumbers.input.luck = "12";
    notNumbers.input.minLuck = "";
    notNumbers.input.luckTicked = true;
    notNumbers.input.fast = true;
    // 64 characters is the longest text that a file may hold, so this one must still load.
    notNumbers.input.extraDamage = std::string(64, '9');
    notNumbers.input.roundDamage = "€";
    Sheet withRules = sheetOf(true, {{"10", "8"}});
    withRules.input.rules = {"2", "", "3", " 0", "x", "-1"}; // kept as typed, read when the fight starts
    // A list with one default row and a list with no row are separate cases, because both must
    // come back as they were.
    const Sheet sheets[] = {sheetOf(false, {{}}), sheetOf(false, {}), notNumbers, withRules};
    for (const Sheet& s : sheets) {
        const sheet::Loaded back = sheet::fromJson(sheet::toJson(s));
        // ASSERT ends the test here, since the next line dereferences the sheet.
        ASSERT_TRUE(back.sheet) << back.error;
        EXPECT_EQ(*back.sheet, s);
    }
}

// The book's own rules are an object of their own, in a file of format 3:
// the release before them says the file is newer. A fight without them
// keeps its format, and a journal fight with them makes the file format 3.
TEST(Sheet, TheBooksRulesMakeAFileOfFormatThree)
{
    Sheet s = sheetOf(false, {{"10", "8"}});
    EXPECT_NE(sheet::toJson(s).find("\"version\": 1"), std::string::npos);
    EXPECT_EQ(sheet::toJson(s).find("sonderregeln"), std::string::npos);
    // One filled rule is enough to raise the format from 1 to 3 and to write the object.
    s.input.rules.fleeFrom = "2";
    const std::string bytes = sheet::toJson(s);
    EXPECT_NE(bytes.find("\"version\": 3"), std::string::npos);
    EXPECT_NE(bytes.find("\"sonderregeln\": {"), std::string::npos);
    EXPECT_NE(bytes.find("\"fluchtAbRunde\": \"2\""), std::string::npos);

    // With the rules emptied again, the section alone needs only format 2, so the number follows
    // the content and is not kept from an earlier save.
    s.input.rules = {};
    s.adventure.section = "17";
    EXPECT_NE(sheet::toJson(s).find("\"version\": 2"), std::string::npos);
    sheet::JournalEntry fled;
    fled.fight.input = sheetOf(false, {{"6", "6"}}).input;
    // The sheet's own rules are empty at this point, so the format 3 expected below can only come
    // from this journal entry.
    fled.fight.input.rules.roundLimit = "4";
    fled.result = "Überstanden nach 4 Runden mit Stärke 12";
    s.adventure.journal.push_back(fled);
    const std::string kept = sheet::toJson(s);
    EXPECT_NE(kept.find("\"version\": 3"), std::string::npos);
    const sheet::Loaded back = sheet::fromJson(kept);
    ASSERT_TRUE(back.sheet) << back.error;
    EXPECT_EQ(back.sheet->adventure.journal.at(0).fight.input.rules.roundLimit, "4");

    // A rule's text is a text like the others: at most 64 characters.
    std::string tooLong = bytes;
    // Swaps the three bytes of "2", quotes included, for a quoted text of 65 nines. The version is
    // written without quotes, so the search does not stop at a number there.
    tooLong.replace(tooLong.find("\"2\""), 3, '"' + std::string(65, '9') + '"');
    EXPECT_EQ(sheet::fromJson(tooLong).error, "Der Text von „sonderregeln.fluchtAbRunde“ ist länger als 64 Zeichen.");
}

// Files written by earlier versions of the program load, and are written
// back byte for byte: escapes, key order, indentation, the empty list.
TEST(Sheet, EarlierFilesLoadAndSaveByteForByte)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FEHDOMAT_FIXTURES "/herofiles")) {
        const std::string bytes = readFile(entry.path());
        const sheet::Loaded loaded = sheet::fromJson(bytes);
        ASSERT_TRUE(loaded.sheet) << entry.path() << ": " << loaded.error;
        EXPECT_EQ(sheet::toJson(*loaded.sheet), bytes) << entry.path();
        ++files;
    }
    // Without a minimum, an empty directory would pass the loop above with nothing compared.
    EXPECT_GE(files, 6);

    const sheet::Loaded odd = sheet::fromJson(readFile(FEHDOMAT_FIXTURES "/herofiles/sonderzeichen.fehdomat"));
    ASSERT_TRUE(odd.sheet);
    const fight::FightInput& in = odd.sheet->input;
    // The length counts every control character as one byte: 18 up to the end of "zeile", then
    // five more.
    EXPECT_EQ(in.extraDamage, std::string("tab\there\nneu\rzeile\x01\x1f\x7f\b\f", 23));
    EXPECT_EQ(in.roundDamage, "€ 😀 ß ẞ");
    EXPECT_EQ(in.luck, "C:\\held\\glück");
    ASSERT_EQ(in.rows.size(), 3u);
    // The length 8 is needed because the literal holds a NUL; without it the string would end
    // after "nul".
    EXPECT_EQ(in.rows[1].stamina, std::string("nul\0ende", 8));
    // These are six typed characters, a backslash followed by u0041. Loading must not take them
    // for an escape and turn them into "A".
    EXPECT_EQ(in.rows[1].damage, "\\u0041");
    EXPECT_EQ(in.rows[2].stamina, std::string(64, '9'));

    const sheet::Loaded none = sheet::fromJson(readFile(FEHDOMAT_FIXTURES "/herofiles/ohne-monster.fehdomat"));
    ASSERT_TRUE(none.sheet);
    EXPECT_TRUE(none.sheet->input.rows.empty());
    EXPECT_EQ(none.sheet->input.heroStamina, "$7FFFFFFF");
}

// A broken byte in a text (never typed, but possible in memory) is written
// as U+FFFD, not refused.
TEST(Sheet, BrokenTextIsWrittenAsReplacementCharacter)
{
    Sheet s = sheetOf(false, {});
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // "b" is one.
    s.input.heroStamina = "a\xff" "b";
    const sheet::Loaded back = sheet::fromJson(sheet::toJson(s));
    ASSERT_TRUE(back.sheet) << back.error;
    // EF BF BD is U+FFFD in UTF-8. One broken byte becomes one such character, and its neighbours
    // stay.
    EXPECT_EQ(back.sheet->input.heroStamina, "a\xEF\xBF\xBD" "b");
}

// Builds a complete file of format 1 whose arguments are pasted in as raw JSON. A text therefore
// needs its own quotes: "\"10\"" is a valid stamina, while "10" is a number and has the wrong
// type. The same holds for the rows and the version, which lets a case put any kind of value
// there.
std::string withHero(const char* heroStamina, const std::string& rows = "[]", const char* version = "1")
{
    return std::string(R"({"format": "fehdomat-held", "version": )") + version
        + R"(, "held": {"staerke": )" + heroStamina
        + R"(, "gewandheit": "8", "glueckAktiv": false, "glueck": "0", "mindestglueck": "6",
             "extraschaden": "0", "extraverletzung": "0", "schnell": false},
           "kampfweise": "nacheinander", "monster": )"
        + rows + "}";
}

std::string manyRows(int n)
{
    std::string rows = "[";
    // The comma goes before each row but the first, so no trailing comma makes the list invalid; n
    // = 0 gives "[]".
    for (int i = 0; i < n; ++i)
        rows += std::string(i ? "," : "") + R"({"staerke": "1", "gewandheit": "1", "extraschaden": "0", "einTreffer": false})";
    return rows + "]";
}

// Repeats a string and not a char, because "ä" takes two bytes in UTF-8.
std::string repeated(const std::string& s, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += s;
    return all;
}

// Changes the first match only. If the text is not there, find gives npos and replace throws
// std::out_of_range, so a case cannot go on with an unchanged file.
std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    s.replace(s.find(from), from.size(), to);
    return s;
}

// The messages in full, as earlier versions of the program showed them.
TEST(Sheet, BadFilesSayWhatIsWrong)
{
    const std::string tooLong = '"' + std::string(65, 'x') + '"';
    const std::string ok = withHero("\"10\"");
    // Several entries sit right at a limit. 64 "x" and one "ä" are 65 characters, one too many.
    // The 2000 brackets are refused at character 1025, the first level beyond 1024, whereas the
    // last entry opens 1 + 1023 = 1024 levels and gets as far as the format check. The version
    // 1e30 appears with all its digits, as the double nearest to it.
    const std::pair<std::string, std::string> cases[] = {
        {"[1, 2]", "Die Datei ist keine Fehdomat-Heldendatei."},
        {R"({"format": "anders", "version": 1})", "Die Datei ist keine Fehdomat-Heldendatei."},
        {R"({"version": 1})", "Die Datei ist keine Fehdomat-Heldendatei."},
        {withHero("\"10\"", "[]", "4"),
         "Die Datei stammt aus einer neueren Fehdomat-Version (Format 4); diese Version liest Format 3."},
        {withHero("\"10\"", "[]", "1e30"), "Die Datei stammt aus einer neueren Fehdomat-Version "
                                           "(Format 1000000000000000019884624838656); diese Version liest Format 3."},
        {withHero("\"10\"", "[]", "1.5"), "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."},
        {withHero("\"10\"", "[]", "\"1\""), "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."},
        {withHero("\"10\"", "[]", "0"), "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."},
        {withHero("\"10\"", "[]", "-1"), "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."},
        {replaced(ok, R"("version": 1,)", ""), "Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1."},
        {withHero("10"), "Der Wert „held.staerke“ hat den falschen Typ: erwartet ist ein Text."},
        {withHero(tooLong.c_str()), "Der Text von „held.staerke“ ist länger als 64 Zeichen."},
        {withHero(("\"" + std::string(64, 'x') + "ä\"").c_str()), "Der Text von „held.staerke“ ist länger als 64 Zeichen."},
        {withHero(("\"" + repeated("ä", 65) + "\"").c_str()), "Der Text von „held.staerke“ ist länger als 64 Zeichen."},
        {withHero("\"10\"", R"([{"staerke": "1", "gewandheit": 2, "extraschaden": "0", "einTreffer": false}])"),
         "Der Wert „monster[1].gewandheit“ hat den falschen Typ: erwartet ist ein Text."},
        {withHero("\"10\"", R"([{"staerke": "1", "gewandheit": "2", "einTreffer": false}])"),
         "Der Wert „monster[1].extraschaden“ fehlt."},
        {withHero("\"10\"", "[7]"), "Der Wert „monster[1]“ hat den falschen Typ: erwartet ist ein Objekt."},
        {withHero("\"10\"", "{}"), "Der Wert „monster“ hat den falschen Typ: erwartet ist eine Liste."},
        {withHero("\"10\"", manyRows(1001)), "Die Datei hat mehr als 1000 Monster."},
        {replaced(ok, "\"glueckAktiv\": false", "\"glueckAktiv\": \"ja\""),
         "Der Wert „held.glueckAktiv“ hat den falschen Typ: erwartet ist ja oder nein (true/false)."},
        {replaced(ok, "\"schnell\": false", "\"schnell\": 0"),
         "Der Wert „held.schnell“ hat den falschen Typ: erwartet ist ja oder nein (true/false)."},
        {replaced(ok, "\"kampfweise\": \"nacheinander\"", "\"kampfweise\": \"abwechselnd\""),
         "Der Wert „kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein."},
        {replaced(ok, "\"kampfweise\": \"nacheinander\"", "\"kampfweise\": 1"),
         "Der Wert „kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein."},
        {replaced(ok, "\"held\"", "\"Held\""), "Der Wert „held“ fehlt."},
        {std::string(sheet::kMaxFileBytes + 1, ' '), "Die Datei ist zu groß für eine Heldendatei."},
        // Not JSON: what is wrong and where.
        {"", "Die Datei ist kein gültiges JSON (Ungültiger Wert bei Zeichen 0)."},
        {"   ", "Die Datei ist kein gültiges JSON (Ungültiger Wert bei Zeichen 3)."},
        {"{", "Die Datei ist kein gültiges JSON (Nicht abgeschlossenes Objekt bei Zeichen 1)."},
        {"{\"format\": ", "Die Datei ist kein gültiges JSON (Nicht abgeschlossenes Objekt bei Zeichen 11)."},
        {"[1,", "Die Datei ist kein gültiges JSON (Nicht abgeschlossenes Feld bei Zeichen 3)."},
        {"{\"a\" 1}", "Die Datei ist kein gültiges JSON (Trennzeichen für Namen fehlt bei Zeichen 6)."},
        {"[1 2]", "Die Datei ist kein gültiges JSON (Trennzeichen für Wert fehlt bei Zeichen 4)."},
        {"{\"a\": 01}", "Die Datei ist kein gültiges JSON (Nicht abgeschlossenes Objekt bei Zeichen 8)."},
        {"{\"a\": \"x", "Die Datei ist kein gültiges JSON (Nicht abgeschlossene Zeichenkette bei Zeichen 9)."},
        {"[1,]", "Die Datei ist kein gültiges JSON (Objekt fehlt nach Komma  bei Zeichen 4)."},
        {"{\"a\":1,}", "Die Datei ist kein gültiges JSON (Objekt fehlt nach Komma  bei Zeichen 8)."},
        {std::string(2000, '[') + std::string(2000, ']'),
         "Die Datei ist kein gültiges JSON (Das Dokument ist zu tief geschachtelt bei Zeichen 1025)."},
        // Brackets inside a text do not count.
        {"[\"[[[[\"," + std::string(1023, '[') + "1" + std::string(1024, ']'), "Die Datei ist keine Fehdomat-Heldendatei."},
    };
    for (const auto& [bytes, message] : cases) {
        const sheet::Loaded loaded = sheet::fromJson(bytes);
        EXPECT_FALSE(loaded.sheet) << message;
        // Only the first 80 bytes are printed on failure, as some inputs are thousands of
        // characters long.
        EXPECT_EQ(loaded.error, message) << bytes.substr(0, 80);
    }
    // The counterpart of the 1001 rows refused above: exactly 1000 still load.
    const sheet::Loaded atLimit = sheet::fromJson(withHero("\"10\"", manyRows(1000)));
    ASSERT_TRUE(atLimit.sheet) << atLimit.error;
    EXPECT_EQ(atLimit.sheet->input.rows.size(), 1000u);
}

// Where a fault is found: after an escaped quote a text goes on (its bracket
// does not count), and a number too large for any double is named where it
// ends, not at the end of the file.
TEST(Sheet, SyntaxErrorsNameTheirPlace)
{
    // As JSON this is an object with the text "[ after an escaped quote, cut off after the comma.
    // It is 13 characters long, and the fault must be placed at its end. Ending the text at the
    // escaped quote would count the bracket as an open list.
    const std::string open = "{\"a\": \"\\\"[\", ";
    // In the first number case, 1e999 starts after six characters and is five long, which gives
    // 11. In the list of four numbers, 1e308 still fits a double and 0.001e-400 is merely too
    // small, so the fault is 9e308, ending at 25. The quoted "1e999" is a text and must not be
    // taken for a number.
    const std::pair<std::string, std::string> cases[] = {
        {open, "Nicht abgeschlossenes Objekt bei Zeichen " + std::to_string(open.size())},
        {"{\"a\": 1e999, \"b\": 2}", "Ungültige Zahl bei Zeichen 11"},
        {"[1, -2e400]", "Ungültige Zahl bei Zeichen 10"},
        {"[1e308, 0.001e-400, 9e308, 1]", "Ungültige Zahl bei Zeichen 25"}, // the first two are read
        {"[\"1e999\", 1e999]", "Ungültige Zahl bei Zeichen 15"},
    };
    for (const auto& [bytes, where] : cases) {
        const sheet::Loaded loaded = sheet::fromJson(bytes);
        EXPECT_FALSE(loaded.sheet);
        EXPECT_EQ(loaded.error, "Die Datei ist kein gültiges JSON (" + where + ").") << bytes;
    }
}

// Every character counts once, however many bytes it takes: 64 "ä" fit.
TEST(Sheet, TextLimitCountsCharacters)
{
    // 64 "ä" are 128 bytes, so a limit counted in bytes would refuse this text.
    const sheet::Loaded loaded = sheet::fromJson(withHero(("\"" + repeated("ä", 64) + "\"").c_str()));
    ASSERT_TRUE(loaded.sheet) << loaded.error;
    EXPECT_EQ(loaded.sheet->input.heroStamina, repeated("ä", 64));
}

// Where the parser's account differs from earlier versions' in the place it
// names, the kind of fault is still the same.
TEST(Sheet, SyntaxErrorsNameTheirKind)
{
    // Each expected text stops just before the number, which leaves the position open.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"a\": tru}", "(Ungültiger Wert bei Zeichen "},
        {"{\"a\": -}", "(Ungültige Zahl bei Zeichen "},
        {"{\"a\": 1e999}", "(Ungültige Zahl bei Zeichen "},
        {"{} x", "(Überzähliger Inhalt nach Ende des Dokuments bei Zeichen "},
        {"{\"a\":\"\xc3\"}", "(Ungültige UTF8-Zeichenkette bei Zeichen "},
        {"{\"a\":\"\\u12\"}", "(Ungültige Escape-Sequenz bei Zeichen "},
        {"{\"a\":1 \"b\":2}", "(Nicht abgeschlossenes Objekt bei Zeichen "},
        {"{\"a\": \"\\ud800\"}", "(Ungültige UTF8-Zeichenkette bei Zeichen "}, // a lone surrogate
    };
    for (const auto& [bytes, kind] : cases) {
        const sheet::Loaded loaded = sheet::fromJson(bytes);
        EXPECT_FALSE(loaded.sheet);
        // rfind with start 0 can match only at the beginning, so this tests for a prefix.
        EXPECT_EQ(loaded.error.rfind("Die Datei ist kein gültiges JSON " + kind, 0), 0u) << loaded.error;
    }
}

} // namespace
