#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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

    // A signal to end the program is taken up by the event loop and closes the window there,
    // once what was running has ended, as a close by the user does.
    void quitSignalsCloseTheWindow_data() {
        QTest::addColumn<int>("signal");
        // clang-format off
        QTest::newRow("SIGTERM, as from kill or a session's end") << int(SIGTERM);
        QTest::newRow("SIGINT, as from Ctrl+C in the terminal") << int(SIGINT);
        QTest::newRow("SIGHUP, as when the terminal goes away") << int(SIGHUP);
        // clang-format on
    }
    void quitSignalsCloseTheWindow() {
        QFETCH(int, signal);
        QProcess probe;
        probe.start(EXIT_PROBE, {"signal", QString::number(signal)});
        QVERIFY(probe.waitForFinished(20000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QString("started loop ended"));
    }

    // A signal that comes while the picture is being saved lets the save end, renamed into
    // place: the folder then holds the picture and no temporary file.
    void quitSignalDuringSavesLeavesOnlyThePicture_data() {
        QTest::addColumn<int>("signal");
        // clang-format off
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        // clang-format on
    }
    void quitSignalDuringSavesLeavesOnlyThePicture() {
        QFETCH(int, signal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess probe;
        probe.start(EXIT_PROBE, {"signal", QString::number(signal), folder.path()});
        QVERIFY(probe.waitForFinished(20000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QString("started loop ended"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"график.png"});
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
