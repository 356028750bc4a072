#include "fight/fight.h"

#include "fight/int32.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace fight {

namespace {
std::string num(std::int32_t v) { return std::to_string(v); }

std::string luckQuestion(const char* opening, std::int32_t hero, std::int32_t monster,
                         const char* offer, std::int32_t luck, const char* warning)
{
    return std::string(opening) + "\r\nDeine Stärke: " + num(hero) + " | Stärke des Monsters: "
        + num(monster) + "\r\n" + offer + "\r\n(Wahrscheinlichkeit für Erfolg: "
        + std::to_string(luckChancePercent(luck)) + "%)\r\n" + warning;
}
} // namespace

int luckChancePercent(std::int32_t luck)
{
    int ways = 0; // of the 36 outcomes of two dice, those summing to at most luck
    for (int sum = 2; sum <= 12 && sum <= luck; ++sum)
        ways += 6 - std::abs(sum - 7);
    return ways * 100 / 36;
}

bool neverBeatsHero(const TMonster& m, std::int32_t heroSkill) { return addSat(12, m.skill) <= addSat(2, heroSkill); }

bool neverWoundsHero(const TMonster& m, std::int32_t heroSkill)
{
    return m.damage <= 0 || neverBeatsHero(m, heroSkill);
}

bool neverWounded(const TMonster& m, std::int32_t heroSkill, std::int32_t extraDamage)
{
    return std::int64_t{m.woundSize} + extraDamage <= 0 || addSat(12, heroSkill) <= addSat(2, m.skill);
}

bool onlyTies(const TMonster& m, std::int32_t heroSkill)
{
    const std::int32_t hero = addSat(2, heroSkill);
    return hero == addSat(12, heroSkill) && addSat(2, m.skill) == hero && addSat(12, m.skill) == hero;
}

Fight::Fight(TFightState state, FightHost& host)
    : s_(std::move(state))
    , host_(host)
    , monsterCount_(static_cast<int>(s_.monsters.size()))
{
}

void Fight::line(std::string_view text, LineKind kind) { host_.appendLine(text, kind); }

void Fight::line(std::string_view prefix, std::int32_t value, LineKind kind)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.assign(prefix);
    text_.append(digits, end);
    host_.appendLine(text_, kind);
}

bool Fight::pump()
{
    host_.processPendingEvents();
    return !stopRequested_;
}

bool Fight::roll(std::int32_t& result, RollFor what)
{
    pendingRoll_ = what;
    result = host_.rollDice(s_.fast);
    pendingRoll_.reset();
    return !stopRequested_;
}

void Fight::heading(const TMonster& m)
{
    line("", LineKind::Heading);
    line("Nächstes Monster: ", LineKind::Heading);
    line("Stärke: ", m.stamina, LineKind::Value);
    line("Gewandheit: ", m.skill, LineKind::Value);
}

FightResult Fight::result() const
{
    FightResult r;
    r.outcome = outcome_;
    r.heroStamina = s_.heroStamina;
    r.luck = s_.luck;
    r.luckShown = luckShown_;
    const bool fell = outcome_ == FightResult::Outcome::HeroDead || outcome_ == FightResult::Outcome::KnockedOut;
    const int at = fell ? fellAt_ : s_.current;
    r.monsterRow = at >= 0 ? monsterCount_ - at : 0;
    r.rounds = s_.round;
    r.roundsLost = s_.roundsLost;
    return r;
}

bool Fight::canFlee() const
{
    // From the first moment of the round before the rule's round: a main
    // round about to begin counts as begun, its flight taken before the next.
    TFightState inPlay = s_;
    if (mainStarting_)
        inPlay.round = addSat(inPlay.round, 1);
    // Asked for once, the flight is on its way: nothing more to choose.
    return mayFlee(inPlay) && outcome_ == FightResult::Outcome::Running && !stopRequested_ && !fleeRequested_;
}

void Fight::requestFlight()
{
    if (canFlee())
        fleeRequested_ = true;
}

