// The menu bar, the status bar, and the capabilities around the fight,
// connected to the window.
#include "window/form1.h"

#include "window/carryover.h"
#include "window/dicebetweenfights.h"
#include "window/help.h"
#include "window/liveodds.h"
#include "window/herofiles.h"
#include "window/logkeeper.h"
#include "window/longvalues.h"
#include "window/shortcutguard.h"
#include "window/tabledice.h"

#include "log/logview.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>

// Must run before connectCapabilities, which takes the menu actions and oddsDisplay as they stand
// at that moment.
void TForm1::buildBars()
{
    menu = buildMenus(menuBar(), this);
    statusText_ = new QLabel;
    statusText_->setObjectName(QStringLiteral("statusText"));
    // Plain text keeps a message containing angle brackets, such as a file name, from being read
    // as markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(statusText_, 1);
    oddsDisplay = new QLabel;
    oddsDisplay->setObjectName(QStringLiteral("oddsDisplay"));
    // A permanent widget sits at the right end and stays visible while the status bar shows a
    // temporary message; statusText_, added with stretch 1, takes the remaining width.
    statusBar()->addPermanentWidget(oddsDisplay);
}

// heroFiles_ is set in connectCapabilities, so no path may be passed in before that has run.
void TForm1::openHeroFile(const QString& path) { heroFiles_->openFile(path); }

QString TForm1::statusText() const { return statusText_->text(); }

void TForm1::showStatus(const QString& text) { statusText_->setText(text); }

// Splits a field's changes into two signals. textChanged also fires when code calls setText,
// textEdited only when the user types, so typing "12" raises both signals per keystroke, while
// filling the field from code raises inputChanged alone.
void TForm1::watchInput(QLineEdit* field)
{
    // Long enough for any number; a hero file keeps no more.
    field->setMaxLength(herofile::kMaxText);
    // Created with the first watched field and shared by the later ones.
    if (!longValues_)
        longValues_ = new LongValues(this);
    longValues_->watch(field);
    connect(field, &QLineEdit::textChanged, this, &TForm1::inputChanged);
    connect(field, &QLineEdit::textEdited, this, &TForm1::inputEdited);
}

// The same split for buttons: toggled also follows setChecked, clicked does not.
void TForm1::watchInput(QAbstractButton* box)
{
    connect(box, &QAbstractButton::toggled, this, &TForm1::inputChanged);
    connect(box, &QAbstractButton::clicked, this, &TForm1::inputEdited);
}

// Slots on the same signal run in the order they are connected here, so moving a block can change
// which status text is left standing.
void TForm1::connectCapabilities()
{
    // The guard is owned by the window through its parent and works on the list given here;
    // actions added to the menu later are not covered.
    new ShortcutGuard(this, menu.all());

    for (QLineEdit* field : {Edit4, Edit5, Edit8, Edit1, Edit6, Edit7})
        watchInput(field);
    // The list type is spelled out because a bare braced list cannot deduce one type from pointers
    // to different button classes.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{CheckBox1, CheckBox2, attackNacheinander,
                                                                        attackOneDefendAll})
        watchInput(box);

    // How the last fight ended stays until the next fight or the next edit.
    connect(this, &TForm1::fightStarted, this, [this] { showStatus({}); });
    // Bound to inputEdited, not inputChanged, so values set by code leave the result text in
    // place.
    connect(this, &TForm1::inputEdited, this, [this] { showStatus({}); });
    // Connected before CarryOver, so a text that one reports on the same signal replaces the
    // result instead of being overwritten by it.
    connect(this, &TForm1::fightFinished, this, [this](const fight::FightResult& r) {
        showStatus(QString::fromStdString(fight::resultText(r)));
    });

    // Passed as functions so that input, mode and running fight are read when asked for, not
    // frozen at construction.
    liveOdds = new LiveOdds({[this] { return readInput(); }, [this] { return simultaneousMode(); },
                             [this] { return runningFight_; }},
                            oddsDisplay, this);
    connect(this, &TForm1::inputChanged, liveOdds, &LiveOdds::inputChanged);
    connect(this, &TForm1::fightStarted, liveOdds, &LiveOdds::fightStarted);
    connect(this, &TForm1::fightFinished, liveOdds, &LiveOdds::fightFinished);

    auto status = [this](const QString& text) { showStatus(text); };
    auto* carry = new CarryOver(Edit4, Edit8, menu.carryOver, menu.undoCarryOver, status, this);
    connect(this, &TForm1::fightStarted, carry, &CarryOver::fightStarted);
    connect(this, &TForm1::fightFinished, carry, &CarryOver::fightEnded);

    auto* files = new HeroFiles(this, {[this] { return readSheet(); },
                                       [this](const herofile::Sheet& s) { applySheet(s); }, status});
    heroFiles_ = files;
    connect(this, &TForm1::inputChanged, files, &HeroFiles::inputChanged);
    connect(menu.openHero, &QAction::triggered, files, &HeroFiles::open);
    connect(menu.saveHero, &QAction::triggered, files, &HeroFiles::save);
    connect(menu.saveHeroAs, &QAction::triggered, files, &HeroFiles::saveAs);

    // files is captured by value, since the local pointer is gone once this method returns; the
    // folder is asked for at each call.
    auto* log = new LogKeeper(ListBox1, this, menu.saveLog, status, [files] { return files->folder(); });
    connect(menu.copyLog, &QAction::triggered, log, &LogKeeper::copyAll);

    // The explicit return type hands out diceSource_ by reference; a plain lambda would return a
    // copy.
    auto* tableDice = new TableDice({PaintBox1, CheckBox1, [this]() -> const auto& { return diceSource_; },
                                     [this] { return frameDelay_; }},
                                    this);
    auto* dice = new DiceBetweenFights(
        {tableDice, Edit8, status,
         [this](const std::string& message, QLineEdit* field) { showConvertError(message, field); }},
        this);
    connect(menu.testLuck, &QAction::triggered, dice, &DiceBetweenFights::testLuck);
    connect(menu.oneDie, &QAction::triggered, dice, [dice] { dice->roll(1); });
    connect(menu.twoDice, &QAction::triggered, dice, [dice] { dice->roll(2); });
    // Each fightStarted needs a matching fightFinished, or these three actions stay disabled.
    for (QAction* a : {menu.testLuck, menu.oneDie, menu.twoDice}) {
        connect(this, &TForm1::fightStarted, a, [a] { a->setEnabled(false); });
        connect(this, &TForm1::fightFinished, a, [a] { a->setEnabled(true); });
    }

    connect(menu.newFight, &QAction::triggered, this, &TForm1::newFight);
    // Stops where the fight stands, as "Kampf abbrechen" in a luck question does.
    connect(menu.stopFight, &QAction::triggered, this, [this] {
        // runningFight_ is null when no fight is on.
        if (runningFight_)
            runningFight_->requestStop();
    });
    connect(this, &TForm1::fightStarted, menu.stopFight, [this] { menu.stopFight->setEnabled(true); });
    connect(this, &TForm1::fightFinished, menu.stopFight, [this] { menu.stopFight->setEnabled(false); });
    // close() passes through the window's close event, just as its title bar button does.
    connect(menu.quit, &QAction::triggered, this, &QWidget::close);
    connect(menu.quickGuide, &QAction::triggered, this, [this] { showQuickGuide(this); });
    connect(menu.about, &QAction::triggered, this, [this] { showAbout(this); });
}
