#pragma once

// The window was laid out in twips at 15 twips per logical pixel; Qt's high-DPI scaling maps
// logical pixels to device pixels.
constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) {
    return (twips + (twips < 0 ? -kTwipsPerPixel : kTwipsPerPixel) / 2) / kTwipsPerPixel;
}
