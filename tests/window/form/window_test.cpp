// The main window driven as a user would: fields typed, buttons clicked,
// dialogs answered; offscreen.
#include "window/form/form1.h"
#include "window/question/luckquestion.h"
#include "window_fixture.h"
#include "log/logview.h"
#include "odds/oddstext.h"
#include "fight/random.h"

#include <QSignalSpy>
#include <QMimeData>
#include <QWheelEvent>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <deque>

namespace {

// Counts 4-connected areas of pure red pixels: the pips of the dice.
int countPips(const QImage& img, const QRect& area)
{
    // Mono format keeps one bit per pixel: index 1 means the pixel already belongs to a counted
    // pip. A fresh QImage is uninitialised, so it has to be filled with 0 before the scan reads
    // it.
    QImage seen(img.size(), QImage::Format_Mono);
    seen.fill(0);
    // Exact pure red counts, so a pixel blended with its surroundings is background here and
    // neither joins nor adds a pip.
    auto red = [&](int x, int y) { return img.pixelColor(x, y) == QColor(255, 0, 0); };
    int pips = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // A red pixel not yet seen is the first of a new pip. The fill below marks the rest of
            // that pip at once, so the scan passes over them later and the count rises once per
            // connected area.
            if (!red(x, y) || seen.pixelIndex(x, y))
                continue;
            ++pips;
            std::vector<QPoint> stack{{x, y}};
            // A pixel is marked when it is pushed, not when it is popped; otherwise two neighbours
            // could both push it, and the stack would hold it twice.
            seen.setPixel(x, y, 1);
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    // The bounds test comes first, so no pixel outside the area is read or marked,
                    // and a pip reaching over the edge is counted by its part inside.
                    if (area.contains(q) && red(q.x(), q.y()) && !seen.pixelIndex(q.x(), q.y())) {
                        seen.setPixel(q, 1);
                        stack.push_back(q);
                    }
                }
            }
        }
    return pips;
}

} // namespace

// Drives a real window from the fixture through its widgets and checks log, fields and geometry.
// Most fights run inside the click on Button1: the click returns once the fight is over, so
// whatever must happen during a fight is set up beforehand, as scripted dice with an "at"
// callback, prepared answers in dialogs, or a zero timer that fires in the fight's next event
// pass.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // Must stand before the two references below: members are initialised in the order of
    // declaration, and both bind to parts of the fixture.
    WindowFixture fixture;
    // A reference to the fixture's pointer rather than to the object it holds, so it stays right
    // when the fixture puts another object there.
    std::unique_ptr<DialogAnswerer>& dialogs = fixture.dialogs;
    std::unique_ptr<TForm1>& w = fixture.w;

    // The script is passed by reference, which lets a test read dice.rolls after the fight. Rolls
    // are numbered from 1, and in each round the monster rolls before the hero: {7, 6} is 7 for
    // the monster and 6 for the hero.
    void useDice(Dice& dice) { fixture.useDice(dice); }
    // Presses KAMPF from inside the program's main loop, as a player does,
    // and returns the loop's exit code once the window has closed.
    int kampfInTheMainLoop()
    {
        // Queued before exec() starts, the click is delivered in the loop's first turn, so the
        // whole fight runs nested in the main loop.
        QTimer::singleShot(0, w->Button1, &QPushButton::click);
        // The setting belongs to the application that all tests share; it is put back after the
        // loop so that later tests find it as it was.
        const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        const int code = QApplication::exec();
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
        return code;
    }

    // Removes row k and waits for it: the click only starts Timer1, and the row is gone once the
    // timer has stopped. Row k needs an enabled button, which row 0 does not have. A timeout
    // leaves just this helper, not the calling test.
    void clickWeg(int k)
    {
        QTest::mouseClick(w->monsterRows[k].removeButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w->Timer1->isActive(), false, 1000);
    }
    // Collects the line after each monster heading, which names that monster's strength. The
    // result shows which monsters were fought and in what order, for example "Stärke: 1", "Stärke:
    // 4", "Stärke: 3".
    QStringList headingsStärke() const
    {
        QStringList s;
        const auto lines = logOf(*w);
        // Stops one short of the end, because the line after a heading is read too; a heading that
        // is the last line is passed over.
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].text == QStringLiteral("Nächstes Monster: "))
                s << lines[i + 1].text;
        return s;
    }

