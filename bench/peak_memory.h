#pragma once

#include <fstream>
#include <string>

// The process's peak resident size so far, in MiB (VmHWM of /proc/self/status), 0 when unknown.
inline double peakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}
