#pragma once

#include <QString>

#include <cstddef>
#include <functional>

// Where the bytes of a file being written go: each write either takes all of them or gives the
// error (an errno value) of the first failure.
class FileOutput {
public:
    virtual ~FileOutput() = default;
    virtual int write(const char* data, std::size_t size) = 0;
};

// Writes the file `path` from the bytes `produce` hands to its output, through a temporary file
// of a short name in the same folder that reaches the disk whole and is then renamed over
// `path`; a symbolic link at `path` is followed to the file it names. `produce` returns 0 when
// all bytes are written, or the errno value that stops the write (ECANCELED for a cancel).
// Returns an empty text when written; otherwise the reason of the first failure, and then
// `path` is exactly as it was and no new file is left. An existing file keeps its permissions.
// Nothing is ever written into `path` itself.
QString writeFileAtomically(const QString& path, const std::function<int(FileOutput&)>& produce);

// The reason of an errno value, as the system words it.
QString fileErrorText(int error);

// The message of a save that failed: "Не удалось сохранить `what` в файл", the path as the
// system writes it and the reason, each on a line of its own.
QString saveFailureText(const QString& what, const QString& path, const QString& reason);
