#include "window/betweenfights/dicebetweenfights.h"

#include "window/dice/tabledice.h"

#include "fight/convert.h"
#include "sheet/adventure.h"

#include <QLineEdit>

DiceBetweenFights::DiceBetweenFights(Window window, QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
{
}

void DiceBetweenFights::testLuck()
{
    std::int32_t luck = 0;
    try {
        luck = fight::StrToInt(window_.luck->text().toStdString());
    } catch (const fight::ConvertError& e) {
        window_.convertError(e.message(), window_.luck);
        return;
    }
    const std::optional<int> pips = window_.dice->pips(fight::luckTestRoll(luck));
    if (!pips) // the player's own dice, called off: no test, the Glück stays
        return;
    const sheet::LuckTest test = sheet::testLuck(luck, *pips);
    window_.status(QString::fromStdString(test.text));
    window_.luck->setText(QString::number(test.luckAfter));
}

void DiceBetweenFights::roll(int dice)
{
    if (const std::optional<int> pips = window_.dice->pips(fight::plainRoll(dice)))
        window_.status(QStringLiteral("Wurf: %1").arg(*pips));
}
