/*
 * Ties the rules' button and menu entry to their dialog, and the flight's button and menu entry to
 * the running fight. The rules themselves stay in the window: they are read through w_.rules(),
 * and edit() writes them back through w_.setRules(). In a fight that allows a flight the two
 * buttons trade places, which refreshFlight() works out anew from the fight's state.
 */
#include "window/rules/fightrules.h"

#include "window/rules/specialrulesdialog.h"

#include <QAction>
#include <QPushButton>

FightRules::FightRules(Controls controls, Window window, QObject* parent)
    : QObject(parent)
    , c_(controls)
    , w_(std::move(window))
{
    c_.flee->hide();
    c_.fleeAction->setEnabled(false);
    connect(c_.edit, &QPushButton::clicked, this, [this] { edit(); });
    connect(c_.editAction, &QAction::triggered, this, [this] { edit(); });
    auto flee = [this] {
        fight::Fight* f = w_.runningFight();
        if (f)
            f->requestFlight();
        // Refreshed before the signal, so the controls already fit when fleeAsked is received; the
        // signal comes only if the fight now counts as fleeing.
        refreshFlight();
        if (f && f->fleeing())
            emit fleeAsked();
    };
    connect(c_.flee, &QPushButton::clicked, this, flee);
    connect(c_.fleeAction, &QAction::triggered, this, flee);
    showRules();
}

void FightRules::edit(std::optional<fight::Field::Kind> focus)
{
    SpecialRulesDialog dialog(w_.rules(), w_.widget);
    if (focus)
        dialog.focusRule(*focus);
    if (dialog.exec() != QDialog::Accepted || dialog.rules() == w_.rules())
        return;
    // Stored before showRules(), which reads the rules from the window again.
    w_.setRules(dialog.rules());
    showRules();
    emit edited();
}

void FightRules::showRules()
{
    std::string summary;
    try {
        summary = fight::rulesSummary(fight::readRules(w_.rules()));
    } catch (const fight::FieldError& e) {
        summary = e.message(); // a text from a file that is no rule: said when the fight starts
    }
    const int set = fight::rulesSet(w_.rules());
    c_.edit->setText(set ? QStringLiteral("Sonder&regeln (%1) …").arg(set) : QStringLiteral("Sonder&regeln …"));
    c_.edit->setToolTip(set ? QString::fromStdString(summary)
                            : QStringLiteral("Keine Sonderregeln: der Kampf, wie ihn jedes Buch kennt."));
}

void FightRules::refreshFlight()
{
    // Without fighting_ the fight counts as absent, whatever runningFight() returns, so the edit
    // button comes back. A fleeFrom of 0 has the same effect during a fight.
    const fight::Fight* f = fighting_ ? w_.runningFight() : nullptr;
    const bool allowed = f && f->state().rules.fleeFrom > 0;
    const bool now = allowed && f->canFlee();
    c_.flee->setVisible(allowed);
    c_.edit->setVisible(!allowed);
    if (allowed) // before the flight is allowed, from when
        c_.flee->setText(QString::fromStdString(fight::fleeLabel(f->state().rules, now, f->fleeing())));
    c_.flee->setEnabled(now);
    c_.fleeAction->setEnabled(now);
}

void FightRules::fightStarted()
{
    fighting_ = true;
    refreshFlight();
}

void FightRules::fightFinished()
{
    fighting_ = false;
    refreshFlight();
}
