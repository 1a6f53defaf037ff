#include "tests/ui/exports/save_folder.h"
#include "ui/exports/atomic_file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QByteArray kOldBytes = "the old file\n";
const QByteArray kNewBytes = "the new file\n";

// Writes `bytes` to `path` through the writer; its reason of a failure.
QString save(const QString& path, const QByteArray& bytes = kNewBytes) {
    return writeFileAtomically(path, [&bytes](FileOutput& out) {
        return out.write(bytes.constData(), std::size_t(bytes.size()));
    });
}

bool makeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool isLink(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

// Whether some open file holds the lock of `path`, as flock tells another opening of it.
bool lockedByAnother(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// Whether this process holds `path` open with O_DIRECT, from /proc/self/fdinfo.
bool openedDirectly(const QString& path) {
    const QDir fds("/proc/self/fd");
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) != QFileInfo(path).absoluteFilePath())
            continue;
        QFile info("/proc/self/fdinfo/" + fd);
        if (!info.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                return (line.mid(6).trimmed().toUInt(nullptr, 8) & O_DIRECT) != 0;
    }
    return false;
}

// Whether the file system of `folder` takes files opened with O_DIRECT.
bool takesDirectWrites(const QString& folder) {
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath("direct probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

// The bytes of a long file: every 8 bytes their own offset, so that a piece written twice,
// left out or put in the wrong place shows.
QByteArray longFile(std::size_t bytes) {
    QByteArray data(qsizetype(bytes), '\0');
    for (std::size_t at = 0; at + 8 <= bytes; at += 8) {
        const std::uint64_t mark = at;
        std::memcpy(data.data() + at, &mark, 8);
    }
    return data;
}

// `data` written through the writer in pieces of uneven sizes, as the values export hands
// them; `direct` tells whether the temporary file took its writes past the page cache
// once it was long, as the system's account of the open file shows.
QString saveLong(const QString& path, const QByteArray& data, bool* direct = nullptr) {
    return writeFileAtomically(path, [&](FileOutput& out) {
        const std::size_t sizes[] = {3, 409601, 1 << 20, 77, 4096, 2'000'003};
        std::size_t at = 0;
        for (std::size_t j = 0; at < std::size_t(data.size()); ++j) {
            const std::size_t size =
                std::min(sizes[j % std::size(sizes)], std::size_t(data.size()) - at);
            if (const int error = out.write(data.constData() + at, size))
                return error;
            at += size;
            if (direct && at > (24u << 20) && at - size <= (24u << 20))
                *direct = openedDirectly(path + QString::fromUtf8(kTemporaryMarker));
        }
        return 0;
    });
}
} // namespace

// The atomic writer on its own: where it writes at the end of links, what it refuses, the
// temporary file it writes through and the leftovers of killed saves it removes, and the
// reasons it gives.
class TestAtomicFileWrite : public QObject {
    Q_OBJECT

private slots:
    // Each row saves through a chain of `links` symbolic links (link1 → … → real.png, 0640):
    // every link stays a link, the last file gets the bytes and keeps its mode.
    void chainOfLinksEndsInTheRealFile_data() {
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("relative");
        // clang-format off
        QTest::newRow("one link") << 1 << false;
        QTest::newRow("three links, absolute") << 3 << false;
        QTest::newRow("three links, relative") << 3 << true;
        QTest::newRow("three links, the last in another folder") << -3 << false;
        // clang-format on
    }
    void chainOfLinksEndsInTheRealFile() {
        QFETCH(int, links);
        QFETCH(bool, relative);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const bool elsewhere = links < 0;
        links = std::abs(links);
        QVERIFY(QDir().mkdir(temp.filePath("other")));
        const QString real = temp.filePath(elsewhere ? "other/real.png" : "real.png");
        QVERIFY(makeFile(real, kOldBytes, 0640));
        QString next = elsewhere ? "other/real.png" : "real.png";
        for (int k = links; k >= 1; --k) {
            const QString link = QStringLiteral("link%1.png").arg(k);
            QVERIFY(QFile::link(relative ? next : temp.filePath(next), temp.filePath(link)));
            next = link;
        }
        QCOMPARE(save(temp.filePath("link1.png")), QString());
        for (int k = 1; k <= links; ++k)
            QVERIFY2(isLink(temp.filePath(QStringLiteral("link%1.png").arg(k))),
                     qPrintable(QString::number(k)));
        QCOMPARE(bytesOf(real), kNewBytes);
        struct stat saved {};
        QVERIFY(::stat(QFile::encodeName(real).constData(), &saved) == 0);
        QCOMPARE(int(saved.st_mode & 07777), 0640);
        QStringList expected;
        for (int k = 1; k <= links; ++k)
            expected << QStringLiteral("link%1.png").arg(k);
        expected << "other";
        if (!elsewhere)
            expected << "real.png";
        expected.sort();
        QCOMPARE(entries(temp.path()), expected);
        QCOMPARE(entries(temp.filePath("other")),
                 elsewhere ? QStringList{"real.png"} : QStringList{});
    }

    // Each row sets up `target` as something that is not a regular file: the save is refused
    // with the reason, and nothing in the folder changes.
    void targetsThatAreNoRegularFileAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("a named pipe") << "fifo" << "Это именованный канал, а не файл";
        QTest::newRow("a character device") << "device" << "Это устройство, а не файл";
        QTest::newRow("a folder") << "folder" << "Это каталог, а не файл";
        QTest::newRow("a link to a named pipe") << "link to fifo" << "Это именованный канал, а не файл";
        QTest::newRow("a link that leads nowhere") << "dangling link" << "Символьная ссылка ведёт к файлу, которого нет";
        QTest::newRow("a link to itself") << "looping link" << "Слишком много символьных ссылок подряд";
        // clang-format on
    }
    void targetsThatAreNoRegularFileAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString target = temp.filePath("target.csv");
        const QByteArray encoded = QFile::encodeName(target);
        if (kind == "fifo" || kind == "link to fifo")
            QVERIFY(::mkfifo(QFile::encodeName(temp.filePath("pipe")).constData(), 0666) == 0);
        if (kind == "fifo")
            QVERIFY(::rename(QFile::encodeName(temp.filePath("pipe")).constData(),
                             encoded.constData()) == 0);
        if (kind == "link to fifo")
            QVERIFY(QFile::link(temp.filePath("pipe"), target));
        if (kind == "device") {
            // /dev/full itself where no device can be made here
            if (::mknod(encoded.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                QSKIP("no device can be made here (not the superuser)");
        }
        if (kind == "folder")
            QVERIFY(QDir().mkdir(target));
        if (kind == "dangling link")
            QVERIFY(QFile::link(temp.filePath("missing.csv"), target));
        if (kind == "looping link")
            QVERIFY(QFile::link(target, target));
        const QStringList before = entries(temp.path());
        QCOMPARE(saveTargetProblem(target), reason);
        QCOMPARE(save(target), reason);
        QCOMPARE(entries(temp.path()), before);
        if (kind == "folder")
            QCOMPARE(entries(target), QStringList());
    }

    // /dev/full, the device a hostile user names: refused, and nothing is made beside it.
    void theFullDeviceIsRefused() {
        QCOMPARE(save("/dev/full"), QString("Это устройство, а не файл"));
        QVERIFY(!QFileInfo::exists("/dev/full.png"));
        QVERIFY(!QFileInfo::exists("/dev/full.rentcalc-сохранение"));
    }

    // While the bytes are written, the folder holds the target's temporary file beside it,
    // visible, named after it within the folder's 255 bytes, and locked.
    void temporaryFileIsNamedAfterTheTargetAndLocked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("temporary");
        const QString marker = QString::fromUtf8(kTemporaryMarker);
        // clang-format off
        QTest::newRow("a short name") << "отчёт.csv" << "отчёт.csv" + marker;
        QTest::newRow("a name of 255 bytes, cut to leave room for the marker") << QString(251, 'x') + ".png" << QString(222, 'x') + marker;
        QTest::newRow("a Cyrillic name of 254 bytes, cut between letters") << QString(125, QChar(0x0439)) + ".png" << QString(111, QChar(0x0439)) + marker;
        // clang-format on
    }
    void temporaryFileIsNamedAfterTheTargetAndLocked() {
        QFETCH(QString, name);
        QFETCH(QString, temporary);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString target = QDir(temp.path()).filePath(name);
        QStringList meanwhile;
        bool locked = false;
        const QString reason = writeFileAtomically(target, [&](FileOutput& out) {
            meanwhile = entries(temp.path());
            locked = lockedByAnother(QDir(temp.path()).filePath(temporary));
            return out.write(kNewBytes.constData(), std::size_t(kNewBytes.size()));
        });
        QCOMPARE(reason, QString());
        QCOMPARE(meanwhile, QStringList{temporary});
        QVERIFY(QFile::encodeName(temporary).size() <= 255 - 3);
        QVERIFY(locked);
        QCOMPARE(entries(temp.path()), QStringList{name});
        QCOMPARE(bytesOf(target), kNewBytes);
    }

    // Two saves of one file at once: the second takes the next name.
    void secondSaveOfOneFileTakesTheNextName() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString target = temp.filePath("a.csv");
        QStringList inner;
        const QString reason = writeFileAtomically(target, [&](FileOutput& out) {
            const QString second = writeFileAtomically(target, [&](FileOutput& out2) {
                inner = entries(temp.path());
                return out2.write("second", 6);
            });
            if (!second.isEmpty())
                return EIO;
            return out.write("first", 5);
        });
        QCOMPARE(reason, QString());
        const QString marker = QString::fromUtf8(kTemporaryMarker);
        QCOMPARE(inner, QStringList({"a.csv" + marker, "a.csv" + marker + "-2"}));
        QCOMPARE(bytesOf(target), QByteArray("first"));
        QCOMPARE(entries(temp.path()), QStringList{"a.csv"});
    }

    // A save removes the temporary files in its folder that no process holds locked, and
    // nothing else: not a save's that runs, not a file that only looks like one.
    void saveRemovesOnlyUnlockedLeftovers() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString marker = QString::fromUtf8(kTemporaryMarker);
        const QStringList leftovers = {"a.png" + marker, "b.csv" + marker + "-3", "c" + marker};
        const QStringList kept = {
            "held.png" + marker,     // a save still running: its lock is held
            "d" + marker + ".txt",   // the marker inside a user's name
            "e.png" + marker + "-x", // not a number after the marker
            "f.png" + marker + "-",  // nothing after the hyphen
            ".rentcalc-af1093",      // no marker
            "g.png",                 // the user's file
        };
        for (const QString& name : leftovers + kept)
            QVERIFY(makeFile(temp.filePath(name), kOldBytes));
        QVERIFY(QFile::link(temp.filePath("g.png"), temp.filePath("link.png" + marker)));
        QVERIFY(QDir().mkdir(temp.filePath("folder.png" + marker)));
        const int held =
            ::open(QFile::encodeName(temp.filePath("held.png" + marker)).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        QVERIFY(::flock(held, LOCK_EX) == 0);
        QCOMPARE(save(temp.filePath("new.png")), QString());
        ::close(held);
        QStringList expected =
            kept + QStringList{"link.png" + marker, "folder.png" + marker, "new.png"};
        expected.sort();
        QCOMPARE(entries(temp.path()), expected);
        QCOMPARE(bytesOf(temp.filePath("held.png" + marker)), kOldBytes);
    }

    // A long file (the values of a long graph) reaches the disk byte for byte, and keeps the
    // old file's mode: past the page cache where the file system takes files opened so, as a
    // probe tells, and through it where it does not.
    void longFileIsWrittenWhole_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("the temporary folder's file system") << QDir::tempPath();
        QTest::newRow("a memory file system (tmpfs)") << "/dev/shm";
    }
    void longFileIsWrittenWhole() {
        QFETCH(QString, where);
        if (!QFileInfo(where).isDir())
            QSKIP("no such folder here");
        QTemporaryDir temp(QDir(where).filePath("rentcalc-XXXXXX"));
        QVERIFY(temp.isValid());
        const QString target = temp.filePath("values.csv");
        QVERIFY(makeFile(target, kOldBytes, 0640));
        const QByteArray data = longFile((40u << 20) + 4099);
        bool direct = false;
        QCOMPARE(saveLong(target, data, &direct), QString());
        QCOMPARE(entries(temp.path()), QStringList{"values.csv"});
        QVERIFY(bytesOf(target) == data);
        struct stat written {};
        QVERIFY(::stat(QFile::encodeName(target).constData(), &written) == 0);
        QCOMPARE(written.st_mode & 07777, mode_t(0640));
        QCOMPARE(direct, takesDirectWrites(temp.path()));
    }

    // A write refused past the page cache stops the save with its reason, and the old file
    // stays: here a limit on the size of files, between the long file's blocks.
    void longFileRefusedKeepsTheOldOne() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        if (!takesDirectWrites(temp.path()))
            QSKIP("the temporary folder's file system takes no direct writes");
        const QString target = temp.filePath("values.csv");
        QVERIFY(makeFile(target, kOldBytes));
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        rlimit limit = before;
        limit.rlim_cur = (30u << 20) + 1000;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        const QString reason = saveLong(target, longFile(40u << 20));
        std::signal(SIGXFSZ, signal);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &before) == 0);
        QCOMPARE(reason, QString("Файл слишком велик"));
        QCOMPARE(entries(temp.path()), QStringList{"values.csv"});
        QCOMPARE(bytesOf(target), kOldBytes);
    }

    // The reasons come from the program's own table, in Russian whatever the system's
    // language; any other error gives its number.
    void reasonsAreInRussian_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("no space") << ENOSPC << "На диске не осталось места";
        QTest::newRow("quota") << EDQUOT << "Превышена дисковая квота";
        QTest::newRow("a file-size limit") << EFBIG << "Файл слишком велик";
        QTest::newRow("read-only file system") << EROFS << "Файловая система доступна только для чтения";
        QTest::newRow("no permission") << EACCES << "Недостаточно прав";
        QTest::newRow("an operation not permitted") << EPERM << "Недостаточно прав";
        QTest::newRow("name too long") << ENAMETOOLONG << "Слишком длинное имя файла";
        QTest::newRow("not a folder") << ENOTDIR << "Часть пути не является каталогом";
        QTest::newRow("no such file or folder") << ENOENT << "Файл или каталог не существует";
        QTest::newRow("input/output error") << EIO << "Ошибка ввода-вывода";
        QTest::newRow("text file busy") << ETXTBSY << "Файл занят";
        QTest::newRow("device busy") << EBUSY << "Файл занят";
        QTest::newRow("any other, with its number") << EXDEV << "Системная ошибка номер 18";
        // clang-format on
    }
    void reasonsAreInRussian() {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(fileErrorText(error), reason);
    }

    // The reasons that real saves meet, and the folder as it was after each.
    void realFailuresGiveTheirReasons_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("a read-only file system") << "read-only mount" << "Файловая система доступна только для чтения";
        QTest::newRow("a name of 256 bytes") << "long name" << "Слишком длинное имя файла";
        QTest::newRow("a file on the way to the name") << "file as folder" << "Часть пути не является каталогом";
        // clang-format on
    }
    void realFailuresGiveTheirReasons() {
        QFETCH(QString, setting);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath("folder");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(makeFile(QDir(folder).filePath("old.csv"), kOldBytes));
        QString target = QDir(folder).filePath("old.csv");
        const QByteArray encoded = QFile::encodeName(folder);
        bool mounted = false;
        if (setting == "read-only mount") {
            if (geteuid() != 0 ||
                ::mount(encoded.constData(), encoded.constData(), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("no mount can be made here (not the superuser)");
            mounted = true;
            if (::mount(nullptr, encoded.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                        nullptr) != 0) {
                ::umount(encoded.constData());
                QSKIP("the bind mount cannot be made read-only here");
            }
        }
        if (setting == "long name")
            target = QDir(folder).filePath(QString(252, 'x') + ".csv");
        if (setting == "file as folder")
            target = QDir(folder).filePath("old.csv/new.csv");
        const QStringList before = entries(folder);
        const QString got = save(target);
        const QStringList after = entries(folder);
        const QByteArray old = bytesOf(QDir(folder).filePath("old.csv"));
        if (mounted)
            ::umount(encoded.constData());
        QCOMPARE(got, reason);
        QCOMPARE(after, before);
        QCOMPARE(old, kOldBytes);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFileWrite)
#include "tst_atomic_file_write.moc"
