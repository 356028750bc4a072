#include "odds/odds.h"

#include "fight/int32.h"

#include <algorithm>
#include <cmath>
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

} // namespace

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
    std::int64_t m = 0, h = 0;
    std::vector<Affine> defence; // each defence in terms of x
    double guess = 0;            // x for choosing luck answers that depend on it
    bool guessUsed = false;
};

FightOdds::FightOdds(const fight::TFightState& state, bool simultaneous, std::size_t maxStates)
    : simultaneous_(simultaneous)
    , heroSkill_(state.heroSkill)
    , minLuck_(state.minLuck)
    , extraDamage_(state.extraDamage)
    , roundDamage_(state.roundDamage)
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

    const std::int64_t heroLowest = addSat(2, heroSkill_), heroHighest = addSat(12, heroSkill_);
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
        f.harmless = f.monster.damage <= 0 || addSat(12, f.monster.skill) <= heroLowest;
        f.unhurt = std::int64_t{f.monster.woundSize} + extraDamage_ <= 0 || heroHighest <= addSat(2, f.monster.skill);
        f.defenders = simultaneous && c >= 1 ? c : 0;
        bool allHarmless = true;
        for (int i = 0; i <= c; ++i)
            allHarmless = allHarmless && foes_[i].harmless;
        f.neverEnds = roundDamage_ <= 0 && f.unhurt && (f.defenders > 0 ? allHarmless : f.harmless);
        // Attack strengths that can only tie, and waiting monsters that can
        // never win: no wound, hence no luck test, can ever come.
        bool waitingCannotWin = true;
        for (int i = 0; i < f.defenders; ++i)
            waitingCannotWin = waitingCannotWin && addSat(12, foes_[i].monster.skill) <= heroLowest;
        f.alwaysDraw = roundDamage_ <= 0 && heroLowest == heroHighest && addSat(2, f.monster.skill) == heroLowest
            && addSat(12, f.monster.skill) == heroLowest && waitingCannotWin;
        f.nM = std::max<std::int64_t>(f.monster.stamina, 1) + lTop_ + 1;
        f.main.assign(static_cast<std::size_t>((lTop_ + 1) * f.nM * nH_ * (1 + f.defenders)), 0.0);
        f.dead.assign(static_cast<std::size_t>((lTop_ + 1) * f.defenders * nH_), 0.0);
    }

    // Every step lowers luck, or the current monster, or lowers or keeps each
    // Stärke: solving in this order finds every successor already solved,
    // apart from the cluster's own rounds.
    Cluster cl;
    for (int l = 0; l <= lTop_; ++l)
        for (int c = 0; c < count; ++c) {
            Foe& f = foes_[c];
            for (std::int64_t h = 0; h <= hMax(l); ++h)
                for (int i = f.defenders - 1; i >= 0; --i)
                    f.dead[deadSlot(c, i, h, l)] = defenceRound(c, i, false, 0, h, l, nullptr).a;
            cl.c = c;
            cl.l = l;
            cl.defence.resize(static_cast<std::size_t>(f.defenders));
            for (cl.m = 0; cl.m <= mMax(c, l); ++cl.m)
                for (cl.h = 0; cl.h <= hMax(l); ++cl.h)
                    solveCluster(cl);
        }
    if (count > 0)
        root_ = mainAt(count - 1, state.monsters.back().stamina, heroStart_, lTop_, nullptr).a;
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
        for (int i = f.defenders - 1; i >= 0; --i)
            cl.defence[i] = defenceRound(c, i, true, m, h, l, &cl);
        const Affine main = mainRound(c, m, h, l, &cl);
        // A cluster that can never be left is a fight without end: no victory.
        x = 1 - main.b < 1e-12 ? 0 : std::clamp(main.a / (1 - main.b), 0.0, 1.0);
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

double FightOdds::luckChance(int l) const { return luckChances_[static_cast<std::size_t>(l)]; }

std::int64_t FightOdds::mMax(int c, int l) const
{
    return std::max<std::int64_t>(foes_[c].monster.stamina, 1) + (lTop_ - l);
}

std::int64_t FightOdds::mValue(int c, std::int64_t m) const
{
    return m == 0 ? std::min<std::int64_t>(foes_[c].monster.stamina, 0) : m;
}

// Stärke 0 or below stands for the value entered: only an unwounded hero or
// monster can stand there alive.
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

FightOdds::Affine FightOdds::mainAt(int c, std::int64_t m, std::int64_t h, int l, Cluster* cur) const
{
    m = std::max<std::int64_t>(m, 0);
    h = std::max<std::int64_t>(h, 0);
    if (cur && cur->c == c && cur->l == l && cur->m == m && cur->h == h)
        return {0, 1};
    return {foes_[c].main[mainSlot(c, m, h, l)], 0};
}

FightOdds::Affine FightOdds::defenceAt(int c, int i, std::int64_t m, std::int64_t h, int l, Cluster* cur) const
{
    if (cur && cur->c == c && cur->l == l && cur->m == m && cur->h == h)
        return cur->defence[i];
    return {foes_[c].main[mainSlot(c, m, h, l) + 1 + i], 0};
}

FightOdds::Affine FightOdds::nextMonster(int c, std::int64_t h, int l) const
{
    if (c == 0)
        return {1, 0};
    return mainAt(c - 1, foes_[c - 1].monster.stamina, h, l, nullptr);
}

FightOdds::Affine FightOdds::afterMain(int c, std::int64_t m, std::int64_t h, int l, Cluster* cur) const
{
    const Foe& f = foes_[c];
    if (m <= 0) // the monster is dead; in the simultaneous mode the others strike once more
        return f.defenders > 0 ? Affine{f.dead[deadSlot(c, 0, h, l)], 0} : nextMonster(c, h, l);
    h = subSat(h, roundDamage_);
    if (h <= 0)
        return {};
    return f.defenders > 0 ? defenceAt(c, 0, m, h, l, cur) : mainAt(c, m, h, l, cur);
}

