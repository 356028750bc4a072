// The "Chancen" button and the chances below each luck question.
#include "window/form1.h"

#include "odds/oddstext.h"

#include <QApplication>
#include <QMessageBox>

#include <new>
#include <stdexcept>

namespace {

// Large fights take up to a second to solve.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set here must be taken off exactly once;
    // the destructor does so on an exception too, and a copy would take off one too many.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString chancesText(const fight::TFightState& s, bool simultaneous)
{
    try {
        const WaitCursor wait;
        const odds::FightOdds best(s, simultaneous);
        std::optional<double> none;
        // Below minLuck this call is skipped and none stays empty, so the summary gets no figure
        // for it.
        if (s.luck >= s.minLuck)
            none = odds::victoryWithoutLuck(s, simultaneous);
        return QString::fromStdString(odds::summaryText(best.victory(), none));
    } catch (const odds::Refused& r) {
        return QString::fromUtf8(r.what());
    } catch (const std::bad_alloc&) {
        // Running out of memory is told to the player in the same words as a fight refused for its
        // size.
        return QString::fromUtf8(odds::Refused(odds::Refused::Reason::TooLarge).what());
    }
}

} // namespace

void TForm1::Button3Click()
{
    const std::optional<fight::TFightState> s = readFight();
    if (!s)
        return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Fehdomat"), chancesText(*s, simultaneousMode()),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<odds::Chances> TForm1::luckChances()
{
    if (!runningFight_ || !runningFight_->pendingLuckTest())
        return std::nullopt;
    const fight::TFightState& now = runningFight_->state();
    const fight::PendingLuckTest& test = *runningFight_->pendingLuckTest();
    const bool simultaneous = simultaneousMode();
    try {
        if (!luckOdds_ || !luckOdds_->covers(now, simultaneous, test)) {
            // The old solve is freed before the new one is built, so that the two never fill
            // memory together; if the constructor throws, luckOdds_ stays empty and the next call
            // tries again.
            luckOdds_.reset();
            const WaitCursor wait;
            luckOdds_ = std::make_unique<odds::FightOdds>(now, simultaneous);
        }
        return luckOdds_->atLuckTest(now, test);
    } catch (const odds::Refused&) {
    } catch (const std::out_of_range&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt; // no exact answer: the question stands on its own
}
