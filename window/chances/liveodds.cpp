#include "window/chances/liveodds.h"

#include <QElapsedTimer>
#include <QThread>

#include "odds/oddstext.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <new>

// One solve, shared with the worker thread that runs it.
struct LiveOdds::Job {
    fight::TFightState state;
    bool simultaneous = false;
    bool forFight = false; // the best-luck solve of a fight, rather than the whole analysis
    std::atomic<bool> cancel{false};
    // The UI thread's handle on the worker, with the victory chances it
    // reports ahead of the whole analysis.
    QFuture<odds::Victories> done;
    // Written by the worker before it finishes.
    std::optional<odds::Analysis> analysis;
    std::shared_ptr<const odds::FightOdds> odds;
    bool cancelled = false;

    bool isFor(const fight::TFightState& s, bool sim) const { return state == s && simultaneous == sim; }
    std::shared_ptr<const odds::FightOdds> bestOdds() const
    {
        return odds ? odds : analysis ? analysis->bestOdds : nullptr;
    }

    void run(QPromise<odds::Victories>& promise)
    {
        try {
            if (forFight)
                odds = std::make_shared<const odds::FightOdds>(state, simultaneous, odds::kMaxStates, &cancel);
            else
                analysis = odds::analyse(state, simultaneous, &cancel, odds::kMaxStates,
                                         [&](const odds::Victories& v) { promise.addResult(v); });
        } catch (const odds::Cancelled&) {
            cancelled = true;
        } catch (const odds::Refused&) { // a fight without an exact solve: no chance shown
        } catch (const std::bad_alloc&) {
        }
    }
};

namespace {

// The dice mode makes no difference to the chances.
fight::TFightState forOdds(fight::TFightState s)
{
    s.fast = false;
    return s;
}

} // namespace

LiveOdds::LiveOdds(Source source, QLabel* display, QObject* parent)
    : QObject(parent)
    , source_(std::move(source))
    , display_(display)
{
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &LiveOdds::solveWindowValues);
    fightUpdates_.setInterval(kFightUpdateMs);
    connect(&fightUpdates_, &QTimer::timeout, this, &LiveOdds::showFight);
    display_->setTextFormat(Qt::PlainText);
    pause_.start();
}

LiveOdds::~LiveOdds()
{
    // A solve still under way stops at its next check and is dropped.
    for (auto& job : running_)
        if (job)
            job->cancel = true;
}

bool LiveOdds::busy() const { return pause_.isActive() || running_[Window]; }

void LiveOdds::inputChanged()
{
    // The solve under way is for values no longer in the window.
    drop(Window);
    display_->setEnabled(false); // the old value stays, greyed, until the new one comes
    pause_.start();
}

void LiveOdds::solveNow()
{
    if (pause_.isActive()) {
        pause_.stop();
        solveWindowValues();
    }
}

void LiveOdds::solveWindowValues()
{
    fight::TFightState state;
    try {
        state = forOdds(fight::setupFight(source_.input()));
    } catch (const fight::ConvertError& e) {
        latest_.reset();
        inputError_ = QString::fromStdString(e.sentence());
        if (!fightStart_) {
            display_->setText(QStringLiteral("Siegchance: –"));
            display_->setToolTip(inputError_);
            display_->setEnabled(true);
        }
        emit analysisChanged();
        return;
    }
    inputError_.clear();
    const bool simultaneous = source_.simultaneous();
    if (latest_ && latest_->isFor(state, simultaneous)) {
        showWindowValues(); // a change that changed nothing, such as a blank typed and taken back
        return;
    }
    start(Window, std::move(state), simultaneous);
}

void LiveOdds::start(Kind kind, fight::TFightState state, bool simultaneous)
{
    drop(kind);
    auto job = std::make_shared<Job>();
    job->state = std::move(state);
    job->simultaneous = simultaneous;
    job->forFight = kind == Fight;
    running_[kind] = job;
    auto* watcher = new QFutureWatcher<odds::Victories>(this);
    connect(watcher, &QFutureWatcher<odds::Victories>::resultReadyAt, this,
            [this, job, watcher](int i) { showVictories(job, watcher->resultAt(i)); });
    connect(watcher, &QFutureWatcher<odds::Victories>::finished, this, [this, job, watcher] {
        watcher->deleteLater();
        solved(job);
    });
    job->done = QtConcurrent::run([job](QPromise<odds::Victories>& promise) { job->run(promise); });
    watcher->setFuture(job->done);
}

