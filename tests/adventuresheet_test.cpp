// The adventure sheet's rules, with the hero's fields played by a plain
// struct: each action is given what they hold and writes what it says.
#include "sheet/adventuresheet.h"
#include "sheet/sheet.h"

#include "fight/result.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <variant>

using sheet::AdventureSheet;
using sheet::Change;
using sheet::HeroValues;
using sheet::Value;

namespace {

// The sheet keeps starting values, stores, way and journal, but not the hero's current fields.
// Those go into an action as an argument and come back in the Change. A test that must see new
// hero values has to pass the result through take().
struct Play {
    AdventureSheet sheet;
    HeroValues fields{"10", "20", "8"};

    Change take(Change c)
    {
        // A Change carries hero values only when the fields are to be written. Otherwise, as after
        // a refusal, they stay as they are.
        if (c.hero)
            fields = *c.hero;
        return c;
    }
    // A hero with starting values 10/22/8, Proviant and Gold.
    static Play started(HeroValues now = {"10", "22", "8"}, int provisions = 3)
    {
        Play p;
        p.fields = now;
        // The stores hold the given Proviant and 5 Gold; section, way, journal and notes are
        // empty. Loading leaves nothing to undo, which several tests rely on when they count
        // steps.
        p.sheet.load({{10, 22, 8}, {provisions, 5, {}}, {}, {}, {}, {}});
        return p;
    }
};

// The dice are used in the order Gewandheit, Stärke, Stärke, Glück. With 4, 3, 5, 2 this gives 4 +
// 6 = 10, 3 + 5 + 12 = 20 and 2 + 6 = 8. The results become both the starting values and the
// current fields.
TEST(AdventureSheet, RollingAHeroSetsStartAndFields)
{
    Play p;
    const Change c = p.take(p.sheet.rollHero(p.fields, {4, 3, 5, 2}));
    EXPECT_TRUE(c.done);
    EXPECT_EQ(c.message,
              "Held ausgewürfelt: Gewandheit 4 + 6 = 10, Stärke 3 + 5 + 12 = 20, Glück 2 + 6 = 8.");
    EXPECT_EQ(p.fields, (HeroValues{"10", "20", "8"}));
    EXPECT_EQ(p.sheet.adventure().start, (sheet::StartValues{10, 20, 8}));
    // Rolling a hero is enough to begin an adventure; no section has been visited yet.
    EXPECT_TRUE(p.sheet.begun());
    EXPECT_TRUE(c.tickLuck); // a hero with Glück tests it
}

// With the player's own dice each value is asked for with the dice the book names.
TEST(AdventureSheet, OwnDiceForAHeroSayWhatEachValueBecomes)
{
    const auto rolls = sheet::heroRolls();
    // Keys to type and the summary they lead to, in the order heroRolls() gives the values. Stärke
    // needs two dice and so two keys.
    const std::pair<const char*, const char*> expected[] = {
        {"4", "4 + 6 = Gewandheit 10"}, {"35", "3 + 5 + 12 = Stärke 20"}, {"2", "2 + 6 = Glück 8"}};
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        fight::DiceEntry e(rolls[i].dice);
        // Keys are entered one at a time, as a player would type them. An empty answer from type()
        // means that the key was accepted.
        for (const char* k = expected[i].first; *k; ++k)
            ASSERT_EQ(e.type(std::string_view(k, 1)), "");
        // The entry has to be complete after exactly these keys, which ties the number of dice to
        // the value being rolled.
        EXPECT_TRUE(e.complete());
        EXPECT_EQ(fight::entrySummary(rolls[i], e), expected[i].second);
    }
}

