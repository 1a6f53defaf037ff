#pragma once

#include <string>

// Qt's xcb and wayland platforms need a display server; without one Qt aborts with advice to
// reinstall the program. Returns the one line to print instead when the platform chosen by
// -platform or QT_QPA_PLATFORM (xcb when neither names one) is only xcb or wayland and neither
// -display, DISPLAY nor WAYLAND_DISPLAY names a display; an empty string when the program can go
// on (other platforms, such as offscreen or vnc, need no display).
std::string missingDisplayMessage(int argc, char* argv[]);
