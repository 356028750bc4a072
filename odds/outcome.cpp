// The whole outcome of a solved fight: a forward pass of the states'
// probabilities under the answers the solve found best.
#include "odds/rounds.h"

#include <algorithm>
#include <utility>

namespace odds {

using detail::kEndless;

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
            const bool stays = around && odds.trapped(around->c, odds.inCluster(*around, no));
            const double yes = detail::mix(p, odds.value(success), odds.value(failure));
            if (odds.takeYes(p, yes, odds.value(no), stays, success, failure, no)) {
                out.emplace_back(w * p, success);
                out.emplace_back(w * (1 - p), failure);
            } else {
                out.emplace_back(w, no);
            }
        }
    };
    void push(const Target& t, double mass);
    // rk: the rounds counted.
    void cluster(int c, int l, std::int64_t m, std::int64_t h, int rk);

    const FightOdds& o_;
    const std::atomic<bool>* cancel_;
    std::vector<Doubles> main_, dead_; // mass per state, laid out as the values
    // The cluster at hand and its rounds' outcomes, and a defence's after a
    // death: members, so that the hot loop has no object of its own to destroy
    // (the browser's module sends each call through JavaScript where it has).
    Cluster here_;
    std::vector<Outs> outs_;
    Outs deadOuts_;
    std::vector<double> stay_, once_, before_;
    double staminaSum_ = 0, luckSum_ = 0;
    Outcome out_;
};

void FightOdds::Flow::push(const Target& t, double mass)
{
    switch (t.kind) {
    case Target::Kind::Main:
        main_[t.c][o_.mainSlot(t.c, t.m, t.h, t.l, t.k)] += mass;
        if (t.enters)
            out_.reached[t.c] += mass;
        return;
    case Target::Kind::Defence: main_[t.c][o_.mainSlot(t.c, t.m, t.h, t.l, t.k) + 1 + t.i] += mass; return;
    case Target::Kind::Dead:
        dead_[t.c][o_.deadSlot(t.c, t.i, t.h, t.l, t.k)] += mass;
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
    case Target::Kind::KnockedOut: out_.defeat += mass; return;
    case Target::Kind::Survived:
        out_.survived += mass;
        if (t.enters) // the round limit came as the fight moved on to this monster
            out_.reached[t.c] += mass;
        return;
    }
}

// The main round at (m, h) and its defences: entering mass a_j at each, and
// the rounds in loop order D_0 … D_{d−1}, M, each leading to the next with
// weight s_j when nothing changes. Visits: v_j = a_j + s_{j−1}·v_{j−1}.
void FightOdds::Flow::cluster(int c, int l, std::int64_t m, std::int64_t h, int rk)
{
    if (!o_.roundsReached(c, m, h, l, rk))
        return;
    const Foe& f = o_.foes_[c];
    const int d = f.defenders, k = d + 1;
    const std::size_t slot = o_.mainSlot(c, m, h, l, rk);
    Doubles& mass = main_[c];
    double in = 0;
    for (int j = 0; j < k; ++j)
        in += mass[slot + j];
    if (in == 0)
        return;
    auto entering = [&](int j) { return mass[slot + (j == d ? 0 : 1 + j)]; };
    Cluster& here = here_;
    here.c = c;
    here.l = l;
    here.m = m;
    here.h = h;
    here.k = rk;
    std::vector<double>& s = stay_;
    s.assign(static_cast<std::size_t>(k), 0.0);
    outs_.resize(static_cast<std::size_t>(k));
    double loop = 1;
    for (int j = 0; j < k; ++j) {
        Outs& outs = outs_[j];
        outs.clear();
        Collect collect{o_, outs, &here};
        if (j < d)
            o_.defenceRound(c, j, true, m, h, l, rk, collect);
        else
            o_.mainRound(c, m, h, l, rk, collect);
        // The round that keeps every value leads on inside the loop.
        std::erase_if(outs, [&](const std::pair<double, Target>& o) {
            const bool stays = o_.inCluster(here, o.second);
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
        push(o_.heroStart_ <= 0            ? Target::death(-1)
             : o_.heroStart_ <= o_.knockedOut_ ? Target::knockedOut()
                                               : Target::victory(o_.heroStart_, o_.lTop_),
             1);
    } else {
        main_.resize(static_cast<std::size_t>(count));
        dead_.resize(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            main_[c] = Doubles(o_.foes_[c].main.size());
            dead_[c] = Doubles(o_.foes_[c].dead.size());
        }
        Target start = o_.onlyLimit_ ? Target::survived(count - 1) : o_.start();
        start.enters = true;
        push(start, 1);
    }
    Outs& outs = deadOuts_;
    auto dead = [&](int c, int i, std::int64_t h, int l, int rk) {
        if (!o_.deadReached(c, i, h, l, rk))
            return;
        const double mass = dead_[c][o_.deadSlot(c, i, h, l, rk)];
        if (mass == 0)
            return;
        outs.clear();
        Collect collect{o_, outs};
        o_.defenceRound(c, i, false, 0, h, l, rk, collect);
        for (const auto& [weight, t] : outs)
            push(t, mass * weight);
    };
    // Where only the limit can come, no state holds any mass.
    if (!o_.onlyLimit_)
        o_.forward([&](int c, int l, std::int64_t m, std::int64_t h, int rk) { cluster(c, l, m, h, rk); }, dead,
                   cancel_);
    if (out_.victory > 0) {
        out_.expectedStamina = staminaSum_ / out_.victory;
        out_.expectedLuck = luckSum_ / out_.victory;
    }
    // Sums of many products may stray past the ends by a rounding error.
    auto chance = [](double& p) { p = std::clamp(p, 0.0, 1.0); };
    for (double* p : {&out_.victory, &out_.death, &out_.draw, &out_.defeat, &out_.survived})
        chance(*p);
    // An end that is the only one with any mass is certain, exactly.
    double* ends[] = {&out_.victory, &out_.death, &out_.draw, &out_.defeat, &out_.survived};
    for (double* e : ends)
        if (*e > 0 && std::count_if(std::begin(ends), std::end(ends), [](const double* p) { return *p > 0; }) == 1)
            *e = 1;
    for (std::vector<double>* figures : {&out_.reached, &out_.diesAt, &out_.staminaAtVictory})
        for (double& p : *figures)
            chance(p);
    // Top row first, as on screen.
    std::reverse(out_.reached.begin(), out_.reached.end());
    std::reverse(out_.diesAt.begin(), out_.diesAt.end());
    return std::move(out_);
}

Outcome FightOdds::outcome(const std::atomic<bool>* cancel) const { return Flow(*this, cancel).run(); }

} // namespace odds
