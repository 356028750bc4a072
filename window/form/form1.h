#pragma once
// The main window: the hero's values, the monster rows, the battle log and
// the dice strip in its client area, with a menu bar above and a status bar
// below. It is the fight's host: it rolls, shows lines, asks the luck
// questions and keeps the window alive while a fight runs. What grew around
// the fight (files, the result carried over, dice between fights) lives in
// classes of its own that the window only connects.
#include "window/dice/dicestrip.h"
#include "window/form/eventpacer.h"
#include "window/files/herofile.h"
#include "window/form/menus.h"
#include "fight/fight.h"
#include "fight/result.h"
#include "log/linelook.h"
#include "odds/odds.h"
#include "window/form/panels.h"

#include <QMainWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AdventureDock;
class AdventureKeeper;
class FightRules;
class ChancesWindow;
class HeroFiles;
class LiveOdds;
class LongValues;
class LogView;
class QAbstractButton;
class QCheckBox;
class QDockWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class LuckQuestion;
class OwnDicePanel;
class OwnDiceSetting;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;

// The controls of one monster row.
struct TMonsterRow {
    QLabel* strengthLabel = nullptr;
    QLabel* skillLabel = nullptr;
    QLabel* damageLabel = nullptr;
    QLineEdit* strengthEdit = nullptr;
    QLineEdit* skillEdit = nullptr;
    QLineEdit* damageEdit = nullptr;
    QCheckBox* oneHitBox = nullptr;
    QPushButton* removeButton = nullptr;

    std::vector<QWidget*> controls() const;
};

class TForm1 : public QMainWindow, public fight::FightHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Between the menu bar and the status bar: the window as it was designed,
    // 827 × 454, holding both halves.
    QWidget* clientArea;
    // The hero group.
    QWidget* Panel1;
    QGroupBox* GroupBox2;
    QLabel* Label4;
    QLineEdit* Edit4;
    QLabel* Label5;
    QLineEdit* Edit5;
    QCheckBox* CheckBox2;
    QLineEdit* Edit8;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label6;
    QLineEdit* Edit6;
    QLabel* Label7;
    QLineEdit* Edit7;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button3; // "Chancen"
    QPushButton* rulesButton; // "Sonderregeln …"
    QPushButton* fleeButton;  // "Fliehen", in its place during a fight that allows one
    // The monster group.
    QGroupBox* monsterList;
    QPushButton* Button2;
    QLabel* Label2;
    QRadioButton* attackNacheinander;
    QRadioButton* attackOneDefendAll;
    QScrollArea* rowScroller; // rows scroll once they pass the group's lower edge
    QWidget* rowPanel;
    // The right half.
    QWidget* Panel2;
    LogView* ListBox1;
    BevelPanel* Panel3;
    DiceStrip* PaintBox1;
    QTimer* Timer1;
    DieFaces ImageList1;
    // The player's own dice: the tick box on the dice strip, the setting it
    // shares with the Würfel menu, and the panel that asks for a roll.
    QCheckBox* ownDiceBox;
    OwnDiceSetting* ownDice = nullptr;
    OwnDicePanel* ownDicePanel;

    std::vector<TMonsterRow> monsterRows;
    LineHeights lineHeights{};

    // The client area's designed width, which the fight keeps where the screen allows.
    static constexpr int kDesignedWidth = 827;
    // Rows are 25 pixels apart below the group's header controls.
    static int rowTop(int k) { return 50 + 25 * k; }
    // Where the row area starts inside monsterList.
    static constexpr QPoint kRowOrigin{2, 46};
    // Wide enough for the "weg" buttons, which end at 427 in monsterList.
    static constexpr int kRowPanelWidth = 425;

    // fight::FightHost
    int rollDice(bool fast) override;
    void appendLine(std::string_view text, fight::LineKind kind) override;
    bool askYesNo(const std::string& text) override;
    void processPendingEvents() override;
    bool simultaneousMode() const override;
    bool luckTicked() const override;

    bool fightRunning() const { return runningFight_ != nullptr; }
    // For tests and benchmarks: other dice, a faster animation, the running fight.
    void setDiceSource(std::function<int(bool fast)> source) { diceSource_ = std::move(source); }
    void setFrameDelay(std::chrono::milliseconds delay) { frameDelay_ = delay; }
    fight::Fight* runningFight() const { return runningFight_; }
    LuckQuestion* luckDialog() const { return luckDialog_; }
    // A solve made at a luck question because the fight's own did not cover it.
    const odds::FightOdds* questionOdds() const { return luckOdds_.get(); }
    ChancesWindow* chancesWindow() const { return chancesWindow_; }

    // A hero file opened at start; a bad one gets its error box.
    void openHeroFile(const QString& path);

    fight::FightInput readInput() const;
    // The whole input, for the hero file; applying it rebuilds the rows.
    herofile::Sheet readSheet() const;
    void applySheet(const herofile::Sheet& sheet);
    // The fight alone, the adventure kept.
    void applyFight(const sheet::FightSetup& fight);
    // The hero's three values the adventure sheet keeps, and writing them where they differ.
    sheet::HeroValues readHero() const;
    void writeHero(const sheet::HeroValues& hero);

    MenuActions menu;
    // The live chance of victory, at the right of the status bar.
    QLabel* oddsDisplay;
    LiveOdds* liveOdds;
    // The adventure kept beside the fights, and the dock that shows it.
    AdventureKeeper* adventureKeeper;
    FightRules* fightRules = nullptr;
    AdventureDock* adventureDock;
    // The status bar's message: how the last fight ended, a file, a roll.
    QString statusText() const;
    void showStatus(const QString& text);
    // The conversion error box; afterwards `field` has the focus, its text selected.
    void showConvertError(const std::string& message, QLineEdit* field);

    // For dice rolled between fights.
    const std::function<int(bool fast)>& diceSource() const { return diceSource_; }
    std::chrono::milliseconds frameDelay() const { return frameDelay_; }

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void PaintBox1Click();
    void Timer1Timer();
    void delMonsterClick();
    // One empty monster row, the hero kept: the book's next fight.
    void newFight();

