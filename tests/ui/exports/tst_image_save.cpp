#include "tests/ui/exports/save_folder.h"
#include "tests/ui/exports/save_image.h"
#include "ui/exports/image_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands in the folder before a save over it.
const QByteArray kOldBytes = QByteArray(8000, 'o');

// The probe's status: 0 saved, 1 not.
ProbeRun savePicture(const QString& path, qint64 sizeLimit, int user, int side) {
    return runProbe(
        SAVE_PROBE,
        {path, QString::number(sizeLimit), QString::number(user), QString::number(side)}, 20000);
}

} // namespace

// Saving the picture: a save that fails leaves the old file as it was and nothing new beside
// it; one that succeeds leaves exactly the picture under the name chosen.
class TestImageSave : public QObject {
    Q_OBJECT

private slots:
    // Each row sets up `folder` holding `old.png` (or not) and saves over `old.png` or a new
    // name in a child process whose writes the row limits.
    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("overOld");
        QTest::addColumn<int>("side"); // of the picture: 40 fits in a write buffer, 120 does not
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("a full disk, over an old file, a small picture") << "size limit" << true << 40 << "Файл слишком велик";
        QTest::newRow("a full disk, over an old file, a large picture") << "size limit" << true << 120 << "Файл слишком велик";
        QTest::newRow("a full disk, a new name, a small picture") << "size limit" << false << 40 << "Файл слишком велик";
        QTest::newRow("a full disk, a new name, a large picture") << "size limit" << false << 120 << "Файл слишком велик";
        QTest::newRow("a full tmpfs, over an old file, a small picture") << "full tmpfs" << true << 40 << "На диске не осталось места";
        QTest::newRow("a full tmpfs, over an old file, a large picture") << "full tmpfs" << true << 120 << "На диске не осталось места";
        QTest::newRow("a folder that refuses new files, over a writable file") << "refusing folder" << true << 40 << "Недостаточно прав";
        QTest::newRow("a folder that refuses new files, a new name") << "refusing folder" << false << 40 << "Недостаточно прав";
        // clang-format on
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, setting);
        QFETCH(bool, overOld);
        QFETCH(int, side);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath("folder");
        QVERIFY(QDir().mkdir(folder));
        bool mounted = false;
        if (setting == "full tmpfs") {
            if (geteuid() != 0 ||
                mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
                QSKIP("no tmpfs can be mounted here; the size limit stands in for it");
            mounted = true;
        }
        const QString old = QDir(folder).filePath("old.png");
        QVERIFY(writeOldFile(old, kOldBytes));
        if (mounted) {
            // fill what is left of the disk
            QFile filler(QDir(folder).filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(1024, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        qint64 limit = 0;
        int user = -1;
        if (setting == "size limit")
            limit = 4096;
        if (setting == "refusing folder") {
            refuseNewFiles(folder, temp.path());
            user = probeUser();
        }
        const QStringList before = entries(folder);
        const QString path = overOld ? old : QDir(folder).filePath("new.png");

        const ProbeRun run = savePicture(path, limit, user, side);
        allowNewFiles(folder);
        const QStringList after = entries(folder);
        const QByteArray oldAfter = bytesOf(old);
        if (mounted)
            umount(QFile::encodeName(folder).constData());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.reason, reason);
        QCOMPARE(after, before);
        QVERIFY(oldAfter == kOldBytes);
    }

    // Each row saves into an empty folder (or over an 8000-byte `old.png` in it), as an
    // ordinary user, and reads the picture back.
    void savedFileIsThePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overOld");
        // clang-format off
        QTest::newRow("a new file") << "new.png" << false;
        QTest::newRow("over an old file") << "old.png" << true;
        QTest::newRow("a name of 252 bytes") << QString(248, 'x') + ".png" << false;
        QTest::newRow("a name of 255 bytes, the longest a folder takes") << QString(251, 'x') + ".png" << false;
        QTest::newRow("a Cyrillic name of 254 bytes") << QString(125, QChar(0x0439)) + ".png" << false;
        // clang-format on
    }
    void savedFileIsThePicture() {
        QFETCH(QString, name);
        QFETCH(bool, overOld);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath("folder");
        QVERIFY(QDir().mkdir(folder));
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                              QFile::WriteOther | QFile::ExeOwner | QFile::ExeOther;
        QFile::setPermissions(folder, everyone);
        QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ExeOther);
        const QString path = QDir(folder).filePath(name);
        if (overOld) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kOldBytes);
            file.setPermissions(everyone);
        }
        const ProbeRun run = savePicture(path, 0, probeUser(), 40);
        QCOMPARE(run.reason, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(entries(folder), QStringList{name});
        QImageReader reader(path, "PNG");
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), noisyImage(40));
    }

    // A file saved over keeps who may read and write it; a new one gets the user's defaults.
    void permissionsOfTheFileSavedOver_data() {
        QTest::addColumn<int>("mode"); // -1: no old file
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("an old file readable by its owner alone") << 0600 << 0600;
        QTest::newRow("an old file readable by everyone") << 0644 << 0644;
        QTest::newRow("an old file that is read-only") << 0444 << 0444;
        QTest::newRow("a new file under the umask 022") << -1 << 0644;
        // clang-format on
    }
    void permissionsOfTheFileSavedOver() {
        QFETCH(int, mode);
        QFETCH(int, expected);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString path = temp.filePath("graph.png");
        if (mode >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kOldBytes);
            file.close();
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        }
        const mode_t umaskBefore = ::umask(022);
        const QString error = saveImageFile(noisyImage(40), path);
        ::umask(umaskBefore);
        QCOMPARE(error, QString());
        struct stat saved {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &saved) == 0);
        QCOMPARE(int(saved.st_mode & 07777), expected);
    }

    // A symbolic link stays a link; the file it names gets the picture.
    void saveThroughASymbolicLink() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString target = temp.filePath("target.png");
        const QString link = temp.filePath("link.png");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kOldBytes);
        }
        QVERIFY(QFile::link(target, link));
        const QImage image = noisyImage(40);
        QCOMPARE(saveImageFile(image, link), QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(entries(temp.path()), QStringList({"link.png", "target.png"}));
        QCOMPARE(QImageReader(target, "PNG").read().convertToFormat(QImage::Format_RGB32), image);
    }
};

QTEST_GUILESS_MAIN(TestImageSave)
#include "tst_image_save.moc"
