#include "tests/ui/wait_limits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <signal.h>

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An earlier export, which a stopped save leaves byte for byte.
const QByteArray kOldValues = "\xEF\xBB\xBFn,Наращенная сумма\r\n0,0\r\n1,100\r\n";

} // namespace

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

    // A close or a quit signal during a values save of 20 000 001 values (about 400 MB, many
    // seconds) stops the save and ends the program with status 0: the old file stays byte
    // for byte and no temporary file is left. A save let run to its end would replace it.
    void closeOrSignalDuringAnExportStopsIt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signal"); // 0: the probe closes the window itself
        // clang-format off
        QTest::newRow("the window closed") << "close" << 0;
        QTest::newRow("SIGTERM") << "wait" << int(SIGTERM);
        QTest::newRow("SIGINT") << "wait" << int(SIGINT);
        QTest::newRow("SIGHUP") << "wait" << int(SIGHUP);
        // clang-format on
    }
    void closeOrSignalDuringAnExportStopsIt() {
        QFETCH(QString, how);
        QFETCH(int, signal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString values = folder.filePath("values.csv");
        {
            QFile old(values);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(kOldValues), qint64(kOldValues.size()));
        }
        QProcess probe;
        probe.start(EXIT_PROBE, {"export", how, folder.path()});
        QVERIFY(probe.waitForStarted(kWaitMilliseconds));
        if (signal != 0) {
            const QString temporary = values + ".rentcalc-сохранение";
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo(temporary).size() > 0; },
                                    kWaitMilliseconds));
            QCOMPARE(::kill(pid_t(probe.processId()), signal), 0);
        }
        QVERIFY(probe.waitForFinished(kWaitMilliseconds));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(entries(folder.path()), QStringList{"values.csv"});
        QCOMPARE(bytesOf(values), kOldValues);
        // ended from the stopped save, without going back to the event loop
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QString("started"));
    }

    // A quit signal while a box is open (the question before a file is replaced, or the
    // refusal of a device) ends the program with status 0 within 2 s, the box's own event
    // loop notwithstanding, and leaves the folder as it was.
    void quitSignalWhileABoxIsOpenEndsTheProgram_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("signal");
        // clang-format off
        QTest::newRow("the question, SIGTERM") << "question" << int(SIGTERM);
        QTest::newRow("the question, SIGINT") << "question" << int(SIGINT);
        QTest::newRow("the question, SIGHUP") << "question" << int(SIGHUP);
        QTest::newRow("the refusal, SIGTERM") << "refusal" << int(SIGTERM);
        // clang-format on
    }
    void quitSignalWhileABoxIsOpenEndsTheProgram() {
        QFETCH(QString, box);
        QFETCH(int, signal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString old = folder.filePath("rep.png");
        {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(kOldValues), qint64(kOldValues.size()));
        }
        QProcess probe;
        probe.start(EXIT_PROBE, {"box", box, folder.path()});
        QByteArray said;
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += probe.readAllStandardOutput();
                return said.contains(" box") || probe.state() == QProcess::NotRunning;
            },
            kWaitMilliseconds));
        QCOMPARE(said, QByteArray("started box"));
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        QCOMPARE(::kill(pid_t(probe.processId()), signal), 0);
        QVERIFY(probe.waitForFinished(kWaitMilliseconds));
        QVERIFY2(sinceSignal.elapsed() < 2000, qPrintable(QString::number(sinceSignal.elapsed())));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(said + probe.readAllStandardOutput(), QByteArray("started box loop ended"));
        QCOMPARE(entries(folder.path()), QStringList{"rep.png"});
        QCOMPARE(bytesOf(old), kOldValues);
        QVERIFY(!QFileInfo::exists("/dev/full.png"));
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
