/*
 * Decides from a few flags whether a fight's result may go into the hero's fields: fightStarted()
 * and fightEnded() clear or set the result, fieldsChanged() blocks it, and take() and undo() flip
 * between taken and takeable. The luck test stands apart and keeps no state.
 */
#include "sheet/adventure.h"

#include "fight/int32.h"

namespace sheet {

void CarryOverRules::fightStarted()
{
    won_.reset();
    taken_ = false;
}

void CarryOverRules::fightEnded(const fight::FightResult& result)
{
    if (fight::heroLives(result.outcome)) {
        won_ = result;
        taken_ = false;
    }
    changedSinceFight_ = false;
}

void CarryOverRules::fieldsChanged()
{
    changedSinceFight_ = true;
    before_.reset();
}

CarryOverRules::Taken CarryOverRules::take(const HeroTexts& now)
{
    if (!canTake())
        return {};
    if (changedSinceFight_)
        return {std::nullopt, kRefused};
    before_ = now;
    taken_ = true;
    return {HeroTexts{std::to_string(won_->heroStamina), won_->luckShown ? std::to_string(won_->luck) : now.luck}, {}};
}

std::optional<HeroTexts> CarryOverRules::undo()
{
    std::optional<HeroTexts> before = std::move(before_);
    // Moving from an optional leaves it engaged, so without this reset canUndo() would stay true.
    before_.reset();
    if (before)
        taken_ = false;
    return before;
}

LuckTest testLuck(std::int32_t luck, int roll)
{
    const bool lucky = roll <= luck;
    return {lucky, fight::subSat(luck, 1),
            std::string(lucky ? "Glück gehabt!" : "Pech gehabt!") + " Wurf " + std::to_string(roll) + ", Glück "
                + std::to_string(luck) + "."};
}

} // namespace sheet
