// The live chances in the window, measured:
//   keystroke  from a key that changes the typical fight to its new value on
//              screen, less the pause in typing the window waits for; then
//              the same with "Kampf endet nach 20 Runden";
//   typing     while the largest fight solves in the background and a key comes
//              every 50 ms: the longest time between two event passes;
//   cancel     from raising a solve's cancel flag to the solve giving up, at
//              random moments of the largest fight's solve.
//
//   liveodds_bench keystroke|typing|cancel
#include "window/form/form1.h"
#include "window/chances/liveodds.h"

#include "odds/odds.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void printFigures(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.1f ms, median %.1f ms, max %.1f ms (%zu samples)\n", what, v.front(), v[v.size() / 2],
                v.back(), v.size());
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A key typed into a field, as the keyboard delivers it.
void typeKey(QLineEdit* field, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
}

void fill(TForm1& form, const char* hero, std::vector<fight::MonsterRowInput> rows, bool simultaneous,
          const char* roundLimit = "")
{
    herofile::Sheet sheet{{}, simultaneous, {}};
    sheet.input.rules.roundLimit = roundLimit;
    sheet.input.heroStamina = hero;
    sheet.input.heroSkill = "10";
    sheet.input.luckTicked = true;
    sheet.input.luck = "12";
    sheet.input.minLuck = "0";
    sheet.input.rows = std::move(rows);
    form.applySheet(sheet);
}

// The typical fight, its hero's Stärke typed anew each time: 24, then 25 (a
// fight not solved yet), then back (solved again, as the last one was another).
// Then the same with "Kampf endet nach 20 Runden".
void keystroke(TForm1& form, const char* roundLimit)
{
    fill(form, "2", {{"12", "8"}, {"10", "9"}, {"8", "10"}}, true, roundLimit);
    settle(500);
    std::vector<double> beyondPause;
    for (int n = 0; n < 20; ++n) {
        const bool four = n % 2 == 0;
        form.Edit4->setText(QStringLiteral("2"));
        // The window shows a value set by the program from its start; a player
        // types at its end.
        form.Edit4->end(false);
        settle(300);
        const QString before = form.oddsDisplay->text();
        const auto typed = Clock::now();
        typeKey(form.Edit4, four ? Qt::Key_4 : Qt::Key_5, four ? QStringLiteral("4") : QStringLiteral("5"));
        // Idle until the next event, as the window's own loop is: a loop that
        // spins here would take a processor from the solve.
        // The value is on screen once the display is no longer greyed; the
        // whole outcome may still be under way.
        while (!(form.oddsDisplay->isEnabled() && form.oddsDisplay->text() != before))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        beyondPause.push_back(msSince(typed) - LiveOdds::kPauseMs);
    }
    printFigures(*roundLimit ? "keystroke to new value, beyond the 150 ms pause, Kampf endet nach 20 Runden"
                             : "keystroke to new value, beyond the 150 ms pause",
                 beyondPause);
}

void typing(TForm1& form)
{
    fill(form, "1180", {{"1180", "10"}}, false);
    double longest = 0;
    auto last = Clock::now();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
        longest = std::max(longest, msSince(last));
        last = Clock::now();
    });
    settle(1000); // the large solve is under way
    last = Clock::now();
    longest = 0;
    // A key every 50 ms for three seconds, each starting the solve over.
    for (int n = 0; n < 60; ++n) {
        typeKey(form.Edit4, Qt::Key_Backspace, QString());
        settle(25);
        typeKey(form.Edit4, Qt::Key_0, QStringLiteral("0"));
        settle(25);
    }
    std::printf("typing every 50 ms while 1180 against 1180 solves: longest gap between event passes %.1f ms\n",
                longest);
    // Once the typing stops, the value comes.
    const auto stopped = Clock::now();
    while (form.liveOdds->busy() || !form.oddsDisplay->isEnabled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("after the typing, %s for %s after %.0f ms; longest gap between event passes %.1f ms\n",
                qPrintable(form.oddsDisplay->text()), qPrintable(form.Edit4->text()), msSince(stopped), longest);
}

void cancel()
{
    fight::TFightState s;
    s.heroStamina = 1180;
    s.heroSkill = 10;
    s.luck = 12;
    s.minLuck = 0;
    s.monsters = {{1180, 10, 2, 2}};
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> moment(10, 2500); // ms into the solve
    std::vector<double> latency;
    for (int n = 0; n < 20; ++n) {
        std::atomic<bool> stop{false};
        Clock::time_point raised{};
        std::atomic<bool> done{false};
        std::thread solver([&] {
            try {
                odds::analyse(s, false, &stop);
            } catch (const odds::Cancelled&) {
            }
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(gen)));
        raised = Clock::now();
        stop = true;
        solver.join();
        latency.push_back(msSince(raised));
    }
    printFigures("cancel of the 1180 against 1180 analysis", latency);
}

} // namespace

int main(int argc, char* argv[])
{
    const char* what = argc == 2 ? argv[1] : "";
    if (std::strcmp(what, "keystroke") && std::strcmp(what, "typing") && std::strcmp(what, "cancel")) {
        std::fprintf(stderr, "usage: liveodds_bench keystroke|typing|cancel\n");
        return 2;
    }
    if (!std::strcmp(what, "cancel")) {
        cancel();
        return 0;
    }
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    settle(300);
    if (!std::strcmp(what, "keystroke")) {
        keystroke(form, "");
        keystroke(form, "20");
    }
    else
        typing(form);
    return 0;
}
