#include "window/dicebetweenfights.h"

#include "window/form1.h"

#include "fight/convert.h"
#include "fight/int32.h"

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
    return faces[0] + 1 + (faces[1] >= 0 ? faces[1] + 1 : 0);
}

void DiceBetweenFights::testLuck()
{
    std::int32_t luck = 0;
    try {
        luck = fight::StrToInt(form_->Edit8->text().toStdString());
    } catch (const fight::ConvertError& e) {
        form_->showConvertError(e.message(), form_->Edit8);
        return;
    }
    const int r = throwDice(2);
    form_->showStatus(QStringLiteral("%1 Wurf %2, Glück %3.")
                          .arg(r <= luck ? QStringLiteral("Glück gehabt!") : QStringLiteral("Pech gehabt!"))
                          .arg(r)
                          .arg(luck));
    form_->Edit8->setText(QString::number(fight::subSat(luck, 1)));
}

void DiceBetweenFights::roll(int dice) { form_->showStatus(QStringLiteral("Wurf: %1").arg(throwDice(dice))); }
