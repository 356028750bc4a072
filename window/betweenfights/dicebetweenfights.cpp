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
    // The roll is asked for this Glück: where the field changes meanwhile (typed, a hero file opened),
    // the test is called off rather than counted against a value no longer there, or written over the new one.
    const QString asked = window_.luck->text();
    const auto changed = [this, asked] { return window_.luck->text() != asked; };
    const std::optional<int> pips = window_.dice->pips(fight::luckTestRoll(luck), changed);
    if (changed()) {
        window_.status(QStringLiteral("Glück testen abgebrochen: Glück wurde geändert."));
        return;
    }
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
