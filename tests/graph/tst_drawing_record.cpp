#include "graph/draw_graph.h"
#include "graph/drawing_record.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/recording_surface.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

class SilentReporter : public OverflowReporter {
public:
    void reportOverflow() override {}
};

} // namespace

Q_DECLARE_METATYPE(CalcState)

// The kept drawing replays onto another surface exactly the calls the surface got, from its
// last clear on, so the vector picture is the same drawing.
class TestDrawingRecord : public QObject {
    Q_OBJECT
private slots:
    void replayIsTheDrawing_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<int>("width"); // 0: a surface that reports no size
        // clang-format off
        QTest::newRow("two years, every primitive") << params(2, 10, 1000, 5, 1, 1) << 0;
        QTest::newRow("two years on the window's surface") << params(2, 10, 1000, 5, 1, 1) << 433;
        QTest::newRow("100 000 values, reduced") << params(100, 10, 1000, 5, 1, 0.001) << 433;
        QTest::newRow("an overflow at the end") << params(120, 10, 1000, -300, 1, 1) << 433;
        QTest::newRow("zero height: nothing drawn") << params(5, 10, -1000, 5, 1, 1) << 433;
        // clang-format on
    }
    void replayIsTheDrawing() {
        QFETCH(CalcState, state);
        QFETCH(int, width);
        const DeviceGeometry geometry =
            width > 0 ? DeviceGeometry{width, 393, 1.0} : DeviceGeometry{};
        fake::RecordingSurfaceLog target(geometry);
        DrawingRecord record(target);
        SilentReporter reporter;
        // an earlier graph, which the next one's clear() forgets
        DrawGraph(params(3, 1, 1, 1, 1, 1), record, reporter, nullptr, 1);
        target.calls.clear();
        DrawGraph(state, record, reporter, nullptr, 1);
        QVERIFY(record.complete());
        fake::RecordingSurfaceLog replayed(geometry);
        record.replay(replayed);
        QCOMPARE(replayed.calls, target.calls);
        QVERIFY(target.calls.size() >= 1);
    }
};

QTEST_GUILESS_MAIN(TestDrawingRecord)
#include "tst_drawing_record.moc"
