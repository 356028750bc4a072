/*
 * Holds the choice of whose dice the player throws as two flags, on_ and heroOnly_, and keeps two
 * menu entries and a tick box in step with them. Clicks and setMode() go through set(), which
 * refuses while locked, stores the flags, redraws the controls and then emits changed(). keepIn()
 * instead loads the flags from a store, which later changes are written to.
 */
#include "window/dice/owndicesetting.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSettings>

OwnDiceSetting::OwnDiceSetting(QMenu* diceMenu, QCheckBox* box, QObject* parent)
    : QObject(parent)
    , box_(box)
{
    diceMenu->addSeparator();
    all_ = diceMenu->addAction(QStringLiteral("E&igene Würfel"));
    all_->setObjectName(QStringLiteral("ownDice"));
    all_->setCheckable(true);
    all_->setToolTip(QStringLiteral("Jeden Wurf mit den eigenen Würfeln werfen und eingeben"));
    heroOnlyAction_ = diceMenu->addAction(QStringLiteral("&Nur die Würfe des Helden"));
    heroOnlyAction_->setObjectName(QStringLiteral("ownDiceHeroOnly"));
    heroOnlyAction_->setCheckable(true);
    heroOnlyAction_->setToolTip(
        QStringLiteral("Eigene Würfel nur für die Würfe des Helden; die Monster würfelt Fehdomat"));
    box_->setToolTip(all_->toolTip());
    // triggered() and clicked() come from the user and not from setChecked(), so show() can set
    // the ticks without calling set() again.
    connect(all_, &QAction::triggered, this, [this](bool on) { set(on, heroOnly_); });
    connect(box_, &QCheckBox::clicked, this, [this](bool on) { set(on, heroOnly_); });
    connect(heroOnlyAction_, &QAction::triggered, this, [this](bool only) { set(on_, only); });
    show();
}

// Defined here, where QSettings is a complete type, as the unique_ptr needs to delete it.
OwnDiceSetting::~OwnDiceSetting() = default;

fight::OwnDice OwnDiceSetting::mode() const
{
    return !on_ ? fight::OwnDice::Off : heroOnly_ ? fight::OwnDice::HeroOnly : fight::OwnDice::All;
}

// Off leaves heroOnly_ alone: HeroOnly, then Off, then a tick in the box gives HeroOnly again, not
// All.
void OwnDiceSetting::setMode(fight::OwnDice mode)
{
    set(mode != fight::OwnDice::Off, mode == fight::OwnDice::HeroOnly || (mode == fight::OwnDice::Off && heroOnly_));
}

void OwnDiceSetting::set(bool on, bool heroOnly)
{
    if (locked_ || (on == on_ && heroOnly == heroOnly_)) {
        show(); // a refused click leaves its tick as it was
        return;
    }
    on_ = on;
    heroOnly_ = heroOnly;
    if (store_) {
        store_->setValue(QStringLiteral("wuerfel/eigene"), on_);
        store_->setValue(QStringLiteral("wuerfel/nurHeld"), heroOnly_);
    }
    show();
    emit changed(mode());
}

// Sets the flags directly, so a lock does not hold it back and nothing is written; changed() comes
// even if both stay the same. `store` must not be null.
void OwnDiceSetting::keepIn(std::unique_ptr<QSettings> store)
{
    store_ = std::move(store);
    // Anything but a clear yes is no: a damaged preference leaves the dice to Fehdomat.
    const auto yes = [this](const char* key) {
        const QVariant v = store_->value(QString::fromLatin1(key));
        // An INI store hands booleans back as text, hence the second test. A missing key gives
        // empty text and so counts as no.
        return v.typeId() == QMetaType::Bool ? v.toBool() : v.toString() == QLatin1String("true");
    };
    on_ = yes("wuerfel/eigene");
    heroOnly_ = yes("wuerfel/nurHeld");
    show();
    emit changed(mode());
}

void OwnDiceSetting::setLocked(bool locked)
{
    locked_ = locked;
    show();
}

void OwnDiceSetting::show()
{
    all_->setChecked(on_);
    heroOnlyAction_->setChecked(heroOnly_);
    box_->setChecked(on_);
    all_->setEnabled(!locked_);
    box_->setEnabled(!locked_);
    // Greyed while the dice are off, but its tick still shows the kept choice.
    heroOnlyAction_->setEnabled(!locked_ && on_);
}
