// A fast fight of a given number of log lines, either through the real window
// (shown) or "bare": the engine with a host that keeps its lines exactly as
// the log does and runs an event pass at each of the fight's three calls per
// round ("bare-paced": only when the window would). Prints the time per line,
// the memory per line, peak memory, the longest time between two event
// passes, and for the window the slowest answer to clicks posted at random
// moments from another thread.
//
// "window-for" plays the 10^9-against-10^9 fight through the window for a
// number of seconds instead, far past the log's memory bound, and tells how
// the program's memory stands against that bound.
//
//   window_bench window|bare|bare-paced LINES
//   window_bench window-for SECONDS
#include "fight/random.h"
#include "log/linestore.h"
#include "log/logview.h"
#include "window/form/eventpacer.h"
#include "window/form/form1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A figure from /proc/self/status: "VmHWM:" the peak resident memory, "VmRSS:" the present one.
long statusKiB(const char* which)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == which) {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

long peakKiB() { return statusKiB("VmHWM:"); }

fight::FightInput longFight(const char* skill = "5")
{
    fight::FightInput in;
    in.fast = true;
    in.rows = {{"1000000000", skill, "0", false}};
    in.heroStamina = "1000000000";
    in.heroSkill = skill;
    return in;
}

// The longest time between two event passes, taken from the dispatcher.
class PassGaps {
public:
    PassGaps()
    {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         [this] { pass(); });
    }
    void start() { last_ = Clock::now(), longest_ = {}; }
    double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

private:
    void pass()
    {
        const auto now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    Clock::time_point last_{};
    Clock::duration longest_{};
};

class BareHost : public fight::FightHost {
public:
    BareHost(bool paced, const LineHeights& heights)
        : paced_(paced)
        , heights_(heights)
    {
    }
    LineStore lines;
    fight::Fight* fight = nullptr;
    std::size_t limit = 0;
    int rollDice(bool) override
    {
        if (lines.size() >= limit)
            fight->requestStop();
        return fight::fastRoll();
    }
    void appendLine(std::string_view text, fight::LineKind kind) override
    {
        lines.append(text, static_cast<int>(kind), heights_[static_cast<int>(kind)]);
    }
    bool askYesNo(const std::string&) override { return false; }
    void processPendingEvents() override
    {
        if (paced_)
            pacer_.pass();
        else
            QCoreApplication::processEvents();
    }
    bool simultaneousMode() const override { return false; }
    bool luckTicked() const override { return false; }

private:
    bool paced_;
    EventPacer pacer_;
    LineHeights heights_;
};

// Clicks "Glück:" at random moments: another thread posts the click, one at a
// time, and the longest wait from posting to handling is kept. (Mouse events
// themselves must be made in the main thread; the posted event makes them
// there, in the pass that handles it.)
class Clicker : public QObject {
public:
    explicit Clicker(QCheckBox* box)
        : box_(box)
    {
        QObject::connect(box, &QCheckBox::toggled, [this] {
            const auto waited = Clock::now() - Clock::time_point(Clock::duration(posted_.load()));
            slowest_ = std::max(slowest_, waited);
            ++handled_;
            pending_ = false;
        });
        thread_ = std::thread([this] { run(); });
    }
    ~Clicker() override
    {
        stop_ = true;
        thread_.join();
    }
    int handled() const { return handled_; }
    double slowestMs() const { return std::chrono::duration<double, std::milli>(slowest_).count(); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const QPointF at(5, 8);
        const QPointF global = box_->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box_, &press);
        QCoreApplication::sendEvent(box_, &release);
        return true;
    }

private:
    void run()
    {
        std::mt19937 gen(42);
        std::uniform_int_distribution<int> pause(500, 6000); // µs
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(gen)));
            if (pending_ || stop_)
                continue;
            pending_ = true;
            posted_ = Clock::now().time_since_epoch().count();
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
    }
    QCheckBox* box_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> pending_{false};
    std::atomic<Clock::rep> posted_{0};
    Clock::duration slowest_{};
    int handled_ = 0;
};

