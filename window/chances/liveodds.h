#pragma once
// The chance of victory, always in view: solved off the UI thread a moment
// after the player stops typing, a newer change cancelling an older solve,
// and shown as soon as it is solved, before the whole outcome is; during a
// fight read from the fight's own solve, round by round.
#include "fight/fight.h"
#include "fight/state.h"
#include "odds/odds.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

class LiveOdds : public QObject {
    Q_OBJECT
public:
    // The pause in typing before a solve starts.
    static constexpr int kPauseMs = 150;
    // How often the display follows a running fight.
    static constexpr int kFightUpdateMs = 100;

    // What it reads of the window.
    struct Source {
        std::function<fight::FightInput()> input;
        std::function<bool()> simultaneous;   // the mode selected now
        std::function<const fight::Fight*()> runningFight;
    };
    LiveOdds(Source source, QLabel* display, QObject* parent);
    ~LiveOdds() override;

    // The latest analysis and the input it belongs to; none while the
    // window's fields hold no fight.
    struct Result {
        fight::TFightState state;
        bool simultaneous;
        odds::Analysis analysis;
        bool isFor(const fight::TFightState& s, bool sim) const { return state == s && simultaneous == sim; }
    };
    const std::optional<Result>& latest() const { return latest_; }
    // Why there is no analysis: the conversion message; empty otherwise.
    const QString& inputError() const { return inputError_; }
    // The best-luck solve of the running fight, once there is one.
    std::shared_ptr<const odds::FightOdds> fightOdds() const { return fightOdds_; }
    // The running fight's chance of victory from its start, where it is known:
    // the window's analysis where it was for this fight, else the fight's own solve.
    std::optional<double> fightChance() const;
    // The same, waiting for the solve still under way, rather than solving again.
    std::shared_ptr<const odds::FightOdds> awaitFightOdds();
    // The same, waiting no longer than a luck question may wait for its chances
    // before it comes without them (questionGrace()).
    std::shared_ptr<const odds::FightOdds> awaitFightOddsBriefly();
    std::chrono::milliseconds questionGrace() const { return questionGrace_; }
    void setQuestionGrace(std::chrono::milliseconds grace) { questionGrace_ = grace; }
    // True while a solve for the window's values is under way or due.
    bool busy() const;
    // True while the running fight's own solve is under way.
    bool fightSolving() const { return running_[Fight] != nullptr; }

    void inputChanged();
    // Solves at once where a pause in typing is still awaited.
    void solveNow();
    void fightStarted();
    void fightFinished();
    // The running fight changed other than by its rounds (the flight asked for): shown at once.
    void fightChanged();
    // `nowText`: what the display says while the question waits; empty: the chance as it stood.
    void questionOpened(const std::string& nowText);
    void questionClosed();

signals:
    // latest() or inputError() changed.
    void analysisChanged();
    // The running fight's own solve came: fightOdds() holds it (or none, where refused).
    void fightOddsReady();

private:
    struct Job;
    // The solve for the window's values, and the one for the running fight;
    // one job may serve both.
    enum Kind { Window, Fight };
    void solveWindowValues();
    void start(Kind kind, fight::TFightState state, bool simultaneous);
    void solved(const std::shared_ptr<Job>& job);
    // No longer wanted for `kind`: cancelled, unless the other still wants it.
    void drop(Kind kind);
    void showWindowValues();
    // The victory chances of the window's values, ahead of the rest of their
    // analysis: the display need not wait for the outcome pass.
    void showVictories(const std::shared_ptr<Job>& job, const odds::Victories& v);
    // The chances' text and refusals; greyed unless they belong to the window's values.
    void showChances(const odds::Victories& v, bool current);
    void showFight();

    Source source_;
    QLabel* display_;
    QTimer pause_;
    QTimer fightUpdates_;
    std::shared_ptr<Job> running_[2];
    std::optional<Result> latest_;
    QString inputError_;
    std::shared_ptr<const odds::FightOdds> fightOdds_;
    std::optional<fight::TFightState> fightStart_;
    std::optional<std::string> question_;
    // A small fight's solve is there at once; a large one's is not waited for.
    std::chrono::milliseconds questionGrace_{500};
    bool fightSimultaneous_ = false;
};