void Fight::run()
{
    play();
    if (outcome_ == FightResult::Outcome::Running) // every other way out is a stop
        outcome_ = FightResult::Outcome::Stopped;
}

void Fight::play()
{
    if (!s_.monsters.empty()) {
        s_.current = static_cast<int>(s_.monsters.size()) - 1;
        for (;;) {
            heading(s_.monsters[s_.current]);
            for (;;) {
                // Only a hero entered at 0 or below (or at the rule's
                // threshold) gets here down: every wound is tested at once.
                if (!heroAlive())
                    return;
                if (cannotEnd()) {
                    line("Unentschieden: niemand kann mehr verletzt werden", LineKind::NoWound);
                    outcome_ = FightResult::Outcome::Draw;
                    return;
                }
                if (!combatRound(s_.current))
                    return;
                const bool won = s_.heroAttack > s_.monsterAttack, lost = s_.monsterAttack > s_.heroAttack;
                if (won && !woundMonster())
                    return;
                const TMonster& m = s_.monsters[s_.current];
                const bool dead = m.stamina <= 0, givesUp = !dead && m.stamina <= s_.rules.surrenderAt;
                if (dead)
                    line("Das Monster ist tot", LineKind::MonsterDead);
                else if (givesUp)
                    line("Das Monster gibt auf", LineKind::MonsterDead);
                // The rules on rounds end the fight at once, before any
                // round damage or waiting monster's attack.
                if (won && wonByRounds()) {
                    line("Sieg nach " + roundsText(s_.roundsWon, "gewonnenen"), LineKind::Victory);
                    break;
                }
                if (lost && s_.rules.loseAfter > 0 && s_.roundsLost >= s_.rules.loseAfter) {
                    line("Niederlage nach " + roundsText(s_.roundsLost, "verlorenen"), LineKind::HeroDead);
                    return (void)endAlive(FightResult::Outcome::Defeated);
                }
                if (dead || givesUp) {
                    if (!defendOthers(true))
                        return;
                    s_.monsters.pop_back();
                    break;
                }
                if (s_.roundDamage != 0) {
                    s_.heroStamina = subSat(s_.heroStamina, s_.roundDamage);
                    line("Du wurdest verletzt (Rundenschaden). Neue Stärke: ", s_.heroStamina,
                         LineKind::RoundInjury);
                }
                if (!heroAlive() || !defendOthers(false))
                    return;
                if (roundLimitReached())
                    return (void)endAlive(FightResult::Outcome::Survived);
            }
            if (wonByRounds())
                break;
            if (s_.current == 0)
                break;
            --s_.current;
            // The last round's monster died or gave up as the limit came: the
            // fight has moved on to the next, which never gets its round.
            if (roundLimitReached())
                return (void)endAlive(FightResult::Outcome::Survived);
        }
    }
    if (!heroAlive()) // no monster to fight, and a hero entered dead
        return;
    line("Du gewinnst mit Stärke: ", s_.heroStamina, LineKind::Victory);
    endAlive(FightResult::Outcome::Victory);
}

bool Fight::roundLimitReached() const { return s_.rules.roundLimit > 0 && s_.round >= s_.rules.roundLimit; }

bool Fight::wonByRounds() const { return s_.rules.winAfter > 0 && s_.roundsWon >= s_.rules.winAfter; }

bool Fight::endAlive(FightResult::Outcome outcome)
{
    if (outcome == FightResult::Outcome::Survived)
        line("Überstanden nach " + roundsText(s_.round), LineKind::NoWound);
    outcome_ = outcome;
    luckShown_ = host_.luckTicked();
    if (luckShown_)
        line("Dein Glück beträgt: ", s_.luck, LineKind::Value);
    return false;
}

