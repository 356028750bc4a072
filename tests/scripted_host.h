#pragma once
// A fight host that plays back fixed dice and answers and records what the
// fight writes and asks.
#include "fight/fight.h"

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fight::testing {

struct Line {
    int kind;
    std::string text;
    bool operator==(const Line&) const = default;
};

inline void PrintTo(const Line& l, std::ostream* os) { *os << l.kind << " \"" << l.text << '"'; }

class ScriptedHost : public FightHost {
public:
    std::deque<int> dice;
    std::deque<bool> answers;
    bool simultaneous = false;
    bool luck = false;

    std::vector<Line> lines;
    std::vector<std::string> questions;
    std::vector<PendingLuckTest> pending; // where each question stood
    std::vector<bool> rollsFast;
    std::vector<RollFor> rollsFor; // what the fight said each roll was for
    // Called on every callback with its running number; may stop the fight.
    std::function<void(int call)> onCall;
    Fight* fight = nullptr;

    int rollDice(bool fast) override
    {
        touch();
        rollsFast.push_back(fast);
        if (fight && fight->pendingRoll())
            rollsFor.push_back(*fight->pendingRoll());
        if (dice.empty()) { // the script is over: end the fight here
            stopFight();
            return 2;
        }
        const int d = dice.front();
        dice.pop_front();
        return d;
    }
    void appendLine(std::string_view text, LineKind kind) override
    {
        lines.push_back({static_cast<int>(kind), std::string(text)});
    }
    bool askYesNo(const std::string& text) override
    {
        touch();
        questions.push_back(text);
        if (fight && fight->pendingLuckTest())
            pending.push_back(*fight->pendingLuckTest());
        if (answers.empty()) {
            stopFight();
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void processPendingEvents() override { touch(); }
    bool simultaneousMode() const override { return simultaneous; }
    bool luckTicked() const override { return luck; }

    int calls = 0;

private:
    void touch()
    {
        ++calls;
        if (onCall)
            onCall(calls);
    }
    void stopFight()
    {
        if (fight)
            fight->requestStop();
    }
};

// Runs a whole fight from the given state with this host.
inline void play(const TFightState& state, ScriptedHost& host)
{
    Fight f(state, host);
    host.fight = &f;
    f.run();
    host.fight = nullptr;
}

} // namespace fight::testing
