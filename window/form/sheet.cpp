// The window's whole input as a hero file holds it.
#include "window/form/form1.h"

#include "window/adventure/adventurekeeper.h"
#include "window/rules/fightrules.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

herofile::Sheet TForm1::readSheet() const
{
    return {readInput(), attackOneDefendAll->isChecked(), adventureKeeper->adventure()};
}

void TForm1::applySheet(const herofile::Sheet& sheet)
{
    applyFight({sheet.input, sheet.simultaneous});
    adventureKeeper->load(sheet.adventure);
}

// Replaces every row and field. Setting a text from code emits textChanged but not textEdited, so
// inputEdited stays silent here; a caller whose change should count as an edit emits it itself, as
// the adventure keeper's callback does.
void TForm1::applyFight(const sheet::FightSetup& fight)
{
    const fight::FightInput& in = fight.input;
    removeAllRows();
    const std::size_t rows = std::max<std::size_t>(in.rows.size(), 1); // a file without rows: one empty row
    for (std::size_t i = 0; i < rows; ++i)
        addMonsterRow();
    // Runs over the input's rows, not over `rows`: with none in the input, the one row just added
    // keeps the state addMonsterRow gave it.
    for (std::size_t i = 0; i < in.rows.size(); ++i) {
        const TMonsterRow& row = monsterRows[i];
        row.strengthEdit->setText(QString::fromStdString(in.rows[i].stamina));
        row.skillEdit->setText(QString::fromStdString(in.rows[i].skill));
        row.damageEdit->setText(QString::fromStdString(in.rows[i].damage));
        row.oneHitBox->setChecked(in.rows[i].oneHit);
    }
    Edit4->setText(QString::fromStdString(in.heroStamina));
    Edit5->setText(QString::fromStdString(in.heroSkill));
    Edit8->setText(QString::fromStdString(in.luck));
    Edit1->setText(QString::fromStdString(in.minLuck));
    Edit6->setText(QString::fromStdString(in.extraDamage));
    Edit7->setText(QString::fromStdString(in.roundDamage));
    rules_ = in.rules;
    if (fightRules) // not while the window is built
        fightRules->showRules();
    CheckBox2->setChecked(in.luckTicked);
    CheckBox1->setChecked(in.fast);
    (fight.simultaneous ? attackOneDefendAll : attackNacheinander)->setChecked(true);
    // `rules_` has no widget signal of its own, so a change in the rules alone is announced here.
    emit inputChanged();
}

void TForm1::removeAllRows()
{
    Timer1->stop(); // a removal still pending refers to a row that goes now
    for (const TMonsterRow& row : monsterRows)
        for (QWidget* w : row.controls())
            delete w;
    // Both lists hold pointers to the controls just deleted, so they are emptied together before
    // new rows are added.
    monsterRows.clear();
    rowTabOrder_.clear();
}
