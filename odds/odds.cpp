#include "odds/odds.h"

#include "fight/int32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace odds {

using fight::addSat;
using fight::subSat;

namespace {

// Ways of 36 that two dice show `sum`.
int ways(int sum) { return sum < 2 || sum > 12 ? 0 : 6 - std::abs(sum - 7); }

const char* refusalText(Refused::Reason reason)
{
    return reason == Refused::Reason::ValuesCanGrow
        ? "Keine genaue Siegchance möglich: Negativer Schaden oder Rundenschaden lässt Stärke wachsen."
        : "Keine genaue Siegchance möglich: Die Werte sind zu groß für eine genaue Berechnung.";
}

// A loop of rounds that change nothing and never ends is a fight without end.
constexpr double kEndless = 1e-12;
// Chances closer than this are equal.
constexpr double kTie = 1e-12;

// Whether to take a luck test worth `yes` rather than not, worth `no`. On a
// tie No keeps the luck, except where No stays in the loop of unchanged
// rounds and there is something to win: a loop that nothing leaves is a
// draw, worth less than either. (Where nothing can be won, staying keeps
// the draw rather than risking the hero.)
bool takeTest(double yes, double no, bool noStays)
{
    return noStays && yes > kTie ? yes >= no - kTie : yes > no + kTie;
}

} // namespace

Doubles::Doubles(std::size_t n)
    : data_(static_cast<double*>(std::calloc(std::max<std::size_t>(n, 1), sizeof(double))))
    , size_(n)
{
    if (!data_)
        throw std::bad_alloc();
}

void Doubles::Free::operator()(double* p) const { std::free(p); }

Refused::Refused(Reason reason)
    : std::runtime_error(refusalText(reason))
    , reason(reason)
{
}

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
    int c = 0, l = 0;
    std::int64_t m = 0, h = 0; // indices
    std::vector<Affine> defence; // each defence in terms of x
    double guess = 0;            // x for choosing luck answers that depend on it
    bool guessUsed = false;
};

// What follows a step of the fight: a state, or how the fight ends.
struct FightOdds::Target {
    enum class Kind : std::uint8_t { Main, Defence, Dead, Victory, Death, Draw };
    Kind kind = Kind::Draw;
    bool enters = false;       // the fight reaches a monster here: the start, or the death of the one before
                               // (its next monster's first round, or the first defence after the death)
    int c = 0;                 // the current monster; for Death the one being fought
    int i = 0;                 // Defence, Dead: the waiting monster that attacks
    std::int64_t m = 0, h = 0; // Stärke values
    int l = 0;                 // luck class

    static Target main(int c, std::int64_t m, std::int64_t h, int l) { return {Kind::Main, false, c, 0, m, h, l}; }
    static Target defence(int c, int i, std::int64_t m, std::int64_t h, int l)
    {
        return {Kind::Defence, false, c, i, m, h, l};
    }
    static Target dead(int c, int i, std::int64_t h, int l) { return {Kind::Dead, false, c, i, 0, h, l}; }
    static Target victory(std::int64_t h, int l) { return {Kind::Victory, false, 0, 0, 0, h, l}; }
    static Target death(int c) { return {Kind::Death, false, c, 0, 0, 0, 0}; }
    static Target draw() { return {}; }
};

// Values the successors of a round: a + b·x inside the cluster being solved,
// plain numbers elsewhere; a luck question is answered by the better value.
struct FightOdds::ValueSink {
    const FightOdds& odds;
    Cluster* cur;
    Affine v{};

