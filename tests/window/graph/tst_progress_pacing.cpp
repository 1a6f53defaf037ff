#include "window/graph/progress_pacing.h"

#include <QTest>

#include <cstdint>

// When the progress dialog of a long graph shows: never within the quiet half second, then
// only while the run, at the pace it has gone, has at least 0.3 s left.
class TestProgressPacing : public QObject {
    Q_OBJECT
private slots:
    void dialogDue_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<quint64>("done");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<bool>("due");
        // clang-format off
        QTest::newRow("within the quiet time, however slow") << qint64(499) << quint64(0) << quint64(1000) << false;
        QTest::newRow("quiet time over, nothing done yet") << qint64(500) << quint64(0) << quint64(1000) << true;
        QTest::newRow("half done at 0.5 s: 0.5 s to go") << qint64(500) << quint64(500) << quint64(1000) << true;
        QTest::newRow("0.3 s to go exactly") << qint64(600) << quint64(2) << quint64(3) << true;
        QTest::newRow("just under 0.3 s to go") << qint64(599) << quint64(2) << quint64(3) << false;
        QTest::newRow("nine tenths done at 0.5 s: 56 ms to go") << qint64(500) << quint64(900) << quint64(1000) << false;
        QTest::newRow("all done") << qint64(5000) << quint64(1000) << quint64(1000) << false;
        QTest::newRow("the longest grid, a tenth done at 0.6 s") << qint64(600) << quint64(2516582) << quint64(25165824) << true;
        // clang-format on
    }
    void dialogDue() {
        QFETCH(qint64, elapsed);
        QFETCH(quint64, done);
        QFETCH(quint64, total);
        QFETCH(bool, due);
        QCOMPARE(progress_pacing::dialogDue(elapsed, done, total), due);
    }
};

QTEST_APPLESS_MAIN(TestProgressPacing)
#include "tst_progress_pacing.moc"
