#pragma once
// One fight from its first heading to death, victory or draw.
#include "fight/host.h"
#include "fight/result.h"
#include "fight/roll.h"
#include "fight/state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fight {

// Chance in whole percent (truncated) that two dice show at most `luck`.
int luckChancePercent(std::int32_t luck);

// What a monster can never do in an attack round against a hero of this
// Gewandheit: the draw rule and the odds decide by the same tests.
bool neverBeatsHero(const TMonster& m, std::int32_t heroSkill);
// It never beats the hero, or its hits cost nothing.
bool neverWoundsHero(const TMonster& m, std::int32_t heroSkill);
// The hero never beats it, or the hero's hits cost it nothing.
bool neverWounded(const TMonster& m, std::int32_t heroSkill, std::int32_t extraDamage);
// Both attack strengths are one and the same value on every roll.
bool onlyTies(const TMonster& m, std::int32_t heroSkill);

// Where a luck question stands, so that its consequences can be weighed.
struct PendingLuckTest {
    enum class Kind { Wounded, Wounding } kind;
    // Main round of the current monster, a waiting monster's attack while the
    // current one lives, or one after it died (in the same round).
    // Flight: the wound of a flight, after which the fight is over.
    enum class Phase { Main, Defence, DefenceAfterDeath, Flight } phase;
    int attacker; // index in monsters of the monster that attacks
    bool operator==(const PendingLuckTest&) const = default;
};

// Where the attack round under way started: its values are those of the
// state until the round's wounds, after its last event pass.
struct RoundStart {
    PendingLuckTest::Phase phase = PendingLuckTest::Phase::Main;
    int attacker = -1; // index in monsters of the monster that attacks; -1 before the first round
    // The rounds counted as it started: once under way, a main round counts
    // itself (and, once rolled, its winner) in the state.
    std::int32_t round = 0, roundsWon = 0, roundsLost = 0;
    bool operator==(const RoundStart&) const = default;
};

class Fight {
public:
    Fight(TFightState state, FightHost& host);

    // Plays the fight to its end; the caller clears the log first.
    void run();
    // Asked from inside the host's callbacks (a new fight, the window closing):
    // the fight writes no further line and returns at its next check.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // Whether the hero may flee before the next attack round (kept fleeFrom
    // N, "Flucht nach Runde N − 1": from the first moment of round N − 1 on,
    // for round N); no longer once the flight is asked for.
    bool canFlee() const;
    // The hero flees before the next attack round; ignored where not allowed.
    void requestFlight();
    // The flight is asked for and the fight still runs: it ends before the next round.
    bool fleeing() const { return fleeRequested_ && outcome_ == FightResult::Outcome::Running; }

    const TFightState& state() const { return s_; }
    // How it ended (Running while it runs); the values it ended with.
    FightResult result() const;
    // Set while a luck question is being asked; the state then already holds
    // the wound that prompted it.
    const std::optional<PendingLuckTest>& pendingLuckTest() const { return pendingLuck_; }
    // The attack round under way (asked from the host's event passes).
    const RoundStart& roundStart() const { return roundStart_; }
    // Set while the host is asked for a roll: what it is for.
    const std::optional<RollFor>& pendingRoll() const { return pendingRoll_; }

private:
    void play();
    // Each returns false when the fight is over: hero dead or stop requested.
    bool pump();
    bool roll(std::int32_t& result, RollFor what);
    bool combatRound(int index);
    bool woundMonster();
    // `beaten`: the current monster died or gave up this round.
    bool defendOthers(bool beaten);
    bool luckTestWounded(const TMonster& m, PendingLuckTest::Phase phase);
    bool luckTestWounding(TMonster& m);
    // Writes "Du bist tot" for a hero at 0 or below, "Du gehst zu Boden" at
    // the rule's threshold.
    bool heroAlive();
    bool flee();
    // The ends the rules add; each returns false (the fight is over).
    bool endAlive(FightResult::Outcome outcome);
    bool roundLimitReached() const;
    bool wonByRounds() const; // "Sieg nach N gewonnenen Runden" came
    bool cannotEnd() const;
    void heading(const TMonster& m);
    void line(std::string_view text, LineKind kind);
    // prefix and value, written into one buffer kept for every line.
    void line(std::string_view prefix, std::int32_t value, LineKind kind);

    bool ask(PendingLuckTest where, const std::string& text);

    TFightState s_;
    FightHost& host_;
    bool stopRequested_ = false;
    bool fleeRequested_ = false;
    bool mainStarting_ = false; // in the pass before a main round's first roll
    int monsterCount_;
    FightResult::Outcome outcome_ = FightResult::Outcome::Running;
    bool luckShown_ = false;
    int fellAt_ = -1; // index of the monster being fought when the hero died or went down
    PendingLuckTest::Phase phase_ = PendingLuckTest::Phase::Main;
    std::optional<PendingLuckTest> pendingLuck_;
    std::optional<RollFor> pendingRoll_;
    RoundStart roundStart_;
    std::string text_; // the line being written
};

} // namespace fight
