// The book's own rules in the window: set in their dialog (a text that is no
// rule is refused there, with the reason), said on their button, and the
// flight they allow, by key and by button, during a fight; offscreen.
#include "window_fixture.h"

#include "window/chances/chanceswindow.h"
#include "window/chances/liveodds.h"
#include "window/question/luckquestion.h"
#include "window/rules/specialrulesdialog.h"

#include "odds/odds.h"
#include "odds/oddstext.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QTableWidget>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class RulesTest : public QObject {
    Q_OBJECT

private:
    WindowFixture fixture;
    std::unique_ptr<DialogAnswerer>& dialogs = fixture.dialogs;
    std::unique_ptr<TForm1>& w = fixture.w;

    // Types each text into its field of the dialog ("Flucht nach Runde" first) and confirms.
    void setRules(const QStringList& texts)
    {
        dialogs->otherDialog = [texts](QDialog* d) {
            auto* rules = qobject_cast<SpecialRulesDialog*>(d);
            QVERIFY(rules);
            for (int i = 0; i < texts.size(); ++i)
                rules->fields[static_cast<std::size_t>(i)]->setText(texts[i]);
            rules->accept();
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
    }

private slots:
    void init() { fixture.init(); }
    void cleanup() { fixture.cleanup(); }

    void theDialogSetsTheRulesAndRefusesWhatIsNone()
    {
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln …"));
        int step = 0;
        QString refusal;
        bool refusedStaysOpen = false, refusalGoes = false;
        dialogs->otherDialog = [&](QDialog* d) {
            auto* rules = qobject_cast<SpecialRulesDialog*>(d);
            QVERIFY(rules);
            if (step == 0) {
                rules->fields[0]->setText(QStringLiteral("-1"));
                rules->accept();
                refusal = rules->problem->isVisible() ? rules->problem->text() : QString();
                refusedStaysOpen = rules->isVisible() && rules->focusWidget() == rules->fields[0];
                QTest::keyClicks(rules->fields[0], QStringLiteral("5")); // typing anew: the refusal goes
                refusalGoes = !rules->problem->isVisible();
                step = 1;
            } else if (step == 1) {
                rules->fields[0]->setText(QStringLiteral("2"));
                rules->fields[4]->setText(QStringLiteral("3"));
                rules->accept();
                step = 2;
            }
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
        QCOMPARE(refusal, QStringLiteral("„Flucht nach Runde“ darf nicht negativ sein."));
        QVERIFY(refusedStaysOpen);
        QVERIFY(refusalGoes);
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln (2) …"));
        QCOMPARE(w->rulesButton->toolTip(), QStringLiteral("Flucht nach Runde 2 · Monster gibt auf bei Stärke ≤ 3"));
        // As the book counts it: after two rounds, kept (as files always kept it) as before round 3.
        QCOMPARE(w->readInput().rules.fleeFrom, std::string("3"));
        QCOMPARE(w->readInput().rules.surrenderAt, std::string("3"));
        // "Alle aus" clears them; Neuer Kampf leaves them with the old fight.
        dialogs->otherDialog = [](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("allOff"))->click();
            d->accept();
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln …"));
        setRules({QStringLiteral("4")});
        w->menu.newFight->trigger();
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln …"));
        dialogs->answers = {QMessageBox::Discard};
    }

    // Flucht nach Runde 1: from round 1 on "Fliehen" stands in the rules'
    // place; the hero flees before round 2 with the flight's wound.
    // The ends the rules bring are in the whole outcome, its table and a chart of
    // its own, said to be the chances of a hero who never flees.
    // The rules open by the keyboard too: Alt+R on the sheet, and Bearbeiten → Sonderregeln ….
    void theRulesOpenByKeyAndMenu()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        int opened = 0;
        dialogs->otherDialog = [&](QDialog* d) {
            opened += qobject_cast<SpecialRulesDialog*>(d) != nullptr;
            d->reject();
        };
        w->Edit4->setFocus();
        QTest::keyClick(w->Edit4, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(opened, 1); // a mnemonic clicks as the button is seen pressed
        w->menu.specialRules->trigger();
        QCOMPARE(opened, 2);
        dialogs->otherDialog = {};
        QCOMPARE(w->menu.specialRules->text(), QStringLiteral("&Sonderregeln …"));
    }

    // OK on the rules as they were is no edit: the last fight's result stays
    // in the status line, and closing asks nothing; "Alle aus" takes a refusal
    // shown beside a field away with the rules.
    void unchangedRulesAreNoEditAndAllOffTakesTheRefusal()
    {
        w->showStatus(QStringLiteral("Sieg mit Stärke 10"));
        dialogs->otherDialog = [](QDialog* d) { d->accept(); };
        w->rulesButton->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 10"));
        QVERIFY(!w->isWindowModified());
        bool refused = false, refusalGone = false;
        dialogs->otherDialog = [&](QDialog* d) {
            auto* rules = qobject_cast<SpecialRulesDialog*>(d);
            QVERIFY(rules);
            rules->fields[1]->setText(QStringLiteral("-1"));
            rules->accept();
            refused = rules->problem->isVisible() && rules->isVisible();
            rules->findChild<QPushButton*>(QStringLiteral("allOff"))->click();
            refusalGone = !rules->problem->isVisible();
            rules->accept();
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
        QVERIFY(refused);
        QVERIFY(refusalGone);
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln …"));
        QVERIFY(!w->isWindowModified()); // all off, as before: nothing changed
        QVERIFY(w->close());
    }

    // Rules from a file: 0 and blanks are off and not counted; one that is no
    // rule is refused at KAMPF and in the chance's tool tip in one sentence,
    // with one full stop.
    void rulesFromAFileCountOnlyWhatIsSet()
    {
        fight::FightInput in = w->readInput();
        in.heroStamina = "12";
        in.heroSkill = "8";
        in.rows = {{"6", "7"}};
        in.rules.roundLimit = "0";
        in.rules.fleeFrom = " ";
        w->applyFight({in, false});
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln …"));
        in.rules.winAfter = "2";
        w->applyFight({in, false});
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonder&regeln (1) …"));
        QCOMPARE(w->rulesButton->toolTip(), QStringLiteral("Sieg nach 2 gewonnenen Runden"));
        in.rules = {};
        in.rules.roundLimit = "-3";
        w->applyFight({in, false});
        const QString said = QStringLiteral("„Kampf endet nach Runden“ darf nicht negativ sein.");
        QTRY_COMPARE(w->oddsDisplay->toolTip(), said);
        dialogs->answers = {QMessageBox::Ok};
        bool rulesShown = false; // then the rules, at the one refused
        dialogs->otherDialog = [&](QDialog* d) {
            rulesShown = qobject_cast<SpecialRulesDialog*>(d) != nullptr;
            d->reject();
        };
        w->Button1->click();
        dialogs->otherDialog = {};
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].text, said);
        QVERIFY(rulesShown);
        dialogs->answers = {QMessageBox::Discard};
    }

    void theChancesWindowShowsTheRulesEnds()
    {
        fillHero(*w, "12", "8");
        fillRow(*w, 0, "14", "9");
        setRules({QStringLiteral("2"), QStringLiteral("6"), QString(), QStringLiteral("3")});
        w->Button3->click();
        ChancesWindow* c = w->chancesWindow();
        QVERIFY(c);
        const odds::Analysis a = odds::analyse(fight::setupFight(w->readInput()), false);
        QVERIFY(a.best && a.best->defeat > 0 && a.best->survived > 0);
        // With a round limit, going on is what counts: both its parts.
        QTRY_COMPARE(c->summary(), QStringLiteral("Weiter: %1\nGerechnet für einen Helden, der nie flieht.")
                                       .arg(QString::fromStdString(odds::goOnText(a.best->victory, a.best->survived))));
        QTableWidget* outcomes = c->outcomeTable();
        const QStringList ends{"Sieg", "Tod", "Niederlage", "Überstanden", "Unentschieden"};
        const double odds::Outcome::*figures[] = {&odds::Outcome::victory, &odds::Outcome::death, &odds::Outcome::defeat,
                                                  &odds::Outcome::survived, &odds::Outcome::draw};
        for (int row = 0; row < ends.size(); ++row) {
            QCOMPARE(outcomes->item(row, 0)->text(), ends[row]);
            QCOMPARE(outcomes->item(row, 1)->text(), QString::fromStdString(odds::percentText((*a.best).*figures[row])));
        }
        QVERIFY(c->endChart()->isVisibleTo(c));
        auto* bars = qobject_cast<QAbstractBarSeries*>(c->endChart()->chart()->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->barSets().value(0)->count(), 5);
        QCOMPARE(bars->barSets().value(0)->at(2), a.best->defeat * 100); // in per cent
        // Without the rules the plain three ends, no chart of them, no note.
        dialogs->otherDialog = [](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("allOff"))->click();
            d->accept();
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
        QTRY_VERIFY(!c->summary().contains(QStringLiteral("flieht")));
        QTRY_VERIFY(!c->endChart()->isVisibleTo(c));
        QCOMPARE(outcomes->item(2, 0)->text(), QStringLiteral("Unentschieden"));
        dialogs->answers = {QMessageBox::Discard};
    }

    // "Fliehen" stands in the place of "Sonderregeln …" only in a fight whose
    // rules allow a flight, opens in the round before the one the rule names,
    // and rests once pressed, up to the flight (its wound's luck question).
    void fleeOnlyWhereAndWhenTheRulesAllow()
    {
        fillHero(*w, "20", "0");
        fillRow(*w, 0, "20", "0");
        setLuck(*w, "9", "6");
        setRules({QString(), QStringLiteral("1")}); // Kampf endet nach 1 Runde: no flight
        bool fleeShown = true, rulesShown = false;
        Dice plain{{12, 2}}; // the monster wins: a wound, asked about
        plain.at = [&](int roll) {
            if (roll == 2) {
                fleeShown = w->fleeButton->isVisible();
                rulesShown = w->rulesButton->isVisible();
            }
        };
        fixture.useDice(plain);
        dialogs->answers = {QMessageBox::No};
        w->Button1->click();
        QVERIFY(!fleeShown);
        QVERIFY(rulesShown);
        QCOMPARE(w->statusText(), QStringLiteral("Überstanden nach 1 Runde mit Stärke 18, Glück 9"));

        setRules({QStringLiteral("2"), QString()}); // Flucht nach Runde 2: before round 3
        QList<bool> open; // at each roll: bar button and menu item
        QStringList labels;
        Dice dice{{2, 12, 2, 12}}; // two rounds won
        QString fleeingShown;
        dice.at = [&](int roll) {
            open.append(w->fleeButton->isVisible() && w->fleeButton->isEnabled() && w->menu.flee->isEnabled());
            labels.append(w->fleeButton->text());
            if (roll == 4) {
                w->fleeButton->click();
                fleeingShown = w->oddsDisplay->text();
            }
        };
        bool openInTheFlightsQuestion = true;
        QString flightsAdvice, flightsDisplay;
        dialogs->answers = {};
        dialogs->instead = [&](QMessageBox* box) {
            if (!box->text().startsWith(QStringLiteral("Du wurdest verletzt"))) {
                box->button(QMessageBox::No)->click(); // the wounding tests of the rounds won
                return;
            }
            openInTheFlightsQuestion = w->fleeButton->isEnabled() || w->menu.flee->isEnabled();
            flightsAdvice = box->informativeText();
            flightsDisplay = w->oddsDisplay->text();
            box->button(QMessageBox::No)->click();
        };
        fixture.useDice(dice);
        w->Button1->click();
        dialogs->instead = {};
        QCOMPARE(open, (QList<bool>{false, false, true, true})); // from round 2's first moment
        // Before it is allowed the button says from when.
        QCOMPARE(labels, (QStringList{QStringLiteral("Fliehen nach Runde 2"), QStringLiteral("Fliehen nach Runde 2"),
                                      QStringLiteral("Fliehen"), QStringLiteral("Fliehen")}));
        QVERIFY(!openInTheFlightsQuestion);
        // Pressed, the flight is said; at its wound, what each answer leaves, and no victory.
        QCOMPARE(fleeingShown, QStringLiteral("Du fliehst vor der nächsten Runde: Stärke 18 (mit Glück: 19 oder 17)"));
        QCOMPARE(flightsAdvice, QStringLiteral("Bei Ja: Stärke 19 bei Glück, 17 ohne; bei Nein: Stärke 18."));
        QCOMPARE(flightsDisplay, QStringLiteral("Du fliehst. Bei Ja: Stärke 19 bei Glück, 17 ohne; bei Nein: Stärke 18."));
        QCOMPARE(w->statusText(), QStringLiteral("Geflohen mit Stärke 18, Glück 9"));
        dialogs->answers = {QMessageBox::Discard};
    }

    void theHeroFleesByKeyAndByButton()
    {
        setRules({QStringLiteral("1")}); // after round 1
        fillHero(*w, "10", "0");
        fillRow(*w, 0, "10", "0");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(!w->fleeButton->isVisible());
        for (const bool byKey : {true, false}) {
            w->Edit4->setText(QStringLiteral("10"));
            w->Edit4->setFocus();
            bool shown = false, open = false, rulesHidden = false;
            QString advice;
            Dice dice{{2, 12}}; // round 1: 2 against 12, the hero wins it
            dice.at = [&](int roll) {
                if (roll != 2)
                    return;
                // Both sides of the choice, once the fight's solve is there (an even fight).
                for (int waited = 0; waited < 5000 && !w->oddsDisplay->text().startsWith(QStringLiteral("Weiter")); waited += 10)
                    QTest::qWait(10);
                advice = w->oddsDisplay->text();
                shown = w->fleeButton->isVisible();
                open = w->fleeButton->isEnabled() && w->menu.flee->isEnabled();
                rulesHidden = !w->rulesButton->isVisible();
                if (byKey)
                    QTest::keyClick(w->Edit4, Qt::Key_F, Qt::ControlModifier);
                else
                    w->fleeButton->click();
            };
            fixture.useDice(dice);
            w->Button1->click();
            QVERIFY(shown && open && rulesHidden);
            QCOMPARE(advice, QStringLiteral("Weiterkämpfen: Sieg 50,0 % · Tod 50,0 % — Fliehen: Stärke 8"));
            QVERIFY(!dice.ranOut);
            QCOMPARE(w->statusText(), QStringLiteral("Geflohen mit Stärke 8"));
            QVERIFY(!w->fleeButton->isVisible());
            QVERIFY(w->rulesButton->isVisible());
            QVERIFY(!w->menu.flee->isEnabled());
        }
        // A flight's Stärke is carried over as a victory's.
        w->menu.carryOver->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("8"));
        QCOMPARE(w->menu.flee->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        dialogs->answers = {QMessageBox::Discard};
    }

    // A rule the round limit never lets come is said in the dialog, as it is typed.
    void aRuleThatCanNeverComeIsSaid()
    {
        QString hint;
        bool hiddenFirst = false;
        dialogs->otherDialog = [&](QDialog* d) {
            auto* rules = qobject_cast<SpecialRulesDialog*>(d);
            hiddenFirst = rules->hint->isHidden();
            QTest::keyClicks(rules->fields[0], QStringLiteral("500"));
            QTest::keyClicks(rules->fields[1], QStringLiteral("4"));
            hint = rules->hint->isHidden() ? QString() : rules->hint->text();
            d->reject();
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
        QVERIFY(hiddenFirst);
        QCOMPARE(hint, QStringLiteral("Flucht nach Runde 500 kommt nie: der Kampf endet nach 4 Runden."));
    }

    // No chance can be solved for this fight: its first question comes while that is still being found out,
    // and the display weighs the flight all along (what the flight leaves; the fight's side once known).
    void aFightTooLargeForItsChanceStillShowsTheFlight()
    {
        setRules({QStringLiteral("1")});
        fillHero(*w, "900", "10");
        fillRow(*w, 0, "900", "10");
        setLuck(*w, "12", "0");
        w->liveOdds->setQuestionGrace(std::chrono::milliseconds(0)); // however fast this machine solves it
        Dice dice{{2, 12}}; // round 1: the hero wins it, and is asked to wound harder
        QString first, later;
        dialogs->instead = [&](QMessageBox* box) {
            first = w->oddsDisplay->text();
            // However long a loaded machine under the sanitizers takes for the chance without luck.
            fixture.watchdog.stop();
            QTRY_VERIFY_WITH_TIMEOUT(!w->oddsDisplay->text().contains(QStringLiteral("wird berechnet")), 120000);
            fixture.watchdog.start();
            later = w->oddsDisplay->text();
            static_cast<LuckQuestion*>(box)->abortButton()->click();
        };
        fixture.useDice(dice);
        w->Button1->click();
        dialogs->instead = {};
        // At the question: still being found out, or known already (a fast machine); the flight's side either way.
        const QString settled = QStringLiteral("Weiterkämpfen: Sieg – · Tod – — Fliehen: Stärke 898 (mit Glück: 899 oder 897)");
        QVERIFY2(first == settled
                     || first == QStringLiteral("Weiterkämpfen: wird berechnet … — Fliehen: Stärke 898 (mit Glück: 899 oder 897)"),
                 qPrintable(first));
        QCOMPARE(later, settled);
        QCOMPARE(w->statusText(), QStringLiteral("Abgebrochen"));
    }

    // Ctrl+F while a luck question waits is not lost: the flight comes before the next round.
    void aFlightAskedDuringAQuestionIsTaken()
    {
        setRules({QStringLiteral("1")});
        fillHero(*w, "10", "0");
        fillRow(*w, 0, "10", "0");
        setLuck(*w, "12", "0");
        Dice dice{{2, 12}}; // round 1: the hero wins it, and is asked to wound harder
        QStringList asked;
        dialogs->instead = [&](QMessageBox* box) {
            asked.append(box->text().section(QLatin1Char('.'), 0, 0));
            if (asked.size() == 1)
                QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
            box->button(QMessageBox::No)->click();
        };
        fixture.useDice(dice);
        w->Button1->click();
        dialogs->instead = {};
        QVERIFY(!dice.ranOut);
        QCOMPARE(asked.size(), 2); // the round's wound, then the flight's
        QVERIFY(asked[1].startsWith(QStringLiteral("Du wurdest verletzt")));
        QCOMPARE(w->statusText(), QStringLiteral("Geflohen mit Stärke 8, Glück 12"));
        dialogs->answers = {QMessageBox::Discard};
    }
};

QTEST_MAIN(RulesTest)
#include "rules_test.moc"
