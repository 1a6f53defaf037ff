#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>

// A part of a surface's image as text, one string per row: '#' black, 'g' green, '.' the
// background, '?' anything else.
inline QStringList picture(const QImage& image, const QColor& background, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    QStringList rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QString row;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000u;
            if (c == qRgb(0, 0, 0))
                row += '#';
            else if (c == qRgb(0, 255, 0))
                row += 'g';
            else if (c == (background.rgb() | 0xff000000u))
                row += '.';
            else
                row += '?';
        }
        rows << row;
    }
    return rows;
}
