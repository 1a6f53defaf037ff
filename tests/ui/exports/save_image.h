#pragma once

#include <QImage>

// A picture of noise from a fixed seed, so that its PNG file cannot be squeezed to a few
// bytes and every run writes the same one. 40 pixels square give about 5 KB, less than a
// file's write buffer holds, as a graph's picture does; 120 about 43 KB, more than it holds.
inline QImage noisyImage(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    return image;
}
