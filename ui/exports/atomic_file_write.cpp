#include "ui/exports/atomic_file_write.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <dirent.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMostAtOnce = 99; // saves of one file at the same time, each its own name

// Writes all `size` bytes at `offset` of `fd`, however many calls that takes; 0 or the errno
// value of the first failure, and in `done` the bytes written before it.
int writeAllAt(int fd, const char* at, std::size_t size, std::uint64_t offset, std::size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(fd, at + done, size - done, off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        done += std::size_t(written);
    }
    return 0;
}

// The longest name the folder takes, in bytes.
long nameLimit(const QByteArray& folder) {
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

// `name` cut to at most `bytes` bytes, never inside a UTF-8 character.
QByteArray shortened(const QByteArray& name, long bytes) {
    if (name.size() <= bytes)
        return name;
    qsizetype end = qsizetype(bytes < 0 ? 0 : bytes);
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

// Whether `name` is one of the program's temporary files: the marker at its end, or the
// marker, a hyphen and a number.
bool isTemporaryName(const char* name) {
    const char* marker = std::strstr(name, kTemporaryMarker);
    if (marker == nullptr)
        return false;
    const char* rest = marker + std::strlen(kTemporaryMarker);
    // the marker may stand inside a name too: the last one counts
    while (const char* later = std::strstr(rest, kTemporaryMarker)) {
        marker = later;
        rest = marker + std::strlen(kTemporaryMarker);
    }
    if (*rest == '\0')
        return true;
    if (*rest != '-' || rest[1] == '\0')
        return false;
    for (const char* c = rest + 1; *c != '\0'; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// Removes the temporary files in `folder` that no save holds locked: what a save that was
// killed left. A file is removed only while this process holds its lock and the name still
// stands for it, so that a save that has just made its file keeps it.
void removeLeftovers(const QByteArray& folder) {
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR* listing = ::fdopendir(dir);
    if (listing == nullptr) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        struct stat named {};
        // never opened unless a regular file: opening a device may do something of its own
        if (!isTemporaryName(entry->d_name) ||
            ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode))
            continue;
        const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// The rest of a long file written past the page cache (O_DIRECT), where the file system allows
// it: the bytes go from a ring of buffers of our own straight to the disk, one filled while a
// thread of its own writes those filled before, in order; the ring rides out the disk's
// pauses. Copying a few hundred megabytes into the page cache costs the processor a good part
// of what making them does, and the disk keeps pace without it. The file must be at `offset`
// bytes, a multiple of kAlign. A file system that refuses such a write gets it, and all after
// it, through the page cache as before.
class DirectWrites {
public:
    // What direct writes need of a buffer's address, a write's size and its place in the file.
    static constexpr std::size_t kAlign = 4096;

    // Null unless `fd` now takes direct writes (and the buffers' memory is there).
    static std::unique_ptr<DirectWrites> start(int fd, std::uint64_t offset) {
        Buffers buffers;
        for (Buffer& buffer : buffers) {
            // in huge pages where the system gives them: fewer pages to pin for each write
            buffer.reset(static_cast<char*>(std::aligned_alloc(kHugePage, kBufferBytes)));
            if (!buffer)
                return nullptr;
            ::madvise(buffer.get(), kBufferBytes, MADV_HUGEPAGE);
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0)
            return nullptr;
        return std::unique_ptr<DirectWrites>(
            new DirectWrites(fd, offset, flags, std::move(buffers)));
    }
    ~DirectWrites() {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
        m_writer.join();
    }

    // Takes the bytes; 0, or the error of an earlier write, after which nothing more is written.
    int write(const char* at, std::size_t left) {
        while (left > 0) {
            const std::size_t now = std::min(left, kBufferBytes - m_filled);
            copyPast(m_buffers[m_filling].get() + m_filled, at, now);
            m_filled += now;
            at += now;
            left -= now;
            if (m_filled == kBufferBytes)
                if (const int error = handOver())
                    return error;
        }
        std::lock_guard lock(m_mutex);
        return m_error;
    }
    // Writes what is left and gives the file back to the page cache; 0 or the first error.
    int finish() {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_queued == 0; });
            if (m_error != 0)
                return m_error;
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        // the thread is idle: the rest is written here, the whole blocks directly
        const std::size_t whole = m_filled / kAlign * kAlign;
        int error = writeAt(m_buffers[m_filling].get(), whole, m_offset);
        if (error == 0 && m_direct && ::fcntl(m_fd, F_SETFL, m_flags) != 0)
            error = errno;
        m_direct = false;
        if (error == 0)
            error = writeAt(m_buffers[m_filling].get() + whole, m_filled - whole, m_offset + whole);
        m_filled = 0;
        return error;
    }

private:
    static constexpr std::size_t kBufferBytes = 4u << 20;
    static constexpr int kBuffers = 4;
    static constexpr std::size_t kHugePage = 2u << 20;
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    using Buffer = std::unique_ptr<char[], Free>;
    using Buffers = std::array<Buffer, kBuffers>;

    DirectWrites(int fd, std::uint64_t offset, int flags, Buffers buffers)
        : m_fd(fd), m_flags(flags), m_offset(offset), m_buffers(std::move(buffers)),
          m_writer([this, offset] { work(offset); }) {}

    // The bytes into a buffer that only the disk reads again: past the caches, which keep the
    // text being made instead.
    static void copyPast(char* to, const char* from, std::size_t size) {
#if defined(__SSE2__)
        const std::size_t head = std::min(size, (16 - std::uintptr_t(to) % 16) % 16);
        std::memcpy(to, from, head);
        std::size_t done = head;
        for (; done + 16 <= size; done += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + done),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)));
        std::memcpy(to + done, from + done, size - done);
#else
        std::memcpy(to, from, size);
#endif
    }

    // Hands the full buffer to the thread, once the next one is free to be filled.
    int handOver() {
#if defined(__SSE2__)
        _mm_sfence(); // the copy's bytes before the thread's write
#endif
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_queued < kBuffers - 1 || m_error != 0; });
            if (m_error != 0)
                return m_error;
            ++m_queued;
        }
        m_changed.notify_all();
        m_offset += kBufferBytes;
        m_filling = (m_filling + 1) % kBuffers;
        m_filled = 0;
        return 0;
    }

    // The thread: the buffers handed over, in order, from `offset` on. After an error, or once
    // the file is given up, they are only taken off the ring.
    void work(std::uint64_t offset) {
        int index = 0;
        for (;;) {
            bool write = false;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_queued > 0 || m_ended; });
                if (m_queued == 0)
                    return;
                write = m_error == 0 && !m_ended;
            }
            const int error = write ? writeAt(m_buffers[index].get(), kBufferBytes, offset) : 0;
            {
                std::lock_guard lock(m_mutex);
                --m_queued;
                if (m_error == 0)
                    m_error = error;
            }
            m_changed.notify_all();
            index = (index + 1) % kBuffers;
            offset += kBufferBytes;
        }
    }

    // All `size` bytes at `offset`; a direct write refused as such (EINVAL) goes through the
    // page cache, and so does everything after it. 0 or the error.
    int writeAt(const char* at, std::size_t size, std::uint64_t offset) {
        std::size_t done = 0;
        const int error = writeAllAt(m_fd, at, size, offset, done);
        if (error != EINVAL || !m_direct)
            return error;
        if (::fcntl(m_fd, F_SETFL, m_flags) != 0)
            return errno;
        m_direct = false;
        return writeAllAt(m_fd, at + done, size - done, offset + done, done);
    }

    const int m_fd;
    const int m_flags;      // the file's flags without O_DIRECT
    bool m_direct = true;   // whether the file's writes still go past the page cache
    std::uint64_t m_offset; // where the buffer being filled goes
    Buffers m_buffers;
    int m_filling = 0;        // the buffer being filled
    std::size_t m_filled = 0; // its bytes

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_queued = 0; // buffers handed to the thread and not yet written, those before m_filling
    int m_error = 0;
    bool m_ended = false;
    std::thread m_writer; // last, so that it starts when all else is there
};

