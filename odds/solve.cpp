// The states of a fight and their solve: each state's victory chance with
// the best answer to every luck question, found backwards from the ends.
#include "odds/rounds.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace odds {

using detail::kEndless;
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

// The weighted sum of a round's successors, a + b·x; exactly 1 where every
// plain part of it is (a certain end stays certain, not a rounding short).
struct FightOdds::Sum {
    Affine v{};
    bool ones = true;
    void take(double w, Affine x)
    {
        v = v + w * x;
        if (x.b == 0)
            ones = ones && x.a == 1;
    }
    double plain() const { return ones ? 1 : v.a; }
};

// Values the successors of a round: a + b·x inside the cluster being solved,
// plain numbers elsewhere; a luck question is answered by the better value.
struct FightOdds::ValueSink : Sum {
    const FightOdds& odds;
    Cluster* cur;

    ValueSink(const FightOdds& o, Cluster* c)
        : odds(o)
        , cur(c)
    {
    }
    Affine value(const Target& t) const
    {
        if (cur && odds.inCluster(*cur, t))
            return t.kind == Target::Kind::Main ? Affine{0, 1} : cur->defence[static_cast<std::size_t>(t.i)];
        return {odds.value(t), 0};
    }
    void add(double w, const Target& t) { take(w, value(t)); }
    void choose(double w, const Target& no, double p, const Target& success, const Target& failure)
    {
        const Affine n = value(no), y = Affine::mix(p, value(success), value(failure));
        const double x = cur ? cur->guess : 0;
        if (cur)
            cur->guessUsed = cur->guessUsed || n.b != 0 || y.b != 0;
        const bool stays = cur && odds.trapped(cur->c, n.b != 0);
        take(w, odds.takeYes(p, y.at(x), n.at(x), stays, success, failure, no) ? y : n);
    }
};

// The chance of one end (the cluster's `part`) of the successors: a + b·D
// inside the cluster being solved (D its main round's), plain numbers
// elsewhere; each luck question answered by the solved values, as the
// outcome's pass answers it.
struct FightOdds::PartSink : Sum {
    const FightOdds& odds;
    const Cluster* cur;
    Part part;

