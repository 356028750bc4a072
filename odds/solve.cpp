// The states of a fight and their solve: each state's victory chance with
// the best answer to every luck question, found backwards from the ends.
#include "odds/rounds.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace odds {

using detail::kEndless;
using detail::takeTest;
using detail::ways;
using fight::addSat;
using fight::subSat;

namespace {

const char* refusalText(Refused::Reason reason)
{
    switch (reason) {
    case Refused::Reason::ValuesCanGrow:
        return "Keine genaue Siegchance möglich: Negativer Schaden oder Rundenschaden lässt Stärke wachsen.";
    case Refused::Reason::TooLarge:
        return "Keine genaue Siegchance möglich: Die Werte sind zu groß für eine genaue Berechnung.";
    }
    return "";
}

} // namespace

Refused::Refused(Reason reason)
    : std::runtime_error(refusalText(reason))
    , reason(reason)
{
}

// Values the successors of a round: a + b·x inside the cluster being solved,
// plain numbers elsewhere; a luck question is answered by the better value.
struct FightOdds::ValueSink {
    const FightOdds& odds;
    Cluster* cur;
    Affine v{};

    Affine value(const Target& t) const
    {
        if (cur && t.c == cur->c && t.l == cur->l && t.k == cur->k
            && (t.kind == Target::Kind::Main || t.kind == Target::Kind::Defence)
            && std::max<std::int64_t>(t.m, 0) == cur->m && std::max<std::int64_t>(t.h, 0) == cur->h)
            return t.kind == Target::Kind::Main ? Affine{0, 1} : cur->defence[static_cast<std::size_t>(t.i)];
        return {odds.value(t), 0};
    }
    void add(double w, const Target& t) { v = v + w * value(t); }
    void choose(double w, const Target& no, double p, const Target& success, const Target& failure)
    {
        const Affine n = value(no), y = p * value(success) + (1 - p) * value(failure);
        const double x = cur ? cur->guess : 0;
        if (cur)
            cur->guessUsed = cur->guessUsed || n.b != 0 || y.b != 0;
        v = v + w * (takeTest(y.at(x), n.at(x), cur && odds.trapped(cur->c, n.b != 0), p) ? y : n);
    }
};

// The chances of dying of the successors: a + b·D inside the cluster being
// solved (D its main round's), plain numbers elsewhere; each luck question
// answered by the solved victory chances, as the outcome's pass answers it.
struct FightOdds::DeathSink {
    const FightOdds& odds;
    const Cluster* cur;
    Affine v{};

    bool inside(const Target& t) const
    {
        return cur && t.c == cur->c && t.l == cur->l && t.k == cur->k
            && (t.kind == Target::Kind::Main || t.kind == Target::Kind::Defence)
            && std::max<std::int64_t>(t.m, 0) == cur->m && std::max<std::int64_t>(t.h, 0) == cur->h;
    }
    Affine value(const Target& t) const
    {
        if (inside(t))
            return t.kind == Target::Kind::Main ? Affine{0, 1} : cur->deathDefence[static_cast<std::size_t>(t.i)];
        return {odds.deathValue(t), 0};
    }
    void add(double w, const Target& t) { v = v + w * value(t); }
    void choose(double w, const Target& no, double p, const Target& success, const Target& failure)
    {
        const double yes = p * odds.value(success) + (1 - p) * odds.value(failure);
        const bool stays = cur && odds.trapped(cur->c, inside(no));
        v = v + w * (takeTest(yes, odds.value(no), stays, p) ? p * value(success) + (1 - p) * value(failure)
                                                             : value(no));
    }
};

// Marks the successors of a round, both answers of a luck question alike.
struct FightOdds::ReachSink {
    FightOdds& odds;
    void add(double, const Target& t) { odds.markReached(t); }
    void choose(double, const Target& no, double, const Target& won, const Target& lost)
    {
        odds.markReached(no);
        odds.markReached(won);
        odds.markReached(lost);
    }
};

