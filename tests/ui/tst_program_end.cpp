#include <QProcess>
#include <QTest>

// "Выход" ends the program at once with status 0, running nothing after it (not even the
// rest of the event loop) but with the output flushed; closing the window ends it too.
class TestProgramEnd : public QObject {
    Q_OBJECT

private slots:
    void programEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("output");
        // clang-format off
        QTest::newRow("exit command ends at once") << "exit" << "started";
        QTest::newRow("closing the window ends the event loop") << "close" << "started loop ended";
        // clang-format on
    }
    void programEnds() {
        QFETCH(QString, how);
        QFETCH(QString, output);
        QProcess probe;
        probe.start(EXIT_PROBE, {how});
        QVERIFY(probe.waitForFinished(20000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), output);
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