bool Fight::flee()
{
    line("Du fliehst", LineKind::Fled);
    s_.heroStamina = subSat(s_.heroStamina, kFlightWound);
    if (s_.luck >= s_.minLuck && !luckTestWounded(s_.monsters[s_.current], PendingLuckTest::Phase::Flight))
        return false;
    line("Du wurdest verletzt. Neue Stärke: ", s_.heroStamina, LineKind::HeroWounded);
    if (!heroAlive())
        return false;
    line("Geflohen mit Stärke: ", s_.heroStamina, LineKind::Fled);
    return endAlive(FightResult::Outcome::Fled);
}

bool Fight::heroAlive()
{
    // Once the current monster has died (or given up), the fight has moved on to the next.
    fellAt_ = phase_ == PendingLuckTest::Phase::DefenceAfterDeath ? s_.current - 1 : s_.current;
    if (s_.heroStamina > 0 && s_.heroStamina <= s_.rules.knockedOutAt) {
        line("Du gehst zu Boden", LineKind::HeroDead);
        return endAlive(FightResult::Outcome::KnockedOut);
    }
    if (s_.heroStamina > 0)
        return true;
    line("Du bist tot", LineKind::HeroDead);
    outcome_ = FightResult::Outcome::HeroDead;
    return false;
}

bool Fight::combatRound(int index)
{
    roundStart_ = {phase_, index, s_.round, s_.roundsWon, s_.roundsLost};
    const bool main = phase_ == PendingLuckTest::Phase::Main;
    mainStarting_ = main;
    const bool passed = pump();
    mainStarting_ = false;
    if (!passed)
        return false;
    if (main) {
        // A flight asked for as this round began is taken before the next, where the rules allow it only then.
        if (fleeRequested_ && mayFlee(s_))
            return flee();
        s_.round = addSat(s_.round, 1);
    }
    std::int32_t r = 0;
    if (!roll(r, {RollFor::Kind::MonsterAttack, index}))
        return false;
    s_.monsterAttack = addSat(r, s_.monsters[index].skill);
    line("Kampfkraft (Monster): ", s_.monsterAttack, LineKind::Value);
    if (!pump() || !roll(r, {main ? RollFor::Kind::HeroAttack : RollFor::Kind::HeroDefence, index}))
        return false;
    s_.heroAttack = addSat(r, s_.heroSkill);
    line("Kampfkraft (Du): ", s_.heroAttack, LineKind::Value);
    if (!pump())
        return false;

    if (main && s_.heroAttack != s_.monsterAttack)
        (s_.heroAttack > s_.monsterAttack ? s_.roundsWon : s_.roundsLost) += 1;
    if (s_.monsterAttack > s_.heroAttack) {
        const TMonster& m = s_.monsters[index];
        s_.heroStamina = subSat(s_.heroStamina, m.damage);
        if (s_.luck >= s_.minLuck && !luckTestWounded(m, phase_))
            return false;
        line("Du wurdest verletzt. Neue Stärke: ", s_.heroStamina, LineKind::HeroWounded);
        return heroAlive();
    }
    if (s_.monsterAttack == s_.heroAttack)
        line("Niemand wurde verletzt", LineKind::NoWound);
    return true;
}

bool Fight::woundMonster()
{
    TMonster& m = s_.monsters[s_.current];
    m.stamina = clamp32(std::int64_t{m.stamina} - m.woundSize - s_.extraDamage);
    // A round won that brings "Sieg nach N gewonnenen Runden" ends the fight whatever
    // the monster has left: a luck test would cost Glück for nothing.
    if (s_.luck >= s_.minLuck && !wonByRounds() && !luckTestWounding(m))
        return false;
    line("Das Monster wurde verletzt. Neue Stärke: ", m.stamina, LineKind::MonsterWounded);
    return true;
}

bool Fight::ask(PendingLuckTest where, const std::string& text)
{
    pendingLuck_ = where;
    const bool yes = host_.askYesNo(text);
    pendingLuck_.reset();
    return yes;
}

