#pragma once
// Carrying a won fight's result into the hero's fields, and taking it back.
#include "fight/result.h"
#include "sheet/adventure.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLineEdit;

class CarryOver : public QObject {
    Q_OBJECT
public:
    CarryOver(QLineEdit* stamina, QLineEdit* luck, QAction* take, QAction* undo,
              std::function<void(const QString&)> status, QObject* parent = nullptr);

    // What is written in place of a result, given the fields before it
    // (the adventure's caps); the result itself where none is set.
    using Adjust = std::function<sheet::HeroTexts(const sheet::HeroTexts& before, const sheet::HeroTexts& result)>;
    void setAdjust(Adjust adjust) { adjust_ = std::move(adjust); }

    void fightStarted();
    void fightEnded(const fight::FightResult& result);

    // The remaining Stärke into the hero's Stärke, and the remaining luck into
    // the luck field when it was shown at the end. Refused, with a word why,
    // once either field changed after the fight (a luck test between fights,
    // say): the result would overwrite that change.
    void take();
    // The texts from before, as long as neither field changed since.
    void undo();

private:
    void fieldChanged();
    void write(const sheet::HeroTexts& texts);
    void showActions();

    QLineEdit* stamina_;
    QLineEdit* luck_;
    QAction* take_;
    QAction* undo_;
    std::function<void(const QString&)> status_;
    sheet::CarryOverRules rules_;
    Adjust adjust_;
    bool writing_ = false;
};
