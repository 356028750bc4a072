#pragma once
// The narrow protocol between a fight and whatever shows it.
#include <string>
#include <string_view>

namespace fight {

// How a log line looks is the log's business; the fight only says what it is.
enum class LineKind : unsigned char {
    Value = 0,          // values, attack strengths, the closing luck value
    Heading = 1,        // empty line, "Nächstes Monster: ", "Abwehr nächstes Monster: "
    MonsterWounded = 2, // also a parried attack
    HeroWounded = 3,
    MonsterDead = 4,    // also one that gives up
    HeroDead = 5,       // also a defeat by the rules (rounds lost, knocked out)
    NoWound = 6,        // also the draw, and a round limit survived
    RoundInjury = 7,
    Victory = 8,
    Fled = 9,           // the flight and how it ended
};
constexpr int kLineKinds = 10;

class FightHost {
public:
    virtual ~FightHost() = default;
    // Two dice, 2 … 12; `fast` skips any animation.
    virtual int rollDice(bool fast) = 0;
    // The text is valid only during the call: a host that keeps it copies it.
    virtual void appendLine(std::string_view text, LineKind kind) = 0;
    // A modal yes/no question; lines are separated by "\r\n". True means yes.
    virtual bool askYesNo(const std::string& text) = 0;
    virtual void processPendingEvents() = 0;
    // Live window states, read when the fight needs them.
    virtual bool simultaneousMode() const = 0;
    virtual bool luckTicked() const = 0;
};

} // namespace fight
