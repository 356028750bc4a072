#pragma once
// "Abenteuerblatt": the adventure sheet in a dock beside the fight, its
// parts as tabs; shown and hidden from "Ansicht", and floatable.
#include "sheet/adventuredata.h"

#include <QDockWidget>

#include <functional>

class AdventureKeeper;
class JournalPage;
class QPlainTextEdit;
class QTabWidget;
class StartPage;
class StoresPage;
class WayPage;

class AdventureDock : public QDockWidget {
    Q_OBJECT
public:
    AdventureDock(AdventureKeeper* keeper, std::function<sheet::HeroValues()> readHero, QWidget* parent);

    // The hero's fields changed: the values against their start follow.
    void heroChanged();
    // What its fields show but have not handed over (typed without Enter or
    // Tab, an item being edited) goes to the keeper: before a save, a close,
    // an undo or an action reads the sheet.
    void commitEdits();
    bool hasPendingEdits() const;

    QTabWidget* tabs;
    StartPage* start;
    StoresPage* stores;
    WayPage* way;
    JournalPage* journal;
    QPlainTextEdit* notes;

signals:
    // A first key typed in one of its fields: a change, before it is handed over.
    void edited();

private:
    void refresh();
    AdventureKeeper* keeper_;
};
