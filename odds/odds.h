#pragma once
// Exact chances for a fight as the engine plays it, with every luck test
// answered in the best way (backward induction over the fight's states), or
// with none taken; and the whole outcome under that policy (a forward pass
// of the state probabilities).
#include "fight/fight.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// A solve given up because its cancel flag was raised.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "odds solve cancelled"; }
};

// The chances of what the player plays for after answering a pending luck
// question: victory, or where a round limit can end the fight, going on
// (victory or "Überstanden"), as a book's "if you are still alive" goes on.
struct Chances {
    double yes;
    double no;
    // The better answer: No when both are equal, unless No would bring the
    // round back unchanged, where only a luck test can ever end the fight.
    bool adviseYes = false;
    // Nothing left to win either way, and No would bring the round back: no
    // answer is better, and always No would never end the fight.
    bool undecided = false;
    // Where going on is played for: the victories within yes and no.
    bool goOn = false;
    double yesVictory = 0, noVictory = 0;
};

// How a fight goes on from a round's start, with luck as solved: each figure
// where it can come and was solved.
struct Standing {
    double victory = 0;
    std::optional<double> survived; // where a round limit can end the fight
    std::optional<double> defeat;   // where the hero can go down, with a flight allowed
    std::optional<double> death;    // with a flight allowed, or where going on is played for
};

// How a fight ends, under one policy for the luck questions.
struct Outcome {
    double victory = 0, death = 0, draw = 0; // add up to 1, with defeat
    double defeat = 0;   // the hero down at the rule's Stärke, or after the rounds lost
    double survived = 0; // the round limit came
    // Per monster, top row first: the fight gets to it (once the one before
    // it is dead), and the hero dies while it is the monster being fought
    // (after a monster died, the next). So diesAt ≤ reached, and the next
    // monster's reached is reached − diesAt − the draws against this one.
    std::vector<double> reached, diesAt;
    // Chance of winning with Stärke s left, at index s; adds up to `victory`.
    std::vector<double> staminaAtVictory;
    // After a victory; 0 where there is none.
    double expectedStamina = 0, expectedLuck = 0;
};

// 20 million values take 160 MB and about a second to solve.
constexpr std::size_t kMaxStates = 20'000'000;

// Zeroed doubles. A large block comes from the system, whose pages it
// supplies only when first touched (a large solve then spends its time where
// it can be cancelled); a middling one is taken, zeroed, from the blocks the
// last solves left behind, as a page touched the first time costs more than
// zeroing it.
class Doubles {
public:
    Doubles() = default;
    explicit Doubles(std::size_t n);
    std::size_t size() const { return size_; }
    double& operator[](std::size_t i) { return data_.get()[i]; }
    double operator[](std::size_t i) const { return data_.get()[i]; }

private:
    struct Free {
        std::size_t capacity; // doubles in the block, size() or more
        void operator()(double* p) const;
    };
    std::unique_ptr<double[], Free> data_;
    std::size_t size_ = 0;
};

class FightOdds {
public:
    // Solves every state a fight from `state` can reach, which stands before
    // a main round of its current monster (the last element of `monsters`),
    // or at the luck question `question` inside a round: then the states its
    // answers lead to as well. Throws Refused when a value could grow or the
    // states would be more than `maxStates`, and Cancelled once `cancel` is
    // raised. The rules that count rounds add the rounds played and won
    // and lost to each state; a monster that gives up is beaten as a dead
    // one; a hero down at the rule's Stärke, or after the rounds lost, loses
    // without dying; the flight is never taken (it wins nothing). Where a
    // round limit can end the fight, the player plays for going on: victory
    // or "Überstanden" count alike, and answers worth the same for that are
    // told apart by the smaller chance of dying, then by keeping the luck.
    FightOdds(const fight::TFightState& state, bool simultaneous, std::size_t maxStates = kMaxStates,
              const std::atomic<bool>* cancel = nullptr, const fight::PendingLuckTest* question = nullptr);