    Affine value(const Target& t) const
    {
        if (cur && t.c == cur->c && t.l == cur->l && (t.kind == Target::Kind::Main || t.kind == Target::Kind::Defence)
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
        v = v + w * (takeTest(y.at(x), n.at(x), n.b != 0) ? y : n);
    }
};

FightOdds::FightOdds(const fight::TFightState& state, bool simultaneous, std::size_t maxStates,
                     const std::atomic<bool>* cancel)
    : simultaneous_(simultaneous)
    , heroSkill_(state.heroSkill)
    , minLuck_(state.minLuck)
    , extraDamage_(state.extraDamage)
    , roundDamage_(state.roundDamage)
    , startLuck_(state.luck)
    , heroStart_(state.heroStamina)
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
    double total = 0;
    const int count = static_cast<int>(state.monsters.size());
    for (int c = 0; c < count; ++c) {
        const int d = simultaneous && c >= 1 ? c : 0;
        const double nM = static_cast<double>(std::max<std::int32_t>(state.monsters[c].stamina, 1)) + nL;
        total += nL * nH * (nM * (1 + d) + d);
    }
    if (total > static_cast<double>(maxStates))
        throw Refused(Refused::Reason::TooLarge);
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
        f.nM = std::max<std::int64_t>(f.monster.stamina, 1) + lTop_ + 1;
        f.main = Doubles(static_cast<std::size_t>((lTop_ + 1) * f.nM * nH_ * (1 + f.defenders)));
        f.dead = Doubles(static_cast<std::size_t>((lTop_ + 1) * f.defenders * nH_));
    }

    // Every step lowers luck, or the current monster, or lowers or keeps each
    // Stärke: solving in this order finds every successor already solved,
    // apart from the cluster's own rounds.
    Cluster cl;
    for (int l = 0; l <= lTop_; ++l)
        for (int c = 0; c < count; ++c) {
            Foe& f = foes_[c];
            for (std::int64_t h = 0; h <= hMax(l); ++h)
                for (int i = f.defenders - 1; i >= 0; --i) {
                    checkCancel(cancel);
                    ValueSink sink{*this, nullptr};
                    defenceRound(c, i, false, 0, h, l, sink);
                    f.dead[deadSlot(c, i, h, l)] = sink.v.a;
                }
            cl.c = c;
            cl.l = l;
            cl.defence.resize(static_cast<std::size_t>(f.defenders));
            for (cl.m = 0; cl.m <= mMax(c, l); ++cl.m)
                for (cl.h = 0; cl.h <= hMax(l); ++cl.h) {
                    checkCancel(cancel);
                    solveCluster(cl);
                }
        }
    if (count > 0)
        root_ = value(Target::main(count - 1, state.monsters.back().stamina, heroStart_, lTop_));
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

