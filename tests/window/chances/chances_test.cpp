// The chances in the window: the live display, the Chancen window and the
// best answer on request; offscreen.
#include "window_fixture.h"

#include "window/chances/chanceswindow.h"
#include "window/chances/liveodds.h"

#include "odds/oddstext.h"
#include "tests/two_monster_chances.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QScreen>
#include <QValueAxis>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>

// Sees each event of the object it filters before that object does.
class EventHook : public QObject {
public:
    explicit EventHook(std::function<void(QEvent*)> seen)
        : seen_(std::move(seen))
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        seen_(e);
        return false;
    }

private:
    std::function<void(QEvent*)> seen_;
};

class ChancesTest : public QObject {
    Q_OBJECT

private:
    WindowFixture fixture;
    std::unique_ptr<DialogAnswerer>& dialogs = fixture.dialogs;
    std::unique_ptr<TForm1>& w = fixture.w;

    // The hero 24/10 with luck 12 from 0 against 12/8, 10/9 and 8/10, all at once.
    void typicalFight()
    {
        fillHero(*w, "24", "10");
        setLuck(*w, "12", "0");
        fillRow(*w, 0, "12", "8");
        w->Button2->click();
        fillRow(*w, 1, "10", "9");
        w->Button2->click();
        fillRow(*w, 2, "8", "10");
        w->attackOneDefendAll->setChecked(true);
    }
    fight::TFightState windowState() const { return fight::setupFight(w->readInput()); }
    // Until the solve for the window's values is shown.
    bool settled() const { return !w->liveOdds->busy() && w->oddsDisplay->isEnabled(); }

private slots:
    void init() { fixture.init(); }
    void cleanup() { fixture.cleanup(); }

    void liveDisplayFollowsTheWindow()
    {
        typicalFight();
        QTRY_VERIFY(settled());
        QCOMPARE(w->oddsDisplay->text(), QStringLiteral("Siegchance: 40,4 % · ohne Glück: 5,6 %"));
        w->CheckBox2->setChecked(false); // no luck tests: no second figure
        QVERIFY(!w->oddsDisplay->isEnabled()); // the old value, greyed, until the new one comes
        QTRY_VERIFY(settled());
        QCOMPARE(w->oddsDisplay->text(), QStringLiteral("Siegchance: 5,6 %"));
    }

