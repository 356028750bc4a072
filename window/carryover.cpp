/*
 * Keeps the last won fight in won_ and the texts it replaced in before_; these two decide what can
 * be taken and undone. The writing_ flag tells the class's own writes from other changes to the
 * fields.
 */
#include "window/carryover.h"

#include <QAction>
#include <QLineEdit>

CarryOver::CarryOver(QLineEdit* stamina, QLineEdit* luck, QAction* take, QAction* undo,
                     std::function<void(const QString&)> status, QObject* parent)
    : QObject(parent)
    , stamina_(stamina)
    , luck_(luck)
    , take_(take)
    , undo_(undo)
    , status_(std::move(status))
{
    take_->setEnabled(false);
    undo_->setEnabled(false);
    connect(take_, &QAction::triggered, this, &CarryOver::take);
    connect(undo_, &QAction::triggered, this, &CarryOver::undo);
    // Any other change, typed or loaded, makes the old texts stale.
    connect(stamina_, &QLineEdit::textChanged, this, &CarryOver::fieldChanged);
    connect(luck_, &QLineEdit::textChanged, this, &CarryOver::fieldChanged);
}

// Drops the earlier win, so that a fight lost next leaves nothing to take. before_ stays, so a
// take can still be undone.
void CarryOver::fightStarted()
{
    won_.reset();
    take_->setEnabled(false);
}

void CarryOver::fightEnded(const fight::FightResult& result)
{
    if (result.outcome == fight::FightResult::Outcome::Victory)
        won_ = result;
    changedSinceFight_ = false;
    take_->setEnabled(won_.has_value());
}

void CarryOver::take()
{
    if (!won_)
        return;
    // The action stays enabled after a change, so that a click on it can say why nothing is taken.
    if (changedSinceFight_) {
        status_(QStringLiteral("Ergebnis nicht übernommen: Stärke oder Glück wurden nach dem Kampf geändert."));
        return;
    }
    // Saved before the first write: with Stärke 14 and 9 left after the fight, the field gets 9
    // and undo() brings back 14.
    before_ = Before{stamina_->text(), luck_->text()};
    setText(stamina_, QString::number(won_->heroStamina));
    if (won_->luckShown)
        setText(luck_, QString::number(won_->luck));
    take_->setEnabled(false);
    undo_->setEnabled(true);
}

void CarryOver::undo()
{
    if (!before_)
        return;
    setText(stamina_, before_->stamina);
    setText(luck_, before_->luck);
    before_.reset();
    undo_->setEnabled(false);
    // The result can be taken again, unless a new fight has emptied won_ since.
    take_->setEnabled(won_.has_value());
}

void CarryOver::fieldChanged()
{
    if (writing_)
        return;
    changedSinceFight_ = true;
    // A change after a take also ends the undo, which would overwrite the newer text.
    if (!before_)
        return;
    before_.reset();
    undo_->setEnabled(false);
}

void CarryOver::setText(QLineEdit* field, const QString& text)
{
    writing_ = true;
    field->setText(text);
    writing_ = false;
}
