#pragma once
// The book's own rules of the fight in the window: "Sonderregeln …" opens
// their dialog and says what is set; while a fight runs whose rules allow a
// flight, "Fliehen" (button and menu) takes it before the next round.
#include "fight/fight.h"

#include <QObject>

#include <functional>

class QAction;
class QPushButton;
class QWidget;

class FightRules : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* edit;   // "Sonderregeln …"
        QPushButton* flee;   // "Fliehen", in its place during a fight that allows one
        QAction* fleeAction; // Bearbeiten → Fliehen
        QAction* editAction; // Bearbeiten → Sonderregeln …
    };
    struct Window {
        QWidget* widget;
        std::function<fight::SpecialRulesInput()> rules;
        std::function<void(const fight::SpecialRulesInput&)> setRules;
        std::function<fight::Fight*()> runningFight;
    };
    FightRules(Controls controls, Window window, QObject* parent);

    // Opens the dialog; `focus`: the rule whose text was refused.
    void edit(std::optional<fight::Field::Kind> focus = std::nullopt);
    // The button says what is set (after the rules came from a file or the journal).
    void showRules();
    // During a fight: whether a flight can be taken now.
    void refreshFlight();
    void fightStarted();
    void fightFinished();

signals:
    // The player set other rules.
    void edited();
    // "Fliehen" was taken: the hero flees before the next round.
    void fleeAsked();

private:
    Controls c_;
    Window w_;
    bool fighting_ = false;
};
