// The battle log by keyboard and mouse, offscreen.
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
        click(Qt::RightButton, 20);
        click(Qt::MiddleButton, 20);
        QCOMPARE(view->currentRow(), -1);
        view->clear();
        view->appendLine("Stärke: 4", 0);
        click(Qt::LeftButton, 200); // below the last line
        QCOMPARE(view->currentRow(), -1);
        click(Qt::LeftButton, 2);
        QCOMPARE(view->currentRow(), 0);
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
