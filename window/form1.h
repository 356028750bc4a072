#pragma once
// The main window: the hero's values, the monster rows, the battle log and
// the dice strip. It is the fight's host: it rolls, shows lines, asks the
// luck questions and keeps the window alive while a fight runs.
#include "window/dicestrip.h"
#include "window/eventpacer.h"
#include "fight/fight.h"
#include "log/linelook.h"
#include "odds/odds.h"
#include "window/panels.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LogView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class LuckQuestion;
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

class TForm1 : public QWidget, public fight::FightHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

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

    std::vector<TMonsterRow> monsterRows;
    LineHeights lineHeights{};

    // Rows are 25 pixels apart below the group's header controls.
    static int rowTop(int k) { return 50 + 25 * k; }
    // Where the row area starts inside monsterList.
    static constexpr QPoint kRowOrigin{2, 46};
    // Wide enough for the "weg" buttons, which end at 427 in monsterList.
    static constexpr int kRowPanelWidth = 425;

    // fight::FightHost
    int rollDice(bool fast) override;
    void appendLine(std::string text, fight::LineKind kind) override;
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

    fight::FightInput readInput() const;

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void PaintBox1Click();
    void Timer1Timer();
    void delMonsterClick();

signals:
    void fightFinished();

protected:
    void FormCreate();
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void layoutHalves();
    QSize minimumClientSize() const;
    void setTabOrders();
    void addMonsterRow();
    void resizeRowPanel();
    void showConvertError(const char* message, QLineEdit* field);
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
    bool closing_ = false;
    bool shownOnce_ = false;
};