// One rule for the whole fight: what would change the hero or the section
// waits for its end, the rest of the sheet stays free, and the fight is
// journalled where it began.
TEST(AdventureSheet, DuringAFightTheHeroAndTheSectionWait)
{
    // Stärke 12 is well below the start of 22 and there is Proviant left, so outside a fight both
    // the meal and the restoring would be accepted. Their refusal below can only come from the
    // fight.
    Play p = Play::started({"10", "12", "3"});
    // The visit gives returnTo(0) a valid target, and together with the change of Gold it gives
    // undo something to take back.
    p.take(p.sheet.goTo("17", p.fields));
    p.take(p.sheet.setGold(6));
    p.sheet.setFighting(true);
    // A copy, not a reference, so that it still shows the state before the refused actions.
    const sheet::Adventure before = p.sheet.adventure();
    const std::function<Change()> waiting[] = {
        [&] { return p.sheet.rollHero(p.fields, {1, 1, 1, 1}); },
        [&] { return p.sheet.eat(p.fields); },
        [&] { return p.sheet.restore(Value::Stamina, p.fields, false); },
        [&] { return p.sheet.goTo("99", p.fields); },
        [&] { return p.sheet.returnTo(0, p.fields); },
        [&] { return p.sheet.undo(); },
    };
    for (const auto& act : waiting) {
        const Change c = p.take(act());
        EXPECT_FALSE(c.done);
        EXPECT_EQ(c.message, sheet::kRefusedDuringFight);
    }
    // Checked after all the refusals together: none of them may have changed the adventure, and
    // the fields are checked next.
    EXPECT_EQ(p.sheet.adventure(), before);
    EXPECT_EQ(p.fields, (HeroValues{"10", "12", "3"}));
    EXPECT_TRUE(p.take(p.sheet.setProvisions(1)).done); // loot noted mid-fight
    // Recorded while the fight still counts as running, so recordFight is not among the actions
    // that wait.
    EXPECT_TRUE(p.sheet.recordFight({}).done);
    // The entry came without a section. The sheet put in the one where the hero stands, which
    // cannot have changed during the fight.
    EXPECT_EQ(p.sheet.adventure().journal.back().section, "17");

    p.sheet.setFighting(false);
    // The same call as in the list above, now accepted because the fight is over.
    EXPECT_TRUE(p.take(p.sheet.restore(Value::Stamina, p.fields, false)).done);
    EXPECT_EQ(p.fields.stamina, "22");
    // This undo leaves a step to redo, so the refusal below is due to the fight and not to an
    // empty history.
    EXPECT_TRUE(p.take(p.sheet.undo()).done);
    p.sheet.setFighting(true);
    EXPECT_EQ(p.sheet.redo().message, sheet::kRefusedDuringFight);
}

// What a meal and a restore do, from given fields and starting values.
TEST(AdventureSheet, MealsAndRestoringStopAtTheStartingValues)
{
    // One row gives the hero's fields and Proviant before the action, and the fields and message
    // after it. For a refusal the fields before and after are the same.
    struct Case {
        const char* what;
        HeroValues now;
        int provisions;
        std::function<Change(AdventureSheet&, const HeroValues&)> act;
        bool done;
        HeroValues after;
        const char* message;
    };
    const auto eat = [](AdventureSheet& s, const HeroValues& now) { return s.eat(now); };
    // The returned function captures by value because it is called after v and raise have gone out
    // of scope.
    const auto restore = [](Value v, bool raise) {
        return [v, raise](AdventureSheet& s, const HeroValues& now) { return s.restore(v, now, raise); };
    };
    // A meal adds 4 Stärke up to the start: 12 becomes 16, but 20 stops at 22 instead of reaching
    // 24. At or above the start it is refused, and 30 is not lowered. Restoring sets the value to
    // the start from either side, so a Gewandheit of 14 falls to 10. The raise flag has an effect
    // on Glück only.
    const Case cases[] = {
        {"meal well below the start", {"10", "12", "8"}, 3, eat, true, {"10", "16", "8"},
         "Mahlzeit gegessen: Stärke 16, noch 2 Proviant."},
        {"meal up to the start", {"10", "20", "8"}, 3, eat, true, {"10", "22", "8"},
         "Mahlzeit gegessen: Stärke 22, noch 2 Proviant."},
        {"meal at the start", {"10", "22", "8"}, 3, eat, false, {"10", "22", "8"},
         "Stärke ist schon auf dem Anfangswert 22."},
        {"meal above the start", {"10", "30", "8"}, 3, eat, false, {"10", "30", "8"},
         "Stärke ist schon auf dem Anfangswert 22."},
        {"meal without Proviant", {"10", "12", "8"}, 0, eat, false, {"10", "12", "8"}, "Kein Proviant mehr."},
        {"meal with a Stärke that is no number", {"10", "zwölf", "8"}, 3, eat, false, {"10", "zwölf", "8"},
         "Stärke „zwölf“ ist keine ganze Zahl."},
        {"restore Stärke", {"10", "3", "8"}, 3, restore(Value::Stamina, true), true, {"10", "22", "8"},
         "Stärke wiederhergestellt: 22."},
        {"restore a Gewandheit typed above", {"14", "3", "8"}, 3, restore(Value::Skill, true), true,
         {"10", "3", "8"}, "Gewandheit wiederhergestellt: 10."},
        {"restore what is at the start", {"10", "22", "8"}, 3, restore(Value::Stamina, false), false,
         {"10", "22", "8"}, "Stärke ist schon auf dem Anfangswert 22."},
        {"restore Glück, start raised", {"10", "22", "3"}, 3, restore(Value::Luck, true), true, {"10", "22", "9"},
         "Glück wiederhergestellt: 9 (Anfangswert um 1 erhöht)."},
        {"restore Glück at its start, raised", {"10", "22", "8"}, 3, restore(Value::Luck, true), true,
         {"10", "22", "9"}, "Glück wiederhergestellt: 9 (Anfangswert um 1 erhöht)."},
        {"restore Glück, start kept", {"10", "22", "3"}, 3, restore(Value::Luck, false), true, {"10", "22", "8"},
         "Glück wiederhergestellt: 8."},
    };
    for (const Case& c : cases) {
        Play p = Play::started(c.now, c.provisions);
        const Change change = p.take(c.act(p.sheet, p.fields));
        EXPECT_EQ(change.done, c.done) << c.what;
        EXPECT_EQ(change.message, c.message) << c.what;
        EXPECT_EQ(p.fields, c.after) << c.what;
        // Whether a meal was eaten is read from the expected message. As a bool it then counts as
        // 1 or 0 in the subtraction, so a refused meal must leave Proviant untouched.
        const bool ate = std::string_view(c.message).starts_with("Mahlzeit gegessen");
        EXPECT_EQ(p.sheet.adventure().stores.provisions, c.provisions - ate) << c.what;
        // Nothing was undoable after loading, so an undo step exists exactly when the action was
        // done. Refusals must not leave an empty step.
        EXPECT_EQ(p.sheet.canUndo(), c.done) << c.what;
    }
    // The table looks only at fields and stores, so the raised starting value itself is checked
    // here.
    Play raised = Play::started({"10", "22", "3"});
    raised.take(raised.sheet.restore(Value::Luck, raised.fields, true));
    EXPECT_EQ(raised.sheet.adventure().start.luck, 9);

    // A default Play has no starting values at all, unlike one made with started().
    Play noStart;
    EXPECT_EQ(noStart.take(noStart.sheet.restore(Value::Stamina, noStart.fields, true)).message,
              "Für Stärke ist kein Anfangswert eingetragen.");
    // Without a starting Stärke a meal has no cap.
    noStart.sheet.load({{}, {1, 0, {}}, {}, {}, {}, {}});
    noStart.take(noStart.sheet.eat(noStart.fields));
    // The default fields hold Stärke 20, and one meal adds the full 4.
    EXPECT_EQ(noStart.fields.stamina, "24");
}

