// The book's own rules in the window: set in their dialog (a text that is no
// rule is refused there, with the reason), said on their button, and the
// flight they allow, by key and by button, during a fight; offscreen.
#include "window_fixture.h"

#include "window/rules/specialrulesdialog.h"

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

    // Types each text into its field of the dialog ("Flucht ab Runde" first) and confirms.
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
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonderregeln …"));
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
        QCOMPARE(refusal, QStringLiteral("„Flucht ab Runde“ darf nicht negativ sein."));
        QVERIFY(refusedStaysOpen);
        QVERIFY(refusalGoes);
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonderregeln (2) …"));
        QCOMPARE(w->rulesButton->toolTip(), QStringLiteral("Flucht ab Runde 2 · Monster gibt auf bei Stärke ≤ 3"));
        QCOMPARE(w->readInput().rules.fleeFrom, std::string("2"));
        QCOMPARE(w->readInput().rules.surrenderAt, std::string("3"));
        // "Alle aus" clears them; Neuer Kampf leaves them with the old fight.
        dialogs->otherDialog = [](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("allOff"))->click();
            d->accept();
        };
        w->rulesButton->click();
        dialogs->otherDialog = {};
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonderregeln …"));
        setRules({QStringLiteral("4")});
        w->menu.newFight->trigger();
        QCOMPARE(w->rulesButton->text(), QStringLiteral("Sonderregeln …"));
        dialogs->answers = {QMessageBox::Discard};
    }

    // Flucht ab Runde 2: from round 1 on "Fliehen" stands in the rules'
    // place; the hero flees before round 2 with the flight's wound.
    void theHeroFleesByKeyAndByButton()
    {
        setRules({QStringLiteral("2")});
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
};

QTEST_MAIN(RulesTest)
#include "rules_test.moc"
