/*
 * Passes fights, clicks and field edits to rules_, which decides, and carries its answer into the
 * two fields and the two actions. The handlers end in showActions(), so that the actions keep step
 * with rules_. Fields and actions are borrowed, not owned.
 */
#include "window/betweenfights/carryover.h"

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

void CarryOver::fightStarted()
{
    rules_.fightStarted();
    showActions();
}

void CarryOver::fightEnded(const fight::FightResult& result)
{
    rules_.fightEnded(result);
    showActions();
}

void CarryOver::take()
{
    // Read before anything is written, so adjust_ can compare the old texts with the result.
    const sheet::HeroTexts now{stamina_->text().toStdString(), luck_->text().toStdString()};
    const sheet::CarryOverRules::Taken taken = rules_.take(now);
    if (!taken.refusal.empty())
        status_(QString::fromStdString(taken.refusal));
    if (taken.texts)
        write(adjust_ ? adjust_(now, *taken.texts) : *taken.texts);
    showActions();
}

void CarryOver::undo()
{
    if (const std::optional<sheet::HeroTexts> before = rules_.undo())
        write(*before);
    showActions();
}

void CarryOver::fieldChanged()
{
    // setText() emits textChanged before it returns, so without this check write() would report
    // its own texts to rules_ as a later change.
    if (writing_)
        return;
    rules_.fieldsChanged();
    showActions();
}

void CarryOver::showActions()
{
    take_->setEnabled(rules_.canTake());
    undo_->setEnabled(rules_.canUndo());
}

// Only what differs is written: a field set to its own text would lose its
// cursor and its own undo.
void CarryOver::write(const sheet::HeroTexts& texts)
{
    writing_ = true;
    // With Stärke going from 14 to 9 and Glück staying at 8, only the Stärke field is set. The
    // pairs point at the texts instead of copying them.
    for (const auto& [field, text] : {std::pair{stamina_, &texts.stamina}, std::pair{luck_, &texts.luck}}) {
        const QString t = QString::fromStdString(*text);
        if (field->text() != t)
            field->setText(t);
    }
    writing_ = false;
}