FightOdds::Affine FightOdds::afterDefence(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l,
                                          Cluster* cur) const
{
    const Foe& f = foes_[c];
    if (i + 1 < f.defenders)
        return alive ? defenceAt(c, i + 1, m, h, l, cur) : Affine{f.dead[deadSlot(c, i + 1, h, l)], 0};
    return alive ? mainAt(c, m, h, l, cur) : nextMonster(c, h, l);
}

// The hero has just been wounded to `h`; `then(h, l)` goes on from there
// unless the wound killed.
template <class Then>
FightOdds::Affine FightOdds::heroWounded(std::int64_t h, int l, Cluster* cur, Then then) const
{
    auto alive = [&](std::int64_t h2, int l2) { return h2 <= 0 ? Affine{} : then(h2, l2); };
    const Affine no = alive(h, l);
    if (l == 0)
        return no;
    const double p = luckChance(l);
    const Affine yes = p * alive(addSat(h, 1), l - 1) + (1 - p) * alive(subSat(h, 1), l - 1);
    if (!cur)
        return yes.a > no.a ? yes : no;
    cur->guessUsed = cur->guessUsed || yes.b != 0 || no.b != 0;
    return yes.at(cur->guess) > no.at(cur->guess) ? yes : no;
}

FightOdds::Affine FightOdds::mainRound(int c, std::int64_t m, std::int64_t h, int l, Cluster* cur) const
{
    const Foe& f = foes_[c];
    // A hero at 0 or below is dead before the round (only one entered so gets here).
    if (h <= 0 || (m > 0 && (f.alwaysDraw || (l == 0 && f.neverEnds))))
        return {};
    Affine v = f.ties * afterMain(c, m, h, l, cur);
    if (f.wins > 0)
        v = v + f.wins * heroWounded(subSat(h, f.monster.damage), l, cur, [&](std::int64_t h2, int l2) {
            return afterMain(c, m, h2, l2, cur);
        });
    if (f.loses > 0) {
        const std::int64_t m1 = fight::clamp32(m - f.monster.woundSize - extraDamage_);
        const Affine no = afterMain(c, m1, h, l, cur);
        Affine wounding = no;
        if (l > 0) {
            const double p = luckChance(l);
            const Affine yes =
                p * afterMain(c, subSat(m1, 2), h, l - 1, cur) + (1 - p) * afterMain(c, addSat(m1, 1), h, l - 1, cur);
            // The yes branch costs luck, so it never depends on x.
            if (cur && no.b != 0)
                cur->guessUsed = true;
            if (yes.a > no.at(cur ? cur->guess : 0))
                wounding = yes;
        }
        v = v + f.loses * wounding;
    }
    return v;
}

FightOdds::Affine FightOdds::defenceRound(int c, int i, bool alive, std::int64_t m, std::int64_t h, int l,
                                          Cluster* cur) const
{
    const Foe& attacker = foes_[i];
    Affine v = (attacker.ties + attacker.loses) * afterDefence(c, i, alive, m, h, l, cur);
    if (attacker.wins > 0)
        v = v + attacker.wins
                * heroWounded(subSat(h, attacker.monster.damage), l, cur,
                              [&](std::int64_t h2, int l2) { return afterDefence(c, i, alive, m, h2, l2, cur); });
    return v;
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
        const double yes = p * afterMain(c, subSat(m, 2), h, l - 1, nullptr).a
            + (1 - p) * afterMain(c, addSat(m, 1), h, l - 1, nullptr).a;
        return {clamp(yes), clamp(afterMain(c, m, h, l, nullptr).a)};
    }
    auto then = [&](std::int64_t h2, int l2) {
        if (h2 <= 0)
            return 0.0;
        if (test.phase == fight::PendingLuckTest::Phase::Main)
            return afterMain(c, m, h2, l2, nullptr).a;
        const bool alive = test.phase == fight::PendingLuckTest::Phase::Defence;
        return afterDefence(c, test.attacker, alive, m, h2, l2, nullptr).a;
    };
    return {clamp(p * then(addSat(h, 1), l - 1) + (1 - p) * then(subSat(h, 1), l - 1)), clamp(then(h, l))};
}

bool FightOdds::covers(const fight::TFightState& now, bool simultaneous, const fight::PendingLuckTest& test) const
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
    const int c = static_cast<int>(count) - 1;
    using Phase = fight::PendingLuckTest::Phase;
    const bool attackerFits = test.phase == Phase::Main ? test.attacker == c : test.attacker >= 0 && test.attacker < c;
    // A question is only asked with luck at minLuck or above.
    const std::int64_t l = std::int64_t{now.luck} - minLuck_ + 1;
    if (!attackerFits || l < 1 || l > lTop_)
        return false;
    const int li = static_cast<int>(l);
    // Only a wound brings a living hero to 0 or below, and only until the luck test.
    const bool heroFits = now.heroStamina > 0 || test.kind == fight::PendingLuckTest::Kind::Wounded;
    return heroFits && now.heroStamina <= hMax(li) && now.monsters[c].stamina <= mMax(c, li);
}

double victoryWithoutLuck(const fight::TFightState& state, bool simultaneous, std::size_t maxStates)
{
    fight::TFightState noLuck = state;
    noLuck.luck = fight::kInt32Min;
    noLuck.minLuck = fight::kInt32Max;
    return FightOdds(noLuck, simultaneous, maxStates).victory();
}

} // namespace odds
