#pragma once
// The rules between fights, for any front-end: carrying the result of a fight
// the hero walked away from into the hero's fields (and taking it back), and
// the luck test.
#include "fight/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sheet {

// The hero's two fields a result touches, as typed.
struct HeroTexts {
    std::string stamina;
    std::string luck;
    bool operator==(const HeroTexts&) const = default;
};

// Which result may be carried over, and which carry-over taken back. The
// front-end reports fights and every other change of the two fields; it
// writes what take() and undo() return without reporting that as a change.
class CarryOverRules {
public:
    static constexpr const char* kRefused =
        "Ergebnis nicht übernommen: Stärke oder Glück wurden nach dem Kampf geändert.";

    void fightStarted();
    void fightEnded(const fight::FightResult& result);
    // Typed, loaded, a luck test: the old texts are stale, a result would overwrite it.
    void fieldsChanged();

    bool canTake() const { return won_.has_value() && !taken_; }
    bool canUndo() const { return before_.has_value(); }

    struct Taken {
        std::optional<HeroTexts> texts; // what to write; none when refused or nothing to take
        std::string refusal;            // why not, for the status bar
    };
    // The remaining Stärke, and the remaining luck when it was shown at the
    // end (otherwise the luck text stays); `now` is what the fields hold.
    Taken take(const HeroTexts& now);
    // The texts from before the carry-over, as long as neither field changed since.
    std::optional<HeroTexts> undo();

private:
    std::optional<fight::FightResult> won_;
    bool changedSinceFight_ = false;
    bool taken_ = false;
    std::optional<HeroTexts> before_;
};

// Two dice against the luck value: at most the value is lucky. The value
// then goes down by one, whatever the roll.
struct LuckTest {
    bool lucky;
    std::int32_t luckAfter;
    std::string text; // "Glück gehabt! Wurf 7, Glück 7."
};
LuckTest testLuck(std::int32_t luck, int roll);

} // namespace sheet
