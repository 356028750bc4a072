// The adventure sheet in the window: the dock's tabs on the hero's fields,
// undo and redo through the window's keys, the journal written by fights,
// and the hero file carrying it all; offscreen.
#include "window/adventure/adventuredock.h"
#include "window/adventure/adventurekeeper.h"
#include "window/adventure/adventurepages.h"
#include "window/adventure/elidedlabel.h"
#include "window/files/herofiles.h"
#include "window/chances/liveodds.h"

#include "window_fixture.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class AdventureSheetWindowTest : public QObject {
    Q_OBJECT

private:
    WindowFixture fixture;
    std::unique_ptr<DialogAnswerer>& dialogs = fixture.dialogs;
    std::unique_ptr<TForm1>& w = fixture.w;

    AdventureKeeper* keeper() const { return w->adventureKeeper; }
    AdventureDock* dock() const { return w->adventureDock; }
    HeroFiles* files() const { return w->findChild<HeroFiles*>(); }
    QString heroFields() const
    {
        return QStringList{w->Edit5->text(), w->Edit4->text(), w->Edit8->text()}.join(u'/');
    }
    // A hero rolled through the dock with these four dice, in the order of
    // the sheet's message (Gewandheit, Stärke twice, Glück).
    void rollHero(std::deque<int> faces)
    {
        // Thrown as Gewandheit and Glück, then Stärke.
        faces = {faces[0], faces[3], faces[1], faces[2]};
        Dice dice{std::move(faces)};
        fixture.useDice(dice);
        dock()->start->rollHero->click();
        w->setDiceSource(nullptr);
    }
    // A key pressed where the focus is, as a player presses it.
    static void press(QWidget* focus, QKeySequence keys)
    {
        focus->setFocus();
        const QKeyCombination k = keys[0];
        QTest::keyClick(focus, k.key(), k.keyboardModifiers());
    }

