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

    QTabWidget* tabs;
    StartPage* start;
    StoresPage* stores;
    WayPage* way;
    JournalPage* journal;
    QPlainTextEdit* notes;

private:
    void refresh();
    AdventureKeeper* keeper_;
};
