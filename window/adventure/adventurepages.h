#pragma once
// The tabs of the adventure sheet. Each shows its part of what the keeper
// holds and hands what the player does to the keeper; refresh() follows a change.
#include "sheet/adventuredata.h"

#include <QWidget>

#include <array>
#include <functional>

class AdventureKeeper;
class ElidedLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Held": the starting values against the current ones, restoring, rolling a hero.
class StartPage : public QWidget {
    Q_OBJECT
public:
    StartPage(AdventureKeeper* keeper, std::function<sheet::HeroValues()> readHero, QWidget* parent = nullptr);
    void refresh();
    // A starting value typed but not yet handed over goes to the keeper; true
    // where one was waiting.
    bool commit();
    bool pending() const;

    std::array<ElidedLabel*, 3> current; // "Stärke 14 von 22"
    std::array<QLineEdit*, 3> start;  // Anfangswert, empty while there is none
    std::array<QPushButton*, 3> restore;
    QCheckBox* raiseLuck;             // the usual rule for Glück
    QPushButton* rollHero;

signals:
    void edited();

private:
    void startEdited(int value);
    QString keptText(int value) const;
    AdventureKeeper* keeper_;
    std::function<sheet::HeroValues()> readHero_;
};

// "Vorrat": Proviant with meals, Gold, and the Gegenstände.
class StoresPage : public QWidget {
    Q_OBJECT
public:
    explicit StoresPage(AdventureKeeper* keeper, QWidget* parent = nullptr);
    void refresh();
    // Counts typed and an item being edited in place go to the keeper.
    void commit();
    bool pending() const;

    QSpinBox* provisions;
    QPushButton* eat;
    QSpinBox* gold;
    QTableWidget* items; // name and count, edited in place
    QLineEdit* newName;
    QSpinBox* newCount;
    QPushButton* addItem;
    QPushButton* removeItem;

signals:
    // A first key in one of its fields, before anything is handed over.
    void edited();

private:
    void itemEdited(int row);
    void add();
    QWidget* openEditor() const; // an item's cell being edited
    AdventureKeeper* keeper_;
    bool refreshing_ = false;
};

// "Weg": where the hero is, the sections visited newest first, and going back.
class WayPage : public QWidget {
    Q_OBJECT
public:
    explicit WayPage(AdventureKeeper* keeper, QWidget* parent = nullptr);
    void refresh();
    // "Gehe zu Abschnitt …": asks which.
    void askForSection();

    ElidedLabel* section; // "Abschnitt 48", long names ending in "…"
    QPushButton* goTo;
    QListWidget* visited; // row 0 is the latest visit
    QPushButton* returnHere;

private:
    AdventureKeeper* keeper_;
};

// "Kampfbuch": the fights, newest first, each loadable back into the window.
class JournalPage : public QWidget {
    Q_OBJECT
public:
    explicit JournalPage(AdventureKeeper* keeper, QWidget* parent = nullptr);
    void refresh();

    QListWidget* entries; // row 0 is the latest fight
    QPushButton* loadFight;

private:
    AdventureKeeper* keeper_;
};

// One line for a journal entry and one for a visit, as the lists show them.
QString journalText(const sheet::JournalEntry& entry);
QString visitText(const sheet::Visit& visit);
