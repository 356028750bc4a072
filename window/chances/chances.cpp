// The "Chancen" button and the chances below each luck question.
#include "window/form/form1.h"

#include "window/chances/chanceswindow.h"
#include "window/chances/liveodds.h"

#include "odds/oddstext.h"

#include <QApplication>

#include <new>
#include <stdexcept>

namespace {

// Large fights take up to a second to solve.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void TForm1::Button3Click()
{
    if (!readFight()) // the error box, as KAMPF gives it
        return;
    liveOdds->solveNow();
    if (!chancesWindow_)
        chancesWindow_ = new ChancesWindow(liveOdds, this);
    chancesWindow_->show();
    chancesWindow_->raise();
    chancesWindow_->activateWindow();
}

std::optional<odds::Chances> TForm1::luckChances()
{
    if (!runningFight_ || !runningFight_->pendingLuckTest())
        return std::nullopt;
    const fight::TFightState& now = runningFight_->state();
    const fight::PendingLuckTest& test = *runningFight_->pendingLuckTest();
    const bool simultaneous = simultaneousMode();
    // The fight's own solve, made in the background when it began.
    std::shared_ptr<const odds::FightOdds> solved = liveOdds->fightOdds();
    if (!solved) {
        const WaitCursor wait;
        solved = liveOdds->awaitFightOdds();
    }
    if (solved && solved->covers(now, simultaneous, test))
        return solved->atLuckTest(now, test);
    try {
        if (!luckOdds_ || !luckOdds_->covers(now, simultaneous, test)) {
            luckOdds_.reset();
            const WaitCursor wait;
            luckOdds_ = std::make_unique<odds::FightOdds>(now, simultaneous, odds::kMaxStates, nullptr, &test);
        }
        return luckOdds_->atLuckTest(now, test);
    } catch (const odds::Refused&) {
    } catch (const std::out_of_range&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt; // no exact answer: the question stands on its own
}
