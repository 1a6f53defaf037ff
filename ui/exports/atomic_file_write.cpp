#include "ui/exports/atomic_file_write.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file: removed again unless it has been renamed over the target.
class TemporaryFile : public FileOutput {
public:
    ~TemporaryFile() override {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    // A new file in `folder` whose name (16 bytes) fits wherever any name of that length
    // does, however long the target's own name is; 0 or the error.
    int create(const QString& folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name =
                QStringLiteral("%1/.rentcalc-%2")
                    .arg(folder)
                    .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
            const QByteArray encoded = QFile::encodeName(name);
            // 0666 less the umask, as any new file of the user's
            const int fd =
                ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_name = encoded;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }
    int write(const char* at, std::size_t left) override {
        while (left > 0) {
            const ssize_t written = ::write(m_fd, at, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            if (written == 0)
                return EIO;
            at += written;
            left -= std::size_t(written);
        }
        return 0;
    }
    // Waits until everything written is on the disk: a full disk or a quota shows up here at
    // the latest, never after the rename.
    int sync() {
        while (::fsync(m_fd) != 0) {
            if (errno != EINTR)
                return errno;
        }
        return 0;
    }
    int setMode(mode_t mode) { return ::fchmod(m_fd, mode) == 0 ? 0 : errno; }
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        // the file is closed whatever close() says; an error then may be a write that failed
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }
    int renameOver(const QByteArray& target) {
        if (::rename(m_name.constData(), target.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    int m_fd = -1;
    QByteArray m_name;
};

} // namespace

QString fileErrorText(int error) {
    return qt_error_string(error);
}

QString saveFailureText(const QString& what, const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось сохранить ") + what + QStringLiteral(" в файл\r\n") +
           QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason;
}

QString writeFileAtomically(const QString& path, const std::function<int(FileOutput&)>& produce) {
    QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            info = QFileInfo(target);
    }
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fileErrorText(EISDIR);

    TemporaryFile file;
    int error = file.create(info.absolutePath());
    if (error == 0)
        error = produce(file);
    if (error == 0)
        error = file.sync();
    if (error == 0 && exists)
        error = file.setMode(existing.st_mode & 07777);
    if (error == 0)
        error = file.close();
    if (error == 0)
        error = file.renameOver(target);
    return error == 0 ? QString() : fileErrorText(error);
}
