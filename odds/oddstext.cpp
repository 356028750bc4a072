/*
 * Turns the figures and refusals of a solve into the German lines shown before and during a fight.
 * Chances are formatted by percentText, and goOnText pairs two of them where surviving to the
 * round limit counts beside victory. A missing figure becomes a refusal or a dash, not a zero.
 * During a fight, duringFightText chooses between a flight already ordered, a flight still on
 * offer and the plain chance, while questionAdvice covers a waiting luck question. The functions
 * keep no state between calls.
 */
#include "odds/oddstext.h"

#include "fight/int32.h"

#include <algorithm>
#include <cmath>

namespace odds {

std::string percentText(double p)
{
    // Only what is certain reads as certain.
    if (p == 0)
        return "0 %";
    if (p == 1)
        return "100 %";
    const double percent = p * 100;
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends here
    // and doesn't reach lround.
    if (!(percent >= 0.1))
        return "unter 0,1 %";
    if (percent > 99.9)
        return "über 99,9 %";
    // Rounds to whole tenths of a percent and splits them by integer arithmetic, so the decimal
    // comma doesn't depend on a locale: 0.4044 gives 404 tenths, then "40,4 %". The two bounds
    // above keep the tenths within 1 to 999, so rounding can produce neither "0,0 %" nor "100,0
    // %".
    const long tenths = std::lround(percent * 10);
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10) + " %";
}

std::string summaryText(double best, std::optional<double> withoutLuck)
{
    std::string text = "Siegchance: " + percentText(best);
    if (withoutLuck)
        text += "\nOhne Glücksproben: " + percentText(*withoutLuck);
    return text;
}

std::string summaryText(const Analysis& a)
{
    auto figure = [&](const Outcome& o) { return a.goOn ? goOnText(o.victory, o.survived) : percentText(o.victory); };
    auto why = [](const std::optional<Refused>& r) { return std::string(r ? r->what() : "–"); };
    // The heading belongs to the figure alone; a refusal's reason replaces the whole line. The
    // line without luck below keeps its heading either way, so that the two can be told apart.
    std::string text = a.best ? (a.goOn ? "Weiter: " : "Siegchance: ") + figure(*a.best) : why(a.bestRefused);
    if (a.luckTests)
        text += "\nOhne Glücksproben: " + (a.noLuck ? figure(*a.noLuck) : why(a.noLuckRefused));
    return text;
}

std::string goOnText(double victory, double survived)
{
    return "Sieg " + percentText(victory) + " + Überstanden " + percentText(survived);
}

std::string luckAdviceText(const Chances& c)
{
    // With goOn set, yes and no hold victory and survival together, so survival is the difference:
    // yes 0.71 with yesVictory 0.12 reads "Sieg 12,0 % + Überstanden 59,0 %".
    if (c.goOn)
        return "Weiter bei Ja: " + goOnText(c.yesVictory, c.yes - c.yesVictory) + ", bei Nein: "
            + goOnText(c.noVictory, c.no - c.noVictory);
    return "Siegchance bei Ja: " + percentText(c.yes) + ", bei Nein: " + percentText(c.no);
}

std::string duringQuestionText(const Chances& c)
{
    if (!c.goOn)
        return duringFightText(std::max(c.yes, c.no));
    // The better answer's, as the chance stands once it is given.
    const bool yes = c.adviseYes;
    // Both figures must come from the same answer, so adviseYes selects the victory and the total
    // it is subtracted from alike.
    return "Weiter jetzt: " + goOnText(yes ? c.yesVictory : c.noVictory, yes ? c.yes - c.yesVictory : c.no - c.noVictory);
}

std::string shortRefusal(const Refused& r)
{
    return r.reason == Refused::Reason::TooLarge ? "zu groß" : "nicht genau";
}

namespace {

std::string chanceOrRefusal(const std::optional<double>& p, const std::optional<Refused>& r)
{
    return p ? percentText(*p) : r ? shortRefusal(*r) : "–";
}

std::string goOnOrRefusal(const std::optional<double>& victory, const std::optional<double>& survived,
                          const std::optional<Refused>& r)
{
    // The pair is shown only when both figures are there; with one missing, the refusal or the
    // dash stands for both.
    return victory && survived ? goOnText(*victory, *survived) : r ? shortRefusal(*r) : "–";
}

} // namespace

