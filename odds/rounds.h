#pragma once
// The rules of one round as the solve and the outcome pass both walk them:
// the parts of FightOdds that only its own files see.
#include "odds/odds.h"

#include "fight/int32.h"

#include <cmath>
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

// Whether to take a luck test worth `yes` rather than not, worth `no`, where
// it succeeds with `p`. On a tie No keeps the luck, except where No stays in
// a loop of unchanged rounds that nothing else leaves and there is something
// to win: such a loop is a draw, worth less than either. (Where nothing can be
// won, staying keeps the draw rather than risking the hero.) A test that
// cannot succeed only costs: never taken.
inline bool takeTest(double yes, double no, bool noStays, double p)
{
    if (p <= 0)
        return false;
    return noStays && yes > kTie ? yes >= no - kTie : yes > no + kTie;
}

// A luck test's two outcomes together, where the test succeeds with p: an
// end that both make certain stays certain, not one rounding error short.
inline double mix(double p, double won, double lost) { return won == lost ? won : p * won + (1 - p) * lost; }

} // namespace odds::detail

namespace odds {

// A value that may still depend on x, the value of the main round of the
// cluster being solved: a + b·x.
struct FightOdds::Affine {
    double a = 0, b = 0;
    double at(double x) const { return a + b * x; }
    friend Affine operator+(Affine p, Affine q) { return {p.a + q.a, p.b + q.b}; }
    friend Affine operator*(double k, Affine p) { return {k * p.a, k * p.b}; }
    static Affine mix(double p, Affine won, Affine lost)
    {
        return won.a == lost.a && won.b == lost.b ? won : p * won + (1 - p) * lost;
    }
};

// A main round and the defences that follow it with the same values: rounds
// that change nothing lead from one to the next and back to the main round.
struct FightOdds::Cluster {
    int c = 0, l = 0, k = 0;
    std::int64_t m = 0, h = 0; // Stärke values
    std::vector<Affine> defence; // each defence in terms of x
    Part part = Part::Death;          // the end solved apart in the pass at hand
    std::vector<Affine> partDefence;  // its chance in each defence, in terms of the main round's
    double guess = 0;            // x for choosing luck answers that depend on it
    bool guessUsed = false;
    bool ones = true;            // every way out of the cluster is certain (1): so is it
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

// Where each state's values lie. Stärke 0 or below stands for the value
// entered: only an unwounded monster can stand there alive (a hero there is
// dead). The hot path of every pass, hence here, inline.
inline std::size_t FightOdds::roundsIndex(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    m = mIndex(c, m);
    h = hIndex(h);
    const std::int64_t kl = std::int64_t{k} * (lTop_ + 1) + l;
    return static_cast<std::size_t>((kl * foes_[c].nM + m) * nH_ + h);
}

inline std::size_t FightOdds::mainSlot(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    return roundsIndex(c, m, h, l, k) * static_cast<std::size_t>(1 + foes_[c].defenders);
}

inline std::size_t FightOdds::deadSlot(int c, int i, std::int64_t h, int l, int k) const
{
    h = hIndex(h);
    const std::int64_t kl = std::int64_t{k} * (lTop_ + 1) + l;
    return static_cast<std::size_t>((kl * foes_[c].defenders + i) * nH_ + h);
}

inline double FightOdds::lookup(const Target& t, std::optional<Part> part) const
{
    const std::size_t p = part ? static_cast<std::size_t>(*part) : 0;
    if (onlyLimit_ && (t.kind == Target::Kind::Main || t.kind == Target::Kind::Defence || t.kind == Target::Kind::Dead))
        return part ? 0 : 1; // the limit comes: going on, and nothing else
    switch (t.kind) {
    case Target::Kind::Main:
    case Target::Kind::Defence: {
        const Foe& f = foes_[t.c];
        const std::size_t slot = mainSlot(t.c, t.m, t.h, t.l, t.k) + (t.kind == Target::Kind::Main ? 0 : 1 + t.i);
        return (part ? f.partMain[p] : f.main)[slot];
    }
    case Target::Kind::Dead: {
        const Foe& f = foes_[t.c];
        return (part ? f.partDead[p] : f.dead)[deadSlot(t.c, t.i, t.h, t.l, t.k)];
    }
    default: break; // an end: 1 where it is the one asked for
    }
    if (!part)
        return t.kind == Target::Kind::Victory || (goOn_ && t.kind == Target::Kind::Survived) ? 1 : 0;
    switch (*part) {
    case Part::Death: return t.kind == Target::Kind::Death ? 1 : 0;
    case Part::Victory: return t.kind == Target::Kind::Victory ? 1 : 0;
    case Part::Defeat: return t.kind == Target::Kind::KnockedOut ? 1 : 0;
    }
    return 0;
}

inline double FightOdds::value(const Target& t) const { return lookup(t, std::nullopt); }

inline double FightOdds::partValue(const Target& t, Part p) const { return lookup(t, p); }

inline bool FightOdds::takeYes(double p, double yes, double no, bool noStays, const Target& success,
                               const Target& failure, const Target& noTarget) const
{
    if (goOn_ && p > 0 && std::abs(yes - no) <= detail::kTie) {
        const double yesDeath = detail::mix(p, deathValue(success), deathValue(failure));
        return yesDeath < deathValue(noTarget) - detail::kTie; // else the luck is kept
    }
    return detail::takeTest(yes, no, noStays, p);
}

inline bool FightOdds::inCluster(const Cluster& cl, const Target& t) const
{
    return t.c == cl.c && t.l == cl.l && t.k == cl.k
        && (t.kind == Target::Kind::Main || t.kind == Target::Kind::Defence) && mIndex(t.c, t.m) == mIndex(cl.c, cl.m)
        && hIndex(t.h) == hIndex(cl.h);
}

inline bool FightOdds::roundsReached(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    const std::vector<std::uint8_t>& flags = foes_[c].reachedRounds;
    return flags.empty() || flags[roundsIndex(c, m, h, l, k)] != 0;
}

inline bool FightOdds::deadReached(int c, int i, std::int64_t h, int l, int k) const
{
    const std::vector<std::uint8_t>& flags = foes_[c].reachedDead;
    return flags.empty() || flags[deadSlot(c, i, h, l, k)] != 0;
}

inline bool FightOdds::reached(const Target& t) const
{
    switch (t.kind) {
    case Target::Kind::Main:
    case Target::Kind::Defence: return roundsReached(t.c, t.m, t.h, t.l, t.k);
    case Target::Kind::Dead: return deadReached(t.c, t.i, t.h, t.l, t.k);
    default: return true; // an end
    }
}

// The rules of a round's steps.
inline FightOdds::Target FightOdds::start() const
{
    return Target::main(static_cast<int>(foes_.size()) - 1, foes_.back().monster.stamina, heroStart_, lTop_, 0);
}

inline FightOdds::Target FightOdds::mainOrEnd(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    return roundLimit_ > 0 && rOf(k) >= roundLimit_ ? Target::survived(c) : Target::main(c, m, h, l, k);
}

inline FightOdds::Target FightOdds::nextMonster(int c, std::int64_t h, int l, int k) const
{
    return c == 0 ? Target::victory(h, l) : mainOrEnd(c - 1, foes_[c - 1].monster.stamina, h, l, k);
}

inline FightOdds::Target FightOdds::heroWon(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    const int r = rOf(k) + (roundLimit_ > 0 ? 1 : 0), w = wOf(k) + (winAfter_ > 0 ? 1 : 0);
    if (winAfter_ > 0 && w >= winAfter_)
        return Target::victory(h, l); // at once, whatever the monster has left
    return afterMain(c, m, h, l, kOf(r, w, lostOf(k)));
}

inline FightOdds::Target FightOdds::heroLost(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    const int r = rOf(k) + (roundLimit_ > 0 ? 1 : 0), lost = lostOf(k) + (loseAfter_ > 0 ? 1 : 0);
    if (loseAfter_ > 0 && lost >= loseAfter_)
        return Target::knockedOut(); // a defeat, as being down is
    return afterMain(c, m, h, l, kOf(r, wOf(k), lost));
}

inline FightOdds::Target FightOdds::afterMain(int c, std::int64_t m, std::int64_t h, int l, int k) const
{
    const Foe& f = foes_[c];
    if (m <= surrender_) { // dead or given up; in the simultaneous mode the others strike once more
        Target t = f.defenders > 0 ? Target::dead(c, 0, h, l, k) : nextMonster(c, h, l, k);
        t.enters = true; // the next monster is reached once this one is dead
        return t;
    }
    h = fight::subSat(h, roundDamage_);
    if (h <= 0)
        return Target::death(c);
    if (h <= knockedOut_)
        return Target::knockedOut();
    return f.defenders > 0 ? Target::defence(c, 0, m, h, l, k) : mainOrEnd(c, m, h, l, k);
}

inline FightOdds::Target FightOdds::afterDefence(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l,
                                          int k) const
{
    if (i + 1 < foes_[c].defenders)
        return alive ? Target::defence(c, i + 1, m, h, l, k) : Target::dead(c, i + 1, h, l, k);
    // The next monster is reached already, when the monster died.
    return alive ? mainOrEnd(c, m, h, l, k) : nextMonster(c, h, l, k);
}

// Where the answers to a luck question lead: Yes, when the test is won and
// when it is lost, and No.
struct FightOdds::Answers {
    Target won, lost, no;
};

template <class OnRounds, class OnDead>
void FightOdds::forward(OnRounds cluster, OnDead dead, const std::atomic<bool>* cancel) const
{
    const int count = static_cast<int>(foes_.size());
    for (int k = 0; k < nK_; ++k)
        for (int l = lTop_; l >= 0; --l)
            for (int c = count - 1; c >= 0; --c) {
                for (std::int64_t m = mMax(c, l); m >= 0; --m)
                    for (std::int64_t h = hMax(l); h >= hBase_; --h) {
                        checkCancel(cancel);
                        cluster(c, l, mValue(c, m), h, k);
                    }
                // Nothing inside the clusters loops back to these.
                for (std::int64_t h = hMax(l); h >= hBase_; --h)
                    for (int i = 0; i < foes_[c].defenders; ++i) {
                        checkCancel(cancel);
                        dead(c, i, h, l, k);
                    }
            }
}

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
    // One at or below its surrender value gives up after this round, wounded or not.
    if (m > surrender_ && !f.rulesEnd && (f.alwaysDraw || (l == 0 && f.neverEnds)))
        return sink.add(1, Target::draw());
    const int r1 = rOf(k) + (roundLimit_ > 0 ? 1 : 0);
    if (f.ties > 0)
        sink.add(f.ties, afterMain(c, m, h, l, kOf(r1, wOf(k), lostOf(k))));
    if (f.wins > 0)
        woundHero(f.wins, fight::subSat(h, f.monster.damage), l, Target::death(c),
                  [&](std::int64_t h2, int l2) { return heroLost(c, m, h2, l2, k); }, sink);
    if (f.loses > 0) {
        const std::int64_t m1 = fight::clamp32(m - f.monster.woundSize - extraDamage_);
        // A round won that brings "Sieg nach N gewonnenen Runden" has no luck test to wound harder.
        if (l == 0 || (winAfter_ > 0 && wOf(k) + 1 >= winAfter_))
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
