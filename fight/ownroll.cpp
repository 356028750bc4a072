/*
 * Describes the rolls a player makes with their own dice and checks the faces entered for them. An
 * OwnRoll says what the pips count for, a DiceEntry gathers the faces through type() and back(),
 * and entrySummary() joins both into one line of text. Refusals come back as sentences, so an
 * empty string means accepted.
 */
#include "fight/ownroll.h"

#include "fight/int32.h"

namespace fight {

OwnRoll ownRoll(const RollFor& roll, const TFightState& now, int rows)
{
    OwnRoll r{rollPrompt(roll, now, rows), 2, "Kampfkraft", now.heroSkill, std::nullopt};
    // Only a monster's attack swaps in the monster's skill; the hero's defence keeps the hero's.
    // The index must be valid here.
    if (roll.kind == RollFor::Kind::MonsterAttack)
        r.add = now.monsters[static_cast<std::size_t>(roll.monster)].skill;
    // A luck test compares the bare pips: the empty `gives` lets entrySummary() get past its value
    // branch to `against`.
    if (roll.kind == RollFor::Kind::LuckTest) {
        r.gives.clear();
        r.add = 0;
        r.against = now.luck;
    }
    return r;
}

OwnRoll luckTestRoll(std::int32_t luck)
{
    return {"Glück testen (Glück " + std::to_string(luck) + ")", 2, {}, 0, luck};
}

OwnRoll plainRoll(int dice) { return {dice == 1 ? "Ein Würfel" : "Zwei Würfel", dice, {}, 0, std::nullopt}; }

bool playerRolls(OwnDice own, const RollFor& roll)
{
    // HeroOnly excludes just the monster's attack, so luck tests stay with the player.
    return own == OwnDice::All || (own == OwnDice::HeroOnly && roll.kind != RollFor::Kind::MonsterAttack);
}

// Any number but 1 becomes 2, which keeps count_ within the two slots of faces_.
DiceEntry::DiceEntry(int dice)
    : dice_(dice == 1 ? 1 : 2)
{
}

std::string DiceEntry::type(std::string_view key)
{
    if (key.empty())
        return "Bitte eine Augenzahl von 1 bis 6 eingeben.";
    if (key.size() != 1 || key[0] < '0' || key[0] > '9')
        return "Das ist keine Augenzahl: ein Würfel zeigt 1 bis 6.";
    const int face = key[0] - '0';
    // Tested before completeness, so a "7" is refused as a face even when both dice are in.
    if (face < 1 || face > 6)
        return "Ein Würfel zeigt 1 bis 6, nicht " + std::to_string(face) + ".";
    if (complete())
        return std::string(dice_ == 1 ? "Der Wurf hat schon seinen Würfel" : "Der Wurf hat schon zwei Würfel")
            + ": Übernehmen (Enter) zählt ihn, Zurück (Rücktaste) nimmt den letzten zurück.";
    faces_[static_cast<std::size_t>(count_++)] = face;
    return {};
}

bool DiceEntry::back()
{
    if (count_ == 0)
        return false;
    // The slot must return to 0 because pips() adds both slots without looking at count_.
    faces_[static_cast<std::size_t>(--count_)] = 0;
    return true;
}

std::string DiceEntry::take() const
{
    const int missing = dice_ - count_;
    if (missing == 0)
        return {};
    return std::string(missing == 1 ? "Noch einen Würfel eingeben" : "Noch zwei Würfel eingeben")
        + ", dann zählt der Wurf.";
}

int DiceEntry::pips() const { return faces_[0] + faces_[1]; }

std::string entrySummary(const OwnRoll& roll, const DiceEntry& entry)
{
    if (entry.count() == 0)
        return {};
    std::string s = std::to_string(entry.face(0));
    if (entry.dice() == 2)
        s += " + " + (entry.count() == 2 ? std::to_string(entry.face(1)) : std::string("…"));
    if (!entry.complete())
        return s;
    if (!roll.gives.empty()) {
        const std::string value = std::to_string(addSat(entry.pips(), roll.add));
        if (roll.add != 0 && roll.gives != "Kampfkraft") // a starting value: "4 + 6 = Gewandheit 10"
            return s + " + " + std::to_string(roll.add) + " = " + roll.gives + " " + value;
        return s + (entry.dice() == 2 ? " = " + std::to_string(entry.pips()) : std::string()) + " · " + roll.gives
            + " " + value;
    }
    if (entry.dice() == 2)
        s += " = " + std::to_string(entry.pips());
    if (roll.against)
        s += " gegen Glück " + std::to_string(*roll.against);
    return s;
}

std::string dieLabel(int index, int face)
{
    static constexpr const char* kNames[] = {"eins", "zwei", "drei", "vier", "fünf", "sechs"};
    // A slot not yet filled holds 0 and reads "leer".
    return "Würfel " + std::to_string(index + 1) + ": " + (face >= 1 && face <= 6 ? kNames[face - 1] : "leer");
}

} // namespace fight
