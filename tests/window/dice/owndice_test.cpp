// The player's own dice on the desktop: a whole fight entered by keys writes
// what Fehdomat's dice write, a die corrected before it counts, refusals,
// the stop at a prompt, the hero's rolls alone, rolls between fights, the
// preference kept, and the Kampfbuch's mark; offscreen.
#include "window_fixture.h"

#include "window/adventure/adventuredock.h"
#include "window/adventure/adventurekeeper.h"
#include "window/adventure/adventurepages.h"
#include "window/chances/liveodds.h"
#include "window/dice/owndicepanel.h"
#include "window/dice/owndicesetting.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// Acts on each roll the panel asks for, once, from the window's own event loop.
class PromptAnswerer : public QObject {
public:
    struct Asked {
        QString prompt;
        QString summary; // once the dice are in, before they count
    };
    std::vector<Asked> asked;
    // Keys for each prompt in turn (Enter included where wanted); "" once they run out: left waiting.
    std::deque<QString> keys;
    std::function<void(OwnDicePanel*)> instead;

    explicit PromptAnswerer(OwnDicePanel* panel)
        : panel_(panel)
    {
        connect(&poll_, &QTimer::timeout, this, [this] { answer(); });
        poll_.start(5);
        // A roll that ended: the next prompt is a new one, however soon it comes.
        connect(panel, &OwnDicePanel::visibilityChanged, this, [this] {
            if (!panel_->isVisible())
                handled_ = false;
        });
    }

private:
    void answer()
    {
        if (!panel_->waiting() || handled_ || QTest::currentTestFailed())
            return;
        handled_ = true;
        asked.push_back({panel_->promptText(), {}});
        if (instead)
            return instead(panel_);
        if (keys.empty()) {
            panel_->cancel(); // nobody expected it: ended, so that the test fails instead of hanging
            return;
        }
        const QString k = keys.front();
        keys.pop_front();
        for (const QChar c : k) {
            if (c == u'\n') {
                asked.back().summary = panel_->summaryText();
                QTest::keyClick(panel_, Qt::Key_Return);
            } else if (c == u'<') {
                QTest::keyClick(panel_, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(panel_, QString(c));
            }
        }
    }

    OwnDicePanel* panel_;
    QTimer poll_;
    bool handled_ = false;
};

} // namespace

class OwnDiceTest : public QObject {
    Q_OBJECT

private:
    WindowFixture fixture;
    std::unique_ptr<TForm1>& w = fixture.w;
    std::unique_ptr<DialogAnswerer>& dialogs = fixture.dialogs;

    // At the first prompt KAMPF, at the next the prompt's cancel button; `prompts` counts them.
    std::function<void(OwnDicePanel*)> kampfThenCancel(int& prompts)
    {
        return [this, &prompts](OwnDicePanel* p) {
            if (++prompts == 1)
                w->Button1->click();
            else
                p->findChild<QPushButton*>(QStringLiteral("ownDiceCancel"))->click();
        };
    }

    // A hero of Stärke 12 with this Gewandheit against one monster, every roll the player's.
    void ownDiceAgainst(const char* heroSkill, const char* monsterStamina, const char* monsterSkill)
    {
        fillHero(*w, "12", heroSkill);
        fillRow(*w, 0, monsterStamina, monsterSkill);
        w->ownDice->setMode(fight::OwnDice::All);
    }

private slots:
    void init() { fixture.init(); }
    void cleanup() { fixture.cleanup(); }

