#pragma once
// Dice thrown between fights, for all to see: tumbling on the strip, or
// shown at once when "schnell" is ticked. A dice source set for tests or
// benchmarks is asked instead, once per throw.
#include <QObject>

#include <array>
#include <chrono>
#include <functional>

class DiceStrip;
class QCheckBox;

class TableDice : public QObject {
    Q_OBJECT
public:
    struct Window {
        DiceStrip* strip;
        QCheckBox* fast;
        std::function<const std::function<int(bool fast)>&()> source;
        std::function<std::chrono::milliseconds()> frameDelay;
    };
    TableDice(Window window, QObject* parent);

    // The pips of one or two dice together.
    int total(int dice);
    // Each die's pips (the second 0 with one die); a dice source gives one die per call here.
    std::array<int, 2> faces(int dice);

private:
    std::array<int, 2> thrown(int dice);
    Window window_;
};
