// The menu bar, the status bar, and the capabilities around the fight,
// connected to the window.
#include "window/rules/fightrules.h"
#include "window/form/form1.h"

#include "window/adventure/adventuredock.h"
#include "window/adventure/adventurekeeper.h"
#include "window/betweenfights/carryover.h"
#include "window/betweenfights/dicebetweenfights.h"
#include "window/app/help.h"
#include "window/chances/liveodds.h"
#include "window/files/herofiles.h"
#include "window/files/logkeeper.h"
#include "window/form/longvalues.h"
#include "window/form/shortcutguard.h"
#include "window/dice/owndicepanel.h"
#include "window/dice/owndicesetting.h"
#include "window/dice/tabledice.h"

#include "log/logview.h"

#include <QAction>
#include <QDockWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QStatusBar>

void TForm1::buildBars()
{
    menu = buildMenus(menuBar(), this);
    statusText_ = new QLabel;
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(statusText_, 1);
    oddsDisplay = new QLabel;
    oddsDisplay->setObjectName(QStringLiteral("oddsDisplay"));
    statusBar()->addPermanentWidget(oddsDisplay);
}

void TForm1::openHeroFile(const QString& path) { heroFiles_->openFile(path); }

QString TForm1::statusText() const { return statusText_->text(); }

void TForm1::showStatus(const QString& text) { statusText_->setText(text); }

void TForm1::watchInput(QLineEdit* field)
{
    // Long enough for any number; a hero file keeps no more.
    field->setMaxLength(herofile::kMaxText);
    if (!longValues_)
        longValues_ = new LongValues(this);
    longValues_->watch(field);
    connect(field, &QLineEdit::textChanged, this, &TForm1::inputChanged);
    connect(field, &QLineEdit::textEdited, this, &TForm1::inputEdited);
}

void TForm1::watchInput(QAbstractButton* box)
{
    connect(box, &QAbstractButton::toggled, this, &TForm1::inputChanged);
    connect(box, &QAbstractButton::clicked, this, &TForm1::inputEdited);
}

// The window grows by a docked widget shown beside the fight, as far as the
// screen allows, so that the fight's own half keeps its width; it moves left
// where it would reach past the screen.
void TForm1::makeRoomFor(QDockWidget* dock, int extra)
{
    if (extra <= 0 || dock->isFloating() || isMaximized() || isFullScreen() || !screen())
        return;
    const QRect room = screen()->availableGeometry();
    const int frame = frameGeometry().width() - width();
    resize(std::min(width() + extra, std::max(width(), room.width() - frame)), height());
    const int over = frameGeometry().x() + width() + frame - room.right() - 1;
    if (over > 0)
        move(std::max(room.left(), frameGeometry().x() - over), frameGeometry().y());
}

// Room on the screen for the window at its designed width and the dock beside it.
bool TForm1::roomBesideFor(const QDockWidget* dock) const
{
    if (!screen())
        return true;
    const int frame = std::max(0, frameGeometry().width() - geometry().width());
    const int splitter = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    return screen()->availableGeometry().width() >= kDesignedWidth + splitter + dock->minimumSizeHint().width() + frame;
}

// A window of the program's own wholly on the screen it is on: moved in, and made smaller where it must.
void TForm1::placeOnScreen(QWidget* window)
{
    const QScreen* s = window->screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    const QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                         window->geometry().top() - window->frameGeometry().top(),
                         window->frameGeometry().right() - window->geometry().right(),
                         window->frameGeometry().bottom() - window->geometry().bottom());
    const QRect inner = room.marginsRemoved(frame);
    QRect g = window->geometry();
    g.setSize(g.size().boundedTo(inner.size()));
    g.moveLeft(std::clamp(g.left(), inner.left(), inner.right() - g.width() + 1));
    g.moveTop(std::clamp(g.top(), inner.top(), inner.bottom() - g.height() + 1));
    if (g != window->geometry()) // a window already on the screen is left as it is
        window->setGeometry(g);
}

sheet::HeroValues TForm1::readHero() const
{
    return {Edit5->text().toStdString(), Edit4->text().toStdString(), Edit8->text().toStdString()};
}

// Only what differs is written: a field set to its own text would lose its
// cursor and its own undo.
void TForm1::writeHero(const sheet::HeroValues& hero)
{
    for (const auto& [field, text] : {std::pair{Edit5, &hero.skill}, std::pair{Edit4, &hero.stamina},
                                      std::pair{Edit8, &hero.luck}}) {
        const QString t = QString::fromStdString(*text);
        if (field->text() != t)
            field->setText(t);
    }
}

