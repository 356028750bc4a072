/*
 * Provides dice between fights from one of three places: the player's own dice through the panel,
 * a dice source where one is set, or random faces on the strip. pips() chooses between the player
 * and total(); total() and faces() prefer the source to the strip.
 */
#include "window/dice/tabledice.h"

#include "window/dice/dicestrip.h"
#include "window/dice/owndicepanel.h"

#include <QCheckBox>

TableDice::TableDice(Window window, QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
{
}

std::array<int, 2> TableDice::thrown(int dice)
{
    const std::array<int, 2> faces = window_.fast->isChecked() ? window_.strip->throwAtOnce(dice)
                                                               : window_.strip->roll(dice, window_.frameDelay());
    // The strip's faces count from 0, with -1 for no die: {3, -1} becomes {4, 0}.
    return {faces[0] + 1, faces[1] >= 0 ? faces[1] + 1 : 0};
}

bool TableDice::playerRolls() const
{
    return window_.own && window_.ownMode && window_.ownMode() != fight::OwnDice::Off;
}

std::optional<std::array<int, 2>> TableDice::askPlayer(const fight::OwnRoll& what, std::function<bool()> calledOff)
{
    if (!window_.own)
        return std::nullopt;
    // Holds its own copies of both conditions, either of which may be empty; an empty one never
    // calls the roll off.
    const auto stopped = [closing = window_.closing, calledOff = std::move(calledOff)] {
        return (closing && closing()) || (calledOff && calledOff());
    };
    return window_.own->ask(what, stopped, false);
}

std::optional<int> TableDice::pips(const fight::OwnRoll& what, std::function<bool()> calledOff)
{
    if (!playerRolls())
        return total(what.dice);
    const auto own = askPlayer(what, std::move(calledOff));
    return own ? std::optional((*own)[0] + (*own)[1]) : std::nullopt;
}

int TableDice::total(int dice)
{
    // One call stands for the whole throw, whatever `dice` is, while faces() calls once per die.
    if (const auto& source = window_.source())
        return source(window_.fast->isChecked());
    const std::array<int, 2> f = thrown(dice);
    return f[0] + f[1];
}

std::array<int, 2> TableDice::faces(int dice)
{
    if (const auto& source = window_.source()) {
        const bool fast = window_.fast->isChecked();
        const int first = source(fast);
        return {first, dice == 2 ? source(fast) : 0};
    }
    return thrown(dice);
}
