// The battle log by keyboard and mouse, offscreen.
#include "log/linestore.h"
#include "log/logview.h"

#include <QScrollBar>
#include <QtTest>

class LogViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LogView> view;
    static constexpr int kLines = 200;

    int page() const { return view->viewport()->height() / view->lineHeights()[0]; }
    // The line whose rectangle holds viewport row y, or -1.
    int lineAt(int y) const
    {
        const std::int64_t at = std::int64_t{view->verticalScrollBar()->value()} + y;
        for (int i = 0; i < view->count(); ++i)
            if (view->lineTop(i) <= at && at < view->lineTop(i) + view->lineHeight(i))
                return i;
        return -1;
    }
    void click(Qt::MouseButton button, int y)
    {
        QTest::mouseClick(view->viewport(), button, Qt::NoModifier, QPoint(40, y));
    }

private slots:
    void init()
    {
        view = std::make_unique<LogView>();
        view->resize(391, 415);
        view->setLineHeights(measureLineHeights(view->font()));
        for (int i = 0; i < kLines; ++i) // regular and bold lines mixed, as a fight writes them
            view->appendLine("Kampfkraft (Du): " + std::to_string(i), i % 3 == 0 ? 2 : 0);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The view followed the lines to the end; the player goes back to the start.
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        view->verticalScrollBar()->setValue(0);
        QVERIFY(!view->followsEnd());
    }
    void cleanup() { view.reset(); }

    void keysMoveTheSelection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to"); // -1: one page down from `from`, -2: one page up
        QTest::newRow("Down from nothing") << -1 << int(Qt::Key_Down) << 0;
        QTest::newRow("Down") << 5 << int(Qt::Key_Down) << 6;
        QTest::newRow("Down at the end") << kLines - 1 << int(Qt::Key_Down) << kLines - 1;
        QTest::newRow("Up") << 5 << int(Qt::Key_Up) << 4;
        QTest::newRow("Up at the start") << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("Home") << 50 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << 50 << int(Qt::Key_End) << kLines - 1;
        QTest::newRow("PageDown") << 50 << int(Qt::Key_PageDown) << -1;
        QTest::newRow("PageDown near the end") << kLines - 3 << int(Qt::Key_PageDown) << kLines - 1;
        QTest::newRow("PageUp") << 100 << int(Qt::Key_PageUp) << -2;
        QTest::newRow("PageUp near the start") << 3 << int(Qt::Key_PageUp) << 0;
    }
    void keysMoveTheSelection()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        if (to == -1)
            to = from + page();
        if (to == -2)
            to = from - page();
        view->setCurrentRow(from);
        QTest::keyClick(view.get(), Qt::Key(key));
        QCOMPARE(view->currentRow(), to);
        // The selected line is in view.
        const std::int64_t top = view->lineTop(to) - view->verticalScrollBar()->value();
        QVERIFY(top >= 0 && top + view->lineHeight(to) <= view->viewport()->height());
    }

    void leftClickSelectsTheLineUnderThePointer()
    {
        for (const bool scrolled : {false, true}) {
            QScrollBar* bar = view->verticalScrollBar();
            bar->setValue(scrolled ? bar->maximum() : 0);
            for (const int y : {1, 57, 300}) {
                click(Qt::LeftButton, y);
                QCOMPARE(view->currentRow(), lineAt(y));
            }
        }
        QVERIFY(view->currentRow() > kLines / 2); // far down, not a line of the first page
    }

    void otherClicksSelectNothing()
    {
        click(Qt::MiddleButton, 20);
        QCOMPARE(view->currentRow(), -1);
        view->clear();
        view->appendLine("Stärke: 4", 0);
        click(Qt::LeftButton, 200); // below the last line
        QCOMPARE(view->currentRow(), -1);
        click(Qt::LeftButton, 2);
        QCOMPARE(view->currentRow(), 0);
    }

    // New lines scroll into view while the view stands at the end; scrolled
    // up, it stays where the player put it, until they come back to the end.
    void followsTheNewestLineWhileAtTheEnd()
    {
        QScrollBar* bar = view->verticalScrollBar();
        auto append = [&](int n) {
            for (int i = 0; i < n; ++i)
                view->appendLine("Kampfkraft (Monster): 7", 0);
        };
        view->clear();
        QVERIFY(view->followsEnd());
        append(kLines);
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QCOMPARE(lineAt(view->viewport()->height() - 1), view->count() - 1); // the newest line in view

        bar->setValue(bar->maximum() - 5 * view->lineHeights()[0]); // the player scrolls up a little
        const int kept = bar->value();
        append(50);
        QTRY_VERIFY(bar->maximum() > kept + 40 * view->lineHeights()[0]);
        QCOMPARE(bar->value(), kept);

        QTest::keyClick(view.get(), Qt::Key_End); // back at the end: it follows again
        QVERIFY(view->followsEnd());
        append(50);
        QTRY_COMPARE(lineAt(view->viewport()->height() - 1), view->count() - 1);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // With nothing selected, Shift with a click or a key starts the range at
    // that line; a plain click on the end of a range leaves that line alone.
    void rangesStartAndEndWhereThePlayerSays()
    {
        const int y5 = int(view->lineTop(5)) + 2;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(40, y5));
        QCOMPARE(view->selection(), std::make_pair(5, 5));
        QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(view->selection(), std::make_pair(5, 7));
        click(Qt::LeftButton, int(view->lineTop(7)) + 2);
        QCOMPARE(view->selection(), std::make_pair(7, 7));

        view->setCurrentRow(-1);
        QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier); // from no line to the first
        QCOMPARE(view->selection(), std::make_pair(0, 0));
    }

    // When old blocks go, a selection stays on its lines, anchor and all.
    void selectionFollowsItsLinesWhenBlocksGo()
    {
        const int perBlock = int(LineStore::kLinesPerBlock);
        auto line = [](int i) { return "Zeile " + std::to_string(100000 + i); }; // all of one length
        LineStore probe;
        for (int i = 0; i < perBlock; ++i)
            probe.append(line(i), 0, 1);
        view->clear();
        view->setMemoryBound(probe.bytes() * 13 / 4); // three blocks fit, a fourth does not
        for (int i = 0; i < 3 * perBlock; ++i)
            view->appendLine(line(i), 0);
        QCOMPARE(view->written(), std::size_t(view->count()));
        const int first = view->count() - 5, last = view->count() - 3;
        view->setCurrentRow(last); // selected upwards: the anchor is the later line
        view->extendSelection(first);
        const QString firstText = view->text(first), lastText = view->text(last);
        view->appendLine(line(3 * perBlock), 0); // a fourth block: the second one goes
        QVERIFY(view->written() > std::size_t(view->count()));
        const auto [from, to] = view->selection();
        QCOMPARE(to - from, last - first);
        QCOMPARE(view->text(from), firstText);
        QCOMPARE(view->text(to), lastText);
        QCOMPARE(view->currentRow(), from);
    }

    // A fight that dropped lines leaves nothing behind for the next one.
    void clearAfterDroppedLinesStartsClean()
    {
        view->clear();
        view->setMemoryBound(1);
        for (int i = 0; i < 3 * int(LineStore::kLinesPerBlock); ++i)
            view->appendLine("Zeile " + std::to_string(i), i % 2);
        QVERIFY(view->written() > std::size_t(view->count()));
        view->clear();
        for (int i = 0; i < 5; ++i)
            view->appendLine("neu " + std::to_string(i), 1);
        std::int64_t top = 0;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(view->lineTop(i), top);
            QCOMPARE(view->text(i), QStringLiteral("neu %1").arg(i));
            top += view->lineHeights()[1]; // a bold line's height, as measured
        }
        QCOMPARE(view->lineTop(5), top); // the total height: five lines, no shift left over
        QTRY_COMPARE(view->verticalScrollBar()->maximum(), 0);
        QCOMPARE(lineAt(2), 0);
    }

    // Shift with a click or a key extends the selection from where it began.
    void shiftSelectsARange()
    {
        auto shiftClick = [&](int row) {
            const int y = int(view->lineTop(row) - view->verticalScrollBar()->value()) + 2;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(40, y));
        };
        click(Qt::LeftButton, int(view->lineTop(3)) + 2);
        shiftClick(7);
        QCOMPARE(view->selection(), std::make_pair(3, 7));
        QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(view->selection(), std::make_pair(3, 8));
        shiftClick(1); // across the anchor
        QCOMPARE(view->selection(), std::make_pair(1, 3));
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(view->selection(), std::make_pair(3, kLines - 1));
        QTest::keyClick(view.get(), Qt::Key_Up); // without Shift: one line again
        QCOMPARE(view->selection(), std::make_pair(kLines - 2, kLines - 2));
        // The selected lines are drawn highlighted, the others not.
        view->setCurrentRow(2);
        view->extendSelection(4);
        const QImage img = view->viewport()->grab().toImage();
        const QColor highlight = view->palette().color(QPalette::Highlight);
        for (int row = 0; row < 7; ++row) {
            const int y = int(view->lineTop(row) - view->verticalScrollBar()->value()) + 1;
            QCOMPARE(img.pixelColor(img.width() - 3, y) == highlight, row >= 2 && row <= 4);
        }
    }

    // A right click is about the line under the pointer, unless that line is
    // already part of the selection.
    void rightClickSelectsTheLineUnderThePointer()
    {
        auto rightClick = [&](int row) { click(Qt::RightButton, int(view->lineTop(row)) + 2); };
        view->setCurrentRow(2);
        view->extendSelection(5);
        rightClick(4);
        QCOMPARE(view->selection(), std::make_pair(2, 5));
        rightClick(9);
        QCOMPARE(view->selection(), std::make_pair(9, 9));
    }

    // Past its memory bound the log lets older lines go; the selection and
    // the view stay on the lines they showed, and the marker says what went.
    void selectionAndViewStayOnTheirLinesWhenOldOnesGo()
    {
        constexpr std::size_t N = LineStore::kLinesPerBlock;
        auto line = [](std::size_t i) { return "Kampfkraft (Du): " + std::to_string(i); };
        LineStore probe; // what one block of such lines holds
        for (std::size_t i = 0; i < N; ++i)
            probe.append(line(i), 0, 1);
        view->clear();
        view->setMemoryBound(probe.bytes() * 13 / 4); // three blocks fit, the start of a fourth does not
        for (std::size_t i = 0; i < 3 * N; ++i)
            view->appendLine(line(i), i % 3 == 0 ? 2 : 0);

        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->currentRow(), int(3 * N - 1));
        const QString current = view->text(view->currentRow());
        const int top = view->topRow();
        const QString topText = view->text(top);
        const std::int64_t intoTop = view->verticalScrollBar()->value() - view->lineTop(top);

        view->appendLine(line(3 * N), 0); // the second block goes
        QCOMPARE(view->written(), 3 * N + 1);
        QCOMPARE(view->kind(int(N)), LineStore::kOmittedKind);
        QCOMPARE(view->text(int(N)), QStringLiteral("… 8.192 Zeilen ausgelassen …"));
        QCOMPARE(view->text(view->currentRow()), current);
        QCOMPARE(view->text(view->topRow()), topText); // the view did not jump
        QCOMPARE(view->verticalScrollBar()->value() - view->lineTop(view->topRow()), intoTop);

        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->text(view->currentRow()), QString::fromStdString(line(3 * N)));
        const std::int64_t shown = view->lineTop(view->currentRow()) - view->verticalScrollBar()->value();
        QVERIFY(shown >= 0 && shown + view->lineHeight(view->currentRow()) <= view->viewport()->height());
        for (const int y : {1, 120}) {
            click(Qt::LeftButton, y);
            QCOMPARE(view->currentRow(), lineAt(y));
        }

        // Scrolled to the marker: it is drawn, and a click selects it.
        view->verticalScrollBar()->setValue(int(view->lineTop(int(N))));
        click(Qt::LeftButton, 2);
        QCOMPARE(view->currentRow(), int(N));
    }

    void focusFrameSitsOnTheCurrentLine()
    {
        view->setCurrentRow(4);
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        const QImage img = view->viewport()->grab().toImage();
        const QColor frame = view->palette().color(QPalette::Text);
        // Along the right edge, where no text reaches: dots on line 4, none on line 2.
        auto dotsAtRightEdge = [&](int line) {
            int dots = 0;
            const int top = int(view->lineTop(line) - view->verticalScrollBar()->value());
            for (int y = top; y < top + view->lineHeight(line); ++y)
                dots += img.pixelColor(img.width() - 1, y) == frame;
            return dots;
        };
        QVERIFY(dotsAtRightEdge(4) > 0);
        QCOMPARE(dotsAtRightEdge(2), 0);
        QCOMPARE(dotsAtRightEdge(5), 0);
    }
};

QTEST_MAIN(LogViewTest)
#include "logview_test.moc"