void TForm1::connectCapabilities()
{
    for (QLineEdit* field : {Edit4, Edit5, Edit8, Edit1, Edit6, Edit7})
        watchInput(field);
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{CheckBox1, CheckBox2, attackNacheinander,
                                                                        attackOneDefendAll})
        watchInput(box);

    // How the last fight ended stays until the next fight or the next edit.
    connect(this, &TForm1::fightStarted, this, [this] { showStatus({}); });
    connect(this, &TForm1::inputEdited, this, [this] { showStatus({}); });
    connect(this, &TForm1::fightFinished, this, [this](const fight::FightResult& r) {
        showStatus(QString::fromStdString(fight::resultText(r)));
    });

    auto status = [this](const QString& text) { showStatus(text); };
    ownDice = new OwnDiceSetting(menu.dice, ownDiceBox, this);
    // A fight is fought with the dice it started with (and journalled so).
    connect(this, &TForm1::fightStarted, ownDice, [this] { ownDice->setLocked(true); });
    connect(this, &TForm1::fightFinished, ownDice, [this] { ownDice->setLocked(false); });
    connect(ownDicePanel, &OwnDicePanel::stopFightAsked, menu.stopFight, &QAction::trigger);
    auto* tableDice = new TableDice({PaintBox1, CheckBox1, [this]() -> const auto& { return diceSource_; },
                                     [this] { return frameDelay_; }, ownDicePanel, [this] { return ownDice->mode(); },
                                     [this] { return closing_; }},
                                    this);

    adventureKeeper = new AdventureKeeper(
        {[this] { return readHero(); }, [this](const sheet::HeroValues& h) { writeHero(h); },
         [this] { return sheet::FightSetup{readInput(), attackOneDefendAll->isChecked()}; },
         [this](const sheet::FightSetup& f) {
             applyFight(f);
             emit inputEdited();
         },
         [this] { return liveOdds->fightChance(); },
         status, tableDice,
         [this] { CheckBox2->setChecked(true); },
         [this] { adventureDock->commitEdits(); }},
        menu.undo, menu.redo, this);
    // Before the live chance lets go of the fight it ended: the journal entry reads its chance.
    connect(this, &TForm1::fightFinished, adventureKeeper, &AdventureKeeper::fightFinished);
    adventureDock = new AdventureDock(adventureKeeper, [this] { return readHero(); }, this);
    // The window's font also where it floats: a font reaches no window of its own by itself.
    adventureDock->setFont(font());
    addDockWidget(Qt::RightDockWidgetArea, adventureDock);
    // Shown beside the fight where the screen has room for both; on a small
    // screen it waits in "Ansicht", and when asked for there it floats, on
    // the screen, and the fight keeps its designed size.
    connect(adventureDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            return;
        if (!adventureDock->isFloating() && !roomBesideFor(adventureDock)) {
            adventureDock->setFloating(true);
            return; // shown again, floating
        }
        // Once the dock has taken its room, or its place as a window of its own.
        QTimer::singleShot(0, this, [this] {
            if (adventureDock->isFloating())
                placeOnScreen(adventureDock);
            else
                makeRoomFor(adventureDock, kDesignedWidth - clientArea->width());
        });
    });
    connect(adventureDock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating) // the window it left, and the dock, wholly on the screen
            QTimer::singleShot(0, this, [this] {
                placeOnScreen(this);
                placeOnScreen(adventureDock);
            });
    });
    if (roomBesideFor(adventureDock)) {
        makeRoomFor(adventureDock, adventureDock->sizeHint().width());
    } else { // when asked for, it comes as a window of its own
        adventureDock->hide();
    }
    QAction* showSheet = adventureDock->toggleViewAction();
    showSheet->setObjectName(QStringLiteral("showAdventure"));
    showSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    menu.view->addAction(showSheet);
    connect(this, &TForm1::inputChanged, adventureDock, &AdventureDock::heroChanged);
    // A file that keeps an adventure shows it.
    connect(adventureKeeper, &AdventureKeeper::replaced, this, [this] {
        if (adventureKeeper->begun() && roomBesideFor(adventureDock))
            adventureDock->show();
    });

    // The window's keys come first in its fields; undo and redo inside a
    // field stay the field's own.
    QList<QAction*> keys = menu.all();
    keys.removeAll(menu.undo);
    keys.removeAll(menu.redo);
    keys.append(showSheet);
    new ShortcutGuard(this, keys);

    liveOdds = new LiveOdds({[this] { return readInput(); }, [this] { return simultaneousMode(); },
                             [this] { return runningFight_; }},
                            oddsDisplay, this);
    connect(this, &TForm1::inputChanged, liveOdds, &LiveOdds::inputChanged);
    connect(this, &TForm1::fightStarted, liveOdds, &LiveOdds::fightStarted);
    connect(this, &TForm1::fightFinished, liveOdds, &LiveOdds::fightFinished);
    // After it has taken up the fight: the journal entry reads its chance from the start.
    connect(this, &TForm1::fightStarted, adventureKeeper, &AdventureKeeper::fightStarted);

    auto* carry = new CarryOver(Edit4, Edit8, menu.carryOver, menu.undoCarryOver, status, this);
    carry->setAdjust([this](const sheet::HeroTexts& before, const sheet::HeroTexts& result) {
        const std::string skill = Edit5->text().toStdString();
        const sheet::HeroValues written =
            adventureKeeper->carryOver({skill, before.stamina, before.luck}, {skill, result.stamina, result.luck});
        return sheet::HeroTexts{written.stamina, written.luck};
    });
    connect(this, &TForm1::fightStarted, carry, &CarryOver::fightStarted);
    connect(this, &TForm1::fightFinished, carry, &CarryOver::fightEnded);

    auto* files = new HeroFiles(this, {[this] { return readSheet(); },
                                       [this](const herofile::Sheet& s) { applySheet(s); }, status,
                                       [this] { return adventureDock->hasPendingEdits(); },
                                       [this] { adventureDock->commitEdits(); }});
    heroFiles_ = files;
    connect(this, &TForm1::inputChanged, files, &HeroFiles::inputChanged);
    connect(adventureKeeper, &AdventureKeeper::changed, files, &HeroFiles::inputChanged);
    connect(adventureDock, &AdventureDock::edited, files, &HeroFiles::inputChanged);
    connect(menu.openHero, &QAction::triggered, files, &HeroFiles::open);
    connect(menu.saveHero, &QAction::triggered, files, &HeroFiles::save);
    connect(menu.saveHeroAs, &QAction::triggered, files, &HeroFiles::saveAs);

    auto* log = new LogKeeper(ListBox1, this, menu.saveLog, status, [files] { return files->folder(); });
    connect(menu.copyLog, &QAction::triggered, log, &LogKeeper::copyAll);

    auto* dice = new DiceBetweenFights(
        {tableDice, Edit8, status,
         [this](const std::string& message, QLineEdit* field) { showConvertError(message, field); }},
        this);
    connect(menu.testLuck, &QAction::triggered, dice, &DiceBetweenFights::testLuck);
    connect(menu.oneDie, &QAction::triggered, dice, [dice] { dice->roll(1); });
    connect(menu.twoDice, &QAction::triggered, dice, [dice] { dice->roll(2); });
    for (QAction* a : {menu.testLuck, menu.oneDie, menu.twoDice}) {
        connect(this, &TForm1::fightStarted, a, [a] { a->setEnabled(false); });
        connect(this, &TForm1::fightFinished, a, [a] { a->setEnabled(true); });
    }

    connect(menu.newFight, &QAction::triggered, this, &TForm1::newFight);
    fightRules = new FightRules({rulesButton, fleeButton, menu.flee, menu.specialRules},
                                {this, [this] { return rules_; },
                                 [this](const fight::SpecialRulesInput& r) { rules_ = r; },
                                 [this] { return runningFight_; }},
                                this);
    connect(fightRules, &FightRules::edited, this, [this] {
        emit inputChanged();
        emit inputEdited();
    });
    connect(this, &TForm1::fightStarted, fightRules, &FightRules::fightStarted);
    connect(fightRules, &FightRules::fleeAsked, liveOdds, &LiveOdds::fightChanged); // said at once
    connect(this, &TForm1::fightFinished, fightRules, &FightRules::fightFinished);
    // Stops where the fight stands, as "Kampf abbrechen" in a luck question does.
    connect(menu.stopFight, &QAction::triggered, this, [this] {
        if (runningFight_)
            runningFight_->requestStop();
    });
    connect(this, &TForm1::fightStarted, menu.stopFight, [this] { menu.stopFight->setEnabled(true); });
    connect(this, &TForm1::fightFinished, menu.stopFight, [this] { menu.stopFight->setEnabled(false); });
    connect(menu.quit, &QAction::triggered, this, &QWidget::close);
    connect(menu.quickGuide, &QAction::triggered, this, [this] { showQuickGuide(this); });
    connect(menu.about, &QAction::triggered, this, [this] { showAbout(this); });
}
