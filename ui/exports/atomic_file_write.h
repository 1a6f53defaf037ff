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

// What a temporary file's name ends with: the target's name comes before it, shortened to fit
// the folder's limit, and "-2" … "-99" after it when two saves of one file run at once.
inline constexpr const char* kTemporaryMarker = ".rentcalc-сохранение";

// Why `path` cannot be saved to, or an empty text when it can: it does not exist yet or is a
// regular file at the end of any chain of symbolic links. A folder, a device, a named pipe,
// a socket and a link that leads nowhere are refused.
QString saveTargetProblem(const QString& path);

// Writes the file `path` from the bytes `produce` hands to its output, through a temporary file
// beside the target, named after it with kTemporaryMarker and locked (flock) while it is
// written, that reaches the disk whole and is then renamed over the target. The target is the
// file at the end of any chain of symbolic links at `path`, which all stay links. Temporary
// files of earlier saves into the folder whose lock no process holds (those of a killed
// save) are removed first. `produce` returns 0 when all bytes are written, or the errno value
// that stops the write (ECANCELED for a cancel). Returns an empty text when written; otherwise
// the reason of the first failure (saveTargetProblem's too), and then the target is exactly as
// it was and no new file is left. An existing file keeps its permissions. Nothing is ever
// written into the target itself.
QString writeFileAtomically(const QString& path, const std::function<int(FileOutput&)>& produce);

// The reason of an errno value in the program's own words, whatever the system's language.
QString fileErrorText(int error);

// The message of a save that failed: "Не удалось сохранить `what` в файл", the path as the
// system writes it and the reason, each on a line of its own.
QString saveFailureText(const QString& what, const QString& path, const QString& reason);
