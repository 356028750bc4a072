#pragma once
// The rules of one round as the solve and the outcome pass both walk them:
// the parts of FightOdds that only its own files see.
#include "odds/odds.h"

#include "fight/int32.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace odds::detail {

// Ways of 36 that two dice show `sum`.
inline int ways(int sum) { return sum < 2 || sum > 12 ? 0 : 6 - std::abs(sum - 7); }

// A loop of rounds that change nothing and never ends is a fight without end.
constexpr double kEndless = 1e-12;
// Chances closer than this are equal.
constexpr double kTie = 1e-12;
// The value of a state no fight can reach, which is not solved.
constexpr double kUnreached = std::numeric_limits<double>::quiet_NaN();

// Whether to take a luck test worth `yes` rather than not, worth `no`. On a
// tie No keeps the luck, except where No stays in the loop of unchanged
// rounds and there is something to win: a loop that nothing leaves is a
// draw, worth less than either. (Where nothing can be won, staying keeps
// the draw rather than risking the hero.)
inline bool takeTest(double yes, double no, bool noStays)
{
    return noStays && yes > kTie ? yes >= no - kTie : yes > no + kTie;
}

} // namespace odds::detail

namespace odds {

// A value that may still depend on x, the value of the main round of the
// cluster being solved: a + b·x.
struct FightOdds::Affine {
    double a = 0, b = 0;
    double at(double x) const { return a + b * x; }
    friend Affine operator+(Affine p, Affine q) { return {p.a + q.a, p.b + q.b}; }
    friend Affine operator*(double k, Affine p) { return {k * p.a, k * p.b}; }
};

// A main round and the defences that follow it with the same values: rounds
// that change nothing lead from one to the next and back to the main round.
struct FightOdds::Cluster {
    int c = 0, l = 0, k = 0;
    std::int64_t m = 0, h = 0; // indices
    std::vector<Affine> defence; // each defence in terms of x
    std::vector<Affine> deathDefence; // the chance of dying in each defence, in terms of the main round's
    double guess = 0;            // x for choosing luck answers that depend on it
    bool guessUsed = false;
};

// What follows a step of the fight: a state, or how the fight ends.
struct FightOdds::Target {
    // Dead: a defence after the monster died or gave up; KnockedOut: the hero is down.
    enum class Kind : std::uint8_t { Main, Defence, Dead, Victory, Death, Draw, KnockedOut, Survived };
    Kind kind = Kind::Draw;
    bool enters = false;       // the fight reaches a monster here: the start, or the death of the one before
                               // (its next monster's first round, or the first defence after the death)
    int c = 0;                 // the current monster; for Death the one being fought
    int i = 0;                 // Defence, Dead: the waiting monster that attacks
    std::int64_t m = 0, h = 0; // Stärke values
    int l = 0;                 // luck class
    int k = 0;                 // the rounds counted

    static Target main(int c, std::int64_t m, std::int64_t h, int l, int k)
    {
        return {Kind::Main, false, c, 0, m, h, l, k};
    }
    static Target defence(int c, int i, std::int64_t m, std::int64_t h, int l, int k)
    {
        return {Kind::Defence, false, c, i, m, h, l, k};
    }
    static Target dead(int c, int i, std::int64_t h, int l, int k) { return {Kind::Dead, false, c, i, 0, h, l, k}; }
    static Target victory(std::int64_t h, int l) { return {Kind::Victory, false, 0, 0, 0, h, l, 0}; }
    static Target death(int c) { return {Kind::Death, false, c, 0, 0, 0, 0, 0}; }
    static Target draw() { return {}; }
    // Down at the rule's Stärke, or after the rounds lost.
    static Target knockedOut() { return {Kind::KnockedOut, false, 0, 0, 0, 0, 0, 0}; }
    // c: the monster whose round would have come next.
    static Target survived(int c) { return {Kind::Survived, false, c, 0, 0, 0, 0, 0}; }
};

// The hero has just been wounded to `h`; `then(h, l)` goes on from there
// unless the wound killed or took the hero down. A luck question follows where luck allows.
template <class Sink, class Then>
void FightOdds::woundHero(double weight, std::int64_t h, int l, const Target& death, Then then, Sink& sink) const
{
    auto alive = [&](std::int64_t h2, int l2) {
        return h2 <= 0 ? death : h2 <= knockedOut_ ? Target::knockedOut() : then(h2, l2);
    };
    if (l == 0)
        sink.add(weight, alive(h, l));
    else
        sink.choose(weight, alive(h, l), luckChance(l), alive(fight::addSat(h, 1), l - 1), alive(fight::subSat(h, 1), l - 1));
}

template <class Sink>
void FightOdds::mainRound(int c, std::int64_t m, std::int64_t h, int l, int k, Sink& sink) const
{
    const Foe& f = foes_[c];
    // A hero at 0 or below is dead before the round (only one entered so gets here).
    if (h <= 0)
        return sink.add(1, Target::death(c));
    if (h <= knockedOut_)
        return sink.add(1, Target::knockedOut());
    // Never reached: the round limit ends the fight before such a round.
    if (roundLimit_ > 0 && rOf(k) >= roundLimit_)
        return sink.add(1, Target::survived(c));
    if (m > 0 && !f.rulesEnd && (f.alwaysDraw || (l == 0 && f.neverEnds)))
        return sink.add(1, Target::draw());
    const int r1 = rOf(k) + (roundLimit_ > 0 ? 1 : 0);
    if (f.ties > 0)
        sink.add(f.ties, afterMain(c, m, h, l, kOf(r1, wOf(k), lostOf(k))));
    if (f.wins > 0)
        woundHero(f.wins, fight::subSat(h, f.monster.damage), l, Target::death(c),
                  [&](std::int64_t h2, int l2) { return heroLost(c, m, h2, l2, k); }, sink);
    if (f.loses > 0) {
        const std::int64_t m1 = fight::clamp32(m - f.monster.woundSize - extraDamage_);
        if (l == 0)
            sink.add(f.loses, heroWon(c, m1, h, l, k));
        else
            sink.choose(f.loses, heroWon(c, m1, h, l, k), luckChance(l), heroWon(c, fight::subSat(m1, 2), h, l - 1, k),
                        heroWon(c, fight::addSat(m1, 1), h, l - 1, k));
    }
}

template <class Sink>
void FightOdds::defenceRound(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l, int k, Sink& sink) const
{
    const Foe& attacker = foes_[i];
    if (attacker.ties + attacker.loses > 0)
        sink.add(attacker.ties + attacker.loses, afterDefence(c, i, alive, m, h, l, k));
    if (attacker.wins > 0)
        woundHero(attacker.wins, fight::subSat(h, attacker.monster.damage), l, Target::death(alive ? c : c - 1),
                  [&](std::int64_t h2, int l2) { return afterDefence(c, i, alive, m, h2, l2, k); }, sink);
}

} // namespace odds
