#pragma once
// Dice between fights: a luck test against the luck field, and one or two
// dice for whatever the book asks.
#include <QObject>

class TForm1;

class DiceBetweenFights : public QObject {
    Q_OBJECT
public:
    explicit DiceBetweenFights(TForm1* form);

    // Two dice against the luck field, which then goes down by one.
    void testLuck();
    // One or two dice; the result goes to the status bar.
    void roll(int dice);

private:
    // On the strip: tumbling, or at once when "schnell" is ticked.
    int throwDice(int dice);

    TForm1* form_;
};
