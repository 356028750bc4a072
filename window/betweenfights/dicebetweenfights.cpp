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
    int pips = 0;
    if (window_.dice->playerRolls()) {
        const auto own = window_.dice->askPlayer(fight::luckTestRoll(luck));
        if (!own) // called off: no test, the Glück stays
            return;
        pips = (*own)[0] + (*own)[1];
    } else {
        pips = window_.dice->total(2);
    }
    const sheet::LuckTest test = sheet::testLuck(luck, pips);
    window_.status(QString::fromStdString(test.text));
    window_.luck->setText(QString::number(test.luckAfter));
}

void DiceBetweenFights::roll(int dice)
{
    if (window_.dice->playerRolls()) {
        if (const auto own = window_.dice->askPlayer(fight::plainRoll(dice)))
            window_.status(QStringLiteral("Wurf: %1").arg((*own)[0] + (*own)[1]));
        return;
    }
    window_.status(QStringLiteral("Wurf: %1").arg(window_.dice->total(dice)));
}
