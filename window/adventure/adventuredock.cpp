/*
 * Builds a dock of five tabs and keeps them in step with the keeper, which holds the adventure
 * itself. Edits go from a page or the notes field to the keeper; its changed() signal comes back
 * through refresh(), which makes the tabs show what was kept. Text typed but not yet handed over
 * lives only in the fields of the start and stores pages, so pending and commit requests go to
 * those two; the notes are handed over at every change.
 */
#include "window/adventure/adventuredock.h"

#include "window/adventure/adventurekeeper.h"
#include "window/adventure/adventurepages.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

AdventureDock::AdventureDock(AdventureKeeper* keeper, std::function<sheet::HeroValues()> readHero, QWidget* parent)
    : QDockWidget(QStringLiteral("Abenteuerblatt"), parent)
    , keeper_(keeper)
{
    setObjectName(QStringLiteral("adventureDock"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("adventureTabs"));
    tabs->setDocumentMode(true);
    start = new StartPage(keeper, std::move(readHero));
    stores = new StoresPage(keeper);
    way = new WayPage(keeper);
    journal = new JournalPage(keeper);
    notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("notes"));
    notes->setPlaceholderText(QStringLiteral("Was sich der Held merken will: Hinweise, Zahlen, Namen …"));
    // Mnemonics apart from the window's own (Alt+K is KAMPF, Alt+W Würfel, …).
    tabs->addTab(start, QStringLiteral("H&eld"));
    tabs->addTab(stores, QStringLiteral("&Vorrat"));
    tabs->addTab(way, QStringLiteral("We&g"));
    tabs->addTab(journal, QStringLiteral("Ka&mpfbuch"));
    tabs->addTab(notes, QStringLiteral("&Notizen"));
    setWidget(tabs);
    // As wide as its widest tab and all the tabs' names from the start:
    // switching tabs hardly moves the log's edge, and hides no tab's name.
    int widest = tabs->tabBar()->sizeHint().width();
    for (int i = 0; i < tabs->count(); ++i) {
        // Polishing applies the style and its fonts first, so the size hint fits the tab as it
        // will look, though nothing is shown yet.
        tabs->widget(i)->ensurePolished();
        widest = std::max(widest, tabs->widget(i)->sizeHint().width());
    }
    tabs->setMinimumWidth(widest);

    // The journal's refresh only adds missing rows and never rewrites old ones, so another
    // adventure needs an empty list to fill. This relies on the keeper sending replaced() before
    // changed().
    connect(keeper, &AdventureKeeper::replaced, this, [this] {
        way->visited->clear();
        journal->entries->clear();
    });
    connect(keeper, &AdventureKeeper::changed, this, &AdventureDock::refresh);
    connect(start, &StartPage::edited, this, &AdventureDock::edited);
    connect(stores, &StoresPage::edited, this, &AdventureDock::edited);
    connect(notes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = notes->toPlainText();
        // Stops the echo: refresh() and the reset below set text the keeper already has, which
        // fires textChanged again.
        if (text.toStdString() == keeper_->adventure().notes)
            return;
        keeper_->setNotes(text);
        if (text.toStdString() != keeper_->adventure().notes) { // refused: too long
            notes->setPlainText(QString::fromStdString(keeper_->adventure().notes));
            notes->moveCursor(QTextCursor::End);
        }
    });
    refresh();
}

void AdventureDock::heroChanged() { start->refresh(); }

void AdventureDock::commitEdits()
{
    start->commit();
    stores->commit();
}

bool AdventureDock::hasPendingEdits() const { return start->pending() || stores->pending(); }

void AdventureDock::refresh()
{
    start->refresh();
    stores->refresh();
    way->refresh();
    journal->refresh();
    const QString text = QString::fromStdString(keeper_->adventure().notes);
    if (notes->toPlainText() != text)
        notes->setPlainText(text); // undone, redone or loaded; typing never gets here
}