// A fight's result goes into the fields only as far as the starting values allow. The message
// mentions the limit only if a value was in fact cut.
TEST(AdventureSheet, CarryOverIsCappedAndUndone)
{
    Play p = Play::started({"10", "12", "8"});
    // A result above the start, as after a fight typed above it.
    const Change c = p.take(p.sheet.carryOver(p.fields, {"10", "25", "9"}));
    // Stärke 25 is cut to 22 and Glück 9 to 8, each by its own starting value.
    EXPECT_EQ(p.fields, (HeroValues{"10", "22", "8"}));
    EXPECT_EQ(c.message, "Ergebnis übernommen, auf die Anfangswerte begrenzt: Stärke 22, Glück 8.");
    EXPECT_EQ(p.sheet.undoName(), "Ergebnis übernehmen");
    // The former fields come back in the Change that undo returns, so undo has to go through
    // take() as well.
    p.take(p.sheet.undo());
    EXPECT_EQ(p.fields, (HeroValues{"10", "12", "8"}));
    // Both values lie below the start and are taken as they are, this time without the words about
    // the limit.
    EXPECT_EQ(p.take(p.sheet.carryOver(p.fields, {"10", "7", "6"})).message, "Ergebnis übernommen: Stärke 7, Glück 6.");
    EXPECT_EQ(p.fields, (HeroValues{"10", "7", "6"}));
}