    // The display shows the victory chances once they are solved, while the
    // whole outcome is still under way, and the finished analysis agrees.
    void liveDisplayComesBeforeTheWholeOutcome()
    {
        fillHero(*w, "400", "10"); // a solve whose outcome pass takes a while
        fillRow(*w, 0, "400", "10");
        setLuck(*w, "12", "0");
        QVERIFY(!w->oddsDisplay->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return w->oddsDisplay->isEnabled(); }, 60000));
        QVERIFY(w->liveOdds->busy());
        QVERIFY(!w->liveOdds->latest());
        const QString early = w->oddsDisplay->text();
        QVERIFY2(early.contains(QStringLiteral(" % · ohne Glück: ")), qPrintable(early));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 60000);
        QCOMPARE(w->oddsDisplay->text(), early);
    }

    // The early chance of values no longer in the window never shows: held
    // back until it has come, then newer values are typed just before the
    // window hears of it; the display stays greyed until theirs.
    void anEarlyChanceOfOlderValuesNeverShows()
    {
        fillHero(*w, "400", "10");
        fillRow(*w, 0, "400", "10");
        setLuck(*w, "12", "0");
        QFutureWatcher<odds::Victories>* watcher = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            watcher = w->liveOdds->findChild<QFutureWatcher<odds::Victories>*>();
            return watcher != nullptr;
        }, 5000));
        bool typed = false, looked = false, shownUndimmed = false;
        QString shown;
        EventHook hook([&](QEvent* e) {
            // The early chance is stored when its call-out reaches the window.
            if (typed || e->type() != QEvent::FutureCallOut || watcher->future().resultCount() == 0)
                return;
            typed = true;
            w->Edit4->setText(QStringLiteral("24"));
            QTimer::singleShot(0, w.get(), [&] {
                shown = w->oddsDisplay->text();
                looked = true;
                shownUndimmed = w->oddsDisplay->isEnabled();
            });
        });
        watcher->installEventFilter(&hook);
        QTRY_VERIFY_WITH_TIMEOUT(typed, 60000);
        QTRY_VERIFY(looked);
        QVERIFY2(!shownUndimmed, qPrintable(shown));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QCOMPARE(w->liveOdds->latest()->state.heroStamina, 24);
    }

    void liveDisplayForBadFieldsAndRefusals()
    {
        typicalFight();
        w->Edit5->end(false); // out of focus the field stands at its start
        QTest::keyClicks(w->Edit5, "x");
        QTRY_VERIFY(settled());
        QCOMPARE(w->oddsDisplay->text(), QStringLiteral("Siegchance: –"));
        QCOMPARE(w->oddsDisplay->toolTip(), QStringLiteral("'10x' ist kein gültiger Integerwert."));
        QVERIFY(dialogs->seen.isEmpty()); // no error box while typing
        w->Edit5->setText(QStringLiteral("10"));
        w->Edit4->setText(QStringLiteral("2000000000"));
        QTRY_VERIFY(settled());
        QCOMPARE(w->oddsDisplay->text(), QStringLiteral("Siegchance: zu groß · ohne Glück: zu groß"));
        QVERIFY(w->oddsDisplay->toolTip().startsWith(QStringLiteral("Keine genaue Siegchance möglich: ")));
    }

    // The best use of luck may be too large where no luck at all still fits.
    void withoutLuckWhereTheBestUseIsTooLarge()
    {
        fillHero(*w, "1200", "10");
        fillRow(*w, 0, "1200", "10");
        setLuck(*w, "12", "0");
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QVERIFY2(w->oddsDisplay->text().startsWith(QStringLiteral("Siegchance: zu groß · ohne Glück: ")),
                 qPrintable(w->oddsDisplay->text()));
        QVERIFY(!w->oddsDisplay->text().endsWith(QStringLiteral("zu groß")));
    }

    void aNewerChangeWinsOverAnOlderSolve()
    {
        // Every analysis shown belongs to the values in the window at that moment.
        QStringList mismatches;
        connect(w->liveOdds, &LiveOdds::analysisChanged, this, [&] {
            const auto& latest = w->liveOdds->latest();
            if (!latest)
                return;
            fight::TFightState now = windowState();
            now.fast = false;
            if (!(latest->state == now) || latest->simultaneous != w->simultaneousMode())
                mismatches << QString::number(latest->state.heroStamina);
        });
        fillHero(*w, "1180", "10");
        fillRow(*w, 0, "1180", "10");
        setLuck(*w, "12", "0");
        QTest::qWait(LiveOdds::kPauseMs + 100); // the large solve is under way
        QVERIFY(w->liveOdds->busy());
        typicalFight();
        w->Edit4->setText(QStringLiteral("24"));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        // Whatever the large solve still delivers comes in now, and must be dropped.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QCOMPARE(w->oddsDisplay->text(), QStringLiteral("Siegchance: 40,4 % · ohne Glück: 5,6 %"));
        QCOMPARE(w->liveOdds->latest()->state.heroStamina, 24);
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u' ')));
    }

    void chancesWindowShowsTheWholeOutcome()
    {
        typicalFight();
        w->Button3->click();
        ChancesWindow* c = w->chancesWindow();
        QVERIFY(c && c->isVisible());
        QCOMPARE(c->windowTitle(), QStringLiteral("Chancen"));
        QTRY_COMPARE(c->summary(), QStringLiteral("Siegchance: 40,4 %\nOhne Glücksproben: 5,6 %"));
        const odds::Analysis a = odds::analyse(windowState(), true);
        auto text = [](double p) { return QString::fromStdString(odds::percentText(p)); };
        QTableWidget* outcomes = c->outcomeTable();
        QCOMPARE(outcomes->item(0, 1)->text(), text(a.best->victory));
        QCOMPARE(outcomes->item(1, 1)->text(), text(a.best->death));
        QCOMPARE(outcomes->item(2, 2)->text(), text(a.noLuck->draw));
        QCOMPARE(outcomes->item(3, 1)->text(), QLocale(QLocale::German).toString(a.best->expectedStamina, 'f', 1));
        QTableWidget* monsters = c->monsterTable();
        QCOMPARE(monsters->rowCount(), 3);
        for (int m = 0; m < 3; ++m) {
            QCOMPARE(monsters->item(m, 0)->text(), QStringLiteral("Monster %1").arg(m + 1));
            QCOMPARE(monsters->item(m, 1)->text(), text(a.best->reached[m]));
            QCOMPARE(monsters->item(m, 4)->text(), text(a.noLuck->diesAt[m]));
        }
        QCOMPARE(w->ListBox1->count(), 0); // the log is left alone

        // Ctrl+C copies the tables as text; the window follows the main window.
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        QTest::keyClick(c, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Siegchance: 40,4 %\nOhne Glücksproben: 5,6 %\n\n\tBestes Glück")));
        QVERIFY(copied.contains(QStringLiteral("Monster 3\t")));
        w->CheckBox2->setChecked(false);
        QTRY_COMPARE(c->summary(), QStringLiteral("Siegchance: 5,6 %"));
        QVERIFY(c->outcomeTable()->isColumnHidden(2));
    }

    void chancesWindowFitsTheScreenAndClosesWithEscape()
    {
        typicalFight();
        w->Button3->click();
        ChancesWindow* c = w->chancesWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        const QRect room = w->screen()->availableGeometry();
        QVERIFY2(c->frameGeometry().width() <= room.width() && c->frameGeometry().height() <= room.height(),
                 qPrintable(QStringLiteral("%1×%2 in %3×%4").arg(c->frameGeometry().width()).arg(c->frameGeometry().height())
                                .arg(room.width()).arg(room.height())));
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        QTest::keyClick(c, Qt::Key_Escape);
        QVERIFY(!c->isVisible());
    }

    // Chart labels that read right: the percent axis with the decimals its
    // steps need, the Stärke axis with whole values, distinct, none cut off.
    void chartLabelsReadRight_data()
    {
        QTest::addColumn<QString>("hero");
        QTest::addColumn<QString>("monster");
        QTest::newRow("small bars, half-percent steps") << "60 7" << "60 8";
        QTest::newRow("a Stärke axis past 1000") << "1100 10" << "100 8";
        QTest::newRow("only even values left, few bars") << "20 9" << "8 8";
    }
    // A chart whose figures are all 0 % is not drawn: a line under the charts
    // says so, and the others have its room. The first lines name going on.
    void aChartOfNothingIsNotDrawn()
    {
        fillHero(*w, "40", "10");
        fillRow(*w, 0, "40", "10");
        fight::FightInput in = w->readInput();
        in.rules.roundLimit = "4"; // nobody can die or win in four rounds: only "Überstanden"
        w->applyFight({in, false});
        w->Button3->click();
        ChancesWindow* c = w->chancesWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        QTRY_VERIFY_WITH_TIMEOUT(c->chartsNote()->isVisible(), 20000);
        QCOMPARE(c->chartsNote()->text(), QStringLiteral("Stärke am Ende eines gewonnenen Kampfes: kommt nicht vor (0 %)\n"
                                                         "Tod im Kampf gegen …: kommt nicht vor (0 %)"));
        QVERIFY(c->staminaChart()->isHidden() && c->deathChart()->isHidden());
        QVERIFY(c->endChart()->isVisible()); // Überstanden 100 %
        QVERIFY(!c->endChart()->chart()->series().isEmpty());
        QVERIFY(c->summary().startsWith(QStringLiteral("Weiter: Sieg 0 % + Überstanden 100 %")));
        c->close();
    }

    void chartLabelsReadRight()
    {
        QFETCH(QString, hero);
        QFETCH(QString, monster);
        fillHero(*w, hero.section(u' ', 0, 0).toUtf8().constData(), hero.section(u' ', 1, 1).toUtf8().constData());
        fillRow(*w, 0, monster.section(u' ', 0, 0).toUtf8().constData(), monster.section(u' ', 1, 1).toUtf8().constData());
        w->Button3->click();
        ChancesWindow* c = w->chancesWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        QTRY_VERIFY_WITH_TIMEOUT(!c->staminaChart()->chart()->series().isEmpty(), 20000);
        QChart* chart = c->staminaChart()->chart();
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        // The labels as the axis writes them, tick by tick.
        QStringList ticks;
        const int decimals = y->labelFormat().section(u'.', 1).left(1).toInt();
        for (int i = 0; i < y->tickCount(); ++i)
            ticks << QLocale(QLocale::German).toString(y->min() + i * (y->max() - y->min()) / (y->tickCount() - 1), 'f', decimals);
        QCOMPARE(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size());
        // And no more decimals than that: with one fewer, some tick would not be written exactly.
        if (decimals > 0) {
            const double scale = std::pow(10.0, decimals - 1);
            bool needed = false;
            for (int i = 0; i < y->tickCount(); ++i) {
                const double v = (y->min() + i * (y->max() - y->min()) / (y->tickCount() - 1)) * scale;
                needed = needed || std::abs(v - std::round(v)) > 1e-6;
            }
            QVERIFY2(needed, qPrintable(ticks.join(u' ')));
        }
        QStringList labels;
        if (auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0)))
            labels = x->categoriesLabels();
        else if (auto* names = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0)))
            labels = names->categories();
        QVERIFY2(labels.size() >= 2, qPrintable(labels.join(u' ') + QStringLiteral(" / ") + ticks.join(u' ')));
        // Every bar stands for Stärke values a victory leaves: no label names an empty bar.
        auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
        QVERIFY(bars);
        for (int i = 0; i < bars->count(); ++i) {
            double height = 0;
            for (const QBarSet* set : bars->barSets())
                height += set->at(i);
            QVERIFY2(height > 0, qPrintable(QStringLiteral("bar %1 is empty").arg(i)));
        }
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
        // What is drawn, once the chart has laid itself out: every label in full, none elided.
        auto drawn = [&] {
            QStringList texts;
            for (QGraphicsItem* item : c->staminaChart()->scene()->items())
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                    texts << text->toPlainText();
            return texts;
        };
        auto allDrawn = [&] {
            const QStringList texts = drawn();
            return std::all_of(labels.begin(), labels.end(), [&](const QString& l) { return texts.contains(l); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allDrawn(), 10000);
        QVERIFY2(!drawn().join(u'|').contains(QStringLiteral("...")), qPrintable(drawn().join(u'|')));
        const QByteArray tag = QTest::currentDataTag();
        if (tag == "small bars, half-percent steps")
            QVERIFY2(decimals >= 1, qPrintable(ticks.join(u' ')));
        else if (tag == "a Stärke axis past 1000")
            QVERIFY2(labels.last().toInt() >= 1000, qPrintable(labels.join(u' ')));
        else // hits of 2 from 20 leave even values only, and the labels name them
            for (const QString& label : labels)
                QVERIFY2(label.toInt() % 2 == 0 && label.toInt() > 0, qPrintable(labels.join(u' ')));
    }

    void chancesWindowFirstLines_data()
    {
        QTest::addColumn<QString>("luck");
        QTest::addColumn<QString>("summary");
        QTest::newRow("no luck") << "" << "Siegchance: 50,0 %";
        QTest::newRow("luck 12") << "12 0" << "Siegchance: 75,0 %\nOhne Glücksproben: 50,0 %";
        // Luck exactly at Mindestglück still offers a test; one below does not.
        QTest::newRow("luck at the minimum") << "6 6" << "Siegchance: 60,4 %\nOhne Glücksproben: 50,0 %";
        QTest::newRow("luck below the minimum") << "5 6" << "Siegchance: 50,0 %";
    }
    void chancesWindowFirstLines()
    {
        // Equal skills, one decisive round each: even, and luck saves the hero's last wound.
        QFETCH(QString, luck);
        QFETCH(QString, summary);
        fillHero(*w, "2", "0");
        fillRow(*w, 0, "1", "0");
        if (!luck.isEmpty())
            setLuck(*w, luck.section(u' ', 0, 0).toUtf8().constData(), luck.section(u' ', 1, 1).toUtf8().constData());
        w->Button3->click();
        QTRY_COMPARE(w->chancesWindow()->summary(), summary);
    }

    void chancesButtonReportsBadFieldsAndRefusals()
    {
        fillHero(*w, "zehn", "8");
        fillRow(*w, 0, "10", "8");
        dialogs->answers = {QMessageBox::Ok};
        w->Button3->click();
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].icon, QMessageBox::Critical);
        QCOMPARE(dialogs->seen[0].text, QStringLiteral("'zehn' ist kein gültiger Integerwert."));
        QVERIFY(!w->chancesWindow());
        w->Edit4->setText(QStringLiteral("2000000000"));
        w->Button3->click();
        QTRY_COMPARE(w->chancesWindow()->summary(),
                     QStringLiteral("Keine genaue Siegchance möglich: Die Werte sind zu groß für eine genaue Berechnung."));
        // No empty charts: the reason in their place.
        ChancesWindow* c = w->chancesWindow();
        QVERIFY(!c->staminaChart()->isVisibleTo(c) && !c->deathChart()->isVisibleTo(c));
        QVERIFY(c->chartsRefused()->isVisibleTo(c));
        QCOMPARE(c->chartsRefused()->text(),
                 QStringLiteral("Keine Diagramme: Keine genaue Siegchance möglich: Die Werte sind zu groß für eine genaue Berechnung."));
        w->Edit4->setText(QStringLiteral("10"));
        w->Edit6->setText(QStringLiteral("-3"));
        QTRY_VERIFY(w->chancesWindow()->summary().contains(QStringLiteral("wachsen")));
        w->Edit6->setText(QStringLiteral("0")); // a fight that can be solved brings the charts back
        QTRY_VERIFY(c->staminaChart()->isVisibleTo(c));
        QVERIFY(!c->chartsRefused()->isVisibleTo(c));
    }

    void duringAFightTheDisplayFollowsIt()
    {
        fillHero(*w, "10", "8");
        setLuck(*w, "9", "6");
        fillRow(*w, 0, "4", "5");
        QTRY_VERIFY(settled());
        const odds::FightOdds solved(windowState(), false);
        QString shown, expected;
        Dice dice{{7, 6, 9, 4, 7, 7}};
        dice.at = [&](int roll) {
            if (roll != 3)
                return;
            // The second round starts: the monster is at 2, luck asked and answered No.
            QTest::qWait(LiveOdds::kFightUpdateMs + 50);
            shown = w->oddsDisplay->text();
            const fight::Fight* f = w->runningFight();
            expected = QString::fromStdString(
                odds::duringFightText(solved.victoryAt(f->state(), false, f->roundStart())));
        };
        fixture.useDice(dice);
        dialogs->otherwise = QMessageBox::No;
        w->Button1->click();
        QVERIFY(expected.startsWith(QStringLiteral("Siegchance jetzt: ")));
        QVERIFY(!expected.endsWith(QStringLiteral("–")));
        QCOMPARE(shown, expected);
        QTRY_VERIFY(w->oddsDisplay->text().startsWith(QStringLiteral("Siegchance: "))); // back to the window's values
    }

    // Round by round, all at once: each kind of round shows its own chance,
    // worked out apart from the odds library.
    void duringAFightEachRoundShowsItsChance()
    {
        fillHero(*w, "5", "0");
        fillRow(*w, 0, "4", "0"); // A, fought first
        w->Button2->click();
        fillRow(*w, 1, "2", "0"); // B, attacking meanwhile
        w->attackOneDefendAll->setChecked(true);
        const fight::testing::TwoMonsterChances chances(5, 0, {4, 0}, {2, 0});
        auto text = [](double p) { return QString::fromStdString(odds::duringFightText(p)); };
        // At the first roll of each round: what the display must say.
        const std::map<int, QString> expected{
            {1, text(chances.main(4, 5))},    // A hit: 2 left
            {3, text(chances.defence(2, 5))}, // B wounds the hero: 3 left
            {5, text(chances.main(2, 3))},    // A dies
            {7, text(chances.afterDeath(3))}, // B ties
            {9, text(chances.alone(2, 3))},   // B dies
        };
        QStringList distinct(expected.size());
        std::transform(expected.begin(), expected.end(), distinct.begin(), [](const auto& e) { return e.second; });
        distinct.removeDuplicates();
        QCOMPARE(distinct.size(), int(expected.size())); // the rounds tell apart
        std::map<int, QString> shown;
        Dice dice{{7, 9, 9, 7, 5, 8, 6, 6, 4, 10}};
        dice.at = [&](int roll) {
            if (!expected.count(roll))
                return;
            // The display follows the fight every kFightUpdateMs; a busy machine may take longer.
            (void)QTest::qWaitFor([&] { return w->oddsDisplay->text() == expected.at(roll); }, 20 * LiveOdds::kFightUpdateMs);
            shown[roll] = w->oddsDisplay->text();
        };
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(logOf(*w).last().kind, 8); // won as scripted
        for (const auto& [roll, text] : expected)
            QCOMPARE(shown[roll], text);
    }

    // While a question waits, the display and the question agree: the display
    // shows the chance of the better answer, not the round's start.
    void duringAQuestionTheDisplayShowsTheBetterAnswer()
    {
        fillHero(*w, "6", "8");
        setLuck(*w, "9", "6");
        fillRow(*w, 0, "4", "8");
        QTRY_VERIFY(settled());
        const odds::FightOdds solved(windowState(), false);
        QString shown, better, roundStart;
        dialogs->instead = [&](QMessageBox* box) {
            const fight::Fight* f = w->runningFight();
            const odds::Chances c = solved.atLuckTest(f->state(), *f->pendingLuckTest());
            better = QString::fromStdString(odds::duringFightText(std::max(c.yes, c.no)));
            roundStart = QString::fromStdString(odds::duringFightText(solved.victoryAt(f->state(), false, f->roundStart())));
            QTRY_COMPARE(w->oddsDisplay->text(), better);
            shown = w->oddsDisplay->text();
            box->button(QMessageBox::No)->click();
        };
        Dice dice{{4, 9, 7, 7}}; // the monster is wounded down to 2: a question, and Ja would kill it
        // Answered Nein, the worse answer: the display goes back to the fight's chance.
        QString afterwards, fightsChance;
        dice.at = [&](int roll) {
            if (roll != 3)
                return;
            const fight::Fight* f = w->runningFight();
            fightsChance = QString::fromStdString(odds::duringFightText(solved.victoryAt(f->state(), false, f->roundStart())));
            QTRY_COMPARE_WITH_TIMEOUT(w->oddsDisplay->text(), fightsChance, 1000); // ten display updates
            afterwards = w->oddsDisplay->text();
        };
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(afterwards, fightsChance);
        QVERIFY(fightsChance != better);
        QVERIFY2(dialogs->seen[0].informative.contains(better.mid(better.indexOf(u':') + 2)),
                 qPrintable(dialogs->seen[0].informative));
        QVERIFY(better != roundStart); // the two tell apart here
        QCOMPARE(shown, better);
    }

    // An edit during a fight starts a solve of the window's values; the
    // display keeps showing the fight's chance when that solve comes in.
    void anEditDuringAFightLeavesTheFightsChance()
    {
        fillHero(*w, "10", "8");
        fillRow(*w, 0, "4", "5");
        QTRY_VERIFY(settled());
        QStringList shownWhenSolved;
        connect(w->liveOdds, &LiveOdds::analysisChanged, this,
                [&] { shownWhenSolved << w->oddsDisplay->text(); });
        Dice dice{{7, 6, 9, 4, 7, 7}};
        dice.at = [&](int roll) {
            if (roll != 3)
                return;
            QTest::keyClicks(w->Edit7, "1"); // round injury: other values than the fight's
            QTRY_VERIFY(!w->liveOdds->busy());
        };
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(shownWhenSolved.size(), 1);
        QVERIFY2(shownWhenSolved[0].startsWith(QStringLiteral("Siegchance jetzt: ")), qPrintable(shownWhenSolved[0]));
    }

    // Where the fight has no exact chance, its dash is final, not greyed as if a value were coming.
    void aFightWithoutAnExactChanceShowsAPlainDash()
    {
        fillHero(*w, "10", "8");
        fillRow(*w, 0, "4", "5");
        w->Edit6->setText(QStringLiteral("-3")); // the monster can grow: no exact solve
        Dice dice{{7, 6, 7, 7, 7, 7}};
        dice.at = [&](int roll) {
            if (roll == 3)
                QTRY_VERIFY(w->oddsDisplay->isEnabled());
        };
        fixture.useDice(dice);
        w->Button1->click();
        QVERIFY(w->oddsDisplay->isEnabled());
        QCOMPARE(w->oddsDisplay->text(), QStringLiteral("Siegchance jetzt: –"));
    }

    // A question that comes before the fight's solve is ready holds nobody
    // up: it comes at once, says its chances are being computed (the display
    // too), and shows them once the fight's solve is there, with no second
    // solve beside it.
    void aQuestionComesAtOnceAndItsChancesFollow()
    {
        fillHero(*w, "400", "10");
        fillRow(*w, 0, "400", "10");
        setLuck(*w, "12", "0");
        w->liveOdds->setQuestionGrace(std::chrono::milliseconds(0)); // however fast this machine solves it
        bool ownSolve = true, solvedFirst = true;
        QString first, firstDisplay, later, laterDisplay;
        dialogs->instead = [&](QMessageBox* box) {
            solvedFirst = w->liveOdds->fightOdds() != nullptr;
            first = box->informativeText();
            firstDisplay = w->oddsDisplay->text();
            // However long a loaded machine under the sanitizers takes for the solve.
            fixture.watchdog.stop();
            QTRY_VERIFY_WITH_TIMEOUT(box->informativeText().startsWith(QStringLiteral("Siegchance bei Ja")), 120000);
            fixture.watchdog.start();
            later = box->informativeText();
            laterDisplay = w->oddsDisplay->text();
            ownSolve = w->questionOdds() != nullptr;
            static_cast<LuckQuestion*>(box)->abortButton()->click();
        };
        Dice dice{{12, 2}}; // the hero is wounded at once
        fixture.useDice(dice);
        w->Button1->click(); // at once: the window's values are not solved yet
        QCOMPARE(dialogs->seen.size(), 1);
        QVERIFY(!solvedFirst);
        QCOMPARE(first, QStringLiteral("Die Chancen werden berechnet …"));
        QCOMPARE(firstDisplay, QStringLiteral("Siegchance jetzt: wird berechnet …"));
        QVERIFY(!ownSolve);
        QVERIFY(laterDisplay.startsWith(QStringLiteral("Siegchance jetzt: ")) && laterDisplay.endsWith(u'%'));
    }

    void aFightKeepsItsSolveWhenTheWindowChanges()
    {
        // KAMPF while the window's values are still being solved, then a field edited during the fight.
        fillHero(*w, "250", "10"); // large enough to be still solving at KAMPF, small enough for the sanitizers
        fillRow(*w, 0, "250", "10");
        setLuck(*w, "12", "0");
        QTest::qWait(LiveOdds::kPauseMs + 50);
        QVERIFY(w->liveOdds->busy());
        QString shown;
        Dice dice;
        dice.values.assign(10, 7); // ties: nothing changes, no question
        dice.at = [&](int roll) {
            if (roll == 1)
                QTest::keyClicks(w->Edit7, "1"); // other values: the window's solve is no longer the fight's
            if (roll == 3) {
                // The fight's solve, however long a loaded machine under the sanitizers takes for it:
                // the fight waits for it here, and the guard against endless fights with it.
                fixture.watchdog.stop();
                QTRY_VERIFY_WITH_TIMEOUT(w->oddsDisplay->text().endsWith(u'%'), 60000);
                fixture.watchdog.start();
                shown = w->oddsDisplay->text();
            }
        };
        fixture.useDice(dice);
        w->Button1->click();
        QVERIFY2(shown.startsWith(QStringLiteral("Siegchance jetzt: ")) && shown.endsWith(u'%'), qPrintable(shown));
    }

    void theBetterAnswerForTheRestOfTheFight()
    {
        fillHero(*w, "20", "8");
        setLuck(*w, "12", "0");
        fillRow(*w, 0, "20", "8");
        w->CheckBox1->setChecked(true);
        int offered = 0;
        dialogs->instead = [&](QMessageBox* box) {
            // Under the sanitizers the fight's solve may still be under way: its chances, and the
            // offer with them, come into the open question.
            fixture.watchdog.stop();
            QTRY_VERIFY_WITH_TIMEOUT(box->checkBox() != nullptr, 60000);
            fixture.watchdog.start();
            offered += box->checkBox() != nullptr;
            box->checkBox()->setChecked(true);
            box->button(QMessageBox::No)->click();
        };
        w->Button1->click(); // real dice: many wounds, many luck tests
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(offered, 1);
        const int last = logOf(*w).last().kind;
        QVERIFY(last == 0 || last == 5); // the luck line after a victory, or death
        QVERIFY(w->Edit8->text() == QStringLiteral("12")); // the field is not the fight's luck

        // Where no exact answer exists, the box is not offered.
        w->Edit6->setText(QStringLiteral("-3"));
        dialogs->instead = [&](QMessageBox* box) {
            QVERIFY(!box->checkBox());
            static_cast<LuckQuestion*>(box)->abortButton()->click();
        };
        w->Button1->click();
        QCOMPARE(dialogs->seen.size(), 2);
    }
};

QTEST_MAIN(ChancesTest)
#include "chances_test.moc"