void FightOdds::solveCluster(Cluster& cl)
{
    const int c = cl.c, l = cl.l;
    const std::int64_t m = mValue(c, cl.m), h = cl.h;
    const Foe& f = foes_[c];
    double x = 0;
    cl.guess = 0;
    // Policy iteration: answer the luck questions for the guessed x, solve x
    // in closed form, and again until the answers no longer change it.
    for (int round = 0; round < 64; ++round) {
        cl.guessUsed = false;
        for (int i = f.defenders - 1; i >= 0; --i) {
            ValueSink sink{*this, &cl};
            defenceRound(c, i, true, m, h, l, sink);
            cl.defence[i] = sink.v;
        }
        ValueSink sink{*this, &cl};
        mainRound(c, m, h, l, sink);
        const Affine main = sink.v;
        // A cluster that can never be left is a fight without end: no victory.
        x = 1 - main.b < kEndless ? 0 : std::clamp(main.a / (1 - main.b), 0.0, 1.0);
        if (!cl.guessUsed || std::abs(x - cl.guess) <= 1e-15)
            break;
        cl.guess = x;
    }
    const std::size_t slot = mainSlot(c, cl.m, cl.h, l);
    Foe& out = foes_[c];
    out.main[slot] = x;
    for (int i = 0; i < f.defenders; ++i)
        out.main[slot + 1 + i] = std::clamp(cl.defence[i].at(x), 0.0, 1.0);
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

// Stärke 0 or below stands for the value entered: only an unwounded monster
// can stand there alive (a hero there is dead).
std::size_t FightOdds::mainSlot(int c, std::int64_t m, std::int64_t h, int l) const
{
    const Foe& f = foes_[c];
    m = std::max<std::int64_t>(m, 0);
    h = std::max<std::int64_t>(h, 0);
    return static_cast<std::size_t>(((l * f.nM + m) * nH_ + h) * (1 + f.defenders));
}

std::size_t FightOdds::deadSlot(int c, int i, std::int64_t h, int l) const
{
    h = std::max<std::int64_t>(h, 0);
    return static_cast<std::size_t>((std::int64_t{l} * foes_[c].defenders + i) * nH_ + h);
}

double FightOdds::value(const Target& t) const
{
    switch (t.kind) {
    case Target::Kind::Main: return foes_[t.c].main[mainSlot(t.c, t.m, t.h, t.l)];
    case Target::Kind::Defence: return foes_[t.c].main[mainSlot(t.c, t.m, t.h, t.l) + 1 + t.i];
    case Target::Kind::Dead: return foes_[t.c].dead[deadSlot(t.c, t.i, t.h, t.l)];
    case Target::Kind::Victory: return 1;
    case Target::Kind::Death:
    case Target::Kind::Draw: return 0;
    }
    return 0;
}

FightOdds::Target FightOdds::nextMonster(int c, std::int64_t h, int l) const
{
    return c == 0 ? Target::victory(h, l) : Target::main(c - 1, foes_[c - 1].monster.stamina, h, l);
}

FightOdds::Target FightOdds::afterMain(int c, std::int64_t m, std::int64_t h, int l) const
{
    const Foe& f = foes_[c];
    if (m <= 0) { // the monster is dead; in the simultaneous mode the others strike once more
        Target t = f.defenders > 0 ? Target::dead(c, 0, h, l) : nextMonster(c, h, l);
        t.enters = true; // the next monster is reached once this one is dead
        return t;
    }
    h = subSat(h, roundDamage_);
    if (h <= 0)
        return Target::death(c);
    return f.defenders > 0 ? Target::defence(c, 0, m, h, l) : Target::main(c, m, h, l);
}

FightOdds::Target FightOdds::afterDefence(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l) const
{
    if (i + 1 < foes_[c].defenders)
        return alive ? Target::defence(c, i + 1, m, h, l) : Target::dead(c, i + 1, h, l);
    return alive ? Target::main(c, m, h, l) : nextMonster(c, h, l); // reached already, when the monster died
}

// The hero has just been wounded to `h`; `then(h, l)` goes on from there
// unless the wound killed. A luck question follows where luck allows.
template <class Sink, class Then>
void FightOdds::woundHero(double weight, std::int64_t h, int l, const Target& death, Then then, Sink& sink) const
{
    auto alive = [&](std::int64_t h2, int l2) { return h2 <= 0 ? death : then(h2, l2); };
    if (l == 0)
        sink.add(weight, alive(h, l));
    else
        sink.choose(weight, alive(h, l), luckChance(l), alive(addSat(h, 1), l - 1), alive(subSat(h, 1), l - 1));
}

template <class Sink>
void FightOdds::mainRound(int c, std::int64_t m, std::int64_t h, int l, Sink& sink) const
{
    const Foe& f = foes_[c];
    // A hero at 0 or below is dead before the round (only one entered so gets here).
    if (h <= 0)
        return sink.add(1, Target::death(c));
    if (m > 0 && (f.alwaysDraw || (l == 0 && f.neverEnds)))
        return sink.add(1, Target::draw());
    if (f.ties > 0)
        sink.add(f.ties, afterMain(c, m, h, l));
    if (f.wins > 0)
        woundHero(f.wins, subSat(h, f.monster.damage), l, Target::death(c),
                  [&](std::int64_t h2, int l2) { return afterMain(c, m, h2, l2); }, sink);
    if (f.loses > 0) {
        const std::int64_t m1 = fight::clamp32(m - f.monster.woundSize - extraDamage_);
        if (l == 0)
            sink.add(f.loses, afterMain(c, m1, h, l));
        else
            sink.choose(f.loses, afterMain(c, m1, h, l), luckChance(l), afterMain(c, subSat(m1, 2), h, l - 1),
                        afterMain(c, addSat(m1, 1), h, l - 1));
    }
}

template <class Sink>
void FightOdds::defenceRound(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l, Sink& sink) const
{
    const Foe& attacker = foes_[i];
    if (attacker.ties + attacker.loses > 0)
        sink.add(attacker.ties + attacker.loses, afterDefence(c, i, alive, m, h, l));
    if (attacker.wins > 0)
        woundHero(attacker.wins, subSat(h, attacker.monster.damage), l, Target::death(alive ? c : c - 1),
                  [&](std::int64_t h2, int l2) { return afterDefence(c, i, alive, m, h2, l2); }, sink);
}

Chances FightOdds::atLuckTest(const fight::TFightState& now, const fight::PendingLuckTest& test) const
{
    if (!covers(now, simultaneous_, test))
        throw std::out_of_range("luck question outside the solved fight");
    const int c = static_cast<int>(now.monsters.size()) - 1;
    const std::int64_t m = now.monsters[c].stamina, h = now.heroStamina;
    const int l = lIndex(now.luck);
    const double p = luckChance(l);
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    if (test.kind == fight::PendingLuckTest::Kind::Wounding) {
        const double yes =
            p * value(afterMain(c, subSat(m, 2), h, l - 1)) + (1 - p) * value(afterMain(c, addSat(m, 1), h, l - 1));
        const double no = value(afterMain(c, m, h, l));
        // A hit that costs nothing, and no round injury: No brings the round back.
        const bool noStays = std::int64_t{foes_[c].monster.woundSize} + extraDamage_ == 0 && roundDamage_ == 0;
        return {clamp(yes), clamp(no), takeTest(yes, no, noStays), noStays && yes <= kTie && no <= kTie};
    }
    auto then = [&](std::int64_t h2, int l2) {
        if (h2 <= 0)
            return 0.0;
        if (test.phase == fight::PendingLuckTest::Phase::Main)
            return value(afterMain(c, m, h2, l2));
        const bool alive = test.phase == fight::PendingLuckTest::Phase::Defence;
        return value(afterDefence(c, test.attacker, alive, m, h2, l2));
    };
    const double yes = p * then(addSat(h, 1), l - 1) + (1 - p) * then(subSat(h, 1), l - 1), no = then(h, l);
    // A wound that costs nothing brings the round back where No changes nothing else.
    const bool noStays = foes_[test.attacker].monster.damage == 0
        && (test.phase == fight::PendingLuckTest::Phase::Main ? roundDamage_ == 0
                                                               : test.phase == fight::PendingLuckTest::Phase::Defence);
    return {clamp(yes), clamp(no), takeTest(yes, no, noStays), noStays && yes <= kTie && no <= kTie};
}

// The main round's attacker is the current monster; a defence's, one still waiting.
bool FightOdds::attackerFits(int c, fight::PendingLuckTest::Phase phase, int attacker)
{
    return phase == fight::PendingLuckTest::Phase::Main ? attacker == c : attacker >= 0 && attacker < c;
}

bool FightOdds::sameRules(const fight::TFightState& now, bool simultaneous) const
{
    const std::size_t count = now.monsters.size();
    if (simultaneous != simultaneous_ || count == 0 || count > foes_.size() || now.heroSkill != heroSkill_
        || now.minLuck != minLuck_ || now.extraDamage != extraDamage_ || now.roundDamage != roundDamage_)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const fight::TMonster &a = now.monsters[i], &b = foes_[i].monster;
        const bool waiting = i + 1 < count;
        if ((waiting && a.stamina != b.stamina) || a.skill != b.skill || a.damage != b.damage
            || a.woundSize != b.woundSize)
            return false;
    }
    return true;
}

