#pragma once
// Victory chances of a small fight worked out here, apart from the odds
// library: a hero against monsters A (top row, fought first) and B, all at
// once ("gleichzeitig"), with no luck, extra damage or round injury. Every
// round's outcome is counted over the 36 × 36 rolls, and the values of the
// round starts are found by iterating their equations until they settle.
#include <algorithm>
#include <cmath>
#include <vector>

namespace fight::testing {

class TwoMonsterChances {
public:
    struct Foe {
        int stamina, skill, damage = 2, wound = 2;
    };

    TwoMonsterChances(int heroStamina, int heroSkill, Foe a, Foe b)
        : h0_(heroStamina)
        , a_(a)
        , b_(b)
        , ra_(round(a.skill, heroSkill))
        , rb_(round(b.skill, heroSkill))
        , main_((a.stamina + 1) * (h0_ + 1))
        , defence_(main_.size())
        , afterDeath_(h0_ + 1)
        , alone_((b.stamina + 1) * (h0_ + 1))
    {
        for (int sweep = 0; sweep < 100000; ++sweep)
            if (sweepOnce() < 1e-16)
                break;
    }

    // Before a main round against A (A at `a`, hero at `h`, both above 0).
    double main(int a, int h) const { return main_[at(a, h)]; }
    // B attacks while A, at `a`, still lives.
    double defence(int a, int h) const { return defence_[at(a, h)]; }
    // B attacks right after A died.
    double afterDeath(int h) const { return afterDeath_[h]; }
    // A main round against B, alone.
    double alone(int b, int h) const { return alone_[b * (h0_ + 1) + h]; }

private:
    struct Round {
        double monsterWins = 0, tie = 0, heroWins = 0;
    };
    static Round round(int monsterSkill, int heroSkill)
    {
        auto ways = [](int sum) { return 6 - std::abs(sum - 7); };
        Round r;
        for (int m = 2; m <= 12; ++m)
            for (int h = 2; h <= 12; ++h) {
                const double p = ways(m) * ways(h) / 1296.0;
                const int diff = (m + monsterSkill) - (h + heroSkill);
                (diff > 0 ? r.monsterWins : diff == 0 ? r.tie : r.heroWins) += p;
            }
        return r;
    }
    std::size_t at(int a, int h) const { return static_cast<std::size_t>(a * (h0_ + 1) + h); }

    // One pass over every equation; returns the largest change.
    double sweepOnce()
    {
        double change = 0;
        auto set = [&](double& v, double next) {
            change = std::max(change, std::abs(next - v));
            v = next;
        };
        for (int h = 1; h <= h0_; ++h) {
            for (int b = 1; b <= b_.stamina; ++b) {
                const double wounded = h - b_.damage > 0 ? alone(b, h - b_.damage) : 0;
                const double hit = b - b_.wound > 0 ? alone(b - b_.wound, h) : 1;
                set(alone_[b * (h0_ + 1) + h], rb_.monsterWins * wounded + rb_.tie * alone(b, h) + rb_.heroWins * hit);
            }
            const double woundedAfter = h - b_.damage > 0 ? alone(b_.stamina, h - b_.damage) : 0;
            set(afterDeath_[h], rb_.monsterWins * woundedAfter + (1 - rb_.monsterWins) * alone(b_.stamina, h));
            for (int a = 1; a <= a_.stamina; ++a) {
                const double wounded = h - a_.damage > 0 ? defence(a, h - a_.damage) : 0;
                const double hit = a - a_.wound > 0 ? defence(a - a_.wound, h) : afterDeath(h);
                set(main_[at(a, h)], ra_.monsterWins * wounded + ra_.tie * defence(a, h) + ra_.heroWins * hit);
                const double attacked = h - b_.damage > 0 ? main(a, h - b_.damage) : 0;
                set(defence_[at(a, h)], rb_.monsterWins * attacked + (1 - rb_.monsterWins) * main(a, h));
            }
        }
        return change;
    }

    int h0_;
    Foe a_, b_;
    Round ra_, rb_;
    std::vector<double> main_, defence_, afterDeath_, alone_;
};

} // namespace fight::testing