FightOdds::FightOdds(const fight::TFightState& state, bool simultaneous, std::size_t maxStates,
                     const std::atomic<bool>* cancel, const fight::PendingLuckTest* question)
    : simultaneous_(simultaneous)
    , heroSkill_(state.heroSkill)
    , minLuck_(state.minLuck)
    , extraDamage_(state.extraDamage)
    , roundDamage_(state.roundDamage)
    , startLuck_(state.luck)
    , heroStart_(state.heroStamina)
    , surrender_(std::max(state.rules.surrenderAt, 0))
    , knockedOut_(std::max(state.rules.knockedOutAt, 0))
    , roundLimit_(std::max(state.rules.roundLimit, 0))
    , winAfter_(std::max(state.rules.winAfter, 0))
    , loseAfter_(std::max(state.rules.loseAfter, 0))
    , deaths_(state.rules.fleeFrom > 0)
{
    if (roundDamage_ < 0)
        throw Refused(Refused::Reason::ValuesCanGrow);
    for (const fight::TMonster& m : state.monsters)
        if (m.damage < 0 || std::int64_t{m.woundSize} + extraDamage_ < 0)
            throw Refused(Refused::Reason::ValuesCanGrow);

    // Luck classes: 0 for "no test offered", then one per luck value from
    // minLuck up; each test moves one class down.
    const std::int64_t top = state.luck < minLuck_ ? 0 : std::int64_t{state.luck} - minLuck_ + 1;
    const double nL = static_cast<double>(top) + 1;
    const double nH = static_cast<double>(std::max<std::int64_t>(heroStart_, 1)) + nL;
    // The rounds counted multiply the states. All is counted in double and
    // checked against the limit before any count is taken as an integer, so
    // that no product of them overflows.
    const double nR = roundLimit_ > 0 ? static_cast<double>(roundLimit_) + 1 : 1;
    const double nW = winAfter_ > 0 ? static_cast<double>(winAfter_) : 1;
    const double nLost = loseAfter_ > 0 ? static_cast<double>(loseAfter_) : 1;
    double total = 0;
    const int count = static_cast<int>(state.monsters.size());
    for (int c = 0; c < count; ++c) {
        const int d = simultaneous && c >= 1 ? c : 0;
        const double nM = static_cast<double>(std::max<std::int32_t>(state.monsters[c].stamina, 1)) + nL;
        total += nL * nH * (nM * (1 + d) + d);
    }
    total *= nR * nW * nLost;
    // The chances of dying take as much room again.
    if (total * (deaths_ ? 2 : 1) > static_cast<double>(maxStates))
        throw Refused(Refused::Reason::TooLarge);
    nR_ = static_cast<int>(nR);
    nW_ = static_cast<int>(nW);
    nLost_ = static_cast<int>(nLost);
    nK_ = nR_ * nW_ * nLost_;
    lTop_ = static_cast<int>(top);
    luckChances_.resize(static_cast<std::size_t>(lTop_) + 1);
    for (int l = 1; l <= lTop_; ++l) {
        int w = 0;
        for (std::int64_t sum = 2; sum <= 12 && sum <= std::int64_t{minLuck_} + l - 1; ++sum)
            w += ways(static_cast<int>(sum));
        luckChances_[static_cast<std::size_t>(l)] = w / 36.0;
    }
    nH_ = static_cast<std::int64_t>(nH);
    states_ = static_cast<std::size_t>(total);

    foes_.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        Foe& f = foes_[c];
        f.monster = state.monsters[c];
        for (int r1 = 2; r1 <= 12; ++r1)
            for (int r2 = 2; r2 <= 12; ++r2) {
                const std::int32_t monster = addSat(r1, f.monster.skill), hero = addSat(r2, heroSkill_);
                const double w = ways(r1) * ways(r2) / 1296.0;
                (monster > hero ? f.wins : monster == hero ? f.ties : f.loses) += w;
            }
        f.harmless = fight::neverWoundsHero(f.monster, heroSkill_);
        f.unhurt = fight::neverWounded(f.monster, heroSkill_, extraDamage_);
        f.defenders = simultaneous && c >= 1 ? c : 0;
        bool allHarmless = true;
        for (int i = 0; i <= c; ++i)
            allHarmless = allHarmless && foes_[i].harmless;
        f.neverEnds = roundDamage_ <= 0 && f.unhurt && (f.defenders > 0 ? allHarmless : f.harmless);
        // Attack strengths that can only tie, and waiting monsters that can
        // never win: no wound, hence no luck test, can ever come.
        bool waitingCannotWin = true;
        for (int i = 0; i < f.defenders; ++i)
            waitingCannotWin = waitingCannotWin && fight::neverBeatsHero(foes_[i].monster, heroSkill_);
        f.alwaysDraw = roundDamage_ <= 0 && fight::onlyTies(f.monster, heroSkill_) && waitingCannotWin;
        // As the fight decides it: a round limit always comes; a round won or
        // lost counts even where it wounds no one.
        f.rulesEnd = roundLimit_ > 0
            || (winAfter_ > 0 && addSat(12, heroSkill_) > addSat(2, f.monster.skill))
            || (loseAfter_ > 0 && !fight::neverBeatsHero(f.monster, heroSkill_));
        f.nM = std::max<std::int64_t>(f.monster.stamina, 1) + lTop_ + 1;
        f.main = Doubles(static_cast<std::size_t>(nK_ * (lTop_ + 1) * f.nM * nH_ * (1 + f.defenders)));
        f.dead = Doubles(static_cast<std::size_t>(nK_ * (lTop_ + 1) * f.defenders * nH_));
        if (deaths_) {
            f.mainDeath = Doubles(f.main.size());
            f.deadDeath = Doubles(f.dead.size());
        }
    }

    reach(state, simultaneous, question, cancel);

    Cluster cl;
    solveStates(cl, cancel);
    if (count > 0)
        root_ = value(start());
    else if (heroStart_ > 0 && heroStart_ <= knockedOut_)
        root_ = 0;
}