// Each visit stores the hero and the stores as they were on arrival. The sword is picked up after
// arriving at 1 and before arriving at 48, so it belongs to the second visit and not to the first.
TEST(AdventureSheet, GoingBackToASectionRestoresTheSheetOfArrival)
{
    Play p = Play::started({"10", "22", "8"});
    // Blanks around a section are dropped, and the stored name is "1".
    p.take(p.sheet.goTo(" 1 ", p.fields));
    EXPECT_EQ(p.sheet.adventure().section, "1");
    p.take(p.sheet.addItem({"Schwert", 1}));
    p.take(p.sheet.goTo("48", p.fields));
    // Things go wrong at 48.
    p.fields = {"9", "4", "5"};
    p.take(p.sheet.setGold(0));
    p.take(p.sheet.removeItem(0));
    p.take(p.sheet.eat(p.fields));

    // Position 0 is the first visit on the way, not a section number. Everything done since then
    // is replaced: the fields, Gold, Proviant and the items.
    const Change back = p.take(p.sheet.returnTo(0, p.fields));
    EXPECT_EQ(back.message, "Zurück zu Abschnitt 1, wie beim Ankommen: Gewandheit 10, Stärke 22, Glück 8; "
                            "Proviant 3, Gold 5, 0 Gegenstände.");
    const sheet::Adventure& a = p.sheet.adventure();
    EXPECT_EQ(p.fields, (HeroValues{"10", "22", "8"}));
    EXPECT_EQ(a.section, "1");
    EXPECT_EQ(a.stores, (sheet::Stores{3, 5, {}}));
    ASSERT_EQ(a.way.size(), 3u); // the return is on the way too
    EXPECT_EQ(a.way[2].section, "1");
    // Going back adds a visit and does not rewrite earlier ones, so the arrival at 48 still has
    // its sword.
    EXPECT_EQ(a.way[1].arrival.stores.items, (std::vector<sheet::Item>{{"Schwert", 1}}));

    // And back to 48 as it was on arrival there, with the sword.
    p.take(p.sheet.returnTo(1, p.fields));
    EXPECT_EQ(p.sheet.adventure().stores.items, (std::vector<sheet::Item>{{"Schwert", 1}}));

    // Only blanks are left, which counts as empty once they are dropped.
    EXPECT_EQ(p.sheet.goTo("  ", p.fields).message, "Der Abschnitt ist leer.");
    EXPECT_EQ(p.sheet.goTo("1\n2", p.fields).message, "Der Abschnitt darf nur eine Zeile sein.");
    EXPECT_EQ(p.sheet.goTo(std::string(65, '7'), p.fields).message, "Der Abschnitt ist länger als 64 Zeichen.");
    // The way has four visits by now, at positions 0 to 3, so 9 names none of them and is refused.
    EXPECT_EQ(p.sheet.returnTo(9, p.fields).done, false);
}

// Every action undone back to the empty sheet, then done again.
TEST(AdventureSheet, UndoAndRedoAcrossEveryAction)
{
    Play p;
    const HeroValues first = p.fields;
    // seen[0] is the state before any action and seen[i] the state after the i-th. Adventure and
    // fields are kept together because undo has to bring back both.
    std::vector<std::pair<sheet::Adventure, HeroValues>> seen{{p.sheet.adventure(), p.fields}};
    // The order matters, as each action must be accepted and change something. The roll gives
    // 12/24/12, and carrying over 20 and 11 leaves room for the meal. The lantern is packed before
    // section 1, so it is there again after returnTo(0) and can be removed.
    const std::function<Change()> actions[] = {
        [&] { return p.sheet.rollHero(p.fields, {6, 6, 6, 6}); },
        [&] { return p.sheet.setProvisions(10); },
        [&] { return p.sheet.setGold(12); },
        [&] { return p.sheet.addItem({"Laterne", 1}); },
        [&] { return p.sheet.editItem(0, {"Laterne", 2}); },
        [&] { return p.sheet.goTo("1", p.fields); },
        [&] { return p.sheet.carryOver(p.fields, {"12", "20", "11"}); },
        [&] { return p.sheet.eat(p.fields); },
        [&] { return p.sheet.setNotes("Der Zauberer lügt."); },
        [&] { return p.sheet.restore(Value::Luck, p.fields, true); },
        [&] { return p.sheet.setStart(Value::Skill, " 11"); },
        [&] { return p.sheet.goTo("200", p.fields); },
        [&] { return p.sheet.returnTo(0, p.fields); },
        [&] { return p.sheet.removeItem(0); },
    };
    for (const auto& act : actions) {
        // An action that is refused would add no step and shift all later comparisons, so the test
        // stops there.
        ASSERT_TRUE(p.take(act()).done) << seen.size();
        seen.emplace_back(p.sheet.adventure(), p.fields);
    }
    // Undoing step i must lead to the state before it, seen[i - 1]. The index is unsigned, so the
    // loop ends at 1 and does not count below zero.
    for (std::size_t i = seen.size() - 1; i > 0; --i) {
        p.take(p.sheet.undo());
        EXPECT_EQ(p.sheet.adventure(), seen[i - 1].first) << i;
        EXPECT_EQ(p.fields, seen[i - 1].second) << i;
    }
    EXPECT_FALSE(p.sheet.canUndo());
    EXPECT_EQ(p.fields, first);
    // Redo walks the same list forwards, and after step i the state must again be seen[i].
    for (std::size_t i = 1; i < seen.size(); ++i) {
        p.take(p.sheet.redo());
        EXPECT_EQ(p.sheet.adventure(), seen[i].first) << i;
        EXPECT_EQ(p.fields, seen[i].second) << i;
    }
    EXPECT_FALSE(p.sheet.canRedo());

    // A new action after an undo drops what could be redone.
    p.take(p.sheet.undo());
    // Gold is 12 at this point, so this is a real change. Setting the same value would be no step
    // and would not clear what can be redone.
    p.take(p.sheet.setGold(1));
    EXPECT_FALSE(p.sheet.canRedo());
}