    void offByDefaultAndOneSettingForMenuAndBox()
    {
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::Off);
        QVERIFY(!w->ownDiceBox->isChecked());
        QVERIFY(!w->ownDice->heroOnlyAction()->isEnabled()); // a choice of the own dice only
        w->ownDiceBox->click();
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::All);
        QVERIFY(w->ownDice->ownDiceAction()->isChecked());
        w->ownDice->heroOnlyAction()->trigger();
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::HeroOnly);
        w->ownDice->ownDiceAction()->trigger();
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::Off);
        QVERIFY(!w->ownDiceBox->isChecked());
        w->ownDiceBox->click(); // on again: the hero-only choice stayed
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::HeroOnly);
    }

    void thePreferenceIsKeptAcrossSessions()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("fehdomat.conf"));
        w->ownDice->keepIn(std::make_unique<QSettings>(file, QSettings::IniFormat));
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::Off);
        w->ownDice->setMode(fight::OwnDice::HeroOnly);
        w.reset();
        w = std::make_unique<TForm1>();
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::Off); // nothing kept without a store
        w->ownDice->keepIn(std::make_unique<QSettings>(file, QSettings::IniFormat));
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::HeroOnly);
        QVERIFY(w->ownDiceBox->isChecked());
        // A damaged preference leaves the dice to Fehdomat.
        {
            QSettings damaged(file, QSettings::IniFormat);
            damaged.setValue(QStringLiteral("wuerfel/eigene"), QStringLiteral("vielleicht"));
        }
        w->ownDice->keepIn(std::make_unique<QSettings>(file, QSettings::IniFormat));
        QCOMPARE(w->ownDice->mode(), fight::OwnDice::Off);
    }

    // The same fight twice: Fehdomat's dice, then the same faces entered by
    // keys with mistakes on the way. Same log, same result; each roll said
    // what it was for, and the chance followed round by round.
    void aWholeFightByKeysWritesWhatFehdomatsDiceWrite()
    {
        fillHero(*w, "12", "8");
        fillRow(*w, 0, "6", "7", "2");
        setLuck(*w, "9", "6");
        std::vector<std::array<int, 2>> faces{{3, 5}, {6, 4}, {2, 2}, {5, 6}, {1, 1}, {4, 4}, {6, 6}};
        for (int k = 0; faces.size() < 60; ++k) // more than the fight needs
            faces.push_back({k * 5 % 6 + 1, k * 7 % 6 + 1});
        Dice dice;
        for (const auto& f : faces)
            dice.values.push_back(f[0] + f[1]);
        fixture.useDice(dice);
        dialogs->otherwise = QMessageBox::Yes; // every luck question: Ja
        w->Button1->click();
        const QList<LogLine> thrown = logOf(*w);
        const QString result = w->statusText();
        const int thrownRolls = dice.rolls;
        QVERIFY(result.startsWith(QStringLiteral("Sieg")) || result.startsWith(QStringLiteral("Tot")));

        w->ownDice->setMode(fight::OwnDice::All);
        PromptAnswerer answerer(w->ownDicePanel);
        QStringList shownWhileAsked;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            // The first roll with the mistakes a player makes: a wrong die taken back, a 7, a third die.
            const QString pair = QString::number(faces[i][0]) + QString::number(faces[i][1]);
            answerer.keys.push_back(i == 0 ? QStringLiteral("4<") + QStringLiteral("7") + pair + QStringLiteral("2\n")
                                           : pair + QStringLiteral("\n"));
        }
        answerer.instead = nullptr;
        QTimer odds; // what the live display says while a roll waits
        connect(&odds, &QTimer::timeout, this, [&] {
            if (w->ownDicePanel->waiting())
                shownWhileAsked << w->oddsDisplay->text();
        });
        odds.start(5);
        dialogs->seen.clear();
        w->Button1->click();
        QCOMPARE(logOf(*w), thrown);
        QCOMPARE(w->statusText(), result);
        QVERIFY(!w->ownDicePanel->isVisible());
        QVERIFY(answerer.asked.size() >= 4);
        QCOMPARE(answerer.asked[0].prompt, QStringLiteral("Wurf für Monster 1 (Gewandheit 7)"));
        QCOMPARE(answerer.asked[0].summary, QStringLiteral("3 + 5 = 8 · Kampfkraft 15"));
        QCOMPARE(answerer.asked[1].prompt, QStringLiteral("Dein Wurf"));
        QCOMPARE(answerer.asked[1].summary, QStringLiteral("6 + 4 = 10 · Kampfkraft 18"));
        for (const auto& a : answerer.asked)
            QVERIFY2(a.prompt == QStringLiteral("Dein Wurf") || a.prompt.startsWith(QStringLiteral("Wurf für Monster 1"))
                         || a.prompt.startsWith(QStringLiteral("Glück versuchen — dein Wurf (Glück ")),
                     qPrintable(a.prompt));
        QVERIFY2(shownWhileAsked.filter(QStringLiteral("Siegchance jetzt:")).size() > 0,
                 qPrintable(shownWhileAsked.join(QStringLiteral(" | "))));
        QVERIFY(std::any_of(answerer.asked.begin(), answerer.asked.end(), [](const PromptAnswerer::Asked& a) {
            return a.prompt.startsWith(QStringLiteral("Glück versuchen — dein Wurf (Glück "));
        }));
        QCOMPARE(dice.rolls, thrownRolls); // every roll was the player's
        QCOMPARE(static_cast<int>(answerer.asked.size()), thrownRolls);
    }

    // From the moment a roll is asked for, the live display has the fight as it now stands.
    void theChanceIsCurrentWhenARollIsAskedFor()
    {
        ownDiceAgainst("8", "4", "7");
        PromptAnswerer answerer(w->ownDicePanel);
        QStringList shown;
        answerer.instead = [&](OwnDicePanel* p) {
            if (answerer.asked.size() == 1)
                QTRY_VERIFY(w->liveOdds->fightOdds()); // the fight's solve is there
            shown << w->oddsDisplay->text(); // read as the roll is asked for, not a moment later
            const char* keys[] = {"35", "66", "11", "66"};
            QTest::keyClicks(p, QString::fromLatin1(keys[(answerer.asked.size() - 1) % 4]));
            QTest::keyClick(p, Qt::Key_Return);
        };
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 12"));
        // Round 1 begins at the fight's chance; round 2 with the monster at 2 (Stärke 4 − 2).
        QCOMPARE(shown.value(0), QStringLiteral("Siegchance jetzt: 98,7 %"));
        QCOMPARE(shown.value(2), QStringLiteral("Siegchance jetzt: 99,7 %"));
    }

    void refusalsSayWhyAndChangeNothing()
    {
        ownDiceAgainst("8", "6", "7");
        PromptAnswerer answerer(w->ownDicePanel);
        QStringList words;
        answerer.instead = [&](OwnDicePanel* p) {
            QTest::keyClick(p, Qt::Key_Return); // nothing in yet
            words << p->wordText();
            QTest::keyClicks(p, QStringLiteral("0"));
            words << p->wordText();
            QTest::keyClicks(p, QStringLiteral("x"));
            words << p->wordText();
            QTest::keyClicks(p, QStringLiteral("5"));
            QTest::keyClick(p, Qt::Key_Return);
            words << p->wordText();
            QCOMPARE(p->summaryText(), QStringLiteral("5 + …"));
            p->findChild<QToolButton*>(QStringLiteral("ownDiceFace6"))->click(); // the mouse as well
            QTest::keyClicks(p, QStringLiteral("3"));
            words << p->wordText();
            QCOMPARE(p->summaryText(), QStringLiteral("5 + 6 = 11 · Kampfkraft 18"));
            p->findChild<QPushButton*>(QStringLiteral("ownDiceCancel"))->click(); // "Kampf abbrechen"
        };
        w->Button1->click();
        QCOMPARE(words, (QStringList{QStringLiteral("Noch zwei Würfel eingeben, dann zählt der Wurf."),
                                     QStringLiteral("Ein Würfel zeigt 1 bis 6, nicht 0."),
                                     QStringLiteral("Das ist keine Augenzahl: ein Würfel zeigt 1 bis 6."),
                                     QStringLiteral("Noch einen Würfel eingeben, dann zählt der Wurf."),
                                     QStringLiteral("Der Wurf hat schon zwei Würfel: Übernehmen (Enter) zählt ihn, "
                                                    "Zurück (Rücktaste) nimmt den letzten zurück.")}));
        // Stopped where it stood: the heading, no roll counted.
        QCOMPARE(w->statusText(), QStringLiteral("Abgebrochen"));
        QVERIFY(!w->fightRunning());
        for (const LogLine& l : logOf(*w))
            QVERIFY(!l.text.startsWith(QLatin1String("Kampfkraft")));
    }

    // Escape, KAMPF and the window closing at a prompt: as at a luck question.
    void aPromptEndsWithItsFight()
    {
        ownDiceAgainst("8", "6", "7");
        PromptAnswerer answerer(w->ownDicePanel);
        answerer.instead = [](OwnDicePanel* p) {
            QTest::keyClicks(p, QStringLiteral("3"));
            QTest::keyClick(p, Qt::Key_Escape); // the window's "Kampf abbrechen"
        };
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Abgebrochen"));
        QCOMPARE(answerer.asked.size(), std::size_t(1));

        // KAMPF at a prompt: this fight stops, the next begins and asks again.
        int prompts = 0;
        answerer.instead = kampfThenCancel(prompts);
        w->Button1->click();
        QCOMPARE(prompts, 2);
        QVERIFY(!w->fightRunning());

        // The window closing at a prompt ends it, and the fight.
        answerer.instead = [&](OwnDicePanel*) { w->close(); };
        w->Button1->click();
        QVERIFY(!w->fightRunning());
        QVERIFY(!w->ownDicePanel->waiting());
    }

    // The strip shows the player's dice at a prompt: a click on it throws nothing and stops nothing.
    void aClickOnTheStripAtAPromptKeepsTheRoll()
    {
        ownDiceAgainst("20", "2", "0");
        PromptAnswerer answerer(w->ownDicePanel);
        answerer.instead = [&](OwnDicePanel* p) {
            QTest::keyClicks(p, QStringLiteral("3"));
            QTest::mouseClick(w->PaintBox1, Qt::LeftButton, {}, w->PaintBox1->rect().center());
            QVERIFY(p->waiting());
            QTest::keyClicks(p, QStringLiteral("4"));
            QCOMPARE(p->summaryText(), answerer.asked.size() == 1 ? QStringLiteral("3 + 4 = 7 · Kampfkraft 7")
                                                                  : QStringLiteral("3 + 4 = 7 · Kampfkraft 27"));
            QTest::keyClick(p, Qt::Key_Return);
        };
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 12"));
        QCOMPARE(answerer.asked.size(), std::size_t(2));
    }

    // The focus left on the log or a button just pressed: the roll's keys still reach it; a field keeps its own.
    void keysTypedElsewhereInTheWindowReachTheRoll()
    {
        ownDiceAgainst("20", "2", "0");
        PromptAnswerer answerer(w->ownDicePanel);
        QString inField;
        answerer.instead = [&](OwnDicePanel* p) {
            if (answerer.asked.size() == 1) {
                w->Edit7->end(false);
                QTest::keyClicks(w->Edit7, QStringLiteral("5")); // typed into Extraverletzung
                inField = w->Edit7->text();
                QTest::keyClicks(w->ListBox1, QStringLiteral("12"));
                QTest::keyClick(w->ListBox1, Qt::Key_Backspace);
                QTest::keyClicks(w->Button3, QStringLiteral("1"));
                QCOMPARE(p->summaryText(), QStringLiteral("1 + 1 = 2 · Kampfkraft 2"));
                QTest::keyClick(w->ListBox1, Qt::Key_Return);
            } else {
                QTest::keyClicks(w->ListBox1, QStringLiteral("66"));
                QTest::keyClick(w->ListBox1, Qt::Key_Enter);
            }
        };
        w->Button1->click();
        QCOMPARE(inField, QStringLiteral("05"));
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 12"));
        QCOMPARE(answerer.asked.size(), std::size_t(2));
    }

    void onlyTheHerosRollsWhereChosen()
    {
        fillHero(*w, "12", "8");
        fillRow(*w, 0, "2", "0");
        w->ownDice->setMode(fight::OwnDice::HeroOnly);
        Dice dice{{2, 2, 2}};
        fixture.useDice(dice);
        PromptAnswerer answerer(w->ownDicePanel);
        answerer.keys = {QStringLiteral("66\n"), QStringLiteral("66\n")};
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 12"));
        QCOMPARE(answerer.asked.size(), std::size_t(1));
        QCOMPARE(answerer.asked[0].prompt, QStringLiteral("Dein Wurf"));
        QCOMPARE(dice.rolls, 1); // the monster's roll only
    }

    void betweenFightsTheLuckTestAndARolledHero()
    {
        w->ownDice->setMode(fight::OwnDice::All);
        w->Edit8->setText(QStringLiteral("9"));
        PromptAnswerer answerer(w->ownDicePanel);
        answerer.keys = {QStringLiteral("12\n")};
        w->menu.testLuck->trigger();
        QCOMPARE(answerer.asked.back().prompt, QStringLiteral("Glück testen (Glück 9)"));
        QCOMPARE(answerer.asked.back().summary, QStringLiteral("1 + 2 = 3 gegen Glück 9"));
        QCOMPARE(w->statusText(), QStringLiteral("Glück gehabt! Wurf 3, Glück 9."));
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));
        // Called off with Escape: no test, the Glück stays.
        answerer.instead = [](OwnDicePanel* p) { QTest::keyClick(p, Qt::Key_Escape); };
        w->menu.testLuck->trigger();
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));
        // The Glück typed anew while the roll waits: the roll is called off, what was typed stays.
        answerer.instead = [&](OwnDicePanel* p) {
            QTest::keyClicks(p, QStringLiteral("1"));
            w->Edit8->selectAll();
            QTest::keyClicks(w->Edit8, QStringLiteral("5"));
        };
        w->menu.testLuck->trigger();
        QVERIFY(!w->ownDicePanel->waiting());
        QCOMPARE(w->Edit8->text(), QStringLiteral("5"));
        QCOMPARE(w->statusText(), QStringLiteral("Glück testen abgebrochen: Glück wurde geändert."));
        w->Edit8->setText(QStringLiteral("8"));
        answerer.instead = nullptr;

        answerer.keys = {QStringLiteral("4\n"), QStringLiteral("35\n"), QStringLiteral("2\n")};
        answerer.asked.clear();
        w->adventureDock->start->rollHero->click();
        QCOMPARE(answerer.asked.size(), std::size_t(3));
        QCOMPARE(answerer.asked[0].prompt, QStringLiteral("Gewandheit: ein Würfel + 6"));
        QCOMPARE(answerer.asked[1].summary, QStringLiteral("3 + 5 + 12 = Stärke 20"));
        QCOMPARE(w->Edit5->text(), QStringLiteral("10"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("20"));
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));

        // KAMPF while a roll between fights waits: the roll is called off, the fight starts.
        fillRow(*w, 0, "2", "0");
        answerer.asked.clear();
        answerer.keys.clear();
        int prompts = 0;
        answerer.instead = kampfThenCancel(prompts);
        w->menu.oneDie->trigger();
        QTRY_COMPARE(prompts, 2);
        QCOMPARE(answerer.asked[1].prompt, QStringLiteral("Wurf für Monster 1 (Gewandheit 0)"));
        QTRY_VERIFY(!w->fightRunning());
    }

    void theKampfbuchMarksAFightOfOwnDice()
    {
        w->adventureKeeper->goTo(QStringLiteral("12"));
        ownDiceAgainst("8", "2", "0");
        PromptAnswerer answerer(w->ownDicePanel);
        answerer.keys = {QStringLiteral("11\n"), QStringLiteral("66\n")};
        w->Button1->click();
        QVERIFY(w->ownDiceBox->isEnabled()); // locked only while the fight ran
        const auto& journal = w->adventureKeeper->adventure().journal;
        QCOMPARE(journal.size(), std::size_t(1));
        QVERIFY(journal[0].ownDice);
        QVERIFY(w->adventureDock->journal->entries->item(0)->text().startsWith(
            QStringLiteral("Abschnitt 12 · Monster 2/0 · nacheinander · eigene Würfel\n")));
    }
};

QTEST_MAIN(OwnDiceTest)
#include "owndice_test.moc"