// The temporary file: removed again unless it has been renamed over the target.
class TemporaryFile : public FileOutput {
public:
    ~TemporaryFile() override {
        m_direct.reset(); // its thread ends before the file is closed
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A new file beside `target`, locked for as long as it is open; 0 or the error.
    int create(const QByteArray& target) {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = target.left(slash > 0 ? slash : 1);
        removeLeftovers(folder);
        const QByteArray marker(kTemporaryMarker);
        // room for the marker and "-99"
        const QByteArray stem =
            shortened(target.mid(slash + 1), nameLimit(folder) - marker.size() - 3);
        const QByteArray prefix = target.left(slash + 1) + stem + marker;
        for (int attempt = 1; attempt <= kMostAtOnce; ++attempt) {
            const QByteArray name =
                attempt == 1 ? prefix : prefix + '-' + QByteArray::number(attempt);
            // 0666 less the umask, as any new file of the user's
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return errno;
            // Another save's clean-up may have taken the file between its making and its lock:
            // it is then gone, or about to go, and the next name is tried.
            struct stat opened {};
            struct stat named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                ::stat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
                named.st_ino == opened.st_ino) {
                m_fd = fd;
                m_name = name;
                return 0;
            }
            ::close(fd);
        }
        return EEXIST;
    }
    int write(const char* at, std::size_t left) override {
        if (m_direct)
            return m_direct->write(at, left);
        // the bytes up to kDirectFrom through the page cache, the rest past it if it can
        const std::size_t cached =
            m_size >= kDirectFrom ? left : std::min<std::uint64_t>(left, kDirectFrom - m_size);
        if (const int error = writeCached(at, cached))
            return error;
        if (cached == left)
            return 0;
        if (!m_directTried) {
            m_directTried = true;
            m_direct = DirectWrites::start(m_fd, m_size);
        }
        if (m_direct)
            return m_direct->write(at + cached, left - cached);
        return writeCached(at + cached, left - cached);
    }
    // Waits until everything written is on the disk: a full disk or a quota shows up here at
    // the latest, never after the rename.
    int sync() {
        if (m_direct) {
            const int error = m_direct->finish();
            m_direct.reset();
            if (error != 0)
                return error;
        }
        while (::fsync(m_fd) != 0) {
            if (errno != EINTR)
                return errno;
        }
        return 0;
    }
    int setMode(mode_t mode) { return ::fchmod(m_fd, mode) == 0 ? 0 : errno; }
    // Renamed while still locked, so that no other save takes it for a leftover; the file is
    // on the disk already, so closing it afterwards can lose nothing.
    int renameOver(const QByteArray& target) {
        if (::rename(m_name.constData(), target.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    int writeCached(const char* at, std::size_t left) {
        std::size_t done = 0;
        const int error = writeAllAt(m_fd, at, left, m_size, done);
        m_size += done;
        if (error != 0)
            return error;
        startWriteBack();
        return 0;
    }

    // Every few megabytes, the disk is set to write what has come since, while the rest is
    // still being made: sync() then waits only for the last of it. Only a start: a failure
    // shows up in sync().
    void startWriteBack() {
        if (m_size - m_writtenBack < kWriteBackBytes)
            return;
        ::sync_file_range(m_fd, off64_t(m_writtenBack), off64_t(m_size - m_writtenBack),
                          SYNC_FILE_RANGE_WRITE);
        m_writtenBack = m_size;
    }

    static constexpr std::uint64_t kWriteBackBytes = 8u << 20;
    // A file longer than this goes on past the page cache (a multiple of DirectWrites::kAlign).
    static constexpr std::uint64_t kDirectFrom = 16u << 20;
    int m_fd = -1;
    QByteArray m_name;
    std::uint64_t m_size = 0;        // bytes written
    std::uint64_t m_writtenBack = 0; // bytes whose write to the disk has been started
    bool m_directTried = false;
    std::unique_ptr<DirectWrites> m_direct; // from kDirectFrom on, where the file system allows
};

} // namespace

QString fileErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("На диске не осталось места");
    case EDQUOT:
        return QStringLiteral("Превышена дисковая квота");
    case EFBIG:
        return QStringLiteral("Файл слишком велик");
    case EROFS:
        return QStringLiteral("Файловая система доступна только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("Недостаточно прав");
    case ENAMETOOLONG:
        return QStringLiteral("Слишком длинное имя файла");
    case ENOTDIR:
        return QStringLiteral("Часть пути не является каталогом");
    case ENOENT:
        return QStringLiteral("Файл или каталог не существует");
    case EISDIR:
        return QStringLiteral("Это каталог, а не файл");
    case EIO:
        return QStringLiteral("Ошибка ввода-вывода");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("Файл занят");
    case ELOOP:
        return QStringLiteral("Слишком много символьных ссылок подряд");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Открыто слишком много файлов");
    case EEXIST:
        return QStringLiteral("Не удалось создать временный файл: все имена заняты");
    default:
        return QStringLiteral("Системная ошибка номер %1").arg(error);
    }
}

QString saveFailureText(const QString& what, const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось сохранить ") + what + QStringLiteral(" в файл\r\n") +
           QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason;
}

QString saveTargetProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return QStringLiteral("Символьная ссылка ведёт к файлу, которого нет");
        // a new file; a folder missing on the way is the write's to report
        return error == ENOENT ? QString() : fileErrorText(error);
    }
    if (S_ISREG(target.st_mode))
        return {};
    if (S_ISDIR(target.st_mode))
        return fileErrorText(EISDIR);
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        return QStringLiteral("Это устройство, а не файл");
    if (S_ISFIFO(target.st_mode))
        return QStringLiteral("Это именованный канал, а не файл");
    if (S_ISSOCK(target.st_mode))
        return QStringLiteral("Это сокет, а не файл");
    return QStringLiteral("Это не обычный файл");
}

QString writeFileAtomically(const QString& path, const std::function<int(FileOutput&)>& produce) {
    if (const QString problem = saveTargetProblem(path); !problem.isEmpty())
        return problem;
    const QFileInfo info(path);
    // the last file of a chain of links, whose links all stay as they are
    const QString real = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray target = QFile::encodeName(real);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;

    TemporaryFile file;
    int error = file.create(target);
    if (error == 0)
        error = produce(file);
    if (error == 0)
        error = file.sync();
    if (error == 0 && exists)
        error = file.setMode(existing.st_mode & 07777);
    if (error == 0)
        error = file.renameOver(target);
    return error == 0 ? QString() : fileErrorText(error);
}