// Successive calls of setNotes join into one step until another action comes between them. Without
// that, each key typed would use up a step of the history.
TEST(AdventureSheet, NotesAreOneStepPerRunOfTyping)
{
    Play p = Play::started();
    for (const char* text : {"D", "De", "Der", "Der Schlüssel"})
        p.sheet.setNotes(text);
    // This action ends the first run of typing, so the next text starts a step of its own.
    p.sheet.setGold(6);
    p.sheet.setNotes("Der Schlüssel: 12");
    p.sheet.undo();
    EXPECT_EQ(p.sheet.adventure().notes, "Der Schlüssel");
    // This one takes back the Gold, the next the whole first run from "D" to "Der Schlüssel".
    // Three steps are all there are.
    p.sheet.undo();
    p.sheet.undo();
    EXPECT_EQ(p.sheet.adventure().notes, "");
    EXPECT_FALSE(p.sheet.canUndo());
    // One character over the limit refuses the text as a whole instead of cutting it.
    EXPECT_EQ(p.sheet.setNotes(std::string(sheet::kMaxNotes + 1, 'x')).message,
              "Die Notizen sind länger als 20000 Zeichen.");
}

// As the hero's fields take a number (leading blanks, hex), from 0.
TEST(AdventureSheet, StartingValuesAreWholeNumbersFromZero)
{
    // The expected side holds either the value to be stored, where nullopt means that an empty or
    // blank field clears the start, or the message of a refusal. Leading blanks are accepted but a
    // trailing one is not, and "$C" is hexadecimal for 12. A number both negative and too large is
    // reported as negative.
    const std::pair<const char*, std::variant<std::optional<std::int32_t>, const char*>> cases[] = {
        {"11", 11}, {" 11", 11}, {"$C", 12}, {"0", 0}, {"", std::nullopt}, {"  ", std::nullopt},
        {"2147483647", 2147483647},
        {"20 ", "Der Anfangswert von Stärke muss eine ganze Zahl sein."},
        {"zwanzig", "Der Anfangswert von Stärke muss eine ganze Zahl sein."},
        {"99999999999", "Der Anfangswert von Stärke ist zu groß."},
        {"+2147483648", "Der Anfangswert von Stärke ist zu groß."},
        {"-5", "Der Anfangswert von Stärke darf nicht negativ sein."},
        {"-1", "Der Anfangswert von Stärke darf nicht negativ sein."}, // the rule's edge
        {" -99999999999", "Der Anfangswert von Stärke darf nicht negativ sein."},
    };
    for (const auto& [typed, expected] : cases) {
        Play p = Play::started();
        const Change c = p.sheet.setStart(Value::Stamina, typed);
        // The kind of value in the variant decides the branch: text means the input must be
        // refused.
        if (const auto* message = std::get_if<const char*>(&expected)) {
            EXPECT_FALSE(c.done) << typed;
            EXPECT_EQ(c.message, *message) << typed;
            // The start of 22 from started() must outlast a refusal. No accepted case uses 22, so
            // an ignored input would be noticed.
            EXPECT_EQ(p.sheet.adventure().start.stamina, 22) << typed;
        } else {
            EXPECT_EQ(p.sheet.adventure().start.stamina, std::get<0>(expected)) << typed;
        }
    }
}

