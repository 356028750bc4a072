/*
 * Throws dice outside a fight and reports through the form: a luck test reads the luck field,
 * weighs it against two dice and writes the new luck back, while a plain roll only shows its
 * total.
 */
#include "window/dicebetweenfights.h"

#include "window/form1.h"

#include "fight/convert.h"
#include "sheet/adventure.h"

#include <QCheckBox>
#include <QLineEdit>

DiceBetweenFights::DiceBetweenFights(TForm1* form)
    : QObject(form)
    , form_(form)
{
}

int DiceBetweenFights::throwDice(int dice)
{
    const bool fast = form_->CheckBox1->isChecked();
    if (form_->diceSource())
        return form_->diceSource()(fast);
    const std::array<int, 2> faces =
        fast ? form_->PaintBox1->throwAtOnce(dice) : form_->PaintBox1->roll(dice, form_->frameDelay());
    // Faces count from 0 and a negative second one adds nothing: {3, 5} gives 4 + 6 = 10, {3, -1}
    // gives 4.
    return faces[0] + 1 + (faces[1] >= 0 ? faces[1] + 1 : 0);
}

void DiceBetweenFights::testLuck()
{
    std::int32_t luck = 0;
    try {
        luck = fight::StrToInt(form_->Edit8->text().toStdString());
    } catch (const fight::ConvertError& e) {
        // Unreadable luck ends the test before a die is thrown, and the field keeps its text.
        form_->showConvertError(e.message(), form_->Edit8);
        return;
    }
    const sheet::LuckTest test = sheet::testLuck(luck, throwDice(2));
    form_->showStatus(QString::fromStdString(test.text));
    form_->Edit8->setText(QString::number(test.luckAfter));
}

void DiceBetweenFights::roll(int dice) { form_->showStatus(QStringLiteral("Wurf: %1").arg(throwDice(dice))); }
