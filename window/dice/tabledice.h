#pragma once
// Dice thrown between fights, for all to see: tumbling on the strip, or
// shown at once when "schnell" is ticked. A dice source set for tests or
// benchmarks is asked instead, once per throw. With the player's own dice
// on, each roll is asked of the player instead.
#include "fight/ownroll.h"

#include <QObject>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class DiceStrip;
class OwnDicePanel;
class QCheckBox;

class TableDice : public QObject {
    Q_OBJECT
public:
    struct Window {
        DiceStrip* strip;
        QCheckBox* fast;
        std::function<const std::function<int(bool fast)>&()> source;
        std::function<std::chrono::milliseconds()> frameDelay;
        OwnDicePanel* own = nullptr;
        std::function<fight::OwnDice()> ownMode = {};
        // The window closes: a roll asked for ends without dice.
        std::function<bool()> closing = {};
    };
    TableDice(Window window, QObject* parent);

    // The pips of one or two dice together.
    int total(int dice);
    // Each die's pips (the second 0 with one die); a dice source gives one die per call here.
    std::array<int, 2> faces(int dice);

    // The player rolls between fights (their own dice are on).
    bool playerRolls() const;
    // The player's own dice for `what` (the second 0 with one die); none where called off: by the
    // player, the window closing, or `calledOff` coming true meanwhile.
    std::optional<std::array<int, 2>> askPlayer(const fight::OwnRoll& what, std::function<bool()> calledOff = {});
    // The pips of `what`: the player's own dice where they roll (none where called off), else total().
    std::optional<int> pips(const fight::OwnRoll& what, std::function<bool()> calledOff = {});

private:
    std::array<int, 2> thrown(int dice);
    Window window_;
};
