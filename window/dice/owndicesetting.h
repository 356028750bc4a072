#pragma once
// Whose rolls the player makes with their own dice: off (the default), all,
// or only the hero's. One setting behind the Würfel menu's two checkable
// entries and the tick box on the dice strip; kept as the player's
// preference (not in the hero file) where a store is given.
#include "fight/ownroll.h"

#include <QObject>

#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QSettings;

class OwnDiceSetting : public QObject {
    Q_OBJECT
public:
    OwnDiceSetting(QMenu* diceMenu, QCheckBox* box, QObject* parent);
    ~OwnDiceSetting() override;

    fight::OwnDice mode() const;
    void setMode(fight::OwnDice mode);
    // Read from `store` now, and written there at every change.
    void keepIn(std::unique_ptr<QSettings> store);
    // A fight runs with the setting it started with.
    void setLocked(bool locked);

    QAction* ownDiceAction() const { return all_; }
    QAction* heroOnlyAction() const { return heroOnlyAction_; }

signals:
    void changed(fight::OwnDice mode);

private:
    void show();
    void set(bool on, bool heroOnly);

    bool on_ = false;
    bool heroOnly_ = false; // kept while the dice are off, for when they are on again
    QAction* all_;
    QAction* heroOnlyAction_;
    QCheckBox* box_;
    std::unique_ptr<QSettings> store_;
    bool locked_ = false;
};
