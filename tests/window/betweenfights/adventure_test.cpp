// Fight after fight: the result in the status bar and carried over, hero
// files, the log kept, dice between fights; offscreen.
#include "file_limit.h"
#include "window_fixture.h"

#include "log/linestore.h"
#include "log/logview.h"
#include "window/files/herofiles.h"
#include "window/files/logkeeper.h"
#include "window/files/safewrite.h"

#include "fight/random.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <set>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class AdventureTest : public QObject {
    Q_OBJECT

private:
    WindowFixture fixture;
    std::unique_ptr<DialogAnswerer>& dialogs = fixture.dialogs;
    std::unique_ptr<TForm1>& w = fixture.w;

    HeroFiles* files() const { return w->findChild<HeroFiles*>(); }
    // Typed over, as a player would.
    static void Edit(QLineEdit* field, const char* text)
    {
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(text));
    }

private slots:
    void init() { fixture.init(); }
    void cleanup() { fixture.cleanup(); }

    void hasItsMenusAndShortcuts()
    {
        const std::pair<QAction*, QKeySequence> shortcuts[] = {
            {w->menu.openHero, QKeySequence(Qt::CTRL | Qt::Key_O)},
            {w->menu.saveHero, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {w->menu.quit, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
        for (const auto& [action, keys] : shortcuts)
            QCOMPARE(action->shortcut(), keys);
        QStringList titles;
        for (QAction* a : w->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Würfel", "&Hilfe"}));
    }

    // The book's next fight: one empty row, the hero, the mode and "schnell" kept.
    void newFightKeepsTheHero()
    {
        fillHero(*w, "18", "9");
        setLuck(*w, "7", "6");
        w->CheckBox1->setChecked(true);
        w->attackOneDefendAll->setChecked(true);
        fillRow(*w, 0, "5", "6", "1");
        for (int k = 1; k < 3; ++k) {
            w->Button2->click();
            fillRow(*w, k, "4", "4");
            w->monsterRows[k].oneHitBox->setChecked(true);
        }
        w->ListBox1->appendLine("aus dem letzten Kampf", 0);
        herofile::Sheet expected = w->readSheet();
        expected.input.rows = {{"", "", "0", false}};
        w->menu.newFight->trigger();
        QVERIFY(w->readSheet() == expected);
        QCOMPARE(QApplication::focusWidget(), w->monsterRows[0].strengthEdit);
        QCOMPARE(w->ListBox1->count(), 1); // the log keeps the last fight until the next one
    }

    void newFightIsRefusedDuringAFightWithAWord()
    {
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        QString said;
        Dice dice{{2, 2}};
        dice.at = [&](int roll) {
            if (roll != 1)
                return;
            w->menu.newFight->trigger();
            said = w->statusText();
        };
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(said, QStringLiteral("Ein neuer Kampf geht erst, wenn dieser zu Ende ist."));
        QCOMPARE(int(w->monsterRows.size()), 1);
        QCOMPARE(w->monsterRows[0].strengthEdit->text(), QStringLiteral("1"));
    }

    // A new row is in view and ready to type into, however many there are.
    void newMonsterIsReadyToType()
    {
        for (int k = 0; k < 15; ++k)
            QTest::mouseClick(w->Button2, Qt::LeftButton);
        QLineEdit* last = w->monsterRows.back().strengthEdit;
        QCOMPARE(QApplication::focusWidget(), last);
        auto inView = [&] {
            return w->rowScroller->viewport()->rect().contains(
                QRect(last->mapTo(w->rowScroller->viewport(), QPoint()), last->size()));
        };
        QTRY_VERIFY(inView());
        QTest::keyClicks(QApplication::focusWidget(), "12");
        QCOMPARE(last->text(), QStringLiteral("12"));
    }

    // No more rows than a hero file holds: the window never makes a file it then refuses.
    void rowsStopAtWhatAFileHolds()
    {
        herofile::Sheet many = w->readSheet();
        many.input.rows.assign(herofile::kMaxRows - 1, {"1", "1", "0", false});
        w->applySheet(many);
        QVERIFY(w->Button2->isEnabled());
        w->Button2->click();
        QCOMPARE(int(w->monsterRows.size()), herofile::kMaxRows);
        QVERIFY(!w->Button2->isEnabled());
        QCOMPARE(w->Button2->toolTip(), QStringLiteral("Mehr als 1000 Monster fasst eine Heldendatei nicht."));
        w->Button2Click(); // as a click that came anyway
        QCOMPARE(int(w->monsterRows.size()), herofile::kMaxRows);
        QTest::mouseClick(w->monsterRows.back().removeButton, Qt::LeftButton);
        QTRY_COMPARE(int(w->monsterRows.size()), herofile::kMaxRows - 1);
        QVERIFY(w->Button2->isEnabled());
        QVERIFY(w->Button2->toolTip().isEmpty());
    }

    // The menus' shortcuts work from a field too, where a line edit's own keys could take them.
    void menuShortcutsWorkFromAField_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Neuer Kampf") << "newFight" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Ergebnis übernehmen") << "carryOver" << QKeySequence(Qt::CTRL | Qt::Key_U);
        QTest::newRow("Glück testen") << "testLuck" << QKeySequence(Qt::CTRL | Qt::Key_L);
        QTest::newRow("Ein Würfel") << "oneDie" << QKeySequence(Qt::CTRL | Qt::Key_1);
        QTest::newRow("Zwei Würfel") << "twoDice" << QKeySequence(Qt::CTRL | Qt::Key_2);
        QTest::newRow("Abenteuerblatt") << "showAdventure" << QKeySequence(Qt::CTRL | Qt::Key_B);
    }
    void menuShortcutsWorkFromAField()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        auto* a = w->findChild<QAction*>(action);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), keys);
        a->setEnabled(true);
        Dice dice{{7}};
        fixture.useDice(dice);
        QSignalSpy triggered(a, &QAction::triggered);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Edit4->setFocus();
        QTest::keySequence(w->Edit4, keys);
        QCOMPARE(triggered.count(), 1);
    }

    // A key that a field takes for its own editing (here Undo; under X11
    // also Ctrl+U) goes to the window's action when one has it, and the
    // field keeps what was typed; without such an action the field has it.
    void windowKeysComeBeforeAFieldsOwn()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Edit4->setFocus();
        w->Edit4->selectAll();
        QTest::keyClicks(w->Edit4, "24");
        QTest::keySequence(w->Edit4, QKeySequence::Undo);
        QCOMPARE(w->Edit4->text(), QString()); // the field's own undo, with no action on the key
        QTest::keyClicks(w->Edit4, "24");
        QSignalSpy triggered(w->menu.oneDie, &QAction::triggered);
        w->menu.oneDie->setShortcuts(QKeySequence::Undo);
        Dice dice{{7}};
        fixture.useDice(dice);
        QTest::keySequence(w->Edit4, QKeySequence::Undo);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(w->Edit4->text(), QStringLiteral("24"));
    }

    // Held speichern unter has Ctrl+Shift+S everywhere; Kampf abbrechen has Escape, only during a fight.
    void saveAsAndStopHaveTheirKeys()
    {
        QCOMPARE(w->menu.saveHeroAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(w->menu.stopFight->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(!w->menu.stopFight->isEnabled());
        fillHero(*w, "10", "0");
        fillRow(*w, 0, "10", "0");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Edit4->setFocus();
        bool enabledDuring = false;
        Dice dice{{7, 7, 7, 7}};
        dice.at = [&](int roll) {
            if (roll != 2)
                return;
            enabledDuring = w->menu.stopFight->isEnabled();
            QTest::keyClick(w->Edit4, Qt::Key_Escape);
        };
        fixture.useDice(dice);
        w->Button1->click();
        QVERIFY(enabledDuring);
        QCOMPARE(w->statusText(), QStringLiteral("Abgebrochen"));
        QVERIFY(!w->menu.stopFight->isEnabled());
    }

    // With a hero file open the caption names it and marks any change of
    // what the file holds, until the next save; without one it stays as ever.
    void captionNamesTheFileAndMarksChanges_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"a field", "a tick", "schnell", "the mode", "a row added", "a row removed"})
            QTest::newRow(change) << QString::fromUtf8(change);
    }
    void captionNamesTheFileAndMarksChanges()
    {
        QFETCH(QString, change);
        fillHero(*w, "5", "6");
        w->Button2->click();
        Edit(w->Edit7, "1");
        QCOMPARE(w->windowTitle(), QStringLiteral("Morvaheim (Fehdomat)"));
        QVERIFY(!w->isWindowModified());

        QTemporaryDir dir;
        QVERIFY(files()->saveFile(dir.filePath(QStringLiteral("held.fehdomat"))));
        QCOMPARE(w->windowTitle(), QStringLiteral("held.fehdomat[*] – Morvaheim (Fehdomat)"));
        QVERIFY(!w->isWindowModified());
        if (change == QStringLiteral("a field"))
            Edit(w->Edit5, "7");
        else if (change == QStringLiteral("a tick"))
            w->CheckBox2->click();
        else if (change == QStringLiteral("schnell"))
            w->CheckBox1->click();
        else if (change == QStringLiteral("the mode"))
            w->attackOneDefendAll->click();
        else if (change == QStringLiteral("a row added"))
            w->Button2->click();
        else {
            QTest::mouseClick(w->monsterRows[1].removeButton, Qt::LeftButton);
            QTRY_COMPARE(int(w->monsterRows.size()), 1);
        }
        QVERIFY(w->isWindowModified());
        w->menu.saveHero->trigger(); // to the same file
        QVERIFY(!w->isWindowModified());
        QCOMPARE(w->windowTitle(), QStringLiteral("held.fehdomat[*] – Morvaheim (Fehdomat)"));
    }

    // Closing with unsaved changes in an open hero file asks first.
    void unsavedChangesAreAskedFor_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("Speichern") << int(QMessageBox::Save) << true << true;
        QTest::newRow("Verwerfen") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("Abbrechen") << int(QMessageBox::Cancel) << false << false;
    }
    void unsavedChangesAreAskedFor()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
        QVERIFY(files()->saveFile(path));
        const QByteArray before = contentsOf(path);
        Edit(w->Edit4, "12");
        dialogs->answers = {QMessageBox::StandardButton(answer)};
        QCOMPARE(w->close(), closes);
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].text, QStringLiteral("Änderungen an held.fehdomat speichern?"));
        QCOMPARE(dialogs->seen[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(dialogs->seen[0].defaultButton, QMessageBox::Save);
        QCOMPARE(contentsOf(path) != before, written);
        QCOMPARE(w->isVisible(), !closes);
    }

    // A hero never saved, or saved without changes since, closes without a word; so does "Beenden".
    void nothingUnsavedNothingAsked()
    {
        Edit(w->Edit4, "12");
        QVERIFY(w->close());
        w->show();
        QTemporaryDir dir;
        QVERIFY(files()->saveFile(dir.filePath(QStringLiteral("held.fehdomat"))));
        w->menu.quit->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(dialogs->seen.isEmpty());
    }

    // "Held öffnen…" asks before it sets unsaved changes aside; Abbrechen keeps them.
    void openingAnotherHeroAsksFirst()
    {
        QTemporaryDir dir;
        QVERIFY(files()->saveFile(dir.filePath(QStringLiteral("held.fehdomat"))));
        Edit(w->Edit4, "12");
        dialogs->answers = {QMessageBox::Cancel};
        w->menu.openHero->trigger(); // no file dialog follows a cancel
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(w->Edit4->text(), QStringLiteral("12"));
    }

    // Closing during a luck question with unsaved changes: the save question
    // comes alone, and the fight is stopped only when the close goes ahead;
    // "Abbrechen" brings the luck question back to a fight that goes on.
    void closingDuringAQuestionWithUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Verwerfen") << int(QMessageBox::Discard);
        QTest::newRow("Abbrechen") << int(QMessageBox::Cancel);
    }
    void closingDuringAQuestionWithUnsavedChanges()
    {
        QFETCH(int, answer);
        const bool closes = answer == QMessageBox::Discard;
        questionAtEveryWound(*w);
        QTemporaryDir dir;
        QVERIFY(files()->saveFile(dir.filePath(QStringLiteral("held.fehdomat"))));
        Edit(w->Edit7, "0x0"); // unsaved
        bool questionShownBesideIt = true;
        bool stoppedBeforeTheAnswer = true;
        bool questionBack = false;
        QMessageBox* question = nullptr;
        auto afterTheQuestion = [&](QMessageBox* box) {
            if (box != question) { // the save question
                questionShownBesideIt = question->isVisible();
                stoppedBeforeTheAnswer = w->runningFight() && w->runningFight()->stopRequested();
                box->button(QMessageBox::StandardButton(answer))->click();
            } else { // the luck question again, after Abbrechen
                questionBack = box->isVisible();
                static_cast<LuckQuestion*>(box)->abortButton()->click();
            }
        };
        dialogs->instead = [&](QMessageBox* box) {
            question = box;
            QTimer::singleShot(0, w.get(), [&] { w->close(); }); // as the window system's close comes in
            dialogs->instead = afterTheQuestion; // last: this answerer goes with it
        };
        Dice dice{{12, 2}};
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(dialogs->seen[1].text, QStringLiteral("Änderungen an held.fehdomat speichern?"));
        QVERIFY(!questionShownBesideIt);
        QVERIFY(!stoppedBeforeTheAnswer);
        QCOMPARE(w->isVisible(), !closes);
        QVERIFY(!w->fightRunning());
        QCOMPARE(questionBack, !closes);
        // Closed, the stopped fight reports nothing; cancelled, the fight ended by its own question.
        QCOMPARE(w->statusText(), closes ? QString() : QStringLiteral("Abgebrochen"));
    }

    // "fehdomat PATH": the file at start; a bad one gets its box and leaves the window empty.
    void heroFileAtStart()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("held.fehdomat"));
        fillHero(*w, "24", "10");
        QVERIFY(files()->saveFile(good));
        const QString bad = dir.filePath(QStringLiteral("kaputt.fehdomat"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{kein Held");
        f.close();

        TForm1 fresh;
        fresh.openHeroFile(good);
        QCOMPARE(fresh.Edit4->text(), QStringLiteral("24"));
        QCOMPARE(fresh.windowTitle(), QStringLiteral("held.fehdomat[*] – Morvaheim (Fehdomat)"));
        TForm1 empty;
        dialogs->answers = {QMessageBox::Ok};
        empty.openHeroFile(bad);
        QCOMPARE(dialogs->seen.size(), 1);
        QVERIFY(dialogs->seen[0].text.contains(QStringLiteral("kaputt.fehdomat")));
        QCOMPARE(empty.Edit4->text(), QString());
        QCOMPARE(empty.windowTitle(), QStringLiteral("Morvaheim (Fehdomat)"));
    }

    void resultShowsHowTheFightEnded_data()
    {
        QTest::addColumn<QString>("ended");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canCarryOver");
        QTest::newRow("won") << "won" << "Sieg mit Stärke 5" << true;
        QTest::newRow("won with luck") << "won with luck" << "Sieg mit Stärke 5, Glück 9" << true;
        QTest::newRow("lost") << "lost" << "Tot im Kampf gegen Monster 2" << false;
        QTest::newRow("drawn") << "drawn" << "Unentschieden" << false;
        QTest::newRow("stopped") << "stopped" << "Abgebrochen" << false;
    }
    void resultShowsHowTheFightEnded()
    {
        QFETCH(QString, ended);
        QFETCH(QString, status);
        QFETCH(bool, canCarryOver);
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        Dice dice{{2, 2}};
        if (ended == QStringLiteral("won with luck")) {
            setLuck(*w, "9", "20"); // ticked, but no test offered
        } else if (ended == QStringLiteral("lost")) {
            w->Button2->click();
            fillRow(*w, 1, "10", "20");
            w->attackOneDefendAll->setChecked(true);
            fillHero(*w, "2", "0");
            dice.values = {2, 12, 12, 2}; // the top row dies, then the second kills the hero
        } else if (ended == QStringLiteral("drawn")) {
            fillRow(*w, 0, "5", "100", "-2"); // it always wins, and its hits cost nothing
        } else if (ended == QStringLiteral("stopped")) {
            setLuck(*w, "12", "0");
            dialogs->answers = {DialogAnswerer::Abort};
        }
        fixture.useDice(dice);
        w->showStatus(QStringLiteral("vorher"));
        w->Button1->click();
        QCOMPARE(w->statusText(), status);
        QCOMPARE(w->menu.carryOver->isEnabled(), canCarryOver);
        // It stays until a field changes.
        QTest::keyClicks(w->Edit7, "1");
        QCOMPARE(w->statusText(), QString());
    }

    // A carry-over that would write a field's own text leaves it alone: its
    // cursor and its undo stay as the player left them.
    void carryOverLeavesAFieldOfTheSameText()
    {
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        setLuck(*w, "9", "0");
        Edit(w->Edit4, "5"); // typed: the field has an undo
        w->Edit4->setCursorPosition(1);
        QVERIFY(w->Edit4->isUndoAvailable());
        dialogs->answers = {QMessageBox::Yes, QMessageBox::Yes};
        Dice dice{{2, 2, 12, 2, 2, 12}}; // won with Stärke 5, luck 8
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 5, Glück 8"));
        w->menu.carryOver->trigger();
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("5"));
        QVERIFY(w->Edit4->isUndoAvailable());
        QCOMPARE(w->Edit4->cursorPosition(), 1);
    }

    void resultIsCarriedOverAndBack()
    {
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        setLuck(*w, "9", "0");
        dialogs->answers = {QMessageBox::Yes, QMessageBox::Yes};
        Dice dice{{2, 2, 12, 2, 2, 12}}; // won, after a failed luck test: the monster is back to 0, luck 8
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 5, Glück 8"));
        w->Edit4->setText(QStringLiteral("0x7"));
        w->menu.carryOver->trigger(); // the last fight's figures would undo this change
        QCOMPARE(w->statusText(),
                 QStringLiteral("Ergebnis nicht übernommen: Stärke oder Glück wurden nach dem Kampf geändert."));
        QCOMPARE(w->Edit4->text(), QStringLiteral("0x7"));
        QVERIFY(!w->menu.undoCarryOver->isEnabled());

        fillHero(*w, "0x5", "10");
        w->Button1->click(); // the same fight again: it ends as before
        QVERIFY(!w->menu.undoCarryOver->isEnabled());
        w->menu.carryOver->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("5"));
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));
        QCOMPARE(w->monsterRows[0].strengthEdit->text(), QStringLiteral("1")); // rows stay
        QVERIFY(!w->menu.carryOver->isEnabled());
        w->menu.undoCarryOver->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("0x5"));
        QCOMPARE(w->Edit8->text(), QStringLiteral("9"));

        // Undo is refused once either field has been edited.
        w->menu.carryOver->trigger();
        w->Edit8->end(false); // out of focus the field stands at its start
        QTest::keyClicks(w->Edit8, "0");
        QVERIFY(!w->menu.undoCarryOver->isEnabled());
        w->menu.undoCarryOver->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("5"));
        QCOMPARE(w->Edit8->text(), QStringLiteral("80"));

        // The next fight ends what can be carried over.
        Dice again{{2, 2, 2, 2, 2, 2}}; // the hero loses this one
        fixture.useDice(again);
        fillRow(*w, 0, "1", "20");
        w->CheckBox2->setChecked(false);
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Tot im Kampf gegen Monster 1"));
        QVERIFY(!w->menu.carryOver->isEnabled());
    }

    // Without the tick the fight shows no luck at its end, and the luck field is not the result's to change.
    // A luck test between fights lowers the luck field: carrying the result
    // over afterwards would take that test back, so it is refused.
    void carryOverIsRefusedAfterALuckTest()
    {
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        setLuck(*w, "9", "20"); // ticked, no test offered: luck 9 at the end
        Dice dice{{2, 2, 6}};
        fixture.useDice(dice);
        w->Button1->click();
        w->menu.testLuck->trigger();
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));
        w->menu.carryOver->trigger();
        QCOMPARE(w->Edit8->text(), QStringLiteral("8"));
        QCOMPARE(w->statusText(),
                 QStringLiteral("Ergebnis nicht übernommen: Stärke oder Glück wurden nach dem Kampf geändert."));
    }

    void carryOverLeavesAnUntickedLuckField()
    {
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        w->Edit8->setText(QStringLiteral("$A")); // luck 10, as typed
        Dice dice{{2, 2}};
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 5"));
        w->menu.carryOver->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("5"));
        QCOMPARE(w->Edit8->text(), QStringLiteral("$A"));
    }

    void heroFileRoundTrip_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("simultaneous");
        QTest::addColumn<bool>("ticks");
        QTest::newRow("one row, one after another") << 1 << false << false;
        QTest::newRow("several rows, simultaneous, ticked") << 4 << true << true;
    }
    void heroFileRoundTrip()
    {
        QFETCH(int, rows);
        QFETCH(bool, simultaneous);
        QFETCH(bool, ticks);
        for (int k = 1; k < rows; ++k)
            w->Button2->click();
        for (int k = 0; k < rows; ++k) {
            fillRow(*w, k, QByteArray::number(k + 10).constData(), k == 1 ? "zwölf" : "8", k == 2 ? "$1F" : "0");
            w->monsterRows[k].oneHitBox->setChecked(ticks && k % 2 == 0);
        }
        fillHero(*w, "24", " 10");
        w->Edit8->setText(QStringLiteral("noch nichts"));
        w->CheckBox1->setChecked(ticks);
        w->CheckBox2->setChecked(ticks);
        w->attackOneDefendAll->setChecked(simultaneous);
        const herofile::Sheet before = w->readSheet();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
        QVERIFY(files()->saveFile(path));
        QCOMPARE(w->statusText(), QStringLiteral("Gespeichert: held.fehdomat"));
        herofile::Sheet other;
        other.input.rows = {{"1", "1", "0", false}, {"2", "2", "0", false}, {"3", "3", "0", false},
                            {"4", "4", "0", false}, {"5", "5", "0", false}};
        w->applySheet(other);
        QVERIFY(files()->openFile(path));
        QVERIFY(w->readSheet() == before);
        QCOMPARE(int(w->monsterRows.size()), rows);
        QCOMPARE(w->statusText(), QStringLiteral("Geöffnet: held.fehdomat"));
        for (int k = 0; k < rows; ++k)
            QCOMPARE(w->monsterRows[k].removeButton->isEnabled(), k != 0);

        // "Held speichern" goes to the file opened last.
        w->Edit4->setText(QStringLiteral("23"));
        w->menu.saveHero->trigger();
        QCOMPARE(herofile::load(path).sheet->input.heroStamina, std::string("23"));
    }

    void fileWithoutRowsGivesOneEmptyRow()
    {
        w->Button2->click();
        fillRow(*w, 1, "9", "9");
        herofile::Sheet none;
        none.input.heroStamina = "3";
        w->applySheet(none);
        QCOMPARE(int(w->monsterRows.size()), 1);
        QCOMPARE(w->monsterRows[0].strengthEdit->text(), QString());
        QVERIFY(!w->monsterRows[0].removeButton->isEnabled());
        // Opened from disk it is unmodified: no mark, and it closes without a question.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ohne.fehdomat"));
        QVERIFY(writeFileSafely(path, QByteArray::fromStdString(sheet::toJson(none))).isEmpty());
        QVERIFY(files()->openFile(path));
        QVERIFY(!w->isWindowModified());
        QVERIFY(w->close());
        QVERIFY(dialogs->seen.isEmpty());
    }

    void badHeroFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("Stärke 10") << "kein gültiges JSON";
        QTest::newRow("not a hero file") << QByteArray(R"({"name": "Held"})") << "keine Fehdomat-Heldendatei";
        QTest::newRow("newer") << QByteArray(R"({"format": "fehdomat-held", "version": 7})") << "Format 7";
    }
    void badHeroFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        fillHero(*w, "24", "10");
        const herofile::Sheet before = w->readSheet();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kaputt.fehdomat"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        dialogs->answers = {QMessageBox::Ok};
        QVERIFY(!files()->openFile(path));
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].icon, QMessageBox::Critical);
        QVERIFY(dialogs->seen[0].text.contains(QStringLiteral("kaputt.fehdomat")));
        QVERIFY2(dialogs->seen[0].informative.contains(reason), qPrintable(dialogs->seen[0].informative));
        QVERIFY(w->readSheet() == before);
        QVERIFY(files()->lastFile().isEmpty());
    }

    void failedSaveShowsWhyAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
        QVERIFY(files()->saveFile(path));
        const QByteArray old = contentsOf(path);
        for (int k = 0; k < 20; ++k) // more than the limit below lets through, less than a write buffer
            w->Button2->click();
        dialogs->answers = {QMessageBox::Ok};
        bool saved = true;
        withSmallFileLimit([&] { saved = files()->saveFile(path); });
        QVERIFY(!saved);
        QCOMPARE(dialogs->seen.size(), 1);
        QVERIFY(dialogs->seen[0].text.contains(QStringLiteral("kann nicht gespeichert werden")));
        QVERIFY(!dialogs->seen[0].informative.isEmpty()); // the system's reason
        QCOMPARE(contentsOf(path), old);
    }

    // The last step fails (the rename or the sync): no "Gespeichert", the reason
    // shown, the old file as it was.
    void failedCommitShowsWhyAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
        QVERIFY(files()->saveFile(path));
        const QByteArray old = contentsOf(path);
        w->Button2->click();
        w->showStatus(QString());
        setFileCommitForTesting([](QSaveFile& f) {
            f.cancelWriting(); // as a rename that fails: the written copy goes, the old file stays
            return f.commit();
        });
        dialogs->answers = {QMessageBox::Ok};
        const bool saved = files()->saveFile(path);
        setFileCommitForTesting(nullptr);
        QVERIFY(!saved);
        QCOMPARE(dialogs->seen.size(), 1);
        QVERIFY(dialogs->seen[0].text.contains(QStringLiteral("kann nicht gespeichert werden")));
        QVERIFY(!dialogs->seen[0].informative.isEmpty());
        QVERIFY(!w->statusText().startsWith(QStringLiteral("Gespeichert")));
        QCOMPARE(contentsOf(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("held.fehdomat")});
    }

    void logIsCopiedAndSaved()
    {
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        Dice dice{{2, 2}};
        fixture.useDice(dice);
        w->Button1->click();
        QStringList lines;
        for (const LogLine& l : logOf(*w))
            lines << l.text;
        const QString all = lines.join(u'\n') + u'\n';

        w->ListBox1->setCurrentRow(2);
        w->activateWindow();
        w->ListBox1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->ListBox1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Stärke: 1"));
        w->menu.copyLog->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), all);

        // A range, by Ctrl+C and by the context menu of a right click on one of its lines.
        w->ListBox1->setCurrentRow(1);
        w->ListBox1->extendSelection(3);
        QTest::keyClick(w->ListBox1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), lines.mid(1, 3).join(u'\n'));
        auto copyFromTheMenu = [&](int row) {
            QGuiApplication::clipboard()->clear();
            QTimer::singleShot(50, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                menu->actions().at(0)->trigger(); // "Kopieren"
                menu->close();
            });
            const QPoint at(40, int(w->ListBox1->lineTop(row)) + 2);
            QTest::mouseClick(w->ListBox1->viewport(), Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w->ListBox1->viewport()->mapToGlobal(at));
            QApplication::sendEvent(w->ListBox1->viewport(), &menuEvent);
            return QGuiApplication::clipboard()->text();
        };
        QCOMPARE(copyFromTheMenu(2), lines.mid(1, 3).join(u'\n'));
        QCOMPARE(copyFromTheMenu(5), lines[5]);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kampf.txt"));
        QVERIFY(w->findChild<LogKeeper*>()->saveFile(path));
        QCOMPARE(QString::fromUtf8(contentsOf(path)), all);
    }

    // A log past its memory bound is copied and saved as it is kept, with the
    // marker line where lines went, so nobody takes it for the whole fight.
    void logPastItsBoundIsCopiedAndSavedWithTheMarker()
    {
        constexpr int N = int(LineStore::kLinesPerBlock);
        w->ListBox1->setMemoryBound(1); // the first block and the newest lines
        for (int i = 0; i < 3 * N + 5; ++i)
            w->ListBox1->appendLine("Kampfkraft (Du): " + std::to_string(i), 0);
        const QString marker = QStringLiteral("… 16.384 Zeilen ausgelassen …");
        QCOMPARE(w->ListBox1->text(N), marker);

        w->menu.copyLog->trigger();
        const QStringList copied = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(copied.size(), N + 1 + 5 + 1); // first block, marker, the newest lines, the final newline
        QCOMPARE(copied[N - 1], QStringLiteral("Kampfkraft (Du): %1").arg(N - 1));
        QCOMPARE(copied[N], marker);
        QCOMPARE(copied[N + 1], QStringLiteral("Kampfkraft (Du): %1").arg(3 * N));
        QCOMPARE(copied[copied.size() - 2], QStringLiteral("Kampfkraft (Du): %1").arg(3 * N + 4));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kampf.txt"));
        QVERIFY(w->findChild<LogKeeper*>()->saveFile(path));
        QCOMPARE(QString::fromUtf8(contentsOf(path)), copied.join(u'\n'));
    }

    // "Protokoll speichern…" starts in the open hero file's folder, else in the documents.
    void logIsSavedBesideTheHeroFile()
    {
        QStringList folders;
        dialogs->otherDialog = [&](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d))
                folders << files->directory().absolutePath();
            d->reject();
        };
        w->menu.saveLog->trigger();
        QTemporaryDir dir;
        QVERIFY(files()->saveFile(dir.filePath(QStringLiteral("held.fehdomat"))));
        w->menu.saveLog->trigger();
        QCOMPARE(folders, (QStringList{QDir(documentsFolder()).absolutePath(), QDir(dir.path()).absolutePath()}));
    }

    void luckIsTestedBetweenFights()
    {
        w->Edit8->setText(QStringLiteral("9"));
        // A roll at the luck value is still luck; one above it is not.
        Dice dice{{6, 11, 7, 7}};
        fixture.useDice(dice);
        const char* expected[][2] = {{"Glück gehabt! Wurf 6, Glück 9.", "8"},
                                     {"Pech gehabt! Wurf 11, Glück 8.", "7"},
                                     {"Glück gehabt! Wurf 7, Glück 7.", "6"},
                                     {"Pech gehabt! Wurf 7, Glück 6.", "5"}};
        for (const auto& [status, luck] : expected) {
            w->menu.testLuck->trigger();
            QCOMPARE(w->statusText(), QString::fromUtf8(status));
            QCOMPARE(w->Edit8->text(), QString::fromUtf8(luck));
        }

        w->Edit8->setText(QStringLiteral("sieben"));
        dialogs->answers = {QMessageBox::Ok};
        w->menu.testLuck->trigger();
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].text, QStringLiteral("'sieben' ist kein gültiger Integerwert."));
        QCOMPARE(dice.rolls, 4); // nothing rolled
        QCOMPARE(w->Edit8->text(), QStringLiteral("sieben"));
    }

    void diceBetweenFightsOnlyBetweenFights()
    {
        // Real dice, seeded: enough rolls that every face shows, and nothing else.
        w->setFrameDelay(std::chrono::milliseconds(0));
        fight::seedRandom(7);
        std::set<int> ones, twos;
        for (int k = 0; k < 300; ++k) {
            w->menu.oneDie->trigger();
            ones.insert(w->statusText().mid(6).toInt());
            w->menu.twoDice->trigger();
            twos.insert(w->statusText().mid(6).toInt());
        }
        QCOMPARE(ones, (std::set<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(twos, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        fillHero(*w, "5", "10");
        fillRow(*w, 0, "1", "0");
        bool enabledDuringFight = true;
        Dice dice{{2, 2}};
        dice.at = [&](int) {
            enabledDuringFight = w->menu.testLuck->isEnabled() || w->menu.oneDie->isEnabled()
                || w->menu.twoDice->isEnabled();
        };
        fixture.useDice(dice);
        w->Button1->click();
        QVERIFY(!enabledDuringFight);
        QVERIFY(w->menu.testLuck->isEnabled());
    }
};

QTEST_MAIN(AdventureTest)
#include "adventure_test.moc"