private slots:
    // QtTest calls init and cleanup around each test function and around each of its data rows, so
    // no test depends on fields or rows left by another.
    void init() { fixture.init(); }
    void cleanup() { fixture.cleanup(); }

    // Pins the state of an untouched window. Other tests build on these values without setting
    // them, such as the unticked boxes, the one monster row and "nacheinander" as the chosen way
    // of fighting.
    void startsWithTheStoredDefaults()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Morvaheim (Fehdomat)"));
        // The designed client area, between the menu bar and the status bar.
        QCOMPARE(w->clientArea->size(), QSize(827, 454));
        QCOMPARE(w->centralWidget()->size(), QSize(827, 454)); // no scroll bars: the screen has room
        // QRect::bottom() is the last row inside the rectangle, so one more is the first row below
        // it: the central widget touches the menu bar and the status bar without gap or overlap.
        QCOMPARE(w->centralWidget()->y(), w->menuBar()->geometry().bottom() + 1);
        QCOMPARE(w->centralWidget()->geometry().bottom() + 1, w->statusBar()->y());
        QCOMPARE(w->Edit4->text(), QString());
        QCOMPARE(w->Edit5->text(), QString());
        QCOMPARE(w->Edit8->text(), QStringLiteral("0"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("6"));
        QCOMPARE(w->Edit6->text(), QStringLiteral("0"));
        QCOMPARE(w->Edit7->text(), QStringLiteral("0"));
        QVERIFY(!w->CheckBox1->isChecked());
        QVERIFY(!w->CheckBox2->isChecked());
        QVERIFY(w->attackNacheinander->isChecked());
        QVERIFY(!w->attackOneDefendAll->isChecked());
        QCOMPARE(w->Button1->text(), QStringLiteral("&KAMPF")); // shown as KAMPF, with Alt+K
        QCOMPARE(w->CheckBox2->text(), QStringLiteral("Glück:"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Mindestglück:"));
        QCOMPARE(int(w->monsterRows.size()), 1);
        const TMonsterRow& row = w->monsterRows[0];
        QCOMPARE(row.strengthEdit->text(), QString());
        QCOMPARE(row.skillEdit->text(), QString());
        QCOMPARE(row.damageEdit->text(), QStringLiteral("0"));
        QVERIFY(!row.oneHitBox->isChecked());
        QVERIFY(!row.removeButton->isEnabled());
        QCOMPARE(w->ListBox1->count(), 0);
        // The object names matter as well as the members: the data-driven tests below find their
        // widgets by these names.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("Edit4")), w->Edit4);
    }

    // Checks the design size first, then a larger one. The left half keeps its width of 436 and
    // its controls their places; the log takes up the extra width, and the monster list and the
    // log the extra height.
    void placesControlsAndKeepsTheLeftHalfOnResize()
    {
        QCOMPARE(w->Edit4->geometry(), QRect(45, 16, 36, 21));
        QCOMPARE(w->Button1->geometry(), QRect(96, 72, 75, 25));
        QCOMPARE(w->Button3->geometry(), QRect(180, 72, 75, 25));
        QCOMPARE(w->Button3->text(), QStringLiteral("&Chancen"));
        QCOMPARE(w->monsterList->geometry(), QRect(0, 100, 436, 354));
        // The log has what the fixed parts leave of 827 x 454: 827 - 436 = 391 wide, and 454 - 39
        // = 415 high above the strip with the dice.
        QCOMPARE(w->ListBox1->geometry(), QRect(0, 0, 391, 415));
        QCOMPARE(w->PaintBox1->geometry(), QRect(2, 2, 387, 35));
        const TMonsterRow& row = w->monsterRows[0];
        QCOMPARE(row.strengthEdit->mapTo(w->monsterList, QPoint()), QPoint(45, 50));
        QCOMPARE(row.removeButton->mapTo(w->monsterList, QPoint()), QPoint(402, 48));
        QCOMPARE(row.removeButton->size(), QSize(25, 25));

        // The difference of the two sizes is what menu bar and status bar take up. Adding it to
        // the wanted size makes the client area, not the whole window, 1000 x 600.
        w->resize(QSize(1000, 600) + w->size() - w->clientArea->size());
        QCOMPARE(w->clientArea->size(), QSize(1000, 600));
        QCOMPARE(w->Panel1->width(), 436);
        // The list starts at y 100 and follows the lower edge: 600 - 100 = 500.
        QCOMPARE(w->monsterList->height(), 500);
        // The same sums as at the design size: 1000 - 436 = 564 wide and 600 - 39 = 561 high, with
        // the strip starting where the log ends.
        QCOMPARE(w->ListBox1->geometry(), QRect(0, 0, 564, 561));
        QCOMPARE(w->Panel3->geometry(), QRect(0, 561, 564, 39));
        QCOMPARE(row.strengthEdit->mapTo(w->monsterList, QPoint()), QPoint(45, 50));
    }

    void heroGroupStandsAsTheFormPlacesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place"); // an empty size: a label sized to its text
        // A width of 0 means that the width is not fixed here; the check boxes still carry their
        // height of 17, but are measured by a branch of their own.
        const std::pair<const char*, QRect> controls[] = {
            {"Label4", {8, 21, 0, 0}},    {"Edit4", {45, 16, 36, 21}},  {"Label5", {85, 21, 0, 0}},
            {"Edit5", {148, 16, 37, 21}}, {"Label1", {296, 20, 0, 0}},  {"Edit8", {252, 16, 37, 21}},
            {"Edit1", {372, 16, 37, 21}}, {"Label6", {6, 53, 0, 0}},    {"Edit6", {77, 48, 36, 21}},
            {"Label7", {118, 52, 0, 0}},  {"Edit7", {199, 49, 36, 21}}, {"Button1", {96, 72, 75, 25}},
            {"CheckBox2", {192, 18, 0, 17}}, {"CheckBox1", {8, 75, 0, 17}}, {"Button3", {180, 72, 75, 25}},
        };
        // Each control becomes its own data row, so a failure names the control and the others are
        // still checked.
        for (const auto& [name, place] : controls)
            QTest::newRow(name) << QString::fromLatin1(name) << place;
    }
    void heroGroupStandsAsTheFormPlacesIt()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        // Searched below the group box, so a control of that name elsewhere in the window is not
        // taken for it. The parent is compared as well, because findChild also finds deeper
        // descendants, whose pos() would count from another origin.
        QWidget* c = w->GroupBox2->findChild<QWidget*>(name);
        QVERIFY(c);
        QCOMPARE(c->parentWidget(), w->GroupBox2);
        QCOMPARE(c->pos(), place.topLeft());
        // Has to be asked before the width: a check box is listed with width 0 and would otherwise
        // be held to its full size hint. With a hint of 80 it must be 80 wide, with a hint of 120
        // only 97.
        if (qobject_cast<QCheckBox*>(c)) // as wide as the design allows without covering its field
            QCOMPARE(c->size(), QSize(std::min(97, c->sizeHint().width()), 17));
        else if (place.width() > 0)
            QCOMPARE(c->size(), place.size());
        else
            QCOMPARE(c->size(), c->sizeHint());
    }

    // Takes each label with the control to its right and checks that they share no column and that
    // the label's text fits. Text widths depend on the font in use, so this holds the layout to
    // the font and not only to fixed numbers.
    void labelsNeverOverlapTheirFields()
    {
        // The row is added first because the pairs need a row whose remove button is in use; row 0
        // has a disabled one.
        w->Button2->click();
        const TMonsterRow& row = w->monsterRows[1];
        const std::pair<QWidget*, QWidget*> pairs[] = {
            {w->Label4, w->Edit4}, {w->Label5, w->Edit5}, {w->CheckBox2, w->Edit8}, {w->Label1, w->Edit1},
            {w->Label6, w->Edit6}, {w->Label7, w->Edit7}, {w->CheckBox1, w->Button1}, {w->Label2, w->attackNacheinander},
            {row.strengthLabel, row.strengthEdit}, {row.skillLabel, row.skillEdit},
            {row.damageLabel, row.damageEdit}, {row.oneHitBox, row.removeButton}};
        for (auto [label, field] : pairs) {
            // Both rectangles are brought into window coordinates, since a label and its field
            // need not count from the same parent.
            const QRect l(label->mapTo(w.get(), QPoint()), label->size());
            const QRect f(field->mapTo(w.get(), QPoint()), field->size());
            // right() is the last column inside, so touching is allowed: a label at x 8 that is 37
            // wide ends in column 44 and passes beside a field at 45.
            QVERIFY2(l.right() < f.left(), qPrintable(label->objectName() + QStringLiteral(" / ") + field->objectName()
                                                      + QStringLiteral(" ") + QString::number(l.right())));
            // A label can keep clear of its field by being too narrow for its text; a size hint
            // wider than the label reveals that.
            QVERIFY2(label->sizeHint().width() <= label->width(),
                     qPrintable(label->objectName() + " is cut: " + QString::number(label->sizeHint().width())));
        }
    }

    // Walks the whole focus chain with the Tab key and compares the stops in order. A control
    // added to the window has to be entered in the expected list at its place in the chain.
    void tabOrderFollowsTheForm()
    {
        w->Button2->click();
        const TMonsterRow& r0 = w->monsterRows[0];
        const TMonsterRow& r1 = w->monsterRows[1];
        // attackOneDefendAll is absent because Tab stops only at the checked button of an
        // exclusive group, and by default that is attackNacheinander.
        const QList<QWidget*> expected{w->Button2, w->attackNacheinander, r0.strengthEdit, r0.skillEdit,
                                       r0.damageEdit, r0.oneHitBox, r1.strengthEdit, r1.skillEdit, r1.damageEdit,
                                       r1.oneHitBox, r1.removeButton, w->Edit4, w->Edit5, w->Edit6, w->Edit7,
                                       w->CheckBox2, w->Edit8, w->Button1, w->Button3, w->CheckBox1, w->Edit1,
                                       w->rulesButton, w->ListBox1,   // the rules' button after the form's own,
                                       w->ownDiceBox}; // and the own dice' tick box on the strip after the log
        w->activateWindow();
        w->Button2->setFocus();
        // The list starts with the widget that really has the focus, so a focus that did not reach
        // Button2 shows as a difference in the first entry.
        QList<QWidget*> seen{QApplication::focusWidget()};
        for (int i = 1; i < expected.size(); ++i) {
            // Each Tab goes to whatever has the focus now, so the walk follows the real chain, and
            // a wrong stop appears in the list where it happens.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        QCOMPARE(seen, expected); // the disabled "weg" of row 0 is skipped
        // After the strip the chain starts over: no invisible stop in between.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->Button2);
    }

    // Compares a picture of the widget with the focus and one without it: if they are equal, a
    // player on the keyboard cannot see where the focus is. The log and a push button stand for
    // two kinds of widget.
    void focusShowsFromTheFirstFocusOn()
    {
        // No Tab pressed yet: a focused button and the focused log still show it.
        w->activateWindow();
        // Without an active window no widget has the keyboard focus, so the pictures below would
        // show no difference.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The casts give both entries one type; a braced list of different pointer types would not
        // compile in a range-based for.
        for (QWidget* target : {static_cast<QWidget*>(w->Button1), static_cast<QWidget*>(w->ListBox1)}) {
            target->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(target->hasFocus());
            const QImage focused = target->grab().toImage();
            w->Edit4->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(!target->hasFocus());
            QVERIFY2(target->grab().toImage() != focused, qPrintable(target->objectName()));
        }
    }

    // Tries the shortcuts that start a fight with the focus in a text field, where a player's
    // hands are after typing. CheckBox1 makes the fights fast, so each key press yields its log
    // without animated dice.
    void kampfFromTheKeyboard()
    {
        fillHero(*w, "10", "10");
        fillRow(*w, 0, "1", "0");
        w->CheckBox1->setChecked(true);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Edit5->setFocus();
        QTest::keyClick(w->Edit5, Qt::Key_Return); // Return alone does nothing new
        QCOMPARE(w->ListBox1->count(), 0);
        using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;
        // The Enter key of the number pad is a key of its own in Qt and arrives with the keypad
        // modifier, so it is tried beside Return.
        for (const auto& [key, modifiers] : {Key{Qt::Key_Return, Qt::ControlModifier},
                                             Key{Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
                                             Key{Qt::Key_K, Qt::AltModifier}}) {
            // Emptied before each key, so lines from the shortcut before cannot pass for the
            // answer to this one.
            w->ListBox1->clear();
            QTest::keyClick(w->Edit5, key, modifiers);
            QTRY_VERIFY2(w->ListBox1->count() > 0, qPrintable(QKeySequence(key | modifiers).toString()));
        }
    }

    // Asks for a size far below the minimum, which Qt raises to the smallest one allowed, and
    // checks what must still be usable there: the hero group, the first monster row, both dice and
    // a long log line.
    void minimumSizeKeepsTheLeftHalfAndTheDice()
    {
        w->resize(10, 10);
        QCOMPARE(w->clientArea->size(), w->clientArea->minimumSize());
        QCOMPARE(w->Panel1->width(), 436);
        QVERIFY(w->GroupBox2->geometry().bottom() < w->Panel1->height());
        // The first row is whole.
        const TMonsterRow& row = w->monsterRows[0];
        QVERIFY(QRect(row.removeButton->mapTo(w.get(), QPoint()), row.removeButton->size()).bottom() < w->height());
        // Two dice of 32 pixels with 5 between them take 69, and the roll is centred as a block of
        // 70; a narrower strip would cut them.
        QVERIFY(w->PaintBox1->width() >= 70);
        // Measured in bold, since most kinds of log line are as high as bold text and this one has
        // to fit in that look as well.
        QFont bold = w->ListBox1->font();
        bold.setBold(true);
        const int line = 4 + QFontMetrics(bold).horizontalAdvance(
                                 QStringLiteral("Unentschieden: niemand kann mehr verletzt werden"));
        QVERIFY2(w->ListBox1->viewport()->width() >= line, qPrintable(QString::number(w->ListBox1->viewport()->width())));
    }

    void failingFieldGetsTheFocus_data()
    {
        // Holds an object name, except for "row1.skill": that is a word of this test only, which
        // it resolves to the second row's field itself.
        QTest::addColumn<QString>("field");
        QTest::newRow("hero Gewandheit") << "Edit5";
        QTest::newRow("second row's Gewandheit") << "row1.skill";
        QTest::newRow("Mindestglück") << "Edit1";
    }
    // One field gets a text that is no integer, and the fight is started. After the error box the
    // focus must be in that field with its text selected, so that the next key typed replaces it.
    void failingFieldGetsTheFocus()
    {
        QFETCH(QString, field);
        w->Button2->click();
        fillHero(*w, "10", "10");
        fillRow(*w, 0, "1", "0");
        fillRow(*w, 1, "1", "0");
        QLineEdit* bad = field == QStringLiteral("row1.skill") ? w->monsterRows[1].skillEdit
                                                               : w->findChild<QLineEdit*>(field);
        bad->setText(QStringLiteral("1 2"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The focus starts in a field that is not among the tested ones, so it has to be moved for
        // the test to pass.
        w->Edit4->setFocus();
        // The answer has to be ready before the click, because the click does not return until the
        // error box has been closed.
        dialogs->answers = {QMessageBox::Ok};
        w->Button1->click();
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen[0].text, QStringLiteral("'1 2' ist kein gültiger Integerwert."));
        // Waited for rather than read at once, as the focus may come back only when the events
        // after the box's closing have been handled.
        QTRY_COMPARE(w->focusWidget(), bad);
        QCOMPARE(bad->selectedText(), QStringLiteral("1 2"));
    }

    // Plays a whole fight with scripted dice through the real luck question: hero 10/8 with luck 9
    // against a monster 4/5. It pins the wording, kind and order of the log lines and the text of
    // the questions.
    void fightsThroughTheWindowAndTheRealLuckDialog()
    {
        fillHero(*w, "10", "8");
        w->CheckBox2->setChecked(true);
        w->Edit8->setText(QStringLiteral("9"));
        fillRow(*w, 0, "4", "5");
        // Round 1: 7 + 5 = 12 against 6 + 8 = 14, the monster falls to 2; the luck roll 10 is
        // above 9, so it regains 1 and has 3. Round 2: 9 + 5 = 14 against 4 + 8 = 12, the hero
        // falls to 8; the roll 8 meets the luck of 8, so he regains 1 and has 9. The last four
        // dice are two rounds won by the hero.
        Dice dice{{7, 6, 10, 9, 4, 8, 2, 3, 5, 5}};
        useDice(dice);
        DialogAnswerer& answerer = *dialogs;
        // One answer per wound, in order. The last wound kills the monster and is asked about all
        // the same, so four answers are needed. Two tests of luck bring it from 9 to 7.
        answerer.answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No, QMessageBox::No};
        QTest::mouseClick(w->Button1, Qt::LeftButton);

        const QList<LogLine> expected{
            {1, ""}, {1, "Nächstes Monster: "}, {0, "Stärke: 4"}, {0, "Gewandheit: 5"},
            {0, "Kampfkraft (Monster): 12"}, {0, "Kampfkraft (Du): 14"}, {2, "Das Monster wurde verletzt. Neue Stärke: 3"},
            {0, "Kampfkraft (Monster): 14"}, {0, "Kampfkraft (Du): 12"}, {3, "Du wurdest verletzt. Neue Stärke: 9"},
            {0, "Kampfkraft (Monster): 7"}, {0, "Kampfkraft (Du): 11"}, {2, "Das Monster wurde verletzt. Neue Stärke: 1"},
            {0, "Kampfkraft (Monster): 10"}, {0, "Kampfkraft (Du): 13"}, {2, "Das Monster wurde verletzt. Neue Stärke: -1"},
            {4, "Das Monster ist tot"}, {8, "Du gewinnst mit Stärke: 9"}, {0, "Dein Glück beträgt: 7"}};
        QCOMPARE(logOf(*w), expected);
        QCOMPARE(answerer.seen.size(), 4);
        const auto& first = answerer.seen[0];
        QCOMPARE(first.title, QStringLiteral("Fehdomat"));
        QCOMPARE(first.icon, QMessageBox::NoIcon);
        QCOMPARE(first.buttons, QMessageBox::Yes | QMessageBox::No);
        // The question shows the strengths after the wound but before the luck roll: the monster's
        // 4 is already 2. The 83% is 30 of the 36 throws of two dice, those of 9 or less.
        QCOMPARE(first.text,
                 QStringLiteral("Das Monster wurde verletzt. \nDeine Stärke: 10 | Stärke des Monsters: 2\n"
                                "Willst du dein Glück versuchen, um das Monster um 2 Stärkepunkte mehr zu verletzen?\n"
                                "(Wahrscheinlichkeit für Erfolg: 83%)\nWarnung: Bei Mißerfolg bekommt es einen Extrapunkt"));
        QVERIFY(answerer.seen[1].text.startsWith(QStringLiteral("Du wurdest verletzt. \nDeine Stärke: 8 |")));
        QCOMPARE(w->ListBox1->topRow(), 0); // appending never scrolls
    }

    // Runs the same fight twice from the same seed, once through the window and once straight
    // through the engine. Equal logs show that the window adds, drops and reorders nothing and
    // uses up no random numbers of its own.
    void seededFastFightMatchesTheEngine()
    {
        fillHero(*w, "30", "9");
        fillRow(*w, 0, "12", "8");
        w->Button2->click();
        fillRow(*w, 1, "9", "10");
        w->attackOneDefendAll->setChecked(true);
        w->CheckBox1->setChecked(true);
        w->Edit7->setText(QStringLiteral("1"));
        // Seeded right before the click, after the window exists: building a window seeds the
        // generator anew and would undo this.
        fight::seedRandom(99);
        w->Button1->click();
        const QList<LogLine> window = logOf(*w);

        // The plainest host the engine can run on: it stores the lines and rolls like the fast
        // mode. Its answers have to match the window's settings, or the two fights would part
        // ways.
        struct Recorder : fight::FightHost {
            QList<LogLine> lines;
            int rollDice(bool) override { return fight::fastRoll(); }
            // The view need not end in a null byte, so its length is passed along.
            void appendLine(std::string_view t, fight::LineKind k) override { lines.append({int(k), QString::fromUtf8(t.data(), qsizetype(t.size()))}); }
            bool askYesNo(const std::string&) override { return false; }
            void processPendingEvents() override {}
            // Mirrors attackOneDefendAll, which was chosen in the window above.
            bool simultaneousMode() const override { return true; }
            bool luckTicked() const override { return false; }
        } engine;
        fight::seedRandom(99);
        // The fields still hold what the first fight started with, so reading them again gives the
        // engine the same input.
        fight::Fight f(fight::setupFight(w->readInput()), engine);
        f.run();
        // Two empty logs would be equal too; this makes sure that a fight took place.
        QVERIFY(window.size() > 10);
        QCOMPARE(window, engine.lines);
    }

    // Input that cannot be read must cost the player nothing: the log of the last fight and the
    // typed text both stay. So the fields have to be read before the log is cleared.
    void badFieldShowsAnErrorAndKeepsTheLog()
    {
        fillHero(*w, "10", "10");
        fillRow(*w, 0, "1", "0");
        w->CheckBox1->setChecked(true);
        w->Button1->click();
        const QList<LogLine> before = logOf(*w);
        QVERIFY(!before.isEmpty());

        // Two fields are wrong at once, and the one error box names 'zehn': Edit4 is read before
        // Edit7, and reading ends at the first failure.
        w->Edit7->setText(QStringLiteral("1,5"));
        w->Edit4->setText(QStringLiteral("zehn"));
        DialogAnswerer& answerer = *dialogs;
        answerer.answers = {QMessageBox::Ok};
        w->Button1->click();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Fehdomat"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(answerer.seen[0].text, QStringLiteral("'zehn' ist kein gültiger Integerwert."));
        QCOMPARE(logOf(*w), before);
        QCOMPARE(w->Edit4->text(), QStringLiteral("zehn"));
    }

    // A new window must seed the generator itself. The fixed seed set before each window would
    // give both the same rolls if the constructor left it alone.
    void everyStartPlaysOtherDice()
    {
        auto rollsOfANewWindow = [] {
            fight::seedRandom(1);
            const TForm1 form;
            // One roll alone would often agree by chance; that 32 in a row do is practically
            // impossible.
            QList<int> rolls;
            for (int i = 0; i < 32; ++i)
                rolls << fight::fastRoll();
            return rolls;
        };
        QVERIFY(rollsOfANewWindow() != rollsOfANewWindow());
    }

    // Compares the chances shown in each question with those computed here for the same moment of
    // the fight, then checks that the question does without them when there is no exact answer.
    void luckDialogAddsTheChancesOfEachAnswer()
    {
        fillHero(*w, "10", "8");
        w->CheckBox2->setChecked(true);
        w->Edit8->setText(QStringLiteral("9"));
        fillRow(*w, 0, "4", "5");
        const fight::TFightState start = fight::setupFight(w->readInput());
        // Round 1: 12 against 14, the monster goes from 4 to 2. Round 2: 14 against 12, the hero
        // goes from 10 to 8. Round 3: 12 against 15, the monster goes from 2 to 0.
        Dice dice{{7, 6, 9, 4, 7, 7}};
        useDice(dice);
        DialogAnswerer& answerer = *dialogs;
        // The answer to each question for which no single one is listed; here that is all of them,
        // so no luck roll uses up a die.
        answerer.otherwise = QMessageBox::No;
        QTest::mouseClick(w->Button1, Qt::LeftButton);

        // First the monster is wounded to 2, then the hero to 8, then the monster dies.
        QCOMPARE(answerer.seen.size(), 3);
        // Built from the state at the start of the fight; the moment of each question is passed in
        // separately below.
        const odds::FightOdds expected(start, false);
        // A copy that is moved along with the fight. The strengths already include the wound in
        // question, and the monster's 2 still stands when the hero's wound is asked about.
        fight::TFightState now = start;
        now.monsters[0].stamina = 2;
        const auto wounding = expected.atLuckTest(
            now, {fight::PendingLuckTest::Kind::Wounding, fight::PendingLuckTest::Phase::Main, 0});
        now.heroStamina = 8;
        const auto wounded = expected.atLuckTest(
            now, {fight::PendingLuckTest::Kind::Wounded, fight::PendingLuckTest::Phase::Main, 0});
        QCOMPARE(answerer.seen[0].informative, QString::fromStdString(odds::luckAdviceText(wounding)));
        QCOMPARE(answerer.seen[1].informative, QString::fromStdString(odds::luckAdviceText(wounded)));
        QVERIFY(answerer.seen[0].informative.startsWith(QStringLiteral("Siegchance bei Ja: ")));
        QVERIFY(answerer.seen[0].text.startsWith(QStringLiteral("Das Monster wurde verletzt. \n")));

        // Without an exact answer the question stands alone.
        w->Edit6->setText(QStringLiteral("-3"));
        w->Edit4->setText(QStringLiteral("2"));
        Dice again{{7, 6, 12, 2}}; // the monster grows to 5, then the hero falls to 0
        useDice(again);
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        // Two more questions came on top of the three from before, as the list of seen boxes goes
        // on over both fights.
        QCOMPARE(answerer.seen.size(), 5);
        QCOMPARE(answerer.seen[3].informative, QString());
        QCOMPARE(answerer.seen[4].informative, QString());
        QCOMPARE(w->ListBox1->text(w->ListBox1->count() - 1), QStringLiteral("Du bist tot"));
    }

    // Follows four rows through adding and removing. Removing one moves the last row into the gap
    // instead of shifting all later rows up, and the fight then takes the monsters in the new
    // order.
    void addsAndRemovesRows()
    {
        for (int i = 0; i < 3; ++i)
            w->Button2->click();
        QCOMPARE(int(w->monsterRows.size()), 4);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(w->monsterRows[k].skillEdit->mapTo(w->monsterList, QPoint()), QPoint(148, TForm1::rowTop(k)));
            // Row 0 cannot be removed, so at least one monster always remains in the form.
            QCOMPARE(w->monsterRows[k].removeButton->isEnabled(), k != 0);
        }
        for (int k = 0; k < 4; ++k) // A, B, C, D with Stärke 1, 2, 3, 4
            fillRow(*w, k, QByteArray::number(k + 1).constData(), "0");

        clickWeg(1); // B goes, D takes its place
        QCOMPARE(int(w->monsterRows.size()), 3);
        QCOMPARE(w->monsterRows[1].strengthEdit->text(), QStringLiteral("4"));
        QCOMPARE(w->monsterRows[2].strengthEdit->text(), QStringLiteral("3"));
        // The tag carries the row's index, so a row that moves must have it renumbered on all its
        // controls, or they would still name the old place.
        for (QWidget* c : w->monsterRows[1].controls())
            QCOMPARE(c->property("tag").toInt(), 1);
        QCOMPARE(w->monsterRows[1].strengthEdit->mapTo(w->monsterList, QPoint()), QPoint(45, TForm1::rowTop(1)));
        QCOMPARE(w->monsterRows[2].strengthEdit->mapTo(w->monsterList, QPoint()), QPoint(45, TForm1::rowTop(2)));

        // With 20 against 0 the hero's lowest sum, 22, beats a monster's highest, 12. He wins
        // every round whatever the dice, so all three monsters get their heading.
        fillHero(*w, "100", "20");
        w->CheckBox1->setChecked(true);
        w->Button1->click();
        QCOMPARE(headingsStärke(), (QStringList{"Stärke: 1", "Stärke: 4", "Stärke: 3"}));

        clickWeg(2); // the bottom row: nothing moves
        QCOMPARE(int(w->monsterRows.size()), 2);
        QCOMPARE(w->monsterRows[1].strengthEdit->mapTo(w->monsterList, QPoint()), QPoint(45, TForm1::rowTop(1)));

        // The new row must take both the place and the tag of the row just removed, leaving
        // neither a gap nor a number used twice.
        w->Button2->click(); // straight below the last remaining row
        QCOMPARE(w->monsterRows[2].strengthEdit->mapTo(w->monsterList, QPoint()), QPoint(45, TForm1::rowTop(2)));
        QCOMPARE(w->monsterRows[2].strengthEdit->property("tag").toInt(), 2);
    }

    // Removal is delayed by Timer1, so a second click can come in before the first has taken
    // effect. The later click then replaces the earlier one, and a single row goes.
    void twoQuickWegClicksRemoveOnlyTheLater()
    {
        w->Button2->click();
        w->Button2->click();
        fillRow(*w, 1, "1", "0");
        fillRow(*w, 2, "2", "0");
        QTest::mouseClick(w->monsterRows[1].removeButton, Qt::LeftButton);
        QTest::mouseClick(w->monsterRows[2].removeButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w->Timer1->isActive(), false, 1000);
        // Longer than the stopped timer alone requires, so that a second removal still on its way
        // would show in the count below.
        QTest::qWait(150);
        QCOMPARE(int(w->monsterRows.size()), 2);
        QCOMPARE(w->monsterRows[1].strengthEdit->text(), QStringLiteral("1"));
    }

    // Adds rows until the next one would no longer fit, then checks that the scroll bar appears,
    // that the last row can be reached and that the bar covers no button.
    void rowsScrollOncePastTheLowerEdge()
    {
        QScrollBar* bar = w->rowScroller->verticalScrollBar();
        // rowTop of the present count is where the next row would start. While that lies at least
        // 2 pixels above the lower edge, the rows must do without a scroll bar.
        while (TForm1::rowTop(int(w->monsterRows.size())) <= w->monsterList->height() - 2) {
            QVERIFY(!bar->isVisible());
            w->Button2->click();
        }
        // Placed as ever in the group's rows, wherever the row area is scrolled to.
        QCOMPARE(w->monsterRows.back().strengthEdit->mapTo(w->rowPanel, TForm1::kRowOrigin).y(),
                 TForm1::rowTop(int(w->monsterRows.size()) - 1));
        // The bar is waited for, as the scroll area may take up its new size only in a later event
        // pass.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        // Every row can be reached: focusing the last one scrolls it into view.
        QLineEdit* last = w->monsterRows.back().strengthEdit;
        w->activateWindow();
        last->setFocus();
        QTRY_VERIFY(bar->value() > 0);
        // Mapped into the group this time, so the scroll position counts: the field has to lie
        // inside the part that can be seen.
        const QRect inGroup(last->mapTo(w->monsterList, QPoint()), last->size());
        QVERIFY(inGroup.bottom() < w->monsterList->height());
        // The slim bar leaves the "weg" buttons uncovered.
        QVERIFY2(w->monsterRows.back().removeButton->mapTo(w->rowScroller, QPoint(25, 0)).x()
                     <= bar->mapTo(w->rowScroller, QPoint()).x(),
                 qPrintable(QString::number(bar->mapTo(w->rowScroller, QPoint()).x())));
    }

    // Reads the dice back from the painted strip by counting red pips, so the number the fight
    // uses and the faces the player sees cannot differ unnoticed.
    void visibleRollShowsTheFacesItReturns()
    {
        // The roll is animated even here; without a delay between frames it is over at once.
        w->setFrameDelay(std::chrono::milliseconds(0));
        // The left edge of the centred pair: at the design width of 387 it is (387 - 70) / 2 =
        // 158. The second die starts 37 further on, after 32 pixels of die and 5 of gap.
        const int x = (w->PaintBox1->width() - 70) / 2;
        for (int roll = 0; roll < 6; ++roll) {
            const int value = w->rollDice(false);
            QVERIFY(value >= 2 && value <= 12);
            const QImage strip = w->PaintBox1->grab().toImage();
            const int left = countPips(strip, QRect(x, 2, 32, 32));
            const int right = countPips(strip, QRect(x + 37, 2, 32, 32));
            QVERIFY(left >= 1 && left <= 6 && right >= 1 && right <= 6);
            QCOMPARE(left + right, value);
            // Counted once more over the whole strip: pips left over from an earlier frame outside
            // the two squares would make this sum too large.
            QCOMPARE(countPips(strip, strip.rect()), value); // only this roll's faces
        }
    }

    // Checks heights and colours of the nine kinds of line by looking at painted pixels, first
    // unselected and then selected. Each kind is appended in order, so a row's number is also its
    // kind.
    void logLinesHaveTheirKindsLook()
    {
        QFont f = w->ListBox1->font();
        // Smoothed letters have edge pixels blended with the background; without smoothing a
        // line's text is made of exactly one colour, which is what the colour sets below compare.
        f.setStyleStrategy(QFont::NoAntialias);
        w->ListBox1->setFont(f);
        const LineHeights h = measureLineHeights(f);
        // The heights belong to a font, so they are measured and set again after the font has
        // changed.
        w->ListBox1->setLineHeights(h);
        QVERIFY(h[1] >= h[0]);
        for (int kind = 0; kind < 9; ++kind)
            w->ListBox1->appendLine(kind == 1 ? "" : "MMMM WWWW", kind);
        QCOMPARE(w->ListBox1->lineHeight(1), h[1]); // the empty heading line is bold-high
        const QColor expected[] = {{0, 0, 0}, {0, 0, 0}, {0, 128, 0}, {255, 0, 0}, {0, 128, 0},
                                   {255, 0, 0}, {0, 0, 0}, {255, 0, 0}, {0, 128, 0}};
        // Gathers each colour in the first 80 columns of a row that is not the background. One
        // entry in the set means that the text is drawn in that colour and nothing else is there.
        auto textColours = [&](const QImage& img, int row, QColor background) {
            QSet<QRgb> colours;
            const int top = int(w->ListBox1->lineTop(row));
            for (int y = top; y < top + w->ListBox1->lineHeight(row); ++y)
                for (int x = 0; x < 80; ++x)
                    if (img.pixelColor(x, y) != background)
                        colours.insert(img.pixel(x, y));
            return colours;
        };
        const QColor base = w->ListBox1->palette().color(QPalette::Base);
        // Looks at a pixel in the last line until something is painted there; by then the lines
        // above it can be read from the picture too.
        QTRY_VERIFY(w->ListBox1->viewport()->grab().toImage().pixelColor(5, int(w->ListBox1->lineTop(8)) + 5) != base);
        QImage img = w->ListBox1->viewport()->grab().toImage();
        for (int kind = 0; kind < 9; ++kind) {
            QCOMPARE(w->ListBox1->lineHeight(kind), kind == 0 ? h[0] : h[1]);
            // The heading line is empty, so it has no text colour to compare.
            if (kind == 1)
                continue;
            QCOMPARE(textColours(img, kind, base), QSet<QRgb>{expected[kind].rgb()});
        }
        // A selected line reads in the highlight's text colour; a red or green
        // one keeps its colour as a bar at its left edge, on the page's background.
        const QColor highlight = w->ListBox1->palette().color(QPalette::Highlight);
        const QColor highlightedText = w->ListBox1->palette().color(QPalette::HighlightedText);
        // One row of each colour: black, green and red.
        for (int row : {0, 2, 3}) {
            w->ListBox1->setCurrentRow(row);
            img = w->ListBox1->viewport()->grab().toImage();
            const int top = int(w->ListBox1->lineTop(row));
            // Taken near the right edge, beyond the text, to show that the highlight spans the row
            // and not just the words.
            QCOMPARE(img.pixelColor(w->ListBox1->width() - 30, top + 2), highlight);
            QSet<QRgb> text;
            for (int y = top; y < top + w->ListBox1->lineHeight(row); ++y)
                for (int x = 4; x < 80; ++x)
                    if (img.pixelColor(x, y) != highlight)
                        text.insert(img.pixel(x, y));
            QCOMPARE(text, QSet<QRgb>{highlightedText.rgb()});
            // Column 0 lies in the bar if there is one. A black line has none, so the highlight
            // reaches the edge there.
            const QColor edge = img.pixelColor(0, top + 2);
            QCOMPARE(edge, row == 0 ? highlight : expected[row]);
            if (row != 0)
                QCOMPARE(img.pixelColor(2, top + 2), base);
        }
    }

    // A value too long for its narrow field shows its start out of focus, and whole in the tool tip.
    void longValuesShowTheirStart()
    {
        w->show();
        for (QLineEdit* field : {w->Edit4, w->monsterRows[0].strengthEdit}) {
            field->setText(QStringLiteral("1000000000"));
            QCOMPARE(field->cursorPosition(), 0);
            QCOMPARE(field->toolTip(), QStringLiteral("1000000000"));
            field->setText(QStringLiteral("10"));
            QCOMPARE(field->toolTip(), QString());
        }
        // Typed, the cursor stays where the player types; leaving the field shows the start again.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Edit5->setFocus();
        // Selected first, so the typed digits replace whatever the field held and the cursor ends
        // at exactly 10, after the last digit.
        w->Edit5->selectAll();
        QTest::keyClicks(w->Edit5, "2147483647");
        QCOMPARE(w->Edit5->cursorPosition(), 10);
        QCOMPARE(w->Edit5->toolTip(), QStringLiteral("2147483647"));
        w->Edit6->setFocus();
        QCOMPARE(w->Edit5->cursorPosition(), 0);
    }

    // Starts a second fight from within the first. The first must end without writing another
    // line, and the log must then hold the new fight alone.
    void kampfDuringAFightReplacesIt()
    {
        fillHero(*w, "100000", "0");
        fillRow(*w, 0, "100000", "0");
        w->CheckBox1->setChecked(true);
        Dice dice;
        dice.at = [&](int roll) {
            // Called before the 50th value is drawn, so the list filled here, after 49 ties were
            // used up, supplies it: 7 ends the old round in another tie, then 2 and 12 let the
            // hero beat the new monster.
            if (roll == 50) { // the first fight's hero roll; the click comes in after it
                fillRow(*w, 0, "1", "0");
                // Queued, not clicked directly: the click has to arrive through the fight's own
                // event pass, as a player's would.
                QTimer::singleShot(0, w->Button1, &QPushButton::click);
                QTest::qSleep(2); // the window's next event pass is due by then
                dice.values = {7, 2, 12};
            }
        };
        dice.values.assign(49, 7); // ties until the second click
        useDice(dice);
        w->Button1->click();
        // The outer click returns only when both fights are over.
        QVERIFY(!w->fightRunning());
        const QList<LogLine> lines = logOf(*w);
        QCOMPARE(headingsStärke(), QStringList{"Stärke: 1"});
        QCOMPARE(lines.first(), (LogLine{1, ""}));
        QCOMPARE(lines.last().kind, 8); // the new fight ran to its end
        for (const LogLine& l : lines)
            QVERIFY(l.text != QStringLiteral("Stärke: 100000"));
    }

    // The hero and the monster tie round after round and would go on; closing the window has to
    // end the fight before another line is written.
    void closingBetweenRoundsEndsTheFight()
    {
        fillHero(*w, "100000", "0");
        fillRow(*w, 0, "100000", "0");
        w->CheckBox1->setChecked(true);
        Dice dice;
        dice.values.assign(40, 7);
        // Stays -1 if the closing never happens, so the check for a positive count below also
        // proves that it did.
        int linesAtClose = -1;
        dice.at = [&](int roll) {
            if (roll == 20) {
                QTimer::singleShot(0, w.get(), [&] {
                    w->close();
                    // Counted right after the close, so each line the fight might still write
                    // makes the final count larger.
                    linesAtClose = w->ListBox1->count();
                });
                QTest::qSleep(2); // the window's next event pass is due by then
            }
        };
        useDice(dice);
        w->Button1->click();
        QVERIFY(!w->fightRunning());
        QVERIFY(linesAtClose > 0);
        QCOMPARE(w->ListBox1->count(), linesAtClose);
        QVERIFY(!w->isVisible());
    }

    // The question's button to stop the fight: no wound is written, no luck is rolled, and the
    // window is ready for the next fight.
    void kampfAbbrechenStopsTheFight()
    {
        questionAtEveryWound(*w);
        Dice dice{{12, 2}}; // the monster wins: the wounded question opens
        useDice(dice);
        dialogs->answers = {DialogAnswerer::Abort};
        w->Button1->click();
        QVERIFY(!w->fightRunning());
        QCOMPARE(dialogs->seen.size(), 1);
        // The line about the wound is written only after the answer, so a stopped question leaves
        // the hero's sum as the last line.
        QCOMPARE(logOf(*w).last().text, QStringLiteral("Kampfkraft (Du): 2")); // nothing after the question
        QCOMPARE(dice.rolls, 2);

        fillRow(*w, 0, "1", "0"); // a later KAMPF plays its fight to the end
        dialogs->answers = {QMessageBox::No};
        // 2 against 12 wounds and kills the monster of strength 1 in one round; the question still
        // comes, hence the one No above. The hero keeps his 10.
        Dice again{{2, 12}};
        useDice(again);
        w->Button1->click();
        QCOMPARE(logOf(*w).mid(logOf(*w).size() - 2),
                 (QList<LogLine>{{8, "Du gewinnst mit Stärke: 10"}, {0, "Dein Glück beträgt: 12"}}));
    }

    // Both ways of leaving the question without choosing a button must count as No, although Yes
    // is the default button that Return would press.
    void escapeAndTheQuestionsCloseButtonAnswerNein()
    {
        fillHero(*w, "10", "0");
        fillRow(*w, 0, "4", "0");
        w->CheckBox2->setChecked(true);
        w->Edit1->setText(QStringLiteral("0"));
        w->Edit8->setText(QStringLiteral("12"));
        int question = 0;
        dialogs->instead = [&](QMessageBox* box) {
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            if (++question == 1)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        };
        // Both have skill 0, so each round is 2 against 12 and the monster goes from 4 to 2 to 0:
        // two questions, one for each way of closing.
        Dice dice{{2, 12, 2, 12}}; // the hero wounds the monster twice
        useDice(dice);
        w->Button1->click();
        QCOMPARE(question, 2);
        // Two rounds of two rolls. A Yes would have added a luck roll and lowered the luck, which
        // stays at 12 in the last line.
        QCOMPARE(dice.rolls, 4); // no luck roll
        QCOMPARE(logOf(*w).last(), (LogLine{0, "Dein Glück beträgt: 12"}));
    }

    // The question must keep input from the main window without being modal for the window system,
    // since that would also shut out the close button. Run in the main loop, the close has to end
    // the program with code 0 as well.
    void questionLeavesTheMainWindowClosable()
    {
        questionAtEveryWound(*w);
        Dice dice{{12, 2}};
        useDice(dice);
        // Starts as true, so a question that never opens fails the test instead of passing it.
        bool blocked = true;
        dialogs->instead = [&](QMessageBox*) {
            // Nothing blocks the main window for the window system: its close button reaches it.
            blocked = QGuiApplication::modalWindow() != nullptr;
            // Would add a monster row if it got through; the row count of 1 below shows that it
            // did not.
            QTest::mouseClick(w->Button2, Qt::LeftButton); // but it takes no input
            w->close();
        };
        QCOMPARE(kampfInTheMainLoop(), 0);
        QCOMPARE(dialogs->seen.size(), 1);
        QVERIFY(!blocked);
        QCOMPARE(int(w->monsterRows.size()), 1);
        QVERIFY(!w->fightRunning());
        QVERIFY(!w->luckDialog());
        QCOMPARE(logOf(*w).last().text, QStringLiteral("Kampfkraft (Du): 2"));
    }

    // While a question waits, nothing reaches the main window: no shortcut,
    // key, wheel or drop; a click there only brings the question back.
    void questionGuardsTheMainWindow()
    {
        questionAtEveryWound(*w);
        // The spies count what would have been set off. The one start expected at the end is the
        // click on Button1 that opens the question.
        QSignalSpy started(w.get(), &TForm1::fightStarted);
        QSignalSpy quit(w->menu.quit, &QAction::triggered);
        QSignalSpy save(w->menu.saveHero, &QAction::triggered);
        QSignalSpy open(w->menu.openHero, &QAction::triggered);
        bool broughtBack = false;
        dialogs->instead = [&](QMessageBox* box) {
            w->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), w.get());
            // The click does two things worth checking: it makes the question active again, and it
            // adds no row.
            QTest::mouseClick(w->Button2, Qt::LeftButton);
            QTRY_COMPARE(QApplication::activeWindow(), box);
            broughtBack = true;

            // As when the window manager activates the main window: the question stays.
            w->activateWindow();
            // With the main window active and a field focused, the input below has the best chance
            // of getting through, so its absence is real proof.
            QTRY_COMPARE(QApplication::activeWindow(), w.get());
            w->Edit4->setFocus();
            // In this order the keys would start a fight, quit, save the hero and open one.
            for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Q),
                                            QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_O)})
                QTest::keySequence(w.get(), keys);
            QTest::keyClicks(w->Edit4, "77");
            // Written straight to the log, not through input, so it is not held back; without a
            // scroll range the wheel could have no effect to look for.
            for (int i = 0; i < 200; ++i) // enough to scroll
                w->ListBox1->appendLine("Zeile", 0);
            QTRY_VERIFY(w->ListBox1->verticalScrollBar()->maximum() > 0);
            w->ListBox1->verticalScrollBar()->setValue(0); // where the wheel would scroll down from
            // An angle of -120 is one notch of the wheel downwards.
            QWheelEvent wheel(QPointF(20, 20), w->ListBox1->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->ListBox1->viewport(), &wheel);
            QMimeData dropped;
            dropped.setText(QStringLiteral("99"));
            // A drop is preceded by enter and move, and a field that accepts these would take the
            // text; so all three are sent.
            for (QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove}) {
                QDragMoveEvent drag(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier, type);
                QApplication::sendEvent(w->Edit4, &drag);
            }
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w->Edit4, &drop);
            // Gives anything that was queued instead of handled at once the time to show its
            // effect.
            QTest::qWait(50);
            // Stops the fight, so no second question opens and runs this again.
            static_cast<LuckQuestion*>(box)->abortButton()->click();
        };
        Dice dice{{12, 2}};
        useDice(dice);
        w->Button1->click();
        QCOMPARE(dialogs->seen.size(), 1);
        QVERIFY(broughtBack);
        QCOMPARE(started.count(), 1);
        QCOMPARE(quit.count() + save.count() + open.count(), 0);
        QVERIFY(w->isVisible());
        // Neither the typed 77 nor the dropped 99 has reached the field.
        QCOMPARE(w->Edit4->text(), QStringLiteral("10"));
        QCOMPARE(w->ListBox1->verticalScrollBar()->value(), 0);
        QCOMPARE(int(w->monsterRows.size()), 1);
    }

    // The dice must not tumble beside a hole where the question was. The test records what is
    // painted between the answer and the luck roll and compares it with the place the question
    // covered.
    void closedQuestionIsPaintedOverBeforeTheLuckRoll()
    {
        questionAtEveryWound(*w);
        // Every paint of the main window's widgets, in window coordinates.
        struct PaintRecorder : QObject {
            QWidget* window;
            QRegion painted;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                auto* widget = qobject_cast<QWidget*>(o);
                // Compared by window, so paints of the question itself are left out; objects that
                // are no widgets fail the cast and are skipped.
                if (e->type() == QEvent::Paint && widget && widget->window() == window)
                    painted += static_cast<QPaintEvent*>(e)->region().translated(widget->mapTo(window, QPoint()));
                // False lets each event go on to its receiver, so recording does not change what
                // is painted.
                return false;
            }
        } paints;
        paints.window = w.get();
        // Installed on the application, the filter sees the events of every widget, including
        // those inside the main window.
        qApp->installEventFilter(&paints);
        QRect covered;
        QRegion paintedBeforeRoll;
        dialogs->answers = {QMessageBox::Yes};
        dialogs->answered = [&](QMessageBox* box) {
            // Taken while the box still exists. Its frame is in screen coordinates and is moved
            // into the window's to match the recorded paints.
            covered = QRect(w->mapFromGlobal(box->frameGeometry().topLeft()), box->frameGeometry().size());
            // Paints from before the answer do not count, since the question still covered that
            // place.
            paints.painted = QRegion();
        };
        Dice dice{{12, 2, 2}}; // the monster wins; Ja; the luck roll
        dice.at = [&](int roll) {
            // The third roll is the luck roll; what has been painted by then is kept, and later
            // paints cannot help.
            if (roll == 3)
                paintedBeforeRoll = paints.painted;
        };
        useDice(dice);
        w->Button1->click();
        qApp->removeEventFilter(&paints);
        QVERIFY(dice.rolls >= 3);
        // The question can reach beyond the main window; only the part over the window has to be
        // painted.
        const QRect uncovered = covered.intersected(w->rect());
        // An empty area would make the check below pass without showing anything.
        QVERIFY(!uncovered.isEmpty());
        // Taking the painted region from the uncovered one leaves the spots that were missed;
        // nothing may remain.
        QVERIFY2((QRegion(uncovered) - paintedBeforeRoll).isEmpty(),
                 "the closed question's place was not painted before the luck roll");
    }

    // The window is closed from within the open question, so the question must close too and the
    // fight unwind before the click returns, with no wound written and no luck rolled.
    void closingWithTheLuckDialogOpen()
    {
        questionAtEveryWound(*w);
        Dice dice{{12, 2}}; // the monster wins: the wounded dialog opens
        useDice(dice);
        DialogAnswerer& answerer = *dialogs;
        answerer.instead = [&](QMessageBox*) { w->close(); };
        w->Button1->click();
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(!w->fightRunning());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(logOf(*w).last().text, QStringLiteral("Kampfkraft (Du): 2"));
        QCOMPARE(dice.rolls, 2); // no roll for the luck test
    }

    // The animated roll holds the fight, not the player: a key typed while the
    // dice tumble is answered within the frame, and a stop ends the tumbling.
    void inputIsAnsweredWhileTheDiceTumble()
    {
        fillHero(*w, "10", "0");
        fillRow(*w, 0, "10", "0");
        // Frames have to last long enough for the key to arrive in the middle of the roll and for
        // its frame to be told from the next.
        w->setFrameDelay(std::chrono::milliseconds(30));
        // -1 stands for "not yet" and also keeps the key from being posted more than once.
        int postedFrame = -1, handledFrame = -1;
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [&] {
            // The timer can fire only because the roll handles events while it runs; it waits for
            // frame 3 so that the dice are clearly moving.
            if (postedFrame < 0 && w->PaintBox1->rollFrame() >= 3) {
                postedFrame = w->PaintBox1->rollFrame();
                // Posted, not sent: a sent event would be handled on the spot and say nothing
                // about how soon the roll lets input in. The queue takes ownership of the event.
                QCoreApplication::postEvent(w->Edit7, new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5"));
            }
        });
        // textEdited is emitted for typing, not for setText, so it marks the moment the key was
        // handled.
        connect(w->Edit7, &QLineEdit::textEdited, this, [&] {
            handledFrame = w->PaintBox1->rollFrame();
            w->runningFight()->requestStop();
        });
        typist.start(2);
        w->Button1->click(); // real dice, tumbling
        QVERIFY(postedFrame >= 3);
        // One frame of delay is allowed, because the key may be posted just after the events of
        // its frame were handled.
        QVERIFY2(handledFrame >= postedFrame && handledFrame <= postedFrame + 1,
                 qPrintable(QStringLiteral("posted at frame %1, handled at %2").arg(postedFrame).arg(handledFrame)));
        QCOMPARE(w->Edit7->text(), QStringLiteral("50")); // out of focus the field stands at its start
        QVERIFY(!w->fightRunning());
        QCOMPARE(w->PaintBox1->rollFrame(), -1); // the stop ended the tumbling
        // The heading is the empty line, "Nächstes Monster: ", the strength and the skill.
        QCOMPARE(logOf(*w).size(), 4); // the heading only: the stopped roll wrote nothing
    }

    // Closes the window in the middle of a roll and checks that the roll and the fight unwind and
    // the main loop still ends with code 0.
    void closingDuringDiceLeavesTheMainLoopWithZero()
    {
        fillHero(*w, "10", "0");
        fillRow(*w, 0, "10", "0");
        // The first two sevens are a tied round, as both skills are 0. The third is the monster's
        // roll of round two, during which the window closes; the hero's roll must not follow.
        Dice dice{{7, 7, 7}};
        dice.at = [&](int roll) {
            if (roll == 3)
                w->close(); // the close arrives while the dice tumble
        };
        useDice(dice);
        QCOMPARE(kampfInTheMainLoop(), 0);
        QVERIFY(!w->fightRunning());
        QCOMPARE(dice.rolls, 3);
        // Round one tied; the roll that saw the close writes nothing more.
        QCOMPARE(logOf(*w).last().text, QStringLiteral("Niemand wurde verletzt"));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