    PartSink(const FightOdds& o, const Cluster* c)
        : odds(o)
        , cur(c)
        , part(c->part)
    {
    }
    PartSink(const FightOdds& o, Part p)
        : odds(o)
        , cur(nullptr)
        , part(p)
    {
    }
    bool inside(const Target& t) const { return cur && odds.inCluster(*cur, t); }
    Affine value(const Target& t) const
    {
        if (inside(t))
            return t.kind == Target::Kind::Main ? Affine{0, 1} : cur->partDefence[static_cast<std::size_t>(t.i)];
        return {odds.partValue(t, part), 0};
    }
    void add(double w, const Target& t) { take(w, value(t)); }
    void choose(double w, const Target& no, double p, const Target& success, const Target& failure)
    {
        const double yes = detail::mix(p, odds.value(success), odds.value(failure));
        const bool stays = cur && odds.trapped(cur->c, inside(no));
        take(w, odds.takeYes(p, yes, odds.value(no), stays, success, failure, no)
                    ? Affine::mix(p, value(success), value(failure))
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
    , goOn_(state.rules.roundLimit > 0)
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
    // A round limit bounds how far each Stärke can fall in the rounds there
    // are: what lies below is never reached and takes no room. (In double:
    // the products may pass any integer's range, and only a low that stays
    // above 0 is used.)
    const int count = static_cast<int>(state.monsters.size());
    std::vector<double> monsterLow(static_cast<std::size_t>(count), 0);
    double heroLow = 0;
    if (roundLimit_ > 0) {
        const double luckLoss = top > 0 ? 1 : 0, rounds = roundLimit_;
        double perRound = roundDamage_;
        for (const fight::TMonster& m : state.monsters)
            perRound += static_cast<double>(m.damage) + luckLoss;
        heroLow = static_cast<double>(heroStart_) - rounds * perRound;
        for (int c = 0; c < count; ++c) {
            const fight::TMonster& m = state.monsters[c];
            monsterLow[c] = static_cast<double>(m.stamina)
                - rounds * (static_cast<double>(m.woundSize) + extraDamage_ + 2 * luckLoss);
        }
        // Where nobody can fall far enough for any other end, the limit comes for certain.
        const fight::TMonster* first = count > 0 ? &state.monsters.back() : nullptr;
        onlyLimit_ = first && heroStart_ > 0 && heroLow > static_cast<double>(knockedOut_)
            && monsterLow.back() > static_cast<double>(surrender_) && (winAfter_ == 0 || winAfter_ > roundLimit_)
            && (loseAfter_ == 0 || loseAfter_ > roundLimit_);
    }
    // Stärke at or below a base is never reached (0 where it can be).
    auto base = [](double low) { return low > 1 ? static_cast<std::int64_t>(low) - 1 : 0; };
    hBase_ = base(heroLow);
    const double nH = static_cast<double>(std::max<std::int64_t>(heroStart_, 1) - hBase_) + nL;
    // The rounds counted multiply the states. All is counted in double and
    // checked against the limit before any count is taken as an integer, so
    // that no product of them overflows.
    const double nR = roundLimit_ > 0 ? static_cast<double>(roundLimit_) + 1 : 1;
    const double nW = winAfter_ > 0 ? static_cast<double>(winAfter_) : 1;
    const double nLost = loseAfter_ > 0 ? static_cast<double>(loseAfter_) : 1;
    double total = 0;
    for (int c = 0; c < count; ++c) {
        const int d = simultaneous && c >= 1 ? c : 0;
        const double nM = static_cast<double>(std::max<std::int32_t>(state.monsters[c].stamina, 1) - base(monsterLow[c])) + nL;
        total += nL * nH * (nM * (1 + d) + d);
    }
    total *= onlyLimit_ ? 0 : nR * nW * nLost;
    // Each end counted apart takes as much room again.
    flight_ = state.rules.fleeFrom > 0;
    const bool flight = flight_;
    counted_[static_cast<std::size_t>(Part::Death)] = flight || (goOn_ && top > 0);
    counted_[static_cast<std::size_t>(Part::Victory)] = goOn_;
    counted_[static_cast<std::size_t>(Part::Defeat)] = flight && (knockedOut_ > 0 || loseAfter_ > 0);
    const double arrays = 1.0 + static_cast<double>(std::count(counted_.begin(), counted_.end(), true));
    if (total * arrays > static_cast<double>(maxStates))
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
        f.mBase = base(monsterLow[c]);
        f.nM = std::max<std::int64_t>(f.monster.stamina, 1) - f.mBase + lTop_ + 1;
        if (onlyLimit_)
            continue; // every state's values are known
        f.main = Doubles(static_cast<std::size_t>(nK_ * (lTop_ + 1) * f.nM * nH_ * (1 + f.defenders)));
        f.dead = Doubles(static_cast<std::size_t>(nK_ * (lTop_ + 1) * f.defenders * nH_));
        for (std::size_t p = 0; p < counted_.size(); ++p)
            if (counted_[p]) {
                f.partMain[p] = Doubles(f.main.size());
                f.partDead[p] = Doubles(f.dead.size());
            }
    }

    if (onlyLimit_) {
        root_ = 1;
        rootVictory_ = 0;
        return;
    }
    reach(state, simultaneous, question, cancel);

    Cluster cl;
    solveStates(cl, cancel);
    if (count > 0) {
        root_ = value(start());
        rootVictory_ = counts(Part::Victory) ? partValue(start(), Part::Victory) : root_;
    } else if (heroStart_ > 0 && heroStart_ <= knockedOut_) {
        root_ = rootVictory_ = 0;
    }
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
                for (std::int64_t h = hBase_; h <= hMax(l); ++h)
                    for (int i = f.defenders - 1; i >= 0; --i) {
                        checkCancel(cancel);
                        if (!deadReached(c, i, h, l, k))
                            continue;
                        ++solved_;
                        ValueSink sink{*this, nullptr};
                        defenceRound(c, i, false, 0, h, l, k, sink);
                        f.dead[deadSlot(c, i, h, l, k)] = sink.plain();
                        for (const Part p : kParts)
                            if (counts(p)) {
                                PartSink part{*this, p};
                                defenceRound(c, i, false, 0, h, l, k, part);
                                f.partDead[static_cast<std::size_t>(p)][deadSlot(c, i, h, l, k)] = part.plain();
                            }
                    }
                cl.c = c;
                cl.l = l;
                cl.k = k;
                cl.defence.resize(static_cast<std::size_t>(f.defenders));
                for (std::int64_t m = 0; m <= mMax(c, l); ++m)
                    for (cl.h = hBase_; cl.h <= hMax(l); ++cl.h) {
                        cl.m = mValue(c, m);
                        checkCancel(cancel);
                        if (!roundsReached(c, cl.m, cl.h, l, k))
                            continue;
                        solved_ += static_cast<std::size_t>(1 + f.defenders);
                        if (roundLimit_ > 0) {
                            solveCounted(cl);
                        } else {
                            solveCluster(cl);
                            solveParts(cl);
                        }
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
    const std::int64_t m = cl.m;
    cl.ones = true;
    for (int i = foes_[c].defenders - 1; i >= 0; --i) {
        Sink sink{*this, &cl};
        defenceRound(c, i, true, m, cl.h, cl.l, cl.k, sink);
        defences[static_cast<std::size_t>(i)] = sink.v;
        cl.ones = cl.ones && sink.ones;
    }
    Sink sink{*this, &cl};
    mainRound(c, m, cl.h, cl.l, cl.k, sink);
    cl.ones = cl.ones && sink.ones;
    return sink.v;
}

// x = a + b·x for the main round; a cluster that can never be left is a
// fight without end, which neither wins nor kills. Where every way out of it
// is certain, so is the cluster, exactly.
double FightOdds::loopValue(const Affine& main, bool ones)
{
    return 1 - main.b < kEndless ? 0 : ones ? 1 : std::clamp(main.a / (1 - main.b), 0.0, 1.0);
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
        const Affine main = clusterPass<ValueSink>(cl, cl.defence);
        x = loopValue(main, cl.ones);
        if (!cl.guessUsed || std::abs(x - cl.guess) <= 1e-15 || std::isnan(x))
            break;
        cl.guess = x;
    }
    const std::size_t slot = mainSlot(c, cl.m, cl.h, cl.l, cl.k);
    Foe& out = foes_[c];
    out.main[slot] = x;
    for (int i = 0; i < f.defenders; ++i)
        out.main[slot + 1 + i] = cl.ones && x == 1 ? 1 : std::clamp(cl.defence[i].at(x), 0.0, 1.0);
}

void FightOdds::solveParts(Cluster& cl)
{
    const int c = cl.c;
    Foe& f = foes_[c];
    cl.partDefence.resize(static_cast<std::size_t>(f.defenders));
    const std::size_t slot = mainSlot(c, cl.m, cl.h, cl.l, cl.k);
    for (const Part p : kParts) {
        if (!counts(p))
            continue;
        cl.part = p;
        const Affine main = clusterPass<PartSink>(cl, cl.partDefence);
        const double d = loopValue(main, cl.ones);
        Doubles& out = f.partMain[static_cast<std::size_t>(p)];
        out[slot] = d;
        for (int i = 0; i < f.defenders; ++i)
            out[slot + 1 + i] = cl.ones && d == 1 ? 1 : std::clamp(cl.partDefence[i].at(d), 0.0, 1.0);
    }
}

void FightOdds::solveCounted(Cluster& cl)
{
    const int c = cl.c;
    Foe& f = foes_[c];
    const std::int64_t m = cl.m;
    const std::size_t slot = mainSlot(c, cl.m, cl.h, cl.l, cl.k);
    // Each round's successors are solved already, its own cluster's included:
    // the value first, as the parts answer the luck questions by it.
    auto solve = [&](auto round, std::size_t at) {
        ValueSink sink{*this, nullptr};
        round(sink);
        f.main[at] = std::clamp(sink.plain(), 0.0, 1.0);
        for (const Part p : kParts)
            if (counts(p)) {
                PartSink part{*this, p};
                round(part);
                f.partMain[static_cast<std::size_t>(p)][at] = std::clamp(part.plain(), 0.0, 1.0);
            }
    };
    solve([&](auto& sink) { mainRound(c, m, cl.h, cl.l, cl.k, sink); }, slot);
    for (int i = f.defenders - 1; i >= 0; --i)
        solve([&](auto& sink) { defenceRound(c, i, true, m, cl.h, cl.l, cl.k, sink); }, slot + 1 + i);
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
            for (int i = 0; i < foes_[c].defenders; ++i)
                defenceRound(c, i, true, m, h, l, k, sink);
            mainRound(c, m, h, l, k, sink);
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
    return std::max<std::int64_t>(foes_[c].monster.stamina, 1) - foes_[c].mBase + (lTop_ - l);
}

std::int64_t FightOdds::mValue(int c, std::int64_t m) const
{
    const std::int64_t base = foes_[c].mBase;
    return m == 0 && base == 0 ? std::min<std::int64_t>(foes_[c].monster.stamina, 0) : m + base;
}

} // namespace odds