TEST(AdventureSheet, ItemsAndCountsAreChecked)
{
    Play p = Play::started();
    // All these actions run on the same sheet while the array is being built, before the first
    // check in the loop.
    const std::pair<Change, const char*> refusals[] = {
        {p.sheet.addItem({"", 1}), "Der Name des Gegenstands ist leer."},
        {p.sheet.addItem({"Seil\t", -1}), "Die Anzahl muss zwischen 0 und 999999 liegen."},
        {p.sheet.addItem({std::string(65, 'x'), 1}), "Der Name des Gegenstands ist länger als 64 Zeichen."},
        {p.sheet.addItem({"Seil\tlang", 1}),
         "Der Name des Gegenstands darf keine Tabulatoren oder anderen Steuerzeichen enthalten."},
        // A carriage return alone breaks the line too: said as such, not as a control character.
        {p.sheet.addItem({"Seil\rlang", 1}), "Der Name des Gegenstands darf nur eine Zeile sein."},
        {p.sheet.setGold(1000000), "Gold muss zwischen 0 und 999999 liegen."},
        {p.sheet.setProvisions(-1), "Proviant muss zwischen 0 und 999999 liegen."},
    };
    for (const auto& [change, message] : refusals) {
        EXPECT_FALSE(change.done);
        EXPECT_EQ(change.message, message);
    }
    // None of the refusals may have become a step.
    EXPECT_FALSE(p.sheet.canUndo());
    // Fills the list to its limit of 50; the numbers keep the names apart.
    for (std::size_t i = 0; i < sheet::kMaxItems; ++i)
        ASSERT_TRUE(p.sheet.addItem({"Kiesel " + std::to_string(i), 1}).done);
    EXPECT_EQ(p.sheet.addItem({"Noch einer", 1}).message, "Mehr als 50 Gegenstände kann das Blatt nicht halten.");
    // Editing still works on a full list, because it replaces an item and adds none. The blanks
    // around the new name are dropped, as they are for sections.
    EXPECT_TRUE(p.sheet.editItem(3, {" Goldkiesel ", 2}).done);
    EXPECT_EQ(p.sheet.adventure().stores.items[3], (sheet::Item{"Goldkiesel", 2}));
}

