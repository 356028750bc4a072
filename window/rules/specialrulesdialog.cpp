/*
 * Shows one text field for each entry of kRuleFields and hands the contents back through rules()
 * as texts, not numbers. A shared index ties fields, kRuleFields and kLabels together. Each change
 * refreshes the hint, but a text is refused only in accept(), which then shows the problem label
 * and keeps the dialog open. An accepted dialog therefore holds texts that readRules() can read.
 */
#include "window/rules/specialrulesdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

using fight::kRuleFields;

// Each rule's label and tool tip, in the order of kRuleFields (the order shown).
const std::pair<const char*, const char*> kLabels[] = {
    {"&Flucht nach Runde:", "Nach so vielen Angriffsrunden darf der Held fliehen, gezählt wie im Buch "
                            "(„nach zwei Angriffsrunden“: 2)."},
    {"Kampf &endet nach Runden:", "Wer nach so vielen Angriffsrunden lebt, hat überstanden."},
    {"&Sieg nach gewonnenen Runden:", "So viele gewonnene Angriffsrunden sind ein Sieg."},
    {"&Niederlage nach verlorenen Runden:", "So viele verlorene Angriffsrunden sind eine Niederlage."},
    {"&Monster gibt auf bei Stärke ≤", "Ein Monster mit so wenig Stärke gibt auf, als wäre es tot."},
    {"&Held geht zu Boden bei Stärke ≤", "Ein Held mit so wenig Stärke verliert, ohne zu sterben."},
};
// A rule added without a label stops the build here instead of leading to a read past the table.
// Only the number is checked, so the order must be kept by hand.
static_assert(std::size(kLabels) == std::size(kRuleFields));

} // namespace

SpecialRulesDialog::SpecialRulesDialog(const fight::SpecialRulesInput& rules, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sonderregeln"));
    auto* intro = new QLabel(QStringLiteral("Die Regeln, die das Buch neben den Kampf druckt. Leer heißt: aus."));
    intro->setWordWrap(true);
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The flight's field counts as the book does; the sheet keeps the round before which it may come.
        const std::string& kept = rules.*kRuleFields[i].text;
        const bool flight = kRuleFields[i].kind == fight::Field::Kind::FleeFrom;
        // rules() turns the flight's text back with fleeKeptText(). The two must stay opposites,
        // or opening the dialog and pressing OK would change the rule.
        QLineEdit* field = fields[i] = new QLineEdit(QString::fromStdString(flight ? fight::fleeFieldText(kept) : kept));
        field->setObjectName(QString::fromUtf8(kRuleFields[i].name));
        field->setPlaceholderText(QStringLiteral("aus"));
        field->setMaxLength(64); // as every field of a hero file
        field->setToolTip(QString::fromUtf8(kLabels[i].second));
        // The & in a label gives its field an Alt key, because addRow() makes the field the
        // label's buddy.
        form->addRow(QString::fromUtf8(kLabels[i].first), field);
    }
    problem = new QLabel;
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #c00000"));
    problem->hide();
    hint = new QLabel;
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    // A refusal belongs to the text refused: typing anew takes it away.
    for (QLineEdit* field : fields) {
        // textEdited comes from the user's typing alone, textChanged from clear() as well. So
        // "Alle aus" refreshes the hint by itself but has to hide the problem label on its own.
        connect(field, &QLineEdit::textEdited, problem, &QWidget::hide);
        connect(field, &QLineEdit::textChanged, this, &SpecialRulesDialog::showHint);
    }
    showHint();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button with ResetRole does not close the dialog: the fields are emptied, and only OK makes
    // that count.
    QPushButton* off = buttons->addButton(QStringLiteral("Alle &aus"), QDialogButtonBox::ResetRole);
    off->setObjectName(QStringLiteral("allOff"));
    connect(off, &QPushButton::clicked, this, [this] {
        for (QLineEdit* f : fields)
            f->clear();
        problem->hide();
    });
    // accept() is virtual, so this still reaches the check in SpecialRulesDialog::accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addLayout(form);
    column->addWidget(problem);
    column->addWidget(hint);
    column->addWidget(buttons);
}

void SpecialRulesDialog::showHint()
{
    std::string text;
    try {
        // A text that can't be read throws here; the hint's text then stays empty and the label is
        // hidden, with no complaint while typing.
        text = fight::rulesHint(fight::readRules(rules()));
    } catch (const fight::FieldError&) {
        // a text that is no rule is refused at OK
    }
    hint->setText(QString::fromStdString(text));
    hint->setVisible(!text.empty());
}

// Returns whatever is typed, readable or not; a caller that needs valid rules passes it to
// readRules(), as accept() does.
fight::SpecialRulesInput SpecialRulesDialog::rules() const
{
    fight::SpecialRulesInput texts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string typed = fields[i]->text().toStdString();
        texts.*kRuleFields[i].text = kRuleFields[i].kind == fight::Field::Kind::FleeFrom ? fight::fleeKeptText(typed) : typed;
    }
    return texts;
}

void SpecialRulesDialog::focusRule(fight::Field::Kind kind)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (kRuleFields[i].kind == kind) {
            fields[i]->setFocus(Qt::OtherFocusReason);
            // Selected, so that the next key typed replaces the old text.
            fields[i]->selectAll();
        }
}

void SpecialRulesDialog::accept()
{
    try {
        // Called only for its exception; the rules it returns are not kept.
        fight::readRules(rules());
    } catch (const fight::FieldError& e) {
        problem->setText(QString::fromStdString(e.sentence()));
        problem->show();
        focusRule(e.where.kind);
        // Leaving without QDialog::accept() keeps exec() running, with the cursor in the refused
        // field.
        return;
    }
    QDialog::accept();
}