bool FightOdds::covers(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const
{
    if (!sameRules(now, simultaneous))
        return false;
    const int c = static_cast<int>(now.monsters.size()) - 1;
    // A question is only asked with luck at minLuck or above.
    const std::int64_t l = std::int64_t{now.luck} - minLuck_ + 1;
    if (!attackerFits(c, test.phase, test.attacker) || l < 1 || l > lTop_)
        return false;
    const int li = static_cast<int>(l);
    // Only a wound brings a living hero to 0 or below, and only until the luck test.
    const bool heroFits = now.heroStamina > 0 || test.kind == fight::PendingLuckTest::Kind::Wounded;
    return heroFits && now.heroStamina <= hMax(li) && now.monsters[c].stamina <= mMax(c, li);
}

std::optional<double> FightOdds::victoryAt(const fight::TFightState& now, bool simultaneous,
                                           const fight::RoundStart& at) const
{
    if (!sameRules(now, simultaneous) || now.heroStamina <= 0)
        return std::nullopt;
    const int c = static_cast<int>(now.monsters.size()) - 1;
    using Phase = fight::PendingLuckTest::Phase;
    const int l = lIndex(now.luck);
    const std::int64_t m = now.monsters[c].stamina;
    // At 0 or below the current monster still fights only as entered; the
    // waiting ones attack it alive, or after its death.
    const bool monsterFits = at.phase == Phase::Main ? m > 0 || m == foes_[c].monster.stamina
                                                     : (at.phase == Phase::Defence) == (m > 0);
    if (!attackerFits(c, at.phase, at.attacker) || !monsterFits || l > lTop_ || now.heroStamina > hMax(l)
        || m > mMax(c, l))
        return std::nullopt;
    switch (at.phase) {
    case Phase::Main: return value(Target::main(c, m, now.heroStamina, l));
    case Phase::Defence: return value(Target::defence(c, at.attacker, m, now.heroStamina, l));
    case Phase::DefenceAfterDeath: return value(Target::dead(c, at.attacker, now.heroStamina, l));
    }
    return std::nullopt;
}

// The forward pass: how likely the fight is to stand in each state, under
// the answers the solve found best, from the start to its ends. States are
// visited in the reverse of the solving order, so each has all its mass
// when it is reached; inside a cluster the rounds that change nothing form
// one loop, whose visits are summed in closed form.
class FightOdds::Flow {
public:
    Flow(const FightOdds& odds, const std::atomic<bool>* cancel)
        : o_(odds)
        , cancel_(cancel)
    {
    }
    Outcome run();

private:
    using Outs = std::vector<std::pair<double, Target>>;
    // Passes on a round's outcomes, each luck question answered as solved.
    struct Collect {
        const FightOdds& odds;
        Outs& out;
        const Cluster* around = nullptr; // the cluster whose rounds these are, if any
        void add(double w, const Target& t) { out.emplace_back(w, t); }
        void choose(double w, const Target& no, double p, const Target& success, const Target& failure)
        {
            const bool stays = around && inside(*around, no);
            if (takeTest(p * odds.value(success) + (1 - p) * odds.value(failure), odds.value(no), stays)) {
                out.emplace_back(w * p, success);
                out.emplace_back(w * (1 - p), failure);
            } else {
                out.emplace_back(w, no);
            }
        }
    };
    void push(const Target& t, double mass);
    void cluster(int c, int l, std::int64_t m, std::int64_t h);
    // Whether `t` is one of the cluster's own rounds.
    static bool inside(const Cluster& cl, const Target& t)
    {
        return t.c == cl.c && t.l == cl.l && (t.kind == Target::Kind::Main || t.kind == Target::Kind::Defence)
            && std::max<std::int64_t>(t.m, 0) == cl.m && std::max<std::int64_t>(t.h, 0) == cl.h;
    }

    const FightOdds& o_;
    const std::atomic<bool>* cancel_;
    std::vector<Doubles> main_, dead_; // mass per state, laid out as the values
    std::vector<Outs> outs_;                       // per round of the cluster at hand
    std::vector<double> stay_, once_, before_;
    double staminaSum_ = 0, luckSum_ = 0;
    Outcome out_;
};

void FightOdds::Flow::push(const Target& t, double mass)
{
    switch (t.kind) {
    case Target::Kind::Main:
        main_[t.c][o_.mainSlot(t.c, t.m, t.h, t.l)] += mass;
        if (t.enters)
            out_.reached[t.c] += mass;
        return;
    case Target::Kind::Defence: main_[t.c][o_.mainSlot(t.c, t.m, t.h, t.l) + 1 + t.i] += mass; return;
    case Target::Kind::Dead:
        dead_[t.c][o_.deadSlot(t.c, t.i, t.h, t.l)] += mass;
        if (t.enters)
            out_.reached[t.c - 1] += mass;
        return;
    case Target::Kind::Victory:
        out_.victory += mass;
        out_.staminaAtVictory[static_cast<std::size_t>(t.h)] += mass;
        staminaSum_ += mass * static_cast<double>(t.h);
        luckSum_ += mass * static_cast<double>(o_.luckValue(t.l));
        return;
    case Target::Kind::Death:
        out_.death += mass;
        if (t.c >= 0)
            out_.diesAt[t.c] += mass;
        return;
    case Target::Kind::Draw: out_.draw += mass; return;
    }
}

// The main round at (m, h) and its defences: entering mass a_j at each, and
// the rounds in loop order D_0 … D_{d−1}, M, each leading to the next with
// weight s_j when nothing changes. Visits: v_j = a_j + s_{j−1}·v_{j−1}.
void FightOdds::Flow::cluster(int c, int l, std::int64_t mIndex, std::int64_t h)
{
    const Foe& f = o_.foes_[c];
    const int d = f.defenders, k = d + 1;
    const std::size_t slot = o_.mainSlot(c, mIndex, h, l);
    Doubles& mass = main_[c];
    double in = 0;
    for (int j = 0; j < k; ++j)
        in += mass[slot + j];
    if (in == 0)
        return;
    auto entering = [&](int j) { return mass[slot + (j == d ? 0 : 1 + j)]; };
    const std::int64_t m = o_.mValue(c, mIndex);
    Cluster here;
    here.c = c;
    here.l = l;
    here.m = mIndex;
    here.h = h;
    std::vector<double>& s = stay_;
    s.assign(static_cast<std::size_t>(k), 0.0);
    outs_.resize(static_cast<std::size_t>(k));
    double loop = 1;
    for (int j = 0; j < k; ++j) {
        Outs& outs = outs_[j];
        outs.clear();
        Collect collect{o_, outs, &here};
        if (j < d)
            o_.defenceRound(c, j, true, m, h, l, collect);
        else
            o_.mainRound(c, m, h, l, collect);
        // The round that keeps every value leads on inside the loop.
        std::erase_if(outs, [&](const std::pair<double, Target>& o) {
            const bool stays = inside(here, o.second);
            if (stays)
                s[j] += o.first;
            return stays;
        });
        loop *= s[j];
    }
    if (1 - loop < kEndless) { // the solve valued it as a fight without end
        out_.draw += in;
        return;
    }
    // Once round the loop from D_0 as if nothing came back into it, then
    // what comes back from M.
    std::vector<double>& w = once_;
    std::vector<double>& before = before_; // product of s over the rounds before j
    w.resize(static_cast<std::size_t>(k));
    before.resize(static_cast<std::size_t>(k));
    w[0] = entering(0);
    before[0] = 1;
    for (int j = 1; j < k; ++j) {
        w[j] = entering(j) + s[j - 1] * w[j - 1];
        before[j] = before[j - 1] * s[j - 1];
    }
    const double last = w[k - 1] / (1 - loop);
    for (int j = 0; j < k; ++j) {
        const double visits = j == k - 1 ? last : w[j] + before[j] * s[k - 1] * last;
        for (const auto& [weight, t] : outs_[j])
            push(t, visits * weight);
    }
}

Outcome FightOdds::Flow::run()
{
    const int count = static_cast<int>(o_.foes_.size());
    out_.reached.assign(static_cast<std::size_t>(count), 0);
    out_.diesAt.assign(static_cast<std::size_t>(count), 0);
    out_.staminaAtVictory.assign(static_cast<std::size_t>(o_.hMax(0)) + 1, 0);
    if (count == 0) {
        push(o_.heroStart_ > 0 ? Target::victory(o_.heroStart_, o_.lTop_) : Target::death(-1), 1);
    } else {
        main_.resize(static_cast<std::size_t>(count));
        dead_.resize(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            main_[c] = Doubles(o_.foes_[c].main.size());
            dead_[c] = Doubles(o_.foes_[c].dead.size());
        }
        Target start = Target::main(count - 1, o_.foes_.back().monster.stamina, o_.heroStart_, o_.lTop_);
        start.enters = true;
        push(start, 1);
    }
    Outs outs;
    for (int l = o_.lTop_; l >= 0; --l)
        for (int c = count - 1; c >= 0; --c) {
            for (std::int64_t m = o_.mMax(c, l); m >= 0; --m)
                for (std::int64_t h = o_.hMax(l); h >= 0; --h) {
                    checkCancel(cancel_);
                    cluster(c, l, m, h);
                }
            // The defences after the monster died, which nothing inside the cluster loops back to.
            const Foe& f = o_.foes_[c];
            for (std::int64_t h = o_.hMax(l); h >= 0; --h)
                for (int i = 0; i < f.defenders; ++i) {
                    checkCancel(cancel_);
                    const double mass = dead_[c][o_.deadSlot(c, i, h, l)];
                    if (mass == 0)
                        continue;
                    outs.clear();
                    Collect collect{o_, outs};
                    o_.defenceRound(c, i, false, 0, h, l, collect);
                    for (const auto& [weight, t] : outs)
                        push(t, mass * weight);
                }
        }
    if (out_.victory > 0) {
        out_.expectedStamina = staminaSum_ / out_.victory;
        out_.expectedLuck = luckSum_ / out_.victory;
    }
    // Sums of many products may stray past the ends by a rounding error.
    auto chance = [](double& p) { p = std::clamp(p, 0.0, 1.0); };
    for (double* p : {&out_.victory, &out_.death, &out_.draw})
        chance(*p);
    for (std::vector<double>* figures : {&out_.reached, &out_.diesAt, &out_.staminaAtVictory})
        for (double& p : *figures)
            chance(p);
    // Top row first, as on screen.
    std::reverse(out_.reached.begin(), out_.reached.end());
    std::reverse(out_.diesAt.begin(), out_.diesAt.end());
    return std::move(out_);
}

Outcome FightOdds::outcome(const std::atomic<bool>* cancel) const { return Flow(*this, cancel).run(); }

double victoryWithoutLuck(const fight::TFightState& state, bool simultaneous, std::size_t maxStates)
{
    fight::TFightState noLuck = state;
    noLuck.luck = fight::kInt32Min;
    noLuck.minLuck = fight::kInt32Max;
    return FightOdds(noLuck, simultaneous, maxStates).victory();
}

namespace {

fight::TFightState withoutLuckTests(fight::TFightState s)
{
    s.luck = fight::kInt32Min;
    s.minLuck = fight::kInt32Max;
    return s;
}

} // namespace

Analysis analyse(const fight::TFightState& state, bool simultaneous, const std::atomic<bool>* cancel,
                 std::size_t maxStates)
{
    Analysis a;
    a.luckTests = state.luck >= state.minLuck;
    // Without luck tests the solve needs one luck class only: it fits where
    // the best use of luck may not.
    try {
        const FightOdds none(withoutLuckTests(state), simultaneous, maxStates, cancel);
        a.noLuck = none.outcome(cancel);
        a.noLuck->expectedLuck = a.noLuck->victory > 0 ? state.luck : 0; // no test, no luck spent
    } catch (const Refused& r) {
        a.noLuckRefused = r;
    } catch (const std::bad_alloc&) {
        a.noLuckRefused = Refused(Refused::Reason::TooLarge);
    }
    if (!a.luckTests) {
        a.best = a.noLuck;
        a.bestRefused = a.noLuckRefused;
    }
    try {
        auto best = std::make_shared<const FightOdds>(state, simultaneous, maxStates, cancel);
        if (a.luckTests)
            a.best = best->outcome(cancel);
        a.bestOdds = std::move(best);
    } catch (const Refused& r) {
        a.bestRefused = r;
    } catch (const std::bad_alloc&) {
        a.bestRefused = Refused(Refused::Reason::TooLarge);
    }
    return a;
}

} // namespace odds