TEST(AdventureSheet, EveryEndedFightGoesIntoTheJournalAndStaysThere)
{
    Play p = Play::started();
    p.sheet.goTo("77", p.fields);
    using O = fight::FightResult::Outcome;
    for (const O outcome : {O::Victory, O::HeroDead, O::Draw, O::Stopped}) {
        // The result is filled in the same way for each outcome, and resultText picks what fits:
        // victory names Stärke and Glück, death names the monster's row, and the other two name
        // neither.
        fight::FightResult r;
        r.outcome = outcome;
        r.heroStamina = 19;
        r.luck = 6;
        r.luckShown = true;
        r.monsterRow = 1;
        // Only the draw is marked as simultaneous, so the check on journal[2] shows that the flag
        // belongs to its own entry. The empty section is replaced by 77.
        sheet::JournalEntry e{"", {{}, outcome == O::Draw}, fight::resultText(r), 0.25};
        e.fight.input.rows = {{"7", "8", "0", false}};
        ASSERT_TRUE(p.sheet.recordFight(e).done);
    }
    const auto& journal = p.sheet.adventure().journal;
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].section, "77");
    EXPECT_EQ(journal[0].result, "Sieg mit Stärke 19, Glück 6");
    EXPECT_EQ(journal[1].result, "Tot im Kampf gegen Monster 1");
    EXPECT_EQ(journal[2].result, "Unentschieden");
    EXPECT_EQ(journal[3].result, "Abgebrochen");
    EXPECT_TRUE(journal[2].fight.simultaneous);
    EXPECT_EQ(journal[3].chance, 0.25);
    // A fight with the book's own rules keeps them, and loads them back with its monsters.
    sheet::JournalEntry ruled{"", {}, "Geflohen mit Stärke 6", std::nullopt};
    // This becomes the fifth entry, position 4, with a rule that the player's present fight does
    // not have.
    ruled.fight.input.rows = {{"9", "9", "0", false}};
    ruled.fight.input.rules.fleeFrom = "2";
    ASSERT_TRUE(p.sheet.recordFight(ruled).done);
    // The fight as typed before loading. It differs from the journal's in monsters and rules, so
    // each part of the loaded fight can be traced to its source.
    sheet::FightSetup now;
    now.input.heroStamina = "15";
    now.input.rows = {{"3", "4", "0", false}};
    now.input.rules.roundLimit = "4";
    const AdventureSheet::FightToLoad loaded = p.sheet.journalFight(4, now);
    ASSERT_TRUE(loaded.fight);
    EXPECT_EQ(loaded.fight->input.rules, ruled.fight.input.rules); // the rules replaced, the round limit gone
    EXPECT_EQ(loaded.fight->input.rows, ruled.fight.input.rows);
    // The hero is not taken from the journal: the present Stärke of 15 stays.
    EXPECT_EQ(loaded.fight->input.heroStamina, "15");
    EXPECT_NE(loaded.message.find("Sonderregeln"), std::string::npos);
    // Loading is a step of its own: undone, the fight typed before comes back; done again, the journal's.
    const sheet::Change back = p.sheet.undo();
    // For this step undo hands back a fight, which the caller has to put into its own fields.
    ASSERT_TRUE(back.fight);
    EXPECT_EQ(back.message, "Rückgängig: Kampf aus dem Kampfbuch laden");
    sheet::FightSetup later = now;
    later.input.heroStamina = "9"; // the hero as the window holds it then
    // withMonstersOf takes monsters and rules from the second fight and keeps the hero of the
    // first. So undoing brings back the round limit of 4 while the hero stays at 9, as he is now
    // and not as he was when the fight was loaded.
    EXPECT_EQ(sheet::withMonstersOf(later, *back.fight).input.rules.roundLimit, "4");
    EXPECT_EQ(sheet::withMonstersOf(later, *back.fight).input.rows, now.input.rows);
    EXPECT_EQ(sheet::withMonstersOf(later, *back.fight).input.heroStamina, "9");
    EXPECT_EQ(p.sheet.redo().fight->input.rules, ruled.fight.input.rules);
    // Undone again after the redo, so that the next undo reaches the step before the loading.
    p.sheet.undo();
    // Fighting is not undone: the journal stays while the way goes back.
    p.sheet.undo();
    // The step taken back is the visit to 77, although five fights were recorded after it.
    // Recording makes no undo step.
    EXPECT_EQ(p.sheet.adventure().section, "");
    EXPECT_EQ(p.sheet.adventure().journal.size(), 5u);

    // A quick fight without an adventure keeps nothing.
    AdventureSheet none;
    // No hero was rolled and no section visited, so there is no adventure to journal for, and the
    // sheet has to stay empty.
    EXPECT_FALSE(none.recordFight({}).done);
    EXPECT_TRUE(none.adventure().empty());

    // A full journal says so.
    Play full = Play::started();
    sheet::JournalEntry big;
    big.fight.input.rows.resize(sheet::kMaxRows);
    // Five fights of 1000 monsters reach the total of 5000.
    for (std::size_t rows = 0; rows < sheet::kMaxJournalRows; rows += big.fight.input.rows.size())
        ASSERT_TRUE(full.sheet.recordFight(big).done);
    sheet::JournalEntry one;
    one.fight.input.rows.resize(1);
    // A single monster more is refused, although only 5 of 500 fights are used: each of the two
    // limits closes the journal by itself.
    const Change refused = full.sheet.recordFight(one);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message,
              "Das Kampfbuch ist voll (500 Kämpfe oder 5000 Monster); dieser Kampf wurde nicht eingetragen.");
}

TEST(AdventureSheet, HistoryKeepsTheLatestThousandSteps)
{
    Play p = Play::started();
    // Starting from 5 Gold, each call sets a value different from the one before, so there are
    // 1005 real steps.
    for (int i = 1; i <= 1005; ++i)
        p.sheet.setGold(i);
    int undone = 0;
    // undo() reports done until the history is empty, and that ends the loop.
    while (p.sheet.undo().done)
        ++undone;
    EXPECT_EQ(undone, 1000);
    // The five oldest steps were dropped, so the way back ends at the 5 Gold set by the fifth
    // call.
    EXPECT_EQ(p.sheet.adventure().stores.gold, 5);
}

