// A fast fight of a given number of log lines, either through the real window
// (shown, offscreen) or "bare": the engine with a host that keeps the lines in
// a vector and processes events the same way. Prints time per line, peak
// memory and, for the window, the slowest answer to a click while it ran.
//
//   window_bench window|bare LINES
#include "window/form1.h"
#include "log/logview.h"
#include "fight/random.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long peakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

fight::FightInput longFight()
{
    fight::FightInput in;
    in.fast = true;
    in.rows = {{"1000000000", "5", "0", false}};
    in.heroStamina = "1000000000";
    in.heroSkill = "5";
    return in;
}

class BareHost : public fight::FightHost {
public:
    std::vector<std::pair<std::string, fight::LineKind>> lines;
    fight::Fight* fight = nullptr;
    std::size_t limit = 0;
    int rollDice(bool) override
    {
        if (lines.size() >= limit)
            fight->requestStop();
        return fight::fastRoll();
    }
    void appendLine(std::string text, fight::LineKind kind) override { lines.emplace_back(std::move(text), kind); }
    bool askYesNo(const std::string&) override { return false; }
    void processPendingEvents() override { QCoreApplication::processEvents(); }
    bool simultaneousMode() const override { return false; }
    bool luckTicked() const override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "window") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: window_bench window|bare LINES\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::size_t limit = std::stoul(argv[2]);
    const bool window = std::strcmp(argv[1], "window") == 0;
    fight::seedRandom(1);
    const long before = peakKiB();
    QElapsedTimer clock;
    std::size_t lines = 0;
    qint64 slowestClick = -1;
    int clicks = 0;
    std::size_t overhead = 0;

    if (window) {
        TForm1 form;
        form.show();
        QCoreApplication::processEvents();
        const fight::FightInput in = longFight();
        form.Edit4->setText(QString::fromStdString(in.heroStamina));
        form.Edit5->setText(QString::fromStdString(in.heroSkill));
        form.monsterRows[0].strengthEdit->setText(QString::fromStdString(in.rows[0].stamina));
        form.monsterRows[0].skillEdit->setText(QString::fromStdString(in.rows[0].skill));
        form.CheckBox1->setChecked(true);
        form.setDiceSource([&](bool) {
            if (std::size_t(form.ListBox1->count()) >= limit)
                form.runningFight()->requestStop();
            return fight::fastRoll();
        });
        // A click on "schnell"'s neighbour every 100 ms, timed until it is handled.
        QElapsedTimer sincePost;
        bool posted = false;
        QObject::connect(form.CheckBox2, &QCheckBox::toggled, [&] {
            slowestClick = std::max(slowestClick, sincePost.elapsed());
            ++clicks;
            posted = false;
        });
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (posted)
                return;
            const QPointF at(5, 8);
            QCoreApplication::postEvent(form.CheckBox2, new QMouseEvent(QEvent::MouseButtonPress, at, form.CheckBox2->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(form.CheckBox2, new QMouseEvent(QEvent::MouseButtonRelease, at, form.CheckBox2->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            sincePost.start();
            posted = true;
        });
        clicker.start(100);
        clock.start();
        form.Button1->click();
        const qint64 ns = clock.nsecsElapsed();
        lines = std::size_t(form.ListBox1->count());
        overhead = form.ListBox1->overheadBytes();
        std::printf("window: %zu lines, %.3f us/line, peak %.1f MB (start %.1f MB), log overhead %.1f bytes/line, "
                    "slowest of %d clicks %lld ms\n",
                    lines, ns / 1000.0 / lines, peakKiB() / 1024.0, before / 1024.0, double(overhead) / lines,
                    clicks, static_cast<long long>(slowestClick));
    } else {
        BareHost host;
        host.limit = limit;
        host.lines.reserve(0);
        fight::Fight f(fight::setupFight(longFight()), host);
        host.fight = &f;
        clock.start();
        f.run();
        const qint64 ns = clock.nsecsElapsed();
        lines = host.lines.size();
        std::printf("bare: %zu lines, %.3f us/line, peak %.1f MB (start %.1f MB)\n", lines, ns / 1000.0 / lines,
                    peakKiB() / 1024.0, before / 1024.0);
    }
    return 0;
}
