#pragma once

#include <QPalette>

// The window's own colours: the light palette the window was designed on, whatever the
// desktop's palette is, so that the blue captions, the black and green of the graph and the
// result keep their contrast under a dark desktop theme too. Every role of every group is set.
QPalette fixedLightPalette();