void LiveOdds::drop(Kind kind)
{
    const std::shared_ptr<Job> job = std::exchange(running_[kind], nullptr);
    if (job && job != running_[kind == Window ? Fight : Window]) // unless the other still wants it
        job->cancel = true;
}

void LiveOdds::solved(const std::shared_ptr<Job>& job)
{
    // A solve no longer wanted is never shown: newer values took its place.
    if (job->cancelled)
        return;
    if (job == running_[Fight]) {
        running_[Fight].reset();
        fightOdds_ = job->bestOdds();
        showFight();
        emit fightOddsReady();
    }
    if (job == running_[Window]) {
        running_[Window].reset();
        latest_ = Result{job->state, job->simultaneous, std::move(*job->analysis)};
        showWindowValues();
        emit analysisChanged();
    }
}

void LiveOdds::showVictories(const std::shared_ptr<Job>& job, const odds::Victories& v)
{
    // Only for the values still in the window, and not while a fight has the display.
    if (job != running_[Window] || fightStart_)
        return;
    showChances(v, true);
}

void LiveOdds::showChances(const odds::Victories& v, bool current)
{
    display_->setText(QString::fromStdString(odds::liveText(v)));
    display_->setToolTip(QString::fromStdString(odds::refusalReasons(v)));
    display_->setEnabled(current);
}

std::shared_ptr<const odds::FightOdds> LiveOdds::awaitFightOdds()
{
    if (const std::shared_ptr<Job> job = running_[Fight]) {
        job->done.waitForFinished();
        solved(job);
    }
    return fightOdds_;
}

std::shared_ptr<const odds::FightOdds> LiveOdds::awaitFightOddsBriefly()
{
    if (const std::shared_ptr<Job> job = running_[Fight]) {
        QElapsedTimer waited;
        waited.start();
        while (!job->done.isFinished() && waited.elapsed() < questionGrace_.count())
            QThread::msleep(2);
        if (job->done.isFinished())
            solved(job);
    }
    return fightOdds_;
}

void LiveOdds::showWindowValues()
{
    if (fightStart_ || !latest_)
        return;
    showChances(odds::victoriesOf(latest_->analysis), !busy());
}

std::optional<double> LiveOdds::fightChance() const
{
    if (fightStart_ && latest_ && latest_->isFor(*fightStart_, fightSimultaneous_) && latest_->analysis.best)
        return latest_->analysis.best->victory;
    if (fightOdds_)
        return fightOdds_->victory();
    return std::nullopt;
}

void LiveOdds::fightStarted()
{
    const fight::Fight* f = source_.runningFight();
    if (!f)
        return;
    fightStart_ = forOdds(f->state());
    fightSimultaneous_ = source_.simultaneous();
    fightOdds_.reset();
    drop(Fight);
    if (latest_ && latest_->isFor(*fightStart_, fightSimultaneous_))
        fightOdds_ = latest_->analysis.bestOdds;
    else if (running_[Window] && running_[Window]->isFor(*fightStart_, fightSimultaneous_))
        running_[Fight] = running_[Window]; // the solve under way serves the fight too
    else
        start(Fight, *fightStart_, fightSimultaneous_);
    fightUpdates_.start();
    showFight();
}

void LiveOdds::fightFinished()
{
    question_.reset();
    fightUpdates_.stop();
    fightStart_.reset();
    fightOdds_.reset();
    drop(Fight);
    if (latest_)
        showWindowValues();
    else if (!inputError_.isEmpty())
        solveWindowValues();
}

void LiveOdds::fightChanged() { showFight(); }

void LiveOdds::questionOpened(const std::string& nowText)
{
    question_ = nowText.empty() ? std::nullopt : std::optional(nowText);
    showFight();
}

void LiveOdds::questionClosed()
{
    question_.reset();
    showFight();
}

void LiveOdds::showFight()
{
    const fight::Fight* f = source_.runningFight();
    if (!f || !fightStart_)
        return;
    // A luck question shows its better answer; else the chance now, or the flight's advice.
    const std::string text = question_ ? *question_
        : !fightOdds_ && running_[Fight] && !f->fleeing()
        ? odds::computingText(f->state()) // said, not a bare dash, while a large fight is solved
        : odds::duringFightText(fightOdds_.get(), f->state(), source_.simultaneous(), f->roundStart(), f->fleeing());
    display_->setText(QString::fromStdString(text));
    display_->setToolTip(QString());
    display_->setEnabled(fightOdds_ != nullptr || !running_[Fight]);
}
