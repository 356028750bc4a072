/*
 * Runs the adventure's rules on a list of steps, each holding the values before and after, so that
 * undo and redo write one side back. An editing method checks its input, builds a Step from
 * values(), alters the after side and hands it to apply(), which carries it out through forward(),
 * as redo() does. The hero's fields and the fight on screen are not kept here: callers pass them
 * in and get the new ones back in the result. Recording a fight is no step, so undo leaves the
 * journal alone.
 */
#include "sheet/adventuresheet.h"

#include "sheet/fightjson.h"
#include "sheet/sheet.h"

#include "fight/convert.h"
#include "fight/int32.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace sheet {

namespace {

// One template for both uses: goTo() reads from a const hero, restore() writes through the
// reference into the step's copy.
template <class Hero> // HeroValues, const or not
auto& field(Hero& hero, Value v)
{
    return v == Value::Skill ? hero.skill : v == Value::Stamina ? hero.stamina : hero.luck;
}

// The converter throws on text it cannot read; here that becomes none, so callers can treat a
// half-typed field as an ordinary case.
std::optional<std::int32_t> number(const std::string& text)
{
    try {
        return fight::StrToInt(text);
    } catch (const fight::ConvertError&) {
        return std::nullopt;
    }
}

// A typed value lowered to its cap; a value that is no number, or no cap, stays.
std::string capped(const std::string& text, const std::optional<std::int32_t>& cap)
{
    const std::optional<std::int32_t> v = number(text);
    // With a cap of 20, "23" becomes "20", while "18" and "abc" come back exactly as typed.
    return cap && v && *v > *cap ? std::to_string(*cap) : text;
}

// "99999999999": decimal digits the fields would take, were they within 32 bits.
bool beyond32Bits(std::string_view text)
{
    // For text of spaces alone the search gives npos; min() turns that into the full length, as
    // removing more than the view holds is undefined.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.starts_with('+') || text.starts_with('-'))
        text.remove_prefix(1);
    // Digits alone do not prove an overflow: "12" passes too. The answer counts only after
    // number() has failed on the same text, as in setStart().
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Empty means no problem, the convention of the other checks here as well; zero is a valid count.
std::string countProblem(const char* what, std::int32_t count)
{
    if (count >= 0 && count <= kMaxCount)
        return {};
    return std::string(what) + " muss zwischen 0 und " + std::to_string(kMaxCount) + " liegen.";
}

} // namespace

const char* valueName(Value v) { return v == Value::Skill ? "Gewandheit" : v == Value::Stamina ? "Stärke" : "Glück"; }

// Counts the UTF-8 bytes that do not continue a character (continuation bytes look like 10xxxxxx),
// so "Stärke" is 6 although it takes 7 bytes. The limits are in characters, and size() would
// refuse texts with umlauts too early.
std::size_t codePoints(const std::string& s)
{
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string lengthProblem(const std::string& text, std::size_t maxChars, const std::string& what)
{
    if (codePoints(text) <= maxChars)
        return {};
    return "Der Text von " + what + " ist länger als " + std::to_string(maxChars) + " Zeichen.";
}

// NaN fails both comparisons and so is refused like a number out of range.
bool isChance(double p) { return p >= 0 && p <= 1; }

// The fight as the file writes it, read back by the file's own reader: what
// it refuses, named as the file names it ("monster[2].staerke").
std::string fightProblem(const FightSetup& fight)
{
    // Checked first, so that an oversized fight is not written out just to be refused.
    if (fight.input.rows.size() > static_cast<std::size_t>(kMaxRows))
        return "Der Kampf hat mehr als " + std::to_string(kMaxRows) + " Monster.";
    nlohmann::json written;
    writeFight(fight, written);
    try {
        // The fight read back is dropped; only whether reading throws matters. A fight that passes
        // here can be loaded again from the saved file.
        readFight(Reader(written, {}));
    } catch (const Invalid& e) {
        return e.message;
    }
    return {};
}

// Trims blanks at both ends, then refuses what is left if it is empty, has a line break or control
// character, or is too long. " 12\t" gives "12", but a tab inside the name is refused. Exactly one
// of the two returned strings is filled, so callers test the problem and then use the trimmed
// text, not their own.
Name cleanName(const std::string& text, const std::string& what)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    // base() of the reverse search points one past the last character kept. For text of blanks
    // alone it is begin() while `first` is end(), hence the comparison before the string is built.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    std::string name = first < last ? std::string(first, last) : std::string();
    if (name.empty())
        return {{}, what + " ist leer."};
    // Tested before the other control characters, which include line breaks, so that these get the
    // clearer message.
    if (name.find_first_of("\n\r") != std::string::npos)
        return {{}, what + " darf nur eine Zeile sein."};
    // The cast matters where char is signed: the bytes of "ä" would be negative, count as below
    // 0x20 and make every umlaut a control character.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::any_of(name.begin(), name.end(), control))
        return {{}, what + " darf keine Tabulatoren oder anderen Steuerzeichen enthalten."};
    if (codePoints(name) > static_cast<std::size_t>(kMaxName))
        return {{}, what + " ist länger als " + std::to_string(kMaxName) + " Zeichen."};
    return {std::move(name), {}};
}

// The old steps describe another adventure and would write its values into this one, so they go.
// The monster total is counted anew, because recordFight() only adds to it.
void AdventureSheet::load(Adventure adventure)
{
    adventure_ = std::move(adventure);
    steps_.clear();
    done_ = 0;
    journalRows_ = 0;
    for (const JournalEntry& e : adventure_.journal)
        journalRows_ += e.fight.input.rows.size();
}

// Covers just the parts that steps hold as before and after. The way and the notes are changed by
// undo() and forward() themselves, from the step's own fields.
void AdventureSheet::setValues(const Values& v)
{
    adventure_.start = v.start;
    adventure_.stores = v.stores;
    adventure_.section = v.section;
}

// A new step ends the chance to redo: with five steps and two undone, done_ is 3, steps 3 and 4
// are erased and the new one takes index 3. Past kMaxUndoSteps the oldest step is forgotten,
// though its effect stays.
Change AdventureSheet::apply(Step step, std::string message)
{
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    steps_.push_back(std::move(step));
    if (steps_.size() > kMaxUndoSteps)
        steps_.pop_front();
    // Points at the new step, which forward() then carries out and counts as done. It is set after
    // pop_front(), which shifts the indexes.
    done_ = steps_.size() - 1;
    Change change = forward();
    // Replaces the "Wiederholt" text that forward() put in for redo().
    change.message = std::move(message);
    return change;
}

// Dice and bonuses must match the sums in rollHero(), which adds the same 6, 12 and 6.
std::array<fight::OwnRoll, 3> heroRolls()
{
    return {fight::OwnRoll{"Gewandheit: ein Würfel + 6", 1, "Gewandheit", 6, std::nullopt},
            fight::OwnRoll{"Stärke: zwei Würfel + 12", 2, "Stärke", 12, std::nullopt},
            fight::OwnRoll{"Glück: ein Würfel + 6", 1, "Glück", 6, std::nullopt}};
}

Change AdventureSheet::rollHero(const HeroValues& now, const HeroDice& d)
{
    if (fighting_)
        return refuse(kRefusedDuringFight);
    Step step{"Held auswürfeln", values(), values(), now, now, {}, {}, {}};
    // The rolled values become the start values and, as text, the current ones: stamina dice of 3
    // and 4 give 3 + 4 + 12 = 19 in both places.
    step.after.start = {d.skill + 6, d.stamina1 + d.stamina2 + 12, d.luck + 6};
    step.heroAfter = HeroValues{std::to_string(*step.after.start.skill), std::to_string(*step.after.start.stamina),
                                std::to_string(*step.after.start.luck)};
    const std::string text = "Held ausgewürfelt: Gewandheit " + std::to_string(d.skill) + " + 6 = "
                             + step.heroAfter->skill + ", Stärke " + std::to_string(d.stamina1) + " + "
                             + std::to_string(d.stamina2) + " + 12 = " + step.heroAfter->stamina + ", Glück "
                             + std::to_string(d.luck) + " + 6 = " + step.heroAfter->luck + ".";
    Change change = apply(std::move(step), text);
    // Set after apply(), because forward() builds the Change from the step alone; redoing the roll
    // therefore comes back without it.
    change.tickLuck = true;
    return change;
}

// Blank text clears the start value, and with it the cap. Otherwise "abc" is refused as no whole
// number, "99999999999" as too large, and both "-5" and "-99999999999" as negative.
Change AdventureSheet::setStart(Value value, const std::string& typed)
{
    const bool blank = typed.find_first_not_of(" \t") == std::string::npos;
    const std::optional<std::int32_t> start = blank ? std::nullopt : number(typed);
    const std::string name = std::string("Der Anfangswert von ") + valueName(value);
    if (!blank && !start) { // no 32-bit number: say why
        if (!beyond32Bits(typed))
            return refuse(name + " muss eine ganze Zahl sein.");
        const bool negative = typed[typed.find_first_not_of(' ')] == '-';
        return refuse(name + (negative ? " darf nicht negativ sein." : " ist zu groß."));
    }
    if (start && *start < 0)
        return refuse(name + " darf nicht negativ sein.");
    // No step for an unchanged value, or the player would meet an undo that does nothing.
    if (adventure_.start[value] == start)
        return {};
    Step step{"Anfangswert ändern", values(), values(), {}, {}, {}, {}, {}};
    step.after.start[value] = start;
    return apply(std::move(step), {});
}

Change AdventureSheet::eat(const HeroValues& now)
{
    if (fighting_)
        return refuse(kRefusedDuringFight);
    if (adventure_.stores.provisions <= 0)
        return refuse("Kein Proviant mehr.");
    const std::optional<std::int32_t> stamina = number(now.stamina);
    if (!stamina)
        return refuse("Stärke „" + now.stamina + "“ ist keine ganze Zahl.");
    const std::optional<std::int32_t> cap = adventure_.start.stamina;
    // Refused before the step is built, so that no meal is used up without effect.
    if (cap && *stamina >= *cap)
        return refuse("Stärke ist schon auf dem Anfangswert " + std::to_string(*cap) + ".");
    Step step{"Mahlzeit essen", values(), values(), now, now, {}, {}, {}};
    step.after.stores.provisions -= 1;
    // A meal gives 4 points but stops at the start value: 18 with a cap of 20 would be 22 and
    // becomes 20. Without a start value there is no such cap.
    std::int32_t after = fight::addSat(*stamina, 4);
    if (cap)
        after = std::min(after, *cap);
    step.heroAfter->stamina = std::to_string(after);
    const std::string text = "Mahlzeit gegessen: Stärke " + std::to_string(after) + ", noch "
                             + std::to_string(step.after.stores.provisions) + " Proviant.";
    return apply(std::move(step), text);
}

// Writes the start value into the hero's field. With raiseLuck the start value for luck first goes
// up by one, so 10 becomes 11 and the field shows "11"; for the other two values the flag has no
// effect.
Change AdventureSheet::restore(Value value, const HeroValues& now, bool raiseLuck)
{
    if (fighting_)
        return refuse(kRefusedDuringFight);
    const std::optional<std::int32_t> start = adventure_.start[value];
    if (!start)
        return refuse(std::string("Für ") + valueName(value) + " ist kein Anfangswert eingetragen.");
    Step step{std::string(valueName(value)) + " wiederherstellen", values(), values(), now, now, {}, {}, {}};
    const bool raise = raiseLuck && value == Value::Luck;
    if (raise)
        step.after.start.luck = fight::addSat(*start, 1);
    // Read from the after side, so that a raised start value is already in it.
    const std::string restored = std::to_string(*step.after.start[value]);
    // Compared as text: "010" is not "10" and is rewritten. A raise is let through even if the
    // field already matches, since the start value changes too.
    if (!raise && field(*step.heroBefore, value) == restored)
        return refuse(std::string(valueName(value)) + " ist schon auf dem Anfangswert " + restored + ".");
    field(*step.heroAfter, value) = restored;
    return apply(std::move(step), std::string(valueName(value)) + " wiederhergestellt: " + restored
                                      + (raise ? " (Anfangswert um 1 erhöht)." : "."));
}

// The member pointer picks the count, so provisions and gold share the range check and the rule
// that an unchanged count makes no step.
Change AdventureSheet::setCount(std::int32_t Stores::*which, const char* what, std::int32_t count)
{
    if (std::string problem = countProblem(what, count); !problem.empty())
        return refuse(std::move(problem));
    if (count == adventure_.stores.*which)
        return {};
    Step step{std::string(what) + " ändern", values(), values(), {}, {}, {}, {}, {}};
    step.after.stores.*which = count;
    return apply(std::move(step), {});
}

Change AdventureSheet::setProvisions(std::int32_t count) { return setCount(&Stores::provisions, "Proviant", count); }

Change AdventureSheet::setGold(std::int32_t count) { return setCount(&Stores::gold, "Gold", count); }

Change AdventureSheet::addItem(const Item& item)
{
    if (adventure_.stores.items.size() >= kMaxItems)
        return refuse("Mehr als " + std::to_string(kMaxItems) + " Gegenstände kann das Blatt nicht halten.");
    Name name = cleanName(item.name, "Der Name des Gegenstands");
    if (!name.problem.empty())
        return refuse(std::move(name.problem));
    if (std::string problem = countProblem("Die Anzahl", item.count); !problem.empty())
        return refuse(std::move(problem));
    Step step{"Gegenstand hinzufügen", values(), values(), {}, {}, {}, {}, {}};
    // Stored under the trimmed name. Equal names are not merged, so the same item can stand in the
    // list twice.
    step.after.stores.items.push_back({name.text, item.count});
    return apply(std::move(step), {});
}

Change AdventureSheet::editItem(std::size_t index, const Item& item)
{
    if (index >= adventure_.stores.items.size())
        return {};
    Name name = cleanName(item.name, "Der Name des Gegenstands");
    if (!name.problem.empty())
        return refuse(std::move(name.problem));
    if (std::string problem = countProblem("Die Anzahl", item.count); !problem.empty())
        return refuse(std::move(problem));
    // Compared after cleaning, so adding a blank at the end of the name is no change and makes no
    // step.
    const Item edited{name.text, item.count};
    if (adventure_.stores.items[index] == edited)
        return {};
    Step step{"Gegenstand ändern", values(), values(), {}, {}, {}, {}, {}};
    step.after.stores.items[index] = edited;
    return apply(std::move(step), {});
}

Change AdventureSheet::removeItem(std::size_t index)
{
    if (index >= adventure_.stores.items.size())
        return {};
    Step step{"Gegenstand entfernen", values(), values(), {}, {}, {}, {}, {}};
    auto& items = step.after.stores.items;
    // Copied before erase() destroys the item, because the message still needs the name.
    const std::string name = items[index].name;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    return apply(std::move(step), "Entfernt: " + name + ".");
}

Change AdventureSheet::goTo(const std::string& section, const HeroValues& now)
{
    if (fighting_)
        return refuse(kRefusedDuringFight);
    Name name = cleanName(section, "Der Abschnitt");
    if (!name.problem.empty())
        return refuse(std::move(name.problem));
    // These texts go into the arrival snapshot, and readSnapshot() refuses longer ones; letting
    // them in would give a file that cannot be loaded.
    for (const Value v : {Value::Skill, Value::Stamina, Value::Luck})
        if (std::string problem = lengthProblem(field(now, v), kMaxText, quoted(valueName(v)));
            !problem.empty())
            return refuse(std::move(problem));
    if (adventure_.way.size() >= kMaxVisits)
        return refuse("Der Weg hat schon " + std::to_string(kMaxVisits) + " Abschnitte; mehr hält das Blatt nicht.");
    // The snapshot is taken from the values before the move, as the hero arrives. The step has no
    // hero texts, since going to a section leaves the fields alone.
    Step step{"Gehe zu Abschnitt", values(), values(), {}, {}, Visit{name.text, snapshot(now)}, {}, {}};
    step.after.section = name.text;
    return apply(std::move(step), "Abschnitt " + name.text + ".");
}

// Going back does not shorten the way: returning to the second of five visits adds a sixth with
// the same section and arrival. The fields as they are now go into the before side, so undo brings
// them back.
Change AdventureSheet::returnTo(std::size_t index, const HeroValues& now)
{
    if (index >= adventure_.way.size())
        return {};
    if (fighting_)
        return refuse(kRefusedDuringFight);
    if (adventure_.way.size() >= kMaxVisits)
        return refuse("Der Weg hat schon " + std::to_string(kMaxVisits) + " Abschnitte; mehr hält das Blatt nicht.");
    const Visit visit = adventure_.way[index];
    Step step{"Hierher zurückkehren", values(), values(), now, visit.arrival.hero, visit, {}, {}};
    step.after.start = visit.arrival.start;
    step.after.stores = visit.arrival.stores;
    step.after.section = visit.section;
    return apply(std::move(step), "Zurück zu Abschnitt " + visit.section + ", wie beim Ankommen: " + arrivalText(visit.arrival));
}

Change AdventureSheet::setNotes(const std::string& notes)
{
    if (codePoints(notes) > kMaxNotes)
        return refuse("Die Notizen sind länger als " + std::to_string(kMaxNotes) + " Zeichen.");
    if (notes == adventure_.notes)
        return {};
    const std::string name = "Notizen ändern";
    // Extends the last step only if it is a notes step and nothing is undone; otherwise apply()
    // must run to drop the steps that could be redone. The step's name is the mark, and
    // notesBefore stays untouched, so one undo goes back to before the whole run.
    if (done_ == steps_.size() && done_ > 0 && steps_.back().name == name) {
        steps_.back().notesAfter = notes; // a run of typing is one step
        adventure_.notes = notes;
        return {true, {}, std::nullopt};
    }
    return apply({name, values(), values(), {}, {}, {}, adventure_.notes, notes}, {});
}

// Takes the fields as they were, for undo, and the texts to be written. Each is lowered to its
// start value where there is one, and the message mentions the limit only if that changed
// something.
Change AdventureSheet::carryOver(const HeroValues& before, const HeroValues& result)
{
    HeroValues after = result;
    after.skill = capped(after.skill, adventure_.start.skill);
    after.stamina = capped(after.stamina, adventure_.start.stamina);
    after.luck = capped(after.luck, adventure_.start.luck);
    // Said, so that the player sees what was written where.
    const std::string text = std::string(after == result ? "Ergebnis übernommen" : "Ergebnis übernommen, auf die Anfangswerte begrenzt")
                             + ": Stärke " + after.stamina + ", Glück " + after.luck + ".";
    return apply({"Ergebnis übernehmen", values(), values(), before, after, {}, {}, {}}, text);
}

Change AdventureSheet::recordFight(JournalEntry entry)
{
    if (!begun())
        return {};
    // The same checks the file reader makes, so that no fight gets into the journal that would
    // keep the saved adventure from loading.
    std::string problem = fightProblem(entry.fight);
    if (problem.empty())
        problem = lengthProblem(entry.result, kMaxResult, "„Ergebnis“");
    if (problem.empty() && entry.chance && !isChance(*entry.chance))
        problem = "Die Siegchance muss eine Zahl von 0 bis 1 sein.";
    if (!problem.empty())
        return refuse(problem + " Dieser Kampf wurde nicht eingetragen.");
    // Counted before the entry is moved away below.
    const std::size_t rows = entry.fight.input.rows.size();
    if (adventure_.journal.size() >= kMaxJournal || journalRows_ + rows > kMaxJournalRows)
        return refuse("Das Kampfbuch ist voll (" + std::to_string(kMaxJournal) + " Kämpfe oder "
                      + std::to_string(kMaxJournalRows) + " Monster); dieser Kampf wurde nicht eingetragen.");
    // The sheet's own section wins over whatever the caller filled in.
    entry.section = adventure_.section;
    adventure_.journal.push_back(std::move(entry));
    journalRows_ += rows;
    return {true, {}, std::nullopt};
}

// Everything else in `now`, the hero included, stays, as the message in journalFight() promises.
FightSetup withMonstersOf(FightSetup now, const FightSetup& kept)
{
    now.input.rows = kept.input.rows;
    now.input.rules = kept.input.rules; // printed beside the monsters, as the mode is
    now.simultaneous = kept.simultaneous;
    return now;
}

AdventureSheet::FightToLoad AdventureSheet::journalFight(std::size_t index, const FightSetup& now)
{
    if (index >= adventure_.journal.size())
        return {};
    if (fighting_)
        return {std::nullopt, "Während eines Kampfes wird kein anderer Kampf geladen."};
    FightSetup fight = withMonstersOf(now, adventure_.journal[index].fight);
    // The adventure's values are equal on both sides; what this step carries is the two fights, so
    // that undo() can hand `now` back.
    Step step{"Kampf aus dem Kampfbuch laden", values(), values(), {}, {}, {}, {}, {}, now, fight};
    // The Change is not needed, as the fight goes out in the result below.
    apply(std::move(step), {});
    return {std::move(fight), "Kampf aus dem Kampfbuch geladen: Monster, Kampfweise und Sonderregeln ersetzen die "
                              "bisherigen; der Held bleibt, wie er ist. Rückgängig holt den vorigen Kampf zurück."};
}

std::string AdventureSheet::arrivalText(const Snapshot& a)
{
    const auto shown = [](const std::string& v) { return v.empty() ? std::string("–") : v; };
    const std::size_t items = a.stores.items.size();
    return "Gewandheit " + shown(a.hero.skill) + ", Stärke " + shown(a.hero.stamina) + ", Glück " + shown(a.hero.luck)
           + "; Proviant " + std::to_string(a.stores.provisions) + ", Gold " + std::to_string(a.stores.gold) + ", "
           + (items == 1 ? std::string("1 Gegenstand") : std::to_string(items) + " Gegenstände") + ".";
}

// done_ counts the steps in effect, so the one to undo lies just before it and the one to redo
// right at it.
std::string AdventureSheet::undoName() const { return canUndo() ? steps_[done_ - 1].name : std::string(); }

std::string AdventureSheet::redoName() const { return canRedo() ? steps_[done_].name : std::string(); }

Change AdventureSheet::undo()
{
    if (!canUndo())
        return {};
    if (fighting_)
        return refuse(kRefusedDuringFight);
    const Step& step = steps_[--done_];
    setValues(step.before);
    // The last visit is the one this step added, because later steps are undone first.
    if (step.visit)
        adventure_.way.pop_back();
    if (step.notesBefore)
        adventure_.notes = *step.notesBefore;
    // The hero texts are none for steps that did not touch the fields, which tells the caller to
    // leave them as they are.
    return {true, "Rückgängig: " + step.name, step.heroBefore, false, step.fightBefore};
}

Change AdventureSheet::redo()
{
    if (!canRedo())
        return {};
    if (fighting_)
        return refuse(kRefusedDuringFight);
    return forward();
}

// Both new and redone steps pass through here, so a redo has the same effect as the first time.
// The caller makes sure that a step lies at done_.
Change AdventureSheet::forward()
{
    const Step& step = steps_[done_++];
    setValues(step.after);
    if (step.visit)
        adventure_.way.push_back(*step.visit);
    if (step.notesAfter)
        adventure_.notes = *step.notesAfter;
    return {true, "Wiederholt: " + step.name, step.heroAfter, false, step.fightAfter};
}

} // namespace sheet