std::string liveText(const Victories& v)
{
    if (v.goOn) {
        std::string text = "Weiter: " + goOnOrRefusal(v.best, v.bestSurvived, v.bestRefused);
        if (v.luckTests)
            text += " · ohne Glück: " + goOnOrRefusal(v.noLuck, v.noLuckSurvived, v.noLuckRefused);
        return text;
    }
    std::string text = "Siegchance: " + chanceOrRefusal(v.best, v.bestRefused);
    if (v.luckTests)
        text += " · ohne Glück: " + chanceOrRefusal(v.noLuck, v.noLuckRefused);
    return text;
}

std::string liveText(const Analysis& a) { return liveText(victoriesOf(a)); }

std::string policyNote(const Analysis& a)
{
    std::string text = a.goOn && a.luckTests ? "Glück eingesetzt, um weiterzukommen: Sieg oder Überstanden zählen gleich." : "";
    // The line break is added only after a first note, so a lone note has no empty line above it.
    if (a.neverFlees)
        text += (text.empty() ? "" : "\n") + std::string("Gerechnet für einen Helden, der nie flieht.");
    return text;
}

std::string refusalReasons(const Victories& v)
{
    std::string text;
    // The braced list holds copies of both refusals that live until the loop ends. Both solves can
    // fail for the same reason, so a text already contained in the result is not added again.
    for (const std::optional<Refused>& r : {v.bestRefused, v.noLuckRefused})
        if (r && text.find(r->what()) == std::string::npos)
            text += (text.empty() ? "" : "\n") + std::string(r->what());
    return text;
}

std::string refusalReasons(const Analysis& a) { return refusalReasons(victoriesOf(a)); }

std::string duringFightText(std::optional<double> chance)
{
    return "Siegchance jetzt: " + (chance ? percentText(*chance) : std::string("–"));
}

namespace {

// The hero after the flight's wound: alive with a Stärke, down, or dead.
std::string afterFlight(std::int32_t stamina, const fight::TFightState& now, bool named)
{
    // Death is tested before the knockout threshold, since a Stärke of 0 or less would meet both.
    // With knockedOutAt 2, 0 reads "tot", 2 reads "zu Boden" and 3 is shown as a number.
    if (stamina <= 0)
        return "tot";
    if (stamina <= now.rules.knockedOutAt)
        return "zu Boden";
    return (named ? "Stärke " : "") + std::to_string(stamina);
}

} // namespace

namespace {

// What the flight leaves the hero: "Stärke 6 (mit Glück: 7 oder 5)".
std::string flightLeaves(const fight::TFightState& now)
{
    const std::int32_t wounded = fight::subSat(now.heroStamina, fight::kFlightWound);
    std::string text = afterFlight(wounded, now, true);
    // The flight's wound gets the luck question as any wound does.
    if (now.luck >= now.minLuck) {
        // Luck gives one point of the wound back, and bad luck costs one more.
        const std::int32_t lucky = fight::addSat(wounded, 1), unlucky = fight::subSat(wounded, 1);
        // Two plain numbers can share the "Stärke" said before the bracket. Once either end is a
        // word, the number needs its own label: a wounded Stärke of 1 with knockedOutAt 0 reads
        // "Stärke 1 (mit Glück: Stärke 2 oder tot)".
        const bool bothAlive = lucky > now.rules.knockedOutAt && unlucky > now.rules.knockedOutAt && unlucky > 0;
        text += " (mit Glück: " + afterFlight(lucky, now, !bothAlive) + " oder " + afterFlight(unlucky, now, !bothAlive)
            + ")";
    }
    return text;
}

} // namespace

std::string flightAdviceText(const std::optional<Standing>& fighting, const fight::TFightState& now)
{
    auto chance = [&](const std::optional<double>& p) { return fighting && p ? percentText(*p) : std::string("–"); };
    // Victory is a plain number in Standing while the other shares are optional, so it is wrapped
    // to fit the same helper. Without a standing each share shows a dash, and the flight's side is
    // still complete.
    std::string text = "Weiterkämpfen: Sieg " + chance(fighting ? std::optional(fighting->victory) : std::nullopt);
    // Every end that can come, so that no share of them reads as safe.
    if (now.rules.roundLimit > 0)
        text += " · Überstanden " + chance(fighting ? fighting->survived : std::nullopt);
    if (now.rules.knockedOutAt > 0 || now.rules.loseAfter > 0)
        text += " · Niederlage " + chance(fighting ? fighting->defeat : std::nullopt);
    return text + " · Tod " + chance(fighting ? fighting->death : std::nullopt) + " — Fliehen: " + flightLeaves(now);
}

