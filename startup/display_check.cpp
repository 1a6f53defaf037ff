#include "startup/display_check.h"

#include <cstdlib>
#include <string_view>

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt takes its own options with one dash or two.
bool isOption(std::string_view arg, std::string_view name) {
    if (arg.substr(0, 2) == "--")
        arg.remove_prefix(1);
    return arg == name;
}

// A platform list names platforms separated by ';', tried in order, each name
// perhaps followed by ':' and options ("vnc:size=800x600").
bool needsDisplayServer(std::string_view platforms) {
    if (platforms.empty())
        return true; // the default platform is xcb
    while (!platforms.empty()) {
        const auto end = platforms.find(';');
        std::string_view entry = platforms.substr(0, end);
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty() && entry != "xcb" && entry.substr(0, 7) != "wayland")
            return false;
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return true;
}

} // namespace

std::string missingDisplayMessage(int argc, char* argv[]) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (isOption(argv[i], "-display"))
            return {};
        if (isOption(argv[i], "-platform"))
            platform = argv[i + 1];
    }
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") ||
        !needsDisplayServer(platform != nullptr ? platform : ""))
        return {};
    const std::string program =
        argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0] : "rentcalc";
    return program +
           ": нет дисплея (не заданы ни DISPLAY, ни WAYLAND_DISPLAY); запустите "
           "программу в графическом сеансе или под Xvfb: xvfb-run -a " +
           program;
}
