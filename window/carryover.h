#pragma once
// Carrying a won fight's result into the hero's fields, and taking it back.
#include "fight/result.h"

#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QLineEdit;

class CarryOver : public QObject {
    Q_OBJECT
public:
    CarryOver(QLineEdit* stamina, QLineEdit* luck, QAction* take, QAction* undo, QObject* parent = nullptr);

    void fightStarted();
    void fightEnded(const fight::FightResult& result);

    // The remaining Stärke into the hero's Stärke, and the remaining luck into
    // the luck field when it was shown at the end.
    void take();
    // The texts from before, as long as neither field changed since.
    void undo();

private:
    void fieldChanged();
    void setText(QLineEdit* field, const QString& text);

    QLineEdit* stamina_;
    QLineEdit* luck_;
    QAction* take_;
    QAction* undo_;
    std::optional<fight::FightResult> won_;
    struct Before {
        QString stamina, luck;
    };
    std::optional<Before> before_;
    bool writing_ = false;
};
