#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property ends the run with a message naming it, so the fuzzer keeps the input
// that broke it.
[[noreturn]] inline void fuzzFail(const char* condition, const std::string& detail) {
    std::fprintf(stderr, "broken property: %s\n  %s\n", condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFail(#condition, (detail));                                                        \
    } while (false)

// Shows a text byte by byte, with escapes, for the failure messages.
inline std::string shown(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}
