// The pacing of a fight's event passes, on a clock the test moves.
#include "window/form/eventpacer.h"

#include <QtTest>

namespace {
qint64 fakeNow = 0;
qint64 fakeClock() { return fakeNow; }
} // namespace

class EventPacerTest : public QObject {
    Q_OBJECT

private slots:
    // One pass per interval of the fight's own time, however often it asks.
    void onePassPerInterval_data()
    {
        QTest::addColumn<qint64>("stepNs"); // the fight's time between two calls
        QTest::addColumn<int>("calls");
        QTest::addColumn<qint64>("passes");
        QTest::newRow("10 calls an interval") << EventPacer::kIntervalNs / 10 << 1000 << qint64(100);
        QTest::newRow("a call per interval") << EventPacer::kIntervalNs << 50 << qint64(50);
        QTest::newRow("just short of it") << EventPacer::kIntervalNs - 1 << 50 << qint64(25);
    }
    void onePassPerInterval()
    {
        QFETCH(qint64, stepNs);
        QFETCH(int, calls);
        QFETCH(qint64, passes);
        fakeNow = 5;
        EventPacer pacer(&fakeClock);
        for (int i = 0; i < calls; ++i) {
            fakeNow += stepNs;
            pacer.pass();
        }
        QCOMPARE(pacer.passes(), passes);
    }

    // A pass at once (before a question or a visible roll) starts the interval anew.
    void aPassAtOnceRestartsTheInterval()
    {
        fakeNow = 0;
        EventPacer pacer(&fakeClock);
        fakeNow = EventPacer::kIntervalNs - 10;
        pacer.passNow();
        fakeNow += EventPacer::kIntervalNs - 1;
        pacer.pass();
        QCOMPARE(pacer.passes(), qint64(1));
        fakeNow += 1;
        pacer.pass();
        QCOMPARE(pacer.passes(), qint64(2));
    }
};

QTEST_GUILESS_MAIN(EventPacerTest)
#include "eventpacer_test.moc"
