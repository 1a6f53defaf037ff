#pragma once

#include <QString>

class QImage;

// Writes `image` as PNG to `path` (writeFileAtomically) through a temporary file of a short name in
// the same folder, which reaches the disk whole and is then renamed over `path`; a symbolic link at
// `path` is followed to the file it names. Returns an empty text when saved; otherwise the reason
// of the first failure, and then `path` is exactly as it was and no new file is left. An existing
// file keeps its permissions. Nothing is ever written into `path` itself.
QString saveImageFile(const QImage& image, const QString& path);