// Every step raises the rounds counted, or keeps them and lowers luck,
// or the current monster, or lowers or keeps each Stärke: solving in
// this order finds every successor already solved, apart from the
// cluster's own rounds. This runs apart from the constructor and has no
// object of its own to destroy, so that nothing here needs unwinding: in the
// browser's module each call made where an exception would have to run
// destructors goes through JavaScript.
void FightOdds::solveStates(Cluster& cl, const std::atomic<bool>* cancel)
{
    const int count = static_cast<int>(foes_.size());
    for (int k = nK_ - 1; k >= 0; --k)
        for (int l = 0; l <= lTop_; ++l)
            for (int c = 0; c < count; ++c) {
                Foe& f = foes_[c];
                for (std::int64_t h = 0; h <= hMax(l); ++h)
                    for (int i = f.defenders - 1; i >= 0; --i) {
                        checkCancel(cancel);
                        if (!deadReached(c, i, h, l, k))
                            continue;
                        ++solved_;
                        ValueSink sink{*this, nullptr};
                        defenceRound(c, i, false, 0, h, l, k, sink);
                        f.dead[deadSlot(c, i, h, l, k)] = sink.v.a;
                        if (deaths_) {
                            DeathSink death{*this, nullptr};
                            defenceRound(c, i, false, 0, h, l, k, death);
                            f.deadDeath[deadSlot(c, i, h, l, k)] = death.v.a;
                        }
                    }
                cl.c = c;
                cl.l = l;
                cl.k = k;
                cl.defence.resize(static_cast<std::size_t>(f.defenders));
                for (cl.m = 0; cl.m <= mMax(c, l); ++cl.m)
                    for (cl.h = 0; cl.h <= hMax(l); ++cl.h) {
                        checkCancel(cancel);
                        if (!roundsReached(c, cl.m, cl.h, l, k))
                            continue;
                        solved_ += static_cast<std::size_t>(1 + f.defenders);
                        solveCluster(cl);
                        if (deaths_)
                            solveDeaths(cl);
                    }
            }
}

namespace {
std::atomic<CancelPoll> cancelPoll{nullptr};
} // namespace

void setCancelPoll(CancelPoll poll) { cancelPoll.store(poll, std::memory_order_relaxed); }

void FightOdds::checkCancel(const std::atomic<bool>* cancel)
{
    // Only every so often: a call through a pointer costs, in a browser, as
    // much as the step it interrupts. (Counted only where a poll is set, on
    // the one thread that solves there.)
    static unsigned checks = 0;
    if (const CancelPoll poll = cancelPoll.load(std::memory_order_relaxed); poll && ++checks % 256 == 0)
        poll();
    if (cancel && cancel->load(std::memory_order_relaxed))
        throw Cancelled();
}

// The cluster's rounds once with `Sink`: each defence in terms of the main
// round's value x (into `defences`, last first, as each leads to the next),
// and the main round's.
template <class Sink>
FightOdds::Affine FightOdds::clusterPass(Cluster& cl, std::vector<Affine>& defences) const
{
    const int c = cl.c;
    const std::int64_t m = mValue(c, cl.m);
    for (int i = foes_[c].defenders - 1; i >= 0; --i) {
        Sink sink{*this, &cl};
        defenceRound(c, i, true, m, cl.h, cl.l, cl.k, sink);
        defences[static_cast<std::size_t>(i)] = sink.v;
    }
    Sink sink{*this, &cl};
    mainRound(c, m, cl.h, cl.l, cl.k, sink);
    return sink.v;
}