void report(const char* what, std::size_t lines, qint64 ns, std::size_t logBytes, const PassGaps& gaps, long before)
{
    std::printf("%s: %zu lines, %.3f us/line, %.1f bytes/line (text included), longest gap between event passes "
                "%.1f ms, peak %.1f MB (start %.1f MB)",
                what, lines, ns / 1000.0 / double(lines), double(logBytes) / double(lines), gaps.longestMs(),
                peakKiB() / 1024.0, before / 1024.0);
}

// As a player would: the window is on screen before KAMPF is pressed.
void settle()
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The huge fight for a while: the log reaches its bound within seconds and
// must then stay there. Memory is sampled every few seconds to show it flat.
int playFor(int seconds)
{
    TForm1 form;
    form.show();
    settle();
    form.applySheet({longFight("9"), false, {}});
    const long start = statusKiB("VmRSS:");
    PassGaps gaps;
    QElapsedTimer clock;
    std::vector<std::pair<int, long>> samples;
    unsigned rolls = 0;
    form.setDiceSource([&](bool) {
        if (++rolls % 1024 == 0) {
            const qint64 ms = clock.elapsed();
            if (samples.empty() || ms >= samples.back().first + 5000)
                samples.push_back({int(ms), statusKiB("VmRSS:")});
            if (ms >= seconds * 1000LL)
                form.runningFight()->requestStop();
        }
        return fight::fastRoll();
    });
    fight::seedRandom(1);
    gaps.start();
    clock.start();
    form.Button1->click();
    const qint64 ns = clock.nsecsElapsed();
    const std::size_t written = form.ListBox1->written();
    const double boundMB = double(LineStore::kMemoryBound) / (1 << 20);
    std::printf("window-for %d s: %zu lines written, %d kept, %.3f us/line, longest gap between event passes %.1f ms\n",
                seconds, written, form.ListBox1->count(), ns / 1000.0 / double(written), gaps.longestMs());
    std::printf("  resident before the fight %.1f MB, peak %.1f MB: %.1f MB over it (target at most %.0f + 150 MB); "
                "log holds %.1f MB\n",
                start / 1024.0, peakKiB() / 1024.0, (peakKiB() - start) / 1024.0, boundMB,
                double(form.ListBox1->storedBytes()) / (1 << 20));
    std::printf("  resident over time:");
    for (const auto& [ms, kib] : samples)
        std::printf(" %ds %.0f MB,", ms / 1000, kib / 1024.0);
    std::printf(" end %.0f MB\n", statusKiB("VmRSS:") / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool valid = argc == 3
        && (!std::strcmp(argv[1], "window") || !std::strcmp(argv[1], "bare") || !std::strcmp(argv[1], "bare-paced")
            || !std::strcmp(argv[1], "window-for"));
    if (!valid) {
        std::fprintf(stderr, "usage: window_bench window|bare|bare-paced LINES | window-for SECONDS\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (!std::strcmp(argv[1], "window-for"))
        return playFor(std::stoi(argv[2]));
    const std::size_t limit = std::stoul(argv[2]);
    const long before = peakKiB();
    PassGaps gaps;
    QElapsedTimer clock;

    if (!std::strcmp(argv[1], "window")) {
        TForm1 form;
        form.show();
        settle();
        form.applySheet({longFight(), false, {}});
        form.setDiceSource([&](bool) {
            if (form.ListBox1->written() >= limit)
                form.runningFight()->requestStop();
            return fight::fastRoll();
        });
        fight::seedRandom(1); // after the window's own seeding: the same dice as the bare run
        Clicker clicker(form.CheckBox2);
        gaps.start();
        clock.start();
        form.Button1->click();
        const qint64 ns = clock.nsecsElapsed();
        report("window", form.ListBox1->written(), ns, form.ListBox1->storedBytes(), gaps, before);
        std::printf(", slowest of %d clicks %.1f ms\n", clicker.handled(), clicker.slowestMs());
    } else {
        QWidget probe; // the log's font, for the line heights
        BareHost host(!std::strcmp(argv[1], "bare-paced"), measureLineHeights(probe.font()));
        host.limit = limit;
        fight::seedRandom(1);
        fight::Fight f(fight::setupFight(longFight()), host);
        host.fight = &f;
        gaps.start();
        clock.start();
        f.run();
        const qint64 ns = clock.nsecsElapsed();
        report(argv[1], host.lines.size(), ns, host.lines.bytes(), gaps, before);
        std::printf("\n");
    }
    return 0;
}
