#pragma once
// "Sonderregeln": the rules a book prints beside a fight, one field each;
// empty is off. A text that is no whole number from 0 keeps the dialog open
// with the reason beside it.
#include "fight/state.h"

#include <QDialog>

#include <array>
#include <iterator>
#include <optional>

class QLabel;
class QLineEdit;

class SpecialRulesDialog : public QDialog {
    Q_OBJECT
public:
    SpecialRulesDialog(const fight::SpecialRulesInput& rules, QWidget* parent);

    fight::SpecialRulesInput rules() const;
    // The field of one rule, focused and selected (after a refusal elsewhere).
    void focusRule(fight::Field::Kind kind);
    void accept() override;

    std::array<QLineEdit*, std::size(fight::kRuleFields)> fields{};
    QLabel* problem = nullptr;
    QLabel* hint = nullptr; // a rule the round limit never lets come

private:
    void showHint();
};