    // Victory chance from `state` with the best use of luck.
    double victory() const { return rootVictory_; }
    // What the player plays for from `state`: the victory, or where a round
    // limit can end the fight, going on (victory or "Überstanden").
    double goal() const { return root_; }
    bool goesOn() const { return goOn_; }
    // Victory chances after Yes and after No, each with the best use of luck
    // afterwards; `now` already holds the wound that prompted the question.
    // Throws std::out_of_range unless covered.
    Chances atLuckTest(const fight::TFightState& now, const fight::PendingLuckTest& test) const;
    // Where the rules let the hero flee: the chance of dying from the start
    // of the round `at` when fighting on to the end (never fleeing, luck as
    // solved); none where the fight has no flight or it does not fit.
    std::optional<double> deathAt(const fight::TFightState& now, bool simultaneous,
                                  const fight::RoundStart& at) const;
    // Whether the question `test` at `now`, later in the same fight or in one
    // with the same values, can be answered from what was solved.
    bool covers(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const;
    // The victory chance at the start of the round `at` of a fight that began
    // where this solve did; none where it does not fit.
    std::optional<double> victoryAt(const fight::TFightState& now, bool simultaneous,
                                    const fight::RoundStart& at) const;
    // The same for what is played for (see goal()).
    std::optional<double> goalAt(const fight::TFightState& now, bool simultaneous, const fight::RoundStart& at) const;
    // Every figure the advice names at the start of the round `at`; none where it does not fit.
    std::optional<Standing> standingAt(const fight::TFightState& now, bool simultaneous,
                                       const fight::RoundStart& at) const;
    // The same from where the solve began.
    Standing standing() const;

    // The whole outcome when every luck question is answered as solved here.
    // Needs as much memory again as the solve, for as long as it runs.
    Outcome outcome(const std::atomic<bool>* cancel = nullptr) const;

    std::size_t states() const { return states_; }
    // Of those, the ones solved: the rest no fight from this start can reach
    // (nor is asked about: a question there is not covered).
    std::size_t solvedStates() const { return solved_; }

private:
    struct Affine;
    struct Cluster;
    struct Target;
    struct Sum;
    struct ValueSink;
    struct PartSink;
    struct ReachSink;
    struct Answers;
    class Flow;
    struct Foe {
        fight::TMonster monster;
        double wins = 0, ties = 0, loses = 0; // its attack roll against the hero's
        bool harmless = false;                // can never wound the hero
        bool unhurt = false;                  // can never lose Stärke
        bool neverEnds = false;               // rounds against it alone could repeat forever
        bool alwaysDraw = false;              // no round can wound anyone, luck or not
        bool rulesEnd = false;                // a rule on rounds ends even rounds that wound no one
        std::int64_t mBase = 0;               // Stärke at or below is never reached (0: it can be)
        std::int64_t nM = 0;                  // Stärke indices 0 … nM−1: values mBase … (0: at or below)
        int defenders = 0;                    // waiting monsters that attack in its rounds
        Doubles main;                         // main round, then each defence, per state
        Doubles dead;                         // defences after it died
        // The chances of each end counted apart (see Part), laid out alike.
        std::array<Doubles, 3> partMain, partDead;
        // Whether a fight from the start can get to a main round and its
        // defences (one flag for them all), and to each defence after the
        // death; empty where every state is solved.
        std::vector<std::uint8_t> reachedRounds, reachedDead;
    };

    int lIndex(std::int64_t luck) const;
    double luckChance(int l) const { return luckChances_[static_cast<std::size_t>(l)]; }
    std::int64_t luckValue(int l) const;
    std::int64_t hMax(int l) const { return std::max<std::int64_t>(heroStart_, 1) + (lTop_ - l); }
    std::int64_t mMax(int c, int l) const;
    // A monster's Stärke value from its index, and back; the hero's index.
    std::int64_t mValue(int c, std::int64_t m) const;
    std::int64_t mIndex(int c, std::int64_t m) const { return std::max<std::int64_t>(m - foes_[c].mBase, 0); }
    std::int64_t hIndex(std::int64_t h) const { return std::max<std::int64_t>(h - hBase_, 0); }
    // A main round and its defences, numbered together; their values lie at mainSlot, + 1 + i.
    std::size_t roundsIndex(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    std::size_t mainSlot(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    std::size_t deadSlot(int c, int i, std::int64_t h, int l, int k) const;
    // The rounds counted, as one index k: rounds begun r (0 … roundLimit),
    // won w (0 … winAfter − 1) and lost (0 … loseAfter − 1); each 0 where
    // its rule is off.
    int kOf(std::int64_t r, std::int64_t w, std::int64_t lost) const
    {
        return static_cast<int>((r * nW_ + w) * nLost_ + lost);
    }
    int rOf(int k) const { return k / (nW_ * nLost_); }
    int wOf(int k) const { return k / nLost_ % nW_; }
    int lostOf(int k) const { return k % nLost_; }
    // The fight's first round: a main round of the last monster, nothing counted yet.
    Target start() const;
    // The next main round's state, or the end the round limit brings.
    Target mainOrEnd(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    // After the main round: the hero won it, lost it (a wound not fatal), or it was a tie.
    Target heroWon(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    Target heroLost(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    bool sameRules(const fight::TFightState& now, bool simultaneous) const;
    // The question lies inside the solve's bounds; chancesAt also needs it solved.
    bool fitsSolve(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const;
    std::optional<Chances> chancesAt(const fight::TFightState& now, const fight::PendingLuckTest& test) const;
    // k for these counts; none where a count lies outside the solve.
    std::optional<int> countsAt(std::int64_t r, std::int64_t w, std::int64_t lost) const;
    std::optional<int> countsAtQuestion(const fight::TFightState& now, const fight::PendingLuckTest& test) const;
    static bool attackerFits(int c, fight::PendingLuckTest::Phase phase, int attacker);
    // No leads back into the rounds of monster c (`inside`) and nothing else
    // leaves them: a rule on rounds that ends the fight makes no trap of them.
    // Whether `t` is one of the rounds of the cluster `cl` (its main round or a defence).
    bool inCluster(const Cluster& cl, const Target& t) const;
    bool trapped(int c, bool inside) const { return inside && !foes_[static_cast<std::size_t>(c)].rulesEnd; }
    static void checkCancel(const std::atomic<bool>* cancel);

    // What may follow a state; see odds.cpp.
    // k: the counts after the main round (its own included).
    Target afterMain(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    Target afterDefence(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l, int k) const;
    Target nextMonster(int c, std::int64_t h, int l, int k) const;
    template <class Sink, class Then>
    void woundHero(double weight, std::int64_t h, int l, const Target& death, Then then, Sink& sink) const;
    // k: the counts before the round.
    template <class Sink>
    void mainRound(int c, std::int64_t m, std::int64_t h, int l, int k, Sink& sink) const;
    template <class Sink>
    void defenceRound(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l, int k, Sink& sink) const;

    // Every state, in the order a fight passes them (the reverse of the
    // solving order, so that all ways into a state come before it): each
    // main round with its defences, cluster(c, l, m, h, k) with m an index,
    // then the defences after monster c died, dead(c, i, h, l, k).
    template <class OnRounds, class OnDead>
    void forward(OnRounds cluster, OnDead dead, const std::atomic<bool>* cancel) const;
    // Where rules count rounds: marks the states a fight can get to from the
    // start, or from the answers to `question`: every round's successors, and
    // both answers of every luck question. States left unmarked are not
    // solved, and a question about one is not covered.
    void reach(const fight::TFightState& state, bool simultaneous, const fight::PendingLuckTest* question,
               const std::atomic<bool>* cancel);
    void markReached(const Target& t);
    bool roundsReached(int c, std::int64_t m, std::int64_t h, int l, int k) const;
    bool deadReached(int c, int i, std::int64_t h, int l, int k) const;
    bool reached(const Target& t) const;
    // Where the answers to the question `test` at `now` lead; it must fit the solve.
    Answers answersAt(const fight::TFightState& now, const fight::PendingLuckTest& test) const;
    // A state's chance of victory, or of death; an end's is 1 where it is that end, else 0.
    // What the solve values, and the ends it counts apart where they are
    // asked for: death for the flight's advice and for telling answers
    // apart, victory where going on is played for, defeat for the advice.
    enum class Part : std::uint8_t { Death, Victory, Defeat };
    static constexpr Part kParts[] = {Part::Death, Part::Victory, Part::Defeat};
    bool counts(Part p) const { return counted_[static_cast<std::size_t>(p)]; }
    double lookup(const Target& t, std::optional<Part> part) const;
    double value(const Target& t) const;
    double partValue(const Target& t, Part p) const;
    double deathValue(const Target& t) const { return partValue(t, Part::Death); }
    // Whether Yes is the better answer at a luck question whose answers lead
    // to `success` or `failure` (Yes, with p) and `no`.
    bool takeYes(double p, double yes, double no, bool noStays, const Target& success, const Target& failure,
                 const Target& noTarget) const;
    template <class Sink>
    Affine clusterPass(Cluster& cl, std::vector<Affine>& defences) const;
    static double loopValue(const Affine& main, bool ones);
    void solveStates(Cluster& cl, const std::atomic<bool>* cancel);
    void solveCluster(Cluster& cl);
    // After the cluster's values: the chances of each end counted apart under the answers they give.
    void solveParts(Cluster& cl);
    // Where a round limit counts every round, no round of a cluster leads
    // back to its main round: the main round first, then each defence, last first.
    void solveCounted(Cluster& cl);
    // The state a round `at` of the fight at `now` starts from; none where it lies outside the solve.
    Standing standingOf(const Target& t) const;
    std::optional<Target> roundTarget(const fight::TFightState& now, bool simultaneous,
                                      const fight::RoundStart& at) const;

    std::vector<Foe> foes_;
    std::vector<double> luckChances_; // of a luck test, per luck class
    bool simultaneous_;
    std::int32_t heroSkill_, minLuck_, extraDamage_, roundDamage_, startLuck_;
    std::int64_t heroStart_;
    std::int64_t surrender_ = 0;  // a monster at or below is beaten
    std::int64_t knockedOut_ = 0; // a hero at or below, and above 0, is down
    std::int32_t roundLimit_ = 0, winAfter_ = 0, loseAfter_ = 0;
    int nR_ = 1, nW_ = 1, nLost_ = 1, nK_ = 1; // counts per rule, and all together
    bool goOn_ = false;   // going on is played for
    bool flight_ = false; // the rules allow a flight
    std::array<bool, 3> counted_{}; // per Part
    int lTop_ = 0;
    std::int64_t nH_ = 0;
    std::int64_t hBase_ = 0; // the hero's Stärke at or below is never reached (0: it can be)
    bool onlyLimit_ = false; // no end but the round limit can come: no state needs solving
    std::size_t states_ = 0, solved_ = 0;
    double root_ = 1, rootVictory_ = 1;
};

// Where no other thread can raise a cancel flag (a browser page), the
// front-end looks in at every 256th cancel check of a solve: the call may
// pause the solve and let the page raise the flag. For a single thread that
// solves; none by default.
using CancelPoll = void (*)();
void setCancelPoll(CancelPoll poll);

// Victory chance when no luck test is ever taken.
double victoryWithoutLuck(const fight::TFightState& state, bool simultaneous, std::size_t maxStates = kMaxStates);

// Both policies at once, for the window: each outcome where it can be had,
// else the reason. The best-luck solve is kept for the fight that follows.
struct Analysis {
    bool luckTests = false; // the fight offers luck tests at all
    bool neverFlees = false; // the rules allow a flight: these are the chances of never taking it
    bool goOn = false;       // a round limit can end the fight: luck is used for going on
    std::optional<Outcome> best, noLuck;
    std::optional<Refused> bestRefused, noLuckRefused;
    std::shared_ptr<const FightOdds> bestOdds;
};
// The victory chances of both policies, or why there is none: what the
// live display shows.
struct Victories {
    bool luckTests = false;
    std::optional<double> best, noLuck;
    std::optional<Refused> bestRefused, noLuckRefused;
    // Where a round limit can end the fight: going on is played for, and
    // these are the chances of "Überstanden" beside the victories.
    bool goOn = false;
    std::optional<double> bestSurvived, noLuckSurvived;
};
// The victory chances of a whole analysis, from its outcomes.
Victories victoriesOf(const Analysis& a);
// Throws Cancelled once `cancel` is raised. `solved`, where given, hears the
// victory chances once, as soon as they are known: before the best-luck
// outcome pass (about a quarter of the time), and where no luck test is
// offered before the best-luck solve, which then serves only the fight. The
// live display need not wait for the rest.
Analysis analyse(const fight::TFightState& state, bool simultaneous, const std::atomic<bool>* cancel = nullptr,
                 std::size_t maxStates = kMaxStates, const std::function<void(const Victories&)>& solved = {});

} // namespace odds