// Each limit at its edge, for every way in: the last one is taken, the next refused.
TEST(AdventureSheet, LimitsHoldAtTheirEdge)
{
    const std::string wayFull = "Der Weg hat schon 1000 Abschnitte; mehr hält das Blatt nicht.";
    Play p = Play::started();
    // Counting from 1 makes 999 visits and leaves room for exactly one more.
    for (std::size_t i = 1; i < sheet::kMaxVisits; ++i)
        ASSERT_TRUE(p.sheet.goTo(std::to_string(i), p.fields).done) << i;
    ASSERT_TRUE(p.sheet.returnTo(0, p.fields).done); // the 1000th visit, by going back
    EXPECT_EQ(p.sheet.goTo("1001", p.fields).message, wayFull);
    // Going back adds a visit too, so it must be refused on a full way just like going on.
    EXPECT_EQ(p.sheet.returnTo(0, p.fields).message, wayFull);
    EXPECT_EQ(p.sheet.adventure().way.size(), sheet::kMaxVisits);

    Play fights = Play::started();
    // These fights have no monsters, so only the number of fights can fill the journal.
    for (std::size_t i = 0; i < sheet::kMaxJournal; ++i)
        ASSERT_TRUE(fights.sheet.recordFight({}).done) << i;
    EXPECT_FALSE(fights.sheet.recordFight({}).done);

    // The monster rows of a journal that was loaded count as well.
    sheet::Adventure withRows = Play::started().sheet.adventure();
    sheet::JournalEntry thousand;
    thousand.fight.input.rows.resize(sheet::kMaxRows);
    // 5000 divided by 1000 gives five entries, which fill the limit on monsters before anything is
    // recorded.
    withRows.journal.assign(sheet::kMaxJournalRows / sheet::kMaxRows, thousand);
    AdventureSheet loaded;
    loaded.load(withRows);
    sheet::JournalEntry one;
    one.fight.input.rows.resize(1);
    // The sheet has recorded nothing itself, so the refusal shows that load() takes the existing
    // rows into account.
    EXPECT_FALSE(loaded.recordFight(one).done);
    EXPECT_TRUE(loaded.recordFight({}).done); // a fight without rows still fits

    // Characters, not bytes: 64 umlauts are a name, 65 are not.
    std::string umlauts;
    for (int i = 0; i < sheet::kMaxName; ++i)
        umlauts += "ö";
    // The way of this sheet is full, but that does not stop items from being added.
    EXPECT_TRUE(p.sheet.addItem({umlauts, 1}).done);
    EXPECT_EQ(p.sheet.addItem({umlauts + "ö", 1}).message, "Der Name des Gegenstands ist länger als 64 Zeichen.");
}

// Undo takes back what the player did: a run of typing after an undo is a
// step of its own, redo brings a whole run back, and setting a value to what
// it is already is no step at all.
TEST(AdventureSheet, UndoStepsAreWhatThePlayerDid)
{
    Play p = Play::started();
    p.sheet.setGold(6);
    p.sheet.setNotes("A");
    p.sheet.setNotes("AB");
    // Takes back "A" and "AB" together, as one run.
    p.sheet.undo();
    // Typing straight after an undo must not join an earlier step. Otherwise the next undo would
    // go too far and take the Gold with it.
    p.sheet.setNotes("C");
    p.sheet.undo();
    EXPECT_EQ(p.sheet.adventure().notes, "");
    // The Gold step is still there as the latest, so the two undos removed nothing but the two
    // runs of typing.
    EXPECT_EQ(p.sheet.undoName(), "Gold ändern");

    for (const char* typed : {"D", "De", "Der"})
        p.sheet.setNotes(typed);
    p.sheet.undo();
    p.sheet.redo();
    // Redo restores the end of the run, not its first letter.
    EXPECT_EQ(p.sheet.adventure().notes, "Der");

    const std::string latest = p.sheet.undoName();
    // Proviant is 3 already. The calls below do the same for Gold, Gewandheit and Glück, where
    // "$8" is typed differently but is the same number. It is the value that is compared, not the
    // text.
    EXPECT_FALSE(p.sheet.setProvisions(3).done);
    EXPECT_FALSE(p.sheet.setGold(6).done);
    EXPECT_FALSE(p.sheet.setStart(Value::Skill, "10").done);
    EXPECT_FALSE(p.sheet.setStart(Value::Luck, "$8").done);
    // The name of the latest step is unchanged, so none of the four calls added one.
    EXPECT_EQ(p.sheet.undoName(), latest);
}

// The potion of luck raises the starting Glück even where the field already
// shows the old start plus one.
TEST(AdventureSheet, RestoringLuckWithTheRaiseAlwaysRaisesTheStart)
{
    // The field holds 9 while the start is 8. Comparing the field with the raised start alone
    // would find nothing to do.
    Play p = Play::started({"10", "22", "9"});
    const Change c = p.take(p.sheet.restore(Value::Luck, p.fields, true));
    EXPECT_TRUE(c.done);
    // The start rises from 8 to 9 and the field stays at 9, so the action counts as done because
    // of the start alone.
    EXPECT_EQ(p.sheet.adventure().start.luck, 9);
    EXPECT_EQ(p.fields.luck, "9");
}

} // namespace