signals:
    void fightStarted();
    void fightFinished(const fight::FightResult& result);
    // Any field, tick, mode or row changed, by the player or by the program.
    void inputChanged();
    // The player changed one of them.
    void inputEdited();

protected:
    void FormCreate();
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The book's own rules of the fight (from a file or the journal), kept
    // whole with it.
    fight::SpecialRulesInput rules_;

    void buildControls();
    void buildBars();
    void connectCapabilities();
    void makeRoomFor(QDockWidget* dock, int extra);
    bool roomBesideFor(const QDockWidget* dock) const;
    static void placeOnScreen(QWidget* window);
    void fitLeastSizeToScreen();
    void watchInput(QLineEdit* field);
    void watchInput(QAbstractButton* box);
    void layoutHalves();
    QSize minimumClientSize() const;
    void setTabOrders();
    void addMonsterRow();
    void resizeRowPanel();
    // "Neues Monster" only while a hero file could still hold another row.
    void updateRowLimit();
    // Focus into a row's field, scrolled into view.
    void showRow(QLineEdit* field);
    void removeAllRows();
    QLineEdit* fieldEdit(fight::Field where) const;
    // The fight as the window describes it, or none after showing the error box.
    std::optional<fight::TFightState> readFight();
    std::optional<odds::Chances> luckChances();

    std::vector<QWidget*> rowTabOrder_; // row controls in the order they were made
    std::function<int(bool)> diceSource_;
    EventPacer pacer_;
    std::chrono::milliseconds frameDelay_{70};
    fight::Fight* runningFight_ = nullptr;
    std::optional<fight::TFightState> pendingFight_;
    LuckQuestion* luckDialog_ = nullptr;
    std::unique_ptr<odds::FightOdds> luckOdds_; // solved once, kept while later questions fall within
    bool autoAnswer_ = false; // the rest of this fight's questions answered as the odds advise
    bool closing_ = false;
    bool shownOnce_ = false;
    QLabel* statusText_;
    ChancesWindow* chancesWindow_ = nullptr;
    HeroFiles* heroFiles_ = nullptr;
    LongValues* longValues_ = nullptr;
};