bool Fight::luckTestWounded(const TMonster& m, PendingLuckTest::Phase phase)
{
    const int attacker = static_cast<int>(&m - s_.monsters.data());
    const bool yes = ask({PendingLuckTest::Kind::Wounded, phase, attacker}, luckQuestion(
        "Du wurdest verletzt. ", s_.heroStamina, m.stamina,
        "Willst du dein Glück versuchen, um einen Stärkepunkt zu erhalten?", s_.luck,
        "Warnung: Bei Mißerfolg verlierst du einen Extrapunkt"));
    if (stopRequested_)
        return false;
    if (!yes)
        return true;
    std::int32_t r = 0;
    if (!roll(r, {RollFor::Kind::LuckTest, -1}))
        return false;
    s_.heroStamina = r <= s_.luck ? addSat(s_.heroStamina, 1) : subSat(s_.heroStamina, 1);
    s_.luck = subSat(s_.luck, 1);
    return true;
}

bool Fight::luckTestWounding(TMonster& m)
{
    const bool yes = ask({PendingLuckTest::Kind::Wounding, PendingLuckTest::Phase::Main, s_.current}, luckQuestion(
        "Das Monster wurde verletzt. ", s_.heroStamina, m.stamina,
        "Willst du dein Glück versuchen, um das Monster um 2 Stärkepunkte mehr zu verletzen?",
        s_.luck, "Warnung: Bei Mißerfolg bekommt es einen Extrapunkt"));
    if (stopRequested_)
        return false;
    if (!yes)
        return true;
    std::int32_t r = 0;
    if (!roll(r, {RollFor::Kind::LuckTest, -1}))
        return false;
    m.stamina = r <= s_.luck ? subSat(m.stamina, 2) : addSat(m.stamina, 1);
    s_.luck = subSat(s_.luck, 1);
    return true;
}

bool Fight::defendOthers(bool beaten)
{
    if (s_.monsters.size() < 2 || !host_.simultaneousMode())
        return true;
    const int others = s_.current;
    phase_ = beaten ? PendingLuckTest::Phase::DefenceAfterDeath : PendingLuckTest::Phase::Defence;
    bool goOn = true;
    for (int i = 0; i < others && goOn; ++i) {
        line("Abwehr nächstes Monster: ", LineKind::Heading);
        goOn = combatRound(i);
        if (goOn && s_.heroAttack > s_.monsterAttack)
            line("Angriff des Monsters abgewehrt", LineKind::MonsterWounded);
    }
    phase_ = PendingLuckTest::Phase::Main;
    return goOn;
}

// True when the fight would otherwise repeat rounds forever: either no luck
// test is left and nothing that can still happen costs anyone Stärke, or no
// round can wound anyone at all, so no luck test can ever be offered either.
bool Fight::cannotEnd() const
{
    const TMonster& current = s_.monsters[s_.current];
    // One at or below its surrender value gives up after the next round, wounded or not.
    if (s_.roundDamage > 0 || current.stamina <= std::max(0, s_.rules.surrenderAt) || s_.rules.roundLimit > 0)
        return false;
    // A round won or lost counts towards its rule even where it wounds no one.
    if (s_.rules.winAfter > 0 && addSat(12, s_.heroSkill) > addSat(2, current.skill))
        return false;
    if (s_.rules.loseAfter > 0 && !neverBeatsHero(current, s_.heroSkill))
        return false;
    // The monsters that attack in a defensive round: the ones still waiting.
    const bool defences = s_.monsters.size() >= 2 && host_.simultaneousMode();
    auto allWaiting = [&](bool (*rule)(const TMonster&, std::int32_t)) {
        return !defences || std::all_of(s_.monsters.begin(), s_.monsters.begin() + s_.current,
                                         [&](const TMonster& m) { return rule(m, s_.heroSkill); });
    };
    if (s_.luck < s_.minLuck && neverWounded(current, s_.heroSkill, s_.extraDamage)
        && neverWoundsHero(current, s_.heroSkill) && allWaiting(neverWoundsHero))
        return true;
    return onlyTies(current, s_.heroSkill) && allWaiting(neverBeatsHero);
}

} // namespace fight
