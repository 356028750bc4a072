#pragma once
// Exact chances of victory for a fight as the engine plays it, with every
// luck test answered in the best way (backward induction over the fight's
// states), or with none taken.
#include "fight/fight.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace odds {

// No exact answer for this fight; what() says why, in German.
class Refused : public std::runtime_error {
public:
    enum class Reason { ValuesCanGrow, TooLarge };
    explicit Refused(Reason reason);
    Reason reason;
};

// Victory chances after answering a pending luck question.
struct Chances {
    double yes;
    double no;
};

// 20 million values take 160 MB and about a second to solve.
constexpr std::size_t kMaxStates = 20'000'000;

class FightOdds {
public:
    // Solves every state reachable from `state`, which stands before a main
    // round of its current monster (the last element of `monsters`) or at a
    // luck question inside a round. Throws Refused when a value could grow or
    // the states would be more than `maxStates`.
    FightOdds(const fight::TFightState& state, bool simultaneous, std::size_t maxStates = kMaxStates);

    // Victory chance from `state` with the best use of luck.
    double victory() const { return root_; }
    // Victory chances after Yes and after No, each with the best use of luck
    // afterwards; `now` already holds the wound that prompted the question.
    // Throws std::out_of_range unless covered.
    Chances atLuckTest(const fight::TFightState& now, const fight::PendingLuckTest& test) const;
    // Whether the question `test` at `now`, later in the same fight or in one
    // with the same values, can be answered from what was solved.
    bool covers(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const;

    std::size_t states() const { return states_; }

private:
    struct Affine;
    struct Cluster;
    struct Foe {
        fight::TMonster monster;
        double wins = 0, ties = 0, loses = 0; // its attack roll against the hero's
        bool harmless = false;                // can never wound the hero
        bool unhurt = false;                  // can never lose Stärke
        bool neverEnds = false;               // rounds against it alone could repeat forever
        bool alwaysDraw = false;              // no round can wound anyone, luck or not
        std::int64_t nM = 0;                  // Stärke indices 0 … nM−1
        int defenders = 0;                    // waiting monsters that attack in its rounds
        std::vector<double> main;             // main round, then each defence, per state
        std::vector<double> dead;             // defences after it died
    };

    int lIndex(std::int64_t luck) const;
    double luckChance(int l) const;
    std::int64_t hMax(int l) const { return std::max<std::int64_t>(heroStart_, 1) + (lTop_ - l); }
    std::int64_t mMax(int c, int l) const;
    std::int64_t mValue(int c, std::int64_t m) const;
    std::size_t mainSlot(int c, std::int64_t m, std::int64_t h, int l) const;
    std::size_t deadSlot(int c, int i, std::int64_t h, int l) const;

    Affine mainAt(int c, std::int64_t m, std::int64_t h, int l, Cluster* cur) const;
    Affine defenceAt(int c, int i, std::int64_t m, std::int64_t h, int l, Cluster* cur) const;
    Affine nextMonster(int c, std::int64_t h, int l) const;
    Affine afterMain(int c, std::int64_t m, std::int64_t h, int l, Cluster* cur) const;
    Affine afterDefence(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l, Cluster* cur) const;
    template <class Then>
    Affine heroWounded(std::int64_t h, int l, Cluster* cur, Then then) const;
    Affine mainRound(int c, std::int64_t m, std::int64_t h, int l, Cluster* cur) const;
    Affine defenceRound(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l, Cluster* cur) const;
    void solveCluster(Cluster& cl);

    std::vector<Foe> foes_;
    std::vector<double> luckChances_; // of a luck test, per luck class
    bool simultaneous_;
    std::int32_t heroSkill_, minLuck_, extraDamage_, roundDamage_;
    std::int64_t heroStart_;
    int lTop_ = 0;
    std::int64_t nH_ = 0;
    std::size_t states_ = 0;
    double root_ = 1;
};

// Victory chance when no luck test is ever taken.
double victoryWithoutLuck(const fight::TFightState& state, bool simultaneous, std::size_t maxStates = kMaxStates);

} // namespace odds
