#pragma once
// How chances read in the window: German, with a decimal comma.
#include "odds/odds.h"

#include <optional>
#include <string>

namespace odds {

// "77,6 %"; exactly 0 and 1 read "0 %" and "100 %", and what lies strictly
// between them but below 0,1 % or above 99,9 % says so, so that no
// uncertain chance reads as certain.
std::string percentText(double p);
// The answer of the "Chancen" button; `withoutLuck` only when luck tests can be offered.
std::string summaryText(double best, std::optional<double> withoutLuck);
// The same for a whole analysis: where a round limit can end the fight, each
// line names going on ("Weiter: Sieg 0 % + Überstanden 71,0 %"); a refusal's reason where there is no figure.
std::string summaryText(const Analysis& a);
// "Sieg 12,0 % + Überstanden 59,0 %": going on, where a round limit can end the fight.
std::string goOnText(double victory, double survived);
// Shown below a luck question.
std::string luckAdviceText(const Chances& c);
// The live display while a luck question waits: the chance once the better answer is given.
std::string duringQuestionText(const Chances& c);

// A refusal in a word or two, where the full reason does not fit.
std::string shortRefusal(const Refused& r);
// The window's live display: "Siegchance: 40,4 % · ohne Glück: 5,6 %"
// (the second part only where luck tests can be offered).
std::string liveText(const Victories& v);
std::string liveText(const Analysis& a);
// Under the whole outcome: what luck was used for where that is not plain
// victory, and where the rules allow a flight, that it is never taken; else empty.
std::string policyNote(const Analysis& a);
// The reasons of the refusals, one per line; empty when there are none.
std::string refusalReasons(const Victories& v);
std::string refusalReasons(const Analysis& a);
// During a fight: "Siegchance jetzt: 62,3 %", or a dash where it is not known.
std::string duringFightText(std::optional<double> chance);
// Where a round limit can end the fight: "Weiter jetzt: Sieg 12,0 % + Überstanden 59,0 %".
std::string duringFightText(const Standing& s);
// While the hero may flee, both sides of the choice: "Weiterkämpfen: Sieg
// 38,2 % · Tod 55,1 % — Fliehen: Stärke 6 (mit Glück: 7 oder 5)", with
// Überstanden and Niederlage where they can come.
std::string flightAdviceText(const std::optional<Standing>& fighting, const fight::TFightState& now);
// The live display during a fight at the start of round `at` (attacker −1:
// before the first), from the fight's solve where there is one: the chance
// of victory now, or, where the hero may flee, the flight's advice.
// `fleeing`: "Fliehen" is pressed; the hero flees before the next round, and
// the display says so with what the flight leaves.
std::string duringFightText(const FightOdds* odds, const fight::TFightState& now, bool simultaneous,
                            const fight::RoundStart& at, bool fleeing = false);
// While the fight's chance is still being solved: "Siegchance jetzt: wird berechnet …"; where the
// hero may flee, "Weiterkämpfen: wird berechnet … — Fliehen: Stärke 6 (mit Glück: 7 oder 5)".
std::string computingText(const fight::TFightState& now);
// "Du fliehst vor der nächsten Runde: Stärke 6 (mit Glück: 7 oder 5)".
std::string fleeingText(const fight::TFightState& now);

// What a luck question shows below itself, and the live display while it waits.
struct QuestionAdvice {
    std::optional<Chances> chances; // where a chance decides the answer
    std::string text;               // the chances of both answers, or what each leaves; empty: nothing known
    std::string nowText;            // empty: the display keeps what it says
};
// Below a question whose chances are still being solved.
inline constexpr const char* kChancesComing = "Die Chancen werden berechnet …";
// `chances` from the fight's solve, where it covers the question. While the
// hero flees (the flight's own wound, and the rest of the round after
// "Fliehen"), no chance of victory decides: each answer's Stärke is said
// ("Bei Ja: Stärke 16 bei Glück, 14 ohne; bei Nein: Stärke 15.").
QuestionAdvice questionAdvice(const std::optional<Chances>& chances, const fight::TFightState& now,
                              const fight::PendingLuckTest& test, bool fleeing);

} // namespace odds