// x = a + b·x for the main round; a cluster that can never be left is a
// fight without end, which neither wins nor kills.
double FightOdds::loopValue(const Affine& main)
{
    return 1 - main.b < kEndless ? 0 : std::clamp(main.a / (1 - main.b), 0.0, 1.0);
}

void FightOdds::solveCluster(Cluster& cl)
{
    const int c = cl.c;
    const Foe& f = foes_[c];
    double x = 0;
    cl.guess = 0;
    // Policy iteration: answer the luck questions for the guessed x, solve x
    // in closed form, and again until the answers no longer change it.
    for (int round = 0; round < 64; ++round) {
        cl.guessUsed = false;
        x = loopValue(clusterPass<ValueSink>(cl, cl.defence));
        if (!cl.guessUsed || std::abs(x - cl.guess) <= 1e-15 || std::isnan(x))
            break;
        cl.guess = x;
    }
    const std::size_t slot = mainSlot(c, cl.m, cl.h, cl.l, cl.k);
    Foe& out = foes_[c];
    out.main[slot] = x;
    for (int i = 0; i < f.defenders; ++i)
        out.main[slot + 1 + i] = std::clamp(cl.defence[i].at(x), 0.0, 1.0);
}

void FightOdds::solveDeaths(Cluster& cl)
{
    const int c = cl.c;
    Foe& f = foes_[c];
    cl.deathDefence.resize(static_cast<std::size_t>(f.defenders));
    const double d = loopValue(clusterPass<DeathSink>(cl, cl.deathDefence));
    const std::size_t slot = mainSlot(c, cl.m, cl.h, cl.l, cl.k);
    f.mainDeath[slot] = d;
    for (int i = 0; i < f.defenders; ++i)
        f.mainDeath[slot + 1 + i] = std::clamp(cl.deathDefence[i].at(d), 0.0, 1.0);
}

void FightOdds::reach(const fight::TFightState& state, bool simultaneous, const fight::PendingLuckTest* question,
                      const std::atomic<bool>* cancel)
{
    // Without rules that count rounds most states can be reached, and
    // finding which would cost more than solving them all.
    if (nK_ == 1 || foes_.empty())
        return;
    for (Foe& f : foes_) {
        f.reachedRounds.assign(f.main.size() / static_cast<std::size_t>(1 + f.defenders), 0); // one per roundsIndex
        f.reachedDead.assign(f.dead.size(), 0);
    }
    markReached(start());
    if (question && fitsSolve(state, simultaneous, *question)) {
        const Answers a = answersAt(state, *question);
        for (const Target& t : {a.won, a.lost, a.no})
            markReached(t);
    }
    ReachSink sink{*this};
    forward(
        [&](int c, int l, std::int64_t m, std::int64_t h, int k) {
            if (!roundsReached(c, m, h, l, k))
                return;
            const std::int64_t value = mValue(c, m);
            for (int i = 0; i < foes_[c].defenders; ++i)
                defenceRound(c, i, true, value, h, l, k, sink);
            mainRound(c, value, h, l, k, sink);
        },
        [&](int c, int i, std::int64_t h, int l, int k) {
            if (deadReached(c, i, h, l, k))
                defenceRound(c, i, false, 0, h, l, k, sink);
        },
        cancel);
}

void FightOdds::markReached(const Target& t)
{
    switch (t.kind) {
    case Target::Kind::Main:
    case Target::Kind::Defence: foes_[t.c].reachedRounds[roundsIndex(t.c, t.m, t.h, t.l, t.k)] = 1; return;
    case Target::Kind::Dead: foes_[t.c].reachedDead[deadSlot(t.c, t.i, t.h, t.l, t.k)] = 1; return;
    default: return; // an end
    }
}

int FightOdds::lIndex(std::int64_t luck) const { return luck < minLuck_ ? 0 : static_cast<int>(luck - minLuck_ + 1); }

// The luck a hero has in class l: below minLuck only the entered value, or
// the one a last test left.
std::int64_t FightOdds::luckValue(int l) const
{
    if (l > 0)
        return std::int64_t{minLuck_} + l - 1;
    return startLuck_ < minLuck_ ? startLuck_ : std::int64_t{minLuck_} - 1;
}

std::int64_t FightOdds::mMax(int c, int l) const
{
    return std::max<std::int64_t>(foes_[c].monster.stamina, 1) + (lTop_ - l);
}

std::int64_t FightOdds::mValue(int c, std::int64_t m) const
{
    return m == 0 ? std::min<std::int64_t>(foes_[c].monster.stamina, 0) : m;
}

} // namespace odds
