#include "tests/ui/exports/save_folder.h"
#include "tests/ui/wait_limits.h"
#include "ui/exports/atomic_file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// What stands in the folder before a save over it: an earlier export.
const QByteArray kOldBytes = "\xEF\xBB\xBFn,Наращенная сумма\r\n0,0\r\n1,100\r\n";

// The probe's status: 0 saved, 1 failed, 3 stopped.
ProbeRun saveValues(const QString& path, qint64 sizeLimit, int user, int periods, int stopAfter) {
    return runProbe(VALUES_PROBE,
                    {path, QString::number(sizeLimit), QString::number(user),
                     QString::number(periods), QString::number(stopAfter)},
                    30000);
}

} // namespace

// Saving the values: a save that fails or is cancelled leaves the earlier file byte for byte
// and nothing new beside it; one that succeeds leaves the whole file under the name chosen.
class TestValuesSave : public QObject {
    Q_OBJECT

private slots:
    // Each row saves 200 001 values (about 5 MB) over `old.csv` or under a new name, in a child
    // process whose writes the row limits or whose save it stops.
    void failedOrCancelledSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("overOld");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("a full disk, over an old file") << "size limit" << true << 1 << "Файл слишком велик";
        QTest::newRow("a full disk, a new name") << "size limit" << false << 1 << "Файл слишком велик";
        QTest::newRow("a folder that refuses new files, over a writable file") << "refusing folder" << true << 1 << "Недостаточно прав";
        QTest::newRow("a folder that refuses new files, a new name") << "refusing folder" << false << 1 << "Недостаточно прав";
        QTest::newRow("cancelled midway, over an old file") << "cancel" << true << 3 << "";
        QTest::newRow("cancelled midway, a new name") << "cancel" << false << 3 << "";
        // clang-format on
    }
    void failedOrCancelledSaveKeepsTheOldFile() {
        QFETCH(QString, setting);
        QFETCH(bool, overOld);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath("folder");
        QVERIFY(QDir().mkdir(folder));
        const QString old = QDir(folder).filePath("old.csv");
        QVERIFY(writeOldFile(old, kOldBytes));
        qint64 limit = 0;
        int user = -1;
        int stopAfter = 0;
        if (setting == "size limit")
            limit = 1 << 20;
        if (setting == "cancel")
            stopAfter = 60000;
        if (setting == "refusing folder") {
            refuseNewFiles(folder, temp.path());
            user = probeUser();
        }
        const QStringList before = entries(folder);
        const QString path = overOld ? old : QDir(folder).filePath("new.csv");

        const ProbeRun run = saveValues(path, limit, user, 200000, stopAfter);
        allowNewFiles(folder);
        QCOMPARE(run.status, status);
        QCOMPARE(run.reason, reason);
        QCOMPARE(entries(folder), before);
        QCOMPARE(bytesOf(old), kOldBytes);
    }

    // A save that runs to its end replaces the old file with every row.
    void savedFileHoldsEveryRow() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString path = temp.filePath("values.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kOldBytes);
        }
        const ProbeRun run = saveValues(path, 0, -1, 200000, 0);
        QCOMPARE(run.reason, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(entries(temp.path()), QStringList{"values.csv"});
        const QList<QByteArray> rows = bytesOf(path).split('\n');
        QCOMPARE(rows.size(), 200003); // the header, 200 001 values, nothing after the last CR LF
        QCOMPARE(rows[0], QByteArray("\xEF\xBB\xBFn,Наращенная сумма\r"));
        QCOMPARE(rows[1], QByteArray("0,0\r"));
        QVERIFY2(rows[200001].startsWith("200000,"), rows[200001].constData());
        QCOMPARE(rows[200002], QByteArray());
    }

    // A save killed midway (20 000 001 values, about 400 MB, killed as its temporary file
    // grows) leaves that file, visible and named after the target, and the old file as it
    // was; the next save into the folder removes it.
    void killedSaveIsClearedByTheNextSave() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString old = temp.filePath("old.csv");
        QVERIFY(writeOldFile(old, kOldBytes));
        const QString leftover = old + QString::fromUtf8(kTemporaryMarker);
        QProcess probe;
        probe.start(VALUES_PROBE, {old, "0", "-1", "20000000", "0"});
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(leftover).size() > 0; }, kWaitMilliseconds));
        probe.kill();
        QVERIFY(probe.waitForFinished(kWaitMilliseconds));
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        QCOMPARE(entries(temp.path()), QStringList({"old.csv", QFileInfo(leftover).fileName()}));
        QCOMPARE(bytesOf(old), kOldBytes);

        const ProbeRun run = saveValues(temp.filePath("other.csv"), 0, -1, 1000, 0);
        QCOMPARE(run.reason, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(entries(temp.path()), QStringList({"old.csv", "other.csv"}));
        QCOMPARE(bytesOf(old), kOldBytes);
    }
};

QTEST_GUILESS_MAIN(TestValuesSave)
#include "tst_values_save.moc"
