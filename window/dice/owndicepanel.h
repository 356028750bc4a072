#pragma once
// The player's own dice, asked for in the fight's area above the dice strip
// (the log and the chance stay in view): what the roll is for, six face
// buttons, "Zurück" and "Übernehmen". Keys first: 1 … 6, Backspace, Enter.
// It waits for its roll as a luck question does, while the window stays
// live (Fliehen, Kampf abbrechen, KAMPF and closing still reach it).
#include "fight/fight.h"
#include "fight/ownroll.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>

class DiceStrip;
class QLabel;
class QPushButton;
class QToolButton;

class OwnDicePanel : public QFrame {
    Q_OBJECT
public:
    OwnDicePanel(DiceStrip* strip, QWidget* parent);

    // Waits for the dice of `roll`: each face 1 … 6. None where it was
    // called off: `stopped` came true (a stop of the fight, the window
    // closing), or the cancel button, or Escape between fights.
    // `inFight`: the cancel button reads "Kampf abbrechen" and asks for that.
    std::optional<std::array<int, 2>> ask(const fight::OwnRoll& roll, std::function<bool()> stopped, bool inFight);
    // The roll `running` asks for (its pendingRoll()), in the fight's words: its pips, none where stopped.
    std::optional<int> askFor(const fight::Fight& running, std::function<bool()> stopped);
    bool waiting() const { return waiting_; }
    // Ends a waiting ask() without a roll.
    void cancel();

    // What the panel shows, for tests and screen readers.
    QString promptText() const;
    QString summaryText() const;
    QString wordText() const; // the last refusal, or the hint

signals:
    // Shown or hidden: the log gives room or takes it back.
    void visibilityChanged();
    // "Kampf abbrechen" pressed in a fight's prompt.
    void stopFightAsked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // While a roll waits, its keys typed elsewhere in the window (the log, a
    // button just pressed, the strip) reach it too; a field keeps its own.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // One key as typed or tapped: a die taken, or refused with a word.
    void type(const QString& key);
    void back();
    void take();
    void refresh(const QString& word = {});
    void finish(bool counted);
    // Digits, Backspace and Enter; false for any other key.
    bool takeKey(QKeyEvent* event);

    DiceStrip* strip_;
    QLabel* prompt_;
    QLabel* summary_;
    QLabel* word_;
    std::array<QToolButton*, 6> faceButtons_{};
    QPushButton* back_;
    QPushButton* take_;
    QPushButton* cancel_;
    fight::OwnRoll roll_;
    fight::DiceEntry entry_;
    bool waiting_ = false;
    bool inFight_ = false;
    std::function<void(bool)> done_;
};