private slots:
    void init()
    {
        fixture.init();
        w->adventureDock->show();
    }
    void cleanup() { fixture.cleanup(); }

    void rollingAHeroFillsTheFieldsAndTheStart()
    {
        QVERIFY(!w->CheckBox2->isChecked());
        rollHero({4, 3, 5, 2});
        QCOMPARE(heroFields(), QStringLiteral("10/20/8"));
        QVERIFY(w->CheckBox2->isChecked()); // a hero with Glück tests it
        QCOMPARE(w->statusText(),
                 QStringLiteral("Held ausgewürfelt: Gewandheit 4 + 6 = 10, Stärke 3 + 5 + 12 = 20, Glück 2 + 6 = 8."));
        QCOMPARE(dock()->start->current[1]->fullText(), QStringLiteral("Stärke 20 von 20"));
        QCOMPARE(dock()->start->start[1]->text(), QStringLiteral("20"));
        // A starting value typed as the hero's fields take it; anything else is refused with a word.
        QLineEdit* skillStart = dock()->start->start[0];
        for (const char* typed : {"zehn", "$C"}) {
            skillStart->setFocus();
            skillStart->selectAll();
            QTest::keyClicks(skillStart, QString::fromLatin1(typed));
            QTest::keyClick(skillStart, Qt::Key_Return);
        }
        QCOMPARE(keeper()->adventure().start.skill, 12);
        QCOMPARE(w->menu.undo->text(), QStringLiteral("&Rückgängig: Anfangswert ändern"));
        skillStart->setFocus();
        skillStart->selectAll();
        QTest::keyClicks(skillStart, QStringLiteral("elf"));
        QTest::keyClick(skillStart, Qt::Key_Return);
        QCOMPARE(w->statusText(), QStringLiteral("Der Anfangswert von Gewandheit muss eine ganze Zahl sein."));
        QCOMPARE(skillStart->text(), QStringLiteral("12"));
        // The values against their start follow the fields as they are typed.
        w->Edit4->setText(QStringLiteral("14"));
        QCOMPARE(dock()->start->current[1]->fullText(), QStringLiteral("Stärke 14 von 20"));
    }

    // Eating and restoring through the dock, taken back and done again with
    // the window's keys; inside a field the keys stay the field's own.
    void undoAndRedoThroughTheWindow()
    {
        rollHero({4, 3, 5, 2});
        dock()->tabs->setCurrentWidget(dock()->stores);
        dock()->stores->provisions->setValue(2);
        w->Edit4->setText(QStringLiteral("11"));
        dock()->stores->eat->click();
        QCOMPARE(w->Edit4->text(), QStringLiteral("15"));
        QCOMPARE(dock()->stores->provisions->value(), 1);
        QCOMPARE(w->menu.undo->text(), QStringLiteral("&Rückgängig: Mahlzeit essen"));

        press(dock()->stores->eat, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(w->Edit4->text(), QStringLiteral("11"));
        QCOMPARE(dock()->stores->provisions->value(), 2);
        press(dock()->stores->eat, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(w->Edit4->text(), QStringLiteral("15"));
        QCOMPARE(dock()->stores->provisions->value(), 1);

        // Glück restored with the start raised by one, then undone.
        w->Edit8->setText(QStringLiteral("3"));
        dock()->start->restore[2]->click();
        QCOMPARE(w->Edit8->text(), QStringLiteral("9"));
        QCOMPARE(dock()->start->start[2]->text(), QStringLiteral("9"));
        w->menu.undo->trigger();
        QCOMPARE(w->Edit8->text(), QStringLiteral("3"));
        QCOMPARE(dock()->start->start[2]->text(), QStringLiteral("8"));

        // Ctrl+Z typed in the hero's field undoes the typing, not the sheet.
        QLineEdit* luck = w->Edit8;
        luck->setFocus();
        luck->selectAll();
        QTest::keyClicks(luck, QStringLiteral("7"));
        QTest::keyClick(luck, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(luck->text(), QStringLiteral("3"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("15"));
        QCOMPARE(w->menu.undo->text(), QStringLiteral("&Rückgängig: Mahlzeit essen"));

        // No Proviant left: said, and nothing changes.
        dock()->stores->provisions->setValue(0);
        dock()->stores->eat->click();
        QCOMPARE(w->statusText(), QStringLiteral("Kein Proviant mehr."));
        QCOMPARE(w->Edit4->text(), QStringLiteral("15"));
    }

    // Rückgängig while Gold or Proviant is still being typed: what is typed is
    // the newest step, and it is what goes back (the step before it stays).
    void undoTakesWhatIsStillBeingTyped()
    {
        rollHero({4, 3, 5, 2});
        dock()->tabs->setCurrentWidget(dock()->stores);
        StoresPage* stores = dock()->stores;
        stores->provisions->setValue(3);
        for (QSpinBox* box : {stores->gold, stores->provisions}) {
            const int before = box->value();
            const int other = (box == stores->gold ? stores->provisions : stores->gold)->value();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QStringLiteral("7"));
            QCOMPARE(box->value(), before); // not taken yet: still being typed
            w->menu.undo->trigger();
            QCOMPARE(box->value(), before);
            QCOMPARE((box == stores->gold ? stores->provisions : stores->gold)->value(), other);
            w->menu.redo->trigger();
            QCOMPARE(box->value(), 7);
        }
        dialogs->answers = {QMessageBox::Discard};
    }

    // A fight's result is carried over up to the starting Stärke, and the
    // carry-over is undone like any step of the sheet.
    void carryOverStopsAtTheStartAndIsUndone()
    {
        rollHero({1, 1, 1, 1}); // Gewandheit 7, Stärke 14, Glück 7
        w->CheckBox2->setChecked(false); // no luck question in this fight
        fillHero(*w, "30", "12");
        fillRow(*w, 0, "2", "0");
        Dice dice{{2, 12}}; // the hero wins the only round
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(w->statusText(), QStringLiteral("Sieg mit Stärke 30"));
        w->menu.carryOver->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("14"));
        QCOMPARE(w->statusText(), QStringLiteral("Ergebnis übernommen, auf die Anfangswerte begrenzt: Stärke 14, Glück 7."));
        w->menu.undo->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("30"));
    }

    // Every fight that ends goes into the journal while an adventure is kept;
    // an entry loads its fight back into the window.
    void fightsAreWrittenIntoTheJournal()
    {
        // A quick fight without an adventure keeps nothing.
        fillHero(*w, "20", "12");
        fillRow(*w, 0, "2", "0");
        Dice dice{{2, 12, 2, 12}};
        fixture.useDice(dice);
        w->Button1->click();
        QVERIFY(keeper()->adventure().journal.empty());

        keeper()->goTo(QStringLiteral("48"));
        w->liveOdds->solveNow();
        QTRY_VERIFY(!w->liveOdds->busy());
        w->Button1->click();
        QCOMPARE(keeper()->adventure().journal.size(), std::size_t(1));
        const sheet::JournalEntry& entry = keeper()->adventure().journal[0];
        QCOMPARE(entry.section, std::string("48"));
        QCOMPARE(entry.result, std::string("Sieg mit Stärke 20"));
        QVERIFY(entry.chance); // solved before the fight or during it
        QCOMPARE(*entry.chance, 1.0);
        QCOMPARE(dock()->journal->entries->count(), 1);
        QVERIFY(dock()->journal->entries->item(0)->text().startsWith(QStringLiteral("Abschnitt 48 · Monster 2/0")));

        fillRow(*w, 0, "9", "9");
        w->Button2->click();
        fillHero(*w, "15", "4"); // the hero as they are now stays
        dock()->journal->entries->setCurrentRow(0);
        dock()->journal->loadFight->click();
        QCOMPARE(w->monsterRows.size(), std::size_t(1));
        QCOMPARE(w->monsterRows[0].strengthEdit->text(), QStringLiteral("2"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("15"));
        QCOMPARE(w->Edit5->text(), QStringLiteral("4"));
        QCOMPARE(keeper()->adventure().journal.size(), std::size_t(1)); // loading is not a fight
        QVERIFY(w->statusText().contains(QStringLiteral("Sonderregeln")));
        // One step of Rückgängig: the two monsters typed before come back, the hero stays.
        w->Edit4->setText(QStringLiteral("16"));
        QCOMPARE(w->menu.undo->text(), QStringLiteral("&Rückgängig: Kampf aus dem Kampfbuch laden"));
        w->menu.undo->trigger();
        QCOMPARE(w->monsterRows.size(), std::size_t(2));
        QCOMPARE(w->monsterRows[0].strengthEdit->text(), QStringLiteral("9"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("16"));
        w->menu.redo->trigger();
        QCOMPARE(w->monsterRows.size(), std::size_t(1));
        QCOMPARE(w->monsterRows[0].strengthEdit->text(), QStringLiteral("2"));

        // Fought again under the book's rules: the entry says them, and reads apart from the first.
        fight::FightInput ruled = w->readInput();
        ruled.rules.roundLimit = "1";
        ruled.rules.fleeFrom = "0"; // off: not named
        w->applyFight({ruled, false});
        dice.values = {2, 12};
        w->Button1->click();
        QCOMPARE(dock()->journal->entries->count(), 2);
        QCOMPARE(dock()->journal->entries->item(0)->text().section(u'\n', 0, 0),
                 QStringLiteral("Abschnitt 48 · Monster 2/0 · nacheinander · Kampf endet nach 1 Runde"));
        QCOMPARE(dock()->journal->entries->item(1)->text().section(u'\n', 0, 0),
                 QStringLiteral("Abschnitt 48 · Monster 2/0 · nacheinander"));
    }

    // Started at once after an edit, the fight solves its own chance while it
    // runs; that chance is the one its journal entry keeps. Another adventure
    // opened takes the old journal out of the dock.
    void theFightsOwnChanceGoesIntoTheJournal()
    {
        rollHero({4, 3, 5, 2});
        w->CheckBox2->setChecked(false);
        keeper()->goTo(QStringLiteral("12"));
        fillHero(*w, "20", "12");
        fillRow(*w, 0, "2", "0");
        bool solvedDuringTheFight = false;
        Dice dice{{2, 12}};
        dice.at = [&](int roll) {
            if (roll != 1)
                return;
            QVERIFY(w->liveOdds->busy()); // the window's own solve has not come
            QTRY_VERIFY(w->liveOdds->fightOdds());
            solvedDuringTheFight = true;
        };
        fixture.useDice(dice);
        w->Button1->click();
        QVERIFY(solvedDuringTheFight);
        QCOMPARE(keeper()->adventure().journal.size(), std::size_t(1));
        QVERIFY(keeper()->adventure().journal[0].chance);
        QCOMPARE(*keeper()->adventure().journal[0].chance, 1.0);
        QCOMPARE(dock()->journal->entries->count(), 1);

        QVERIFY(files()->openFile(QStringLiteral(FEHDOMAT_FIXTURES "/herofiles/drei-gleichzeitig.fehdomat")));
        QCOMPARE(dock()->journal->entries->count(), 0);
        QVERIFY(dock()->way->visited->count() == 0);
    }

    // "Gehe zu Abschnitt …" asks which; going back restores the sheet of arrival.
    void goingToSectionsAndBack()
    {
        rollHero({4, 3, 5, 2});
        const auto goTo = [&](const char* section) {
            dialogs->otherDialog = [section](QDialog* d) {
                auto* input = qobject_cast<QInputDialog*>(d);
                QVERIFY(input);
                QCOMPARE(input->labelText(), QStringLiteral("Abschnitt:"));
                input->setTextValue(QString::fromUtf8(section));
                input->accept();
            };
            dock()->way->goTo->click();
            dialogs->otherDialog = nullptr;
        };
        goTo("1");
        dock()->stores->gold->setValue(7);
        goTo("48");
        w->Edit4->setText(QStringLiteral("3"));
        dock()->stores->gold->setValue(0);
        QCOMPARE(dock()->way->section->fullText(), QStringLiteral("Abschnitt 48"));
        QCOMPARE(dock()->way->visited->count(), 2);
        QVERIFY(dock()->way->visited->item(0)->text().startsWith(QStringLiteral("48 · ")));

        dock()->way->visited->setCurrentRow(1); // section 1
        dock()->way->returnHere->click();
        QCOMPARE(w->Edit4->text(), QStringLiteral("20"));
        QCOMPARE(dock()->stores->gold->value(), 0); // gold came after the arrival at 1
        QCOMPARE(dock()->way->section->fullText(), QStringLiteral("Abschnitt 1"));
        QCOMPARE(dock()->way->visited->count(), 3);
        w->menu.undo->trigger();
        QCOMPARE(w->Edit4->text(), QStringLiteral("3"));
        QCOMPARE(dock()->way->visited->count(), 2);
        QCOMPARE(dock()->way->section->fullText(), QStringLiteral("Abschnitt 48"));
    }

    // Items edited in the table, notes typed: one step each, and all of it in the file.
    void theFileCarriesTheWholeSheet()
    {
        rollHero({4, 3, 5, 2});
        StoresPage* stores = dock()->stores;
        stores->newName->setText(QStringLiteral("Laterne"));
        stores->addItem->click();
        stores->items->item(0, 1)->setText(QStringLiteral("2"));
        QCOMPARE(keeper()->adventure().stores.items, (std::vector<sheet::Item>{{"Laterne", 2}}));
        stores->items->item(0, 1)->setText(QStringLiteral("zwei")); // refused, the table shows the kept count
        QCOMPARE(stores->items->item(0, 1)->text(), QStringLiteral("2"));
        dock()->notes->setFocus();
        QTest::keyClicks(dock()->notes, QStringLiteral("Tor 12"));
        QCOMPARE(keeper()->adventure().notes, std::string("Tor 12"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("abenteuer.fehdomat"));
        QVERIFY(files()->saveFile(path));
        const sheet::Adventure saved = keeper()->adventure();
        keeper()->load({});
        QVERIFY(dock()->notes->toPlainText().isEmpty());
        QVERIFY(files()->openFile(path));
        QVERIFY(keeper()->adventure() == saved);
        QCOMPARE(dock()->notes->toPlainText(), QStringLiteral("Tor 12"));
        QCOMPARE(stores->items->item(0, 0)->text(), QStringLiteral("Laterne"));
        QVERIFY(!w->isWindowModified());
        dock()->stores->gold->setValue(3);
        QVERIFY(w->isWindowModified());
        w->menu.undo->trigger();
        QVERIFY(!w->isWindowModified());
    }

    // What a field of the sheet shows is what is kept: typed without Enter or
    // Tab, it counts as a change from its first key, and a save, a close, an
    // action or an undo takes it as it shows.
    void whatAFieldShowsIsWhatIsKept()
    {
        rollHero({4, 3, 5, 2});
        StoresPage* stores = dock()->stores;
        stores->newName->setText(QStringLiteral("Laterne"));
        stores->addItem->click();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
        QVERIFY(files()->saveFile(path));
        const auto typeInto = [](QWidget* field, const QString& text) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
        };
        const auto typeIntoCell = [&](int column, const QString& text) {
            stores->items->setCurrentCell(0, column);
            stores->items->editItem(stores->items->item(0, column));
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != stores->items);
            typeInto(editor, text);
        };
        struct Case {
            const char* what;
            std::function<void()> type;
            std::function<bool()> kept;
        };
        const Case cases[] = {
            {"Gold", [&] { typeInto(stores->gold, QStringLiteral("77")); },
             [&] { return keeper()->adventure().stores.gold == 77; }},
            {"a starting value", [&] { typeInto(dock()->start->start[1], QStringLiteral("23")); },
             [&] { return keeper()->adventure().start.stamina == 23; }},
            {"an item renamed in place", [&] { typeIntoCell(0, QStringLiteral("Fackel")); },
             [&] { return keeper()->adventure().stores.items[0].name == "Fackel"; }},
        };
        for (const Case& c : cases) {
            c.type();
            QVERIFY2(w->isWindowModified(), c.what); // from the first key
            QVERIFY2(!c.kept(), c.what);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY2(c.kept(), c.what);
            QVERIFY2(!w->isWindowModified(), c.what);
            const herofile::Loaded file = herofile::load(path);
            QVERIFY2(file.sheet && file.sheet->adventure == keeper()->adventure(), c.what);
        }

        // Closing with a count still in its field asks, and saving keeps it.
        typeInto(stores->provisions, QStringLiteral("2"));
        dialogs->answers = {QMessageBox::Cancel};
        QVERIFY(!w->close());
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(keeper()->adventure().stores.provisions, 2);
        // An action reads the sheet as it shows: the meal eats from 5 typed, not from 2.
        typeInto(stores->provisions, QStringLiteral("5"));
        w->Edit4->setText(QStringLiteral("11"));
        stores->eat->click();
        QCOMPARE(keeper()->adventure().stores.provisions, 4);
        // A count typed, then the item added by its key; Enter in the count adds too.
        stores->newName->setText(QStringLiteral("Seil"));
        typeInto(stores->newCount, QStringLiteral("5"));
        stores->addItem->animateClick();
        QTRY_COMPARE(keeper()->adventure().stores.items.size(), std::size_t(2));
        QCOMPARE(keeper()->adventure().stores.items[1], (sheet::Item{"Seil", 5}));
        stores->newName->setText(QStringLiteral("Dolch"));
        typeInto(stores->newCount, QStringLiteral("3"));
        QTest::keyClick(stores->newCount, Qt::Key_Return);
        QCOMPARE(keeper()->adventure().stores.items.back(), (sheet::Item{"Dolch", 3}));
        dialogs->answers = {QMessageBox::Discard};
    }

    // Escape in an item's editor ends that edit only, even while a fight
    // could be stopped, and takes back the unsaved mark its keys set; Alt
    // with the letter of a control on another tab types nothing.
    void escapeAndAltKeysInTheSheetsFields()
    {
        rollHero({4, 3, 5, 2});
        StoresPage* stores = dock()->stores;
        dock()->tabs->setCurrentWidget(stores);
        stores->newName->setText(QStringLiteral("Laterne"));
        stores->addItem->click();
        QTemporaryDir dir;
        QVERIFY(files()->saveFile(dir.filePath(QStringLiteral("held.fehdomat"))));
        QVERIFY(!w->isWindowModified());
        w->menu.stopFight->setEnabled(true); // as during a fight
        QSignalSpy stopped(w->menu.stopFight, &QAction::triggered);
        stores->items->setCurrentCell(0, 0);
        stores->items->editItem(stores->items->item(0, 0));
        QWidget* editor = stores->items->indexWidget(stores->items->currentIndex());
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("Fackel"));
        QVERIFY(w->isWindowModified());
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(stores->items->item(0, 0)->text(), QStringLiteral("Laterne"));
        QCOMPARE(keeper()->adventure().stores.items[0].name, std::string("Laterne"));
        QVERIFY(!w->isWindowModified());
        // In the hero's field Escape is still the fight's.
        QTest::keyClick(w->Edit4, Qt::Key_Escape);
        QCOMPARE(stopped.count(), 1);
        w->menu.stopFight->setEnabled(false);

        dock()->tabs->setCurrentWidget(dock()->start); // "Mahlzeit e&ssen" is out of view
        w->Edit4->setFocus();
        w->Edit4->setText(QStringLiteral("12"));
        QTest::keyClick(w->Edit4, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(w->Edit4->text(), QStringLiteral("12"));
    }

    // During a fight the hero and the section wait: restoring mid-fight is
    // refused, so the carry-over afterwards overwrites nothing, and the fight
    // is journalled where it began.
    void duringAFightTheHeroAndTheSectionWait()
    {
        rollHero({4, 3, 5, 2}); // start Stärke 20
        w->CheckBox2->setChecked(false);
        keeper()->goTo(QStringLiteral("17"));
        fillHero(*w, "12", "12");
        fillRow(*w, 0, "2", "0");
        QString refusal;
        Dice dice{{2, 12}};
        dice.at = [&](int roll) {
            if (roll != 1)
                return;
            dock()->start->restore[1]->click();
            refusal = w->statusText();
            keeper()->goTo(QStringLiteral("99"));
        };
        fixture.useDice(dice);
        w->Button1->click();
        QCOMPARE(refusal, QString::fromUtf8(sheet::kRefusedDuringFight));
        QCOMPARE(keeper()->adventure().journal.back().section, std::string("17"));
        QCOMPARE(keeper()->adventure().section, std::string("17"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("12"));
        dock()->start->restore[1]->click(); // after the fight it works
        QCOMPARE(w->Edit4->text(), QStringLiteral("20"));

        // Neither a hero rolled nor a journal fight loaded while one runs.
        QStringList said;
        Dice again{{2, 12}};
        again.at = [&](int roll) {
            if (roll != 1)
                return;
            dock()->start->rollHero->click();
            said << w->statusText();
            dock()->journal->entries->setCurrentRow(0);
            dock()->journal->loadFight->click();
            said << w->statusText();
        };
        fixture.useDice(again);
        fillRow(*w, 0, "2", "1");
        w->Button1->click();
        QCOMPARE(said, (QStringList{QString::fromUtf8(sheet::kRefusedDuringFight),
                                    QStringLiteral("Während eines Kampfes wird kein anderer Kampf geladen.")}));
        QCOMPARE(w->Edit4->text(), QStringLiteral("20"));
        QCOMPARE(w->monsterRows[0].skillEdit->text(), QStringLiteral("1"));
    }

    // A refused section stays in the dialog with its reason.
    void aRefusedSectionStaysInTheDialog()
    {
        rollHero({4, 3, 5, 2});
        QStringList labels;
        dialogs->otherDialog = [&](QDialog* d) {
            auto* input = qobject_cast<QInputDialog*>(d);
            QVERIFY(input);
            labels << input->labelText();
            if (labels.size() == 1) {
                input->setTextValue(QStringLiteral("4\t8"));
            } else {
                QCOMPARE(input->textValue(), QStringLiteral("4\t8")); // still there to mend
                input->setTextValue(QStringLiteral("48"));
            }
            input->accept();
        };
        dock()->way->goTo->click();
        dialogs->otherDialog = nullptr;
        QCOMPARE(labels.size(), 2);
        QVERIFY(labels[1].startsWith(QStringLiteral("Der Abschnitt darf keine Tabulatoren")));
        QCOMPARE(keeper()->adventure().section, std::string("48"));
    }

    // The dock shows what the sheet holds, each value in its place: the way
    // with Stärke, Gewandheit and Glück where their names say, the journal
    // newest first with the mode each fight had, and the entry selected is
    // the one loaded.
    void theDockShowsEachValueInItsPlace()
    {
        rollHero({4, 3, 5, 2}); // Gewandheit 10, Stärke 20, Glück 8
        w->CheckBox2->setChecked(false);
        keeper()->goTo(QStringLiteral("48"));
        QCOMPARE(dock()->way->visited->item(0)->text(), QStringLiteral("48 · Stärke 20, Gewandheit 10, Glück 8"));
        fillHero(*w, "20", "12");
        fillRow(*w, 0, "2", "0");
        Dice first{{2, 12}};
        fixture.useDice(first);
        w->Button1->click();
        fillRow(*w, 0, "2", "1");
        w->attackOneDefendAll->setChecked(true);
        Dice second{{2, 12}};
        fixture.useDice(second);
        w->Button1->click();
        QListWidget* journal = dock()->journal->entries;
        QCOMPARE(journal->count(), 2);
        QVERIFY(journal->item(0)->text().contains(QStringLiteral("Monster 2/1 · gleichzeitig")));
        QVERIFY(journal->item(1)->text().contains(QStringLiteral("Monster 2/0 · nacheinander")));
        journal->setCurrentRow(1); // the older fight
        dock()->journal->loadFight->click();
        QCOMPARE(w->monsterRows[0].skillEdit->text(), QStringLiteral("0"));
        QVERIFY(w->attackNacheinander->isChecked());
    }

    // What the sheet refuses does not stay as if kept, and what was typed for
    // a refused item stays to be mended.
    void refusalsLeaveNoFalseValue()
    {
        rollHero({4, 3, 5, 2});
        dock()->notes->setPlainText(QString(int(sheet::kMaxNotes), u'x'));
        QCOMPARE(keeper()->adventure().notes.size(), sheet::kMaxNotes);
        dock()->notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(dock()->notes, QStringLiteral("y"));
        QCOMPARE(dock()->notes->toPlainText().size(), qsizetype(sheet::kMaxNotes));
        QCOMPARE(w->statusText(), QStringLiteral("Die Notizen sind länger als 20000 Zeichen."));

        StoresPage* stores = dock()->stores;
        stores->newName->setText(QStringLiteral("Seil\tlang"));
        stores->newCount->setValue(5);
        stores->addItem->click();
        QVERIFY(keeper()->adventure().stores.items.empty());
        QCOMPARE(stores->newName->text(), QStringLiteral("Seil\tlang"));
        QCOMPARE(stores->newCount->value(), 5);

        // The refusal goes with the next step that is done.
        keeper()->setStart(sheet::Value::Skill, QStringLiteral("zwölf"));
        QCOMPARE(w->statusText(), QStringLiteral("Der Anfangswert von Gewandheit muss eine ganze Zahl sein."));
        keeper()->setStart(sheet::Value::Skill, QStringLiteral("12"));
        QCOMPARE(w->statusText(), QString());
    }

    // An adventure never saved is asked for on closing; a quick fight is not.
    void closingAsksForAnAdventureNeverSaved()
    {
        fillHero(*w, "20", "12");
        QVERIFY(w->close());
        w->show();
        rollHero({4, 3, 5, 2});
        dialogs->answers = {QMessageBox::Cancel};
        QVERIFY(!w->close());
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].text, QStringLiteral("Das Abenteuer ist noch nicht gespeichert. Jetzt speichern?"));
        dialogs->answers = {QMessageBox::Discard};
        QVERIFY(w->close());
    }

    // A fight's own rules, opened from a file, are saved with it as they
    // were; "Neuer Kampf" leaves them with the old fight.
    void aFightsOwnRulesAreKeptWhole()
    {
        const QString fixture = QStringLiteral(FEHDOMAT_FIXTURES "/herofiles/sonderregeln.fehdomat");
        QVERIFY(files()->openFile(fixture));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
        QVERIFY(files()->saveFile(path));
        QFile original(fixture), saved(path);
        QVERIFY(original.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), original.readAll());
        QCOMPARE(fight::setupFight(w->readInput()).rules.surrenderAt, 4);
        w->newFight();
        QVERIFY(!w->readInput().rules.fleeFrom.size());
        QVERIFY(files()->saveFile(path));
        saved.close();
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().contains("sonderregeln"));
        dialogs->answers = {QMessageBox::Discard};
    }

    // The web app's session, exported on a phone (the browser tests check it
    // is this file), opens here with the same values.
    void theWebAppsSessionOpensWithTheSameValues()
    {
        QVERIFY(files()->openFile(QStringLiteral(FEHDOMAT_FIXTURES "/herofiles/web-sitzung.fehdomat")));
        QCOMPARE(heroFields(), QStringLiteral("10/19/8"));
        QCOMPARE(dock()->start->current[1]->fullText(), QStringLiteral("Stärke 19 von 20"));
        QCOMPARE(dock()->stores->provisions->value(), 2);
        QCOMPARE(dock()->stores->gold->value(), 12);
        QCOMPARE(dock()->stores->items->item(0, 0)->text(), QStringLiteral("Laterne"));
        QCOMPARE(dock()->way->section->fullText(), QStringLiteral("Abschnitt 48"));
        QCOMPARE(dock()->way->visited->count(), 2);
        QCOMPARE(dock()->notes->toPlainText(), QStringLiteral("Tor 12: der Schlüssel"));
        QVERIFY(!w->menu.undo->isEnabled()); // a file opens with no history
        // Back to section 1 as the phone had it on arrival.
        dock()->way->visited->setCurrentRow(1);
        dock()->way->returnHere->click();
        QCOMPARE(w->Edit4->text(), QStringLiteral("20"));
        QCOMPARE(dock()->stores->provisions->value(), 3);
        QCOMPARE(dock()->stores->items->rowCount(), 0);
    }

    // On any screen the window and the sheet are wholly on it: the sheet
    // beside the fight where there is room, else floating on the screen when
    // asked for; in the window's font, its values whole, a long section name
    // ending in "…" with the whole name as its tool tip. (Run on a small
    // screen too: adventure_sheet_small_screen.)
    void nothingIsOutOfReachOnTheScreen()
    {
        const QRect room = w->screen()->availableGeometry();
        const bool small = room.width() < 1100;
        {
            TForm1 fresh; // as the program starts
            fresh.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fresh));
            QTRY_VERIFY(room.contains(fresh.frameGeometry()));
            QCOMPARE(fresh.adventureDock->isVisible(), !small);
        }
        dock()->hide();
        w->findChild<QAction*>(QStringLiteral("showAdventure"))->trigger();
        QTRY_VERIFY(dock()->isVisible());
        if (small) {
            QVERIFY(dock()->isFloating());
        } else {
            QCOMPARE(w->clientArea->width(), TForm1::kDesignedWidth); // the fight keeps its width beside it
            dock()->setFloating(true);
        }
        QTRY_VERIFY(room.contains(dock()->frameGeometry()));
        QTRY_VERIFY(room.contains(w->frameGeometry()));
        QCOMPARE(dock()->font(), w->font());
        rollHero({6, 6, 6, 6});
        fillHero(*w, "24", "12");
        for (const ElidedLabel* label : dock()->start->current)
            QCOMPARE(label->text(), label->fullText());
        dock()->tabs->setCurrentWidget(dock()->way);
        const QString longName(60, u'7');
        keeper()->goTo(longName);
        QTRY_VERIFY(dock()->way->section->text().endsWith(u'…'));
        QCOMPARE(dock()->way->section->toolTip(), QStringLiteral("Abschnitt ") + longName);
    }

    // Hidden and shown from "Ansicht"; a file that keeps an adventure shows it.
    void theDockIsShownFromTheViewMenu()
    {
        QAction* toggle = w->findChild<QAction*>(QStringLiteral("showAdventure"));
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QStringLiteral("Abenteuerblatt"));
        toggle->trigger();
        QVERIFY(!dock()->isVisible());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("abenteuer.fehdomat"));
        rollHero({4, 3, 5, 2});
        QVERIFY(files()->saveFile(path));
        QVERIFY(files()->openFile(path));
        QVERIFY(dock()->isVisible());
    }
};

QTEST_MAIN(AdventureSheetWindowTest)
#include "adventuresheet_window_test.moc"
