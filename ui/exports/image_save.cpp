/*
 * Encodes an image as PNG in memory, then hands the bytes to the atomic writer; an encoding
 * failure returns its reason before the target is touched.
 */
#include "ui/exports/image_save.h"

#include "ui/exports/atomic_file_write.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

QString saveImageFile(const QImage& image, const QString& path) {
    QByteArray png;
    {
        // The block ends the buffer's use of `png` before the bytes are read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        if (!writer.write(image))
            return writer.errorString();
    }
    return writeFileAtomically(path, [&png](FileOutput& out) {
        return out.write(png.constData(), std::size_t(png.size()));
    });
}
