/*
 * Keeps a label showing the chance of winning, solved on a worker thread while the window stays
 * usable. A change of input restarts a short pause; when it runs out, the values are read and a
 * Job starts, unless the last result still fits. The job comes back to solved() on the window's
 * thread, where it counts only if running_ still holds it. While fightStart_ is set, the label
 * belongs to the fight and showFight() refreshes it by timer; otherwise it shows latest_.
 */
#include "window/liveodds.h"

#include "window/form1.h"

#include "odds/oddstext.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

#include <new>

// One solve, shared with the worker thread that runs it.
struct LiveOdds::Job {
    fight::TFightState state;
    bool simultaneous = false;
    bool forFight = false; // the best-luck solve of a fight, rather than the whole analysis
    // Set by the window's thread while the worker reads it, hence atomic. The other members are
    // not changed from outside while the job runs.
    std::atomic<bool> cancel{false};
    // Written by the worker before it finishes.
    std::optional<odds::Analysis> analysis;
    std::shared_ptr<const odds::FightOdds> odds;
    bool cancelled = false;

    void run()
    {
        try {
            if (forFight)
                odds = std::make_shared<const odds::FightOdds>(state, simultaneous, odds::kMaxStates, &cancel);
            else
                analysis = odds::analyse(state, simultaneous, &cancel);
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
    // Cleared so that states differing in this alone compare equal, and a result for the window's
    // values can serve the fight too.
    s.fast = false;
    return s;
}

} // namespace

LiveOdds::LiveOdds(TForm1* form, QLabel* display)
    : QObject(form)
    , form_(form)
    , display_(display)
{
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &LiveOdds::solveWindowValues);
    fightUpdates_.setInterval(kFightUpdateMs);
    connect(&fightUpdates_, &QTimer::timeout, this, &LiveOdds::showFight);
    display_->setTextFormat(Qt::PlainText);
    // Brings the first solve: the timer fires from the event loop, so not before this constructor
    // has returned.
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
    cancel(Window);
    display_->setEnabled(false); // the old value stays, greyed, until the new one comes
    pause_.start();
}

void LiveOdds::solveNow()
{
    if (pause_.isActive()) {
        // Stopped first, since busy() counts an active pause and showWindowValues() would leave
        // the label grey.
        pause_.stop();
        solveWindowValues();
    }
}

void LiveOdds::solveWindowValues()
{
    fight::TFightState state;
    try {
        state = forOdds(fight::setupFight(form_->readInput()));
    } catch (const fight::ConvertError& e) {
        // Dropped, so that a chance for earlier values can't come back. During a fight the message
        // only waits in inputError_, and fightFinished() brings it to the label.
        latest_.reset();
        inputError_ = QString::fromStdString(e.message()) + u'.';
        if (!fightStart_) {
            display_->setText(QStringLiteral("Siegchance: –"));
            display_->setToolTip(inputError_);
            display_->setEnabled(true);
        }
        emit analysisChanged();
        return;
    }
    inputError_.clear();
    const bool simultaneous = form_->simultaneousMode();
    if (latest_ && latest_->state == state && latest_->simultaneous == simultaneous) {
        showWindowValues(); // a change that changed nothing, such as a blank typed and taken back
        return;
    }
    start(Window, std::move(state), simultaneous);
}

void LiveOdds::start(Kind kind, fight::TFightState state, bool simultaneous)
{
    cancel(kind);
    auto job = std::make_shared<Job>();
    job->state = std::move(state);
    job->simultaneous = simultaneous;
    job->forFight = kind == Fight;
    running_[kind] = job;
    auto* watcher = new QFutureWatcher<void>(this);
    // The captured job stays alive until solved() has read it, even if cancel() has let go of it.
    // Connected before setFuture(), so that a solve that ends at once is not missed.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, job, watcher, kind] {
        watcher->deleteLater();
        solved(kind, job);
    });
    watcher->setFuture(QtConcurrent::run([job] { job->run(); }));
}

void LiveOdds::cancel(Kind kind)
{
    if (running_[kind]) {
        // Nobody waits for the worker here: it ends when it next looks at the flag, and its own
        // copy keeps the job alive until then.
        running_[kind]->cancel = true;
        running_[kind].reset();
    }
}

void LiveOdds::solved(Kind kind, const std::shared_ptr<Job>& job)
{
    // If job A was replaced by B, running_ holds B when A finishes, so A is ignored and B stays
    // current. After a plain cancel() it holds null, which A does not match either.
    if (job != running_[kind] || job->cancelled)
        return; // a newer solve took its place: never show what no longer fits
    running_[kind].reset();
    if (kind == Fight) {
        fightOdds_ = job->odds;
        showFight();
        return;
    }
    latest_ = Result{job->state, job->simultaneous, std::move(*job->analysis)};
    // fightStarted() starts no solve of its own while one for the same state and mode is under
    // way; this is where the fight then gets its odds.
    if (fightStart_ && !fightOdds_ && !running_[Fight] && latest_->state == *fightStart_
        && latest_->simultaneous == fightSimultaneous_)
        fightOdds_ = latest_->analysis.bestOdds;
    showWindowValues();
    emit analysisChanged();
}

void LiveOdds::showWindowValues()
{
    if (fightStart_ || !latest_)
        return;
    display_->setText(QString::fromStdString(odds::liveText(latest_->analysis)));
    display_->setToolTip(QString::fromStdString(odds::refusalReasons(latest_->analysis)));
    display_->setEnabled(!busy());
}

void LiveOdds::fightStarted()
{
    const fight::Fight* f = form_->runningFight();
    if (!f)
        return;
    fightStart_ = forOdds(f->state());
    fightSimultaneous_ = form_->simultaneousMode();
    fightOdds_.reset();
    cancel(Fight);
    // A finished result is used at once, a matching solve under way is waited for, and only
    // otherwise does the fight start its own.
    if (latest_ && latest_->state == *fightStart_ && latest_->simultaneous == fightSimultaneous_)
        fightOdds_ = latest_->analysis.bestOdds;
    else if (!(running_[Window] && running_[Window]->state == *fightStart_
               && running_[Window]->simultaneous == fightSimultaneous_))
        start(Fight, *fightStart_, fightSimultaneous_);
    fightUpdates_.start();
    showFight();
}

void LiveOdds::fightFinished()
{
    fightUpdates_.stop();
    // Must come before showWindowValues(), which leaves the label alone as long as a fight is set.
    fightStart_.reset();
    fightOdds_.reset();
    cancel(Fight);
    if (latest_)
        showWindowValues();
    else if (!inputError_.isEmpty())
        solveWindowValues();
}

void LiveOdds::showFight()
{
    const fight::Fight* f = form_->runningFight();
    if (!f || !fightStart_)
        return;
    std::optional<double> chance;
    if (fightOdds_) {
        const fight::RoundStart& at = f->roundStart();
        chance = at.attacker < 0 ? fightOdds_->victory()
                                 : fightOdds_->victoryAt(f->state(), form_->simultaneousMode(), at);
    }
    display_->setText(QString::fromStdString(odds::duringFightText(chance)));
    display_->setToolTip(QString());
    // Grey only while the fight's own solve runs without odds yet; once that has ended without
    // any, the label is enabled with an empty chance.
    display_->setEnabled(fightOdds_ != nullptr || !running_[Fight]);
}
