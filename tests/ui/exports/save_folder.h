#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

// What the save tests set up and read back around a save run in a child process of its own
// (a probe): the folder's entries and a file's bytes, an old file to save over, a folder that
// refuses new files, and the probe's outcome.

// The user a superuser's probe becomes, so that a folder's permissions hold for it (the
// toolkit's own save takes another way for a superuser); -1, none, for anyone else.
inline int probeUser() {
    constexpr int kNobody = 65534;
    return geteuid() == 0 ? kNobody : -1;
}

inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `bytes` written to `path`, which everyone may then read and write, so that the probe's user
// may save over it; false when the file could not be written whole.
inline bool writeOldFile(const QString& path, const QByteArray& bytes) {
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                           QFile::WriteOther);
}

// `folder` (inside `parent`) takes no new file from anyone but its owner, though its files
// stay writable; allowNewFiles gives it back to its owner alone, for the clean-up.
inline void refuseNewFiles(const QString& folder, const QString& parent) {
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(parent,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
}

inline void allowNewFiles(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What the probe did: its exit status and the reason it printed.
struct ProbeRun {
    int status = -1;
    QString reason;
};

// `probe` run with `arguments`, given `timeoutMs` to end; a status of -1 when it did not end
// normally in time.
inline ProbeRun runProbe(const char* probe, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(probe, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}
