#pragma once

#include <chrono>
#include <string>
#include <string_view>

// What a session bus address leads to within the time allowed.
enum class BusAnswer {
    Answered,   // a bus answered the authentication and the first call, or refused at once
    Silent,     // a bus accepted the connection but left the authentication or the first call
                // unanswered in time (a stopped daemon, a proxy that authenticates by itself)
    Unreachable // no address, an address of another kind, or nothing listening: fails at once
};

// Tries the entries of a D-Bus address list ("unix:path=..." or "unix:abstract=...", separated
// by ';') in order, as the D-Bus library does, and tells what the first one that accepts the
// connection does with an authentication request and, once authenticated, with the first
// method call of every client (Hello). The whole probe ends within `timeout`.
BusAnswer probeSessionBus(std::string_view address, std::chrono::milliseconds timeout);

// Qt's accessibility bridge connects to the session bus when the first widget is made and
// waits for its answers without a time limit. When DBUS_SESSION_BUS_ADDRESS names a bus that
// accepts but does not answer the authentication and the first call within about two seconds, this
// points the variable at an address that fails at once, so the program starts without the bridge
// (and without anything else on that bus), and returns the one line to print about it; otherwise it
// changes nothing and returns an empty string. Called before the QApplication is made.
std::string leaveSilentSessionBus(const char* program);
