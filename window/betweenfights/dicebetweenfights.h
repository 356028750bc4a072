#pragma once
// Dice between fights: a luck test against the luck field, and one or two
// dice for whatever the book asks.
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QLineEdit;
class TableDice;

class DiceBetweenFights : public QObject {
    Q_OBJECT
public:
    struct Window {
        TableDice* dice;
        QLineEdit* luck;
        std::function<void(const QString&)> status;
        // The conversion error box for a field.
        std::function<void(const std::string& message, QLineEdit* field)> convertError;
    };
    DiceBetweenFights(Window window, QObject* parent);

    // Two dice against the luck field, which then goes down by one.
    void testLuck();
    // One or two dice; the result goes to the status bar.
    void roll(int dice);

private:
    Window window_;
};