std::string duringFightText(const Standing& s)
{
    return s.survived ? "Weiter jetzt: " + goOnText(s.victory, *s.survived) : duringFightText(std::optional(s.victory));
}

std::string computingText(const fight::TFightState& now)
{
    // The flight's side needs no solve: the choice is shown as far as it is known.
    if (fight::mayFlee(now))
        return "Weiterkämpfen: wird berechnet … — Fliehen: " + flightLeaves(now);
    return std::string(now.rules.roundLimit > 0 ? "Weiter jetzt" : "Siegchance jetzt") + ": wird berechnet …";
}

std::string fleeingText(const fight::TFightState& now)
{
    return "Du fliehst vor der nächsten Runde: " + flightLeaves(now);
}

namespace {

// A monster's Stärke after a luck test on its wound: beaten, or the value.
std::string monsterAfter(std::int32_t stamina, const fight::TFightState& now)
{
    if (stamina <= 0)
        return "tot";
    // Reached only by a monster still alive: with surrenderAt 2, a Stärke of 2 gives up, while 0
    // has already read as dead.
    if (stamina <= now.rules.surrenderAt)
        return "gibt auf";
    return std::to_string(stamina);
}

// "Bei Ja: Stärke 16 bei Glück, 14 ohne; bei Nein: Stärke 15." for the wound in `now`.
std::string leavesText(const fight::TFightState& now, const fight::PendingLuckTest& test)
{
    if (test.kind == fight::PendingLuckTest::Kind::Wounding) {
        // The monster being fought is the last in the list, which must not be empty here.
        const std::int32_t m = now.monsters.back().stamina;
        // The wound is already taken off, so luck removes two more points and bad luck returns
        // one: from 5, "Monster 3 bei Glück, 6 ohne; bei Nein: Monster 5."
        return "Bei Ja: Monster " + monsterAfter(fight::subSat(m, 2), now) + " bei Glück, "
            + monsterAfter(fight::addSat(m, 1), now) + " ohne; bei Nein: Monster " + monsterAfter(m, now) + ".";
    }
    const std::int32_t h = now.heroStamina;
    return "Bei Ja: " + afterFlight(fight::addSat(h, 1), now, true) + " bei Glück, "
        + afterFlight(fight::subSat(h, 1), now, false) + " ohne; bei Nein: " + afterFlight(h, now, true) + ".";
}

} // namespace

QuestionAdvice questionAdvice(const std::optional<Chances>& chances, const fight::TFightState& now,
                              const fight::PendingLuckTest& test, bool fleeing)
{
    QuestionAdvice a;
    // Returns with chances left empty even if the caller passed some, so no figure for victory
    // stands beside a flight.
    if (fleeing || test.phase == fight::PendingLuckTest::Phase::Flight) {
        a.text = leavesText(now, test);
        a.nowText = test.phase == fight::PendingLuckTest::Phase::Flight ? "Du fliehst. " + a.text
                                                                         : "Du fliehst vor der nächsten Runde. " + a.text;
        return a;
    }
    a.chances = chances;
    // Without chances both texts stay empty.
    if (chances) {
        a.text = luckAdviceText(*chances);
        a.nowText = duringQuestionText(*chances);
    }
    return a;
}

std::string duringFightText(const FightOdds* odds, const fight::TFightState& now, bool simultaneous,
                            const fight::RoundStart& at, bool fleeing)
{
    // Comes first because an ordered flight makes the chance of fighting on irrelevant; odds is
    // not consulted and may be null.
    if (fleeing)
        return fleeingText(now);
    // Before the first round the fight stands where its solve began.
    const std::optional<Standing> standing = !odds ? std::nullopt
        : at.attacker < 0                          ? std::optional(odds->standing())
                                                   : odds->standingAt(now, simultaneous, at);
    // Tested before the missing standing, because the flight's outcome can be told even when the
    // chances are only dashes.
    if (fight::mayFlee(now))
        return flightAdviceText(standing, now);
    if (!standing)
        return now.rules.roundLimit > 0 ? "Weiter jetzt: –" : duringFightText(std::nullopt);
    return duringFightText(*standing);
}

} // namespace odds
