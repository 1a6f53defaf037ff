#include "startup/accessibility_bus.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The socket address of one "unix:" entry, or nothing for every other kind of entry.
std::optional<std::pair<sockaddr_un, socklen_t>> unixSocketOf(std::string_view entry) {
    constexpr std::string_view kUnix = "unix:";
    if (entry.substr(0, kUnix.size()) != kUnix)
        return std::nullopt;
    std::string_view options = entry.substr(kUnix.size());
    while (!options.empty()) {
        const auto comma = options.find(',');
        const std::string_view option = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        const auto equals = option.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = option.substr(0, equals);
        const std::string_view value = option.substr(equals + 1);
        const bool abstract = key == "abstract";
        if ((key != "path" && !abstract) || value.empty())
            continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // an abstract name starts with a NUL byte and is not terminated
        const std::size_t offset = abstract ? 1 : 0;
        if (offset + value.size() + (abstract ? 0 : 1) > sizeof address.sun_path)
            return std::nullopt;
        std::memcpy(address.sun_path + offset, value.data(), value.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                   value.size() + (abstract ? 0 : 1));
        return std::make_pair(address, length);
    }
    return std::nullopt;
}

// Gives the socket's next send, receive or connect the time left until the deadline; false
// when none is left (a zero timeout would mean no limit at all).
bool limitTo(int fd, Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(left.count() / 1000000);
    limit.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

bool timedOut(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == ETIMEDOUT;
}

std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string result;
    for (const unsigned char c : text) {
        result += digits[c >> 4];
        result += digits[c & 15];
    }
    return result;
}

// What came of a send or a wait for bytes before the deadline.
enum class Received {
    Data,   // sent, or some bytes came
    Closed, // the bus went away or refused: the D-Bus library finds that at once too
    Nothing // the deadline passed
};

Received sendAll(int fd, Clock::time_point deadline, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!limitTo(fd, deadline))
            return Received::Nothing;
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && timedOut(errno))
            return Received::Nothing;
        else if (n < 0 && errno != EINTR)
            return Received::Closed;
    }
    return Received::Data;
}

// Appends what one receive brings to `into`.
Received receiveSome(int fd, Clock::time_point deadline, std::string& into) {
    for (;;) {
        if (!limitTo(fd, deadline))
            return Received::Nothing;
        char bytes[256];
        const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
        if (n > 0) {
            into.append(bytes, std::size_t(n));
            return Received::Data;
        }
        if (n == 0)
            return Received::Closed;
        if (timedOut(errno))
            return Received::Nothing;
        if (errno != EINTR)
            return Received::Closed;
    }
}

// Whether a step settles the probe: a closed connection is an answer, a deadline passed is
// silence, and after data the exchange goes on (nothing).
std::optional<bool> outcome(Received received) {
    if (received == Received::Data)
        return std::nullopt;
    return received == Received::Closed;
}

// One line of the authentication exchange, up to its "\r\n".
Received receiveLine(int fd, Clock::time_point deadline, std::string& line) {
    while (line.find("\r\n") == std::string::npos) {
        const Received got = receiveSome(fd, deadline, line);
        if (got != Received::Data)
            return got;
    }
    return Received::Data;
}

// The message bus's Hello, the first call of every client: a method call in little-endian
// order with serial 1, no body, and the header fields path, destination, interface and member.
std::string helloCall() {
    std::string message = {'l', 1, 0, 1};
    const auto append32 = [&message](std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte)
            message += char((value >> (8 * byte)) & 0xff);
    };
    const auto padTo8 = [&message] { message.resize((message.size() + 7) / 8 * 8, '\0'); };
    append32(0); // body length
    append32(1); // serial
    std::string fields;
    const auto field = [&fields](char code, char signature, const std::string& value) {
        fields.resize((fields.size() + 7) / 8 * 8, '\0'); // each field starts on 8 bytes
        fields += {code, 1, signature, '\0'};
        for (int byte = 0; byte < 4; ++byte)
            fields += char((value.size() >> (8 * byte)) & 0xff);
        fields += value;
        fields += '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    append32(std::uint32_t(fields.size()));
    message += fields;
    padTo8();
    return message;
}

// One entry: nullopt when nothing accepts the connection, otherwise whether the bus answered
// the authentication request and then the first method call before the deadline.
std::optional<bool> answers(const sockaddr_un& address, socklen_t length,
                            Clock::time_point deadline) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    // A daemon that no longer accepts fills its backlog; then connecting waits for room, for
    // at most the send timeout.
    if (!limitTo(fd, deadline))
        return false;
    while (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno == EINTR && limitTo(fd, deadline))
            continue;
        if (timedOut(errno) || errno == EINTR)
            return false;
        return std::nullopt;
    }

    // The first bytes a client sends: a NUL byte, then the authentication by user id.
    const std::string request =
        std::string(1, '\0') + "AUTH EXTERNAL " + hex(std::to_string(getuid())) + "\r\n";
    if (const auto settled = outcome(sendAll(fd, deadline, request)))
        return *settled;
    // The authentication's reply line. Anything but OK (REJECTED, an error) or a closed
    // connection makes the D-Bus library give up at once: an answer as good as any.
    std::string line;
    if (const auto settled = outcome(receiveLine(fd, deadline, line)))
        return *settled;
    if (line.rfind("OK", 0) != 0)
        return true;
    // A proxy may authenticate by itself and still never pass a call on: the library's first
    // call, Hello, must have its reply too.
    if (const auto settled = outcome(sendAll(fd, deadline, "BEGIN\r\n" + helloCall())))
        return *settled;
    std::string reply;
    return receiveSome(fd, deadline, reply) != Received::Nothing;
}

} // namespace

BusAnswer probeSessionBus(std::string_view address, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!address.empty()) {
        const auto semicolon = address.find(';');
        const std::string_view entry = address.substr(0, semicolon);
        address = semicolon == std::string_view::npos ? std::string_view()
                                                      : address.substr(semicolon + 1);
        const auto socket = unixSocketOf(entry);
        if (!socket)
            continue;
        if (const auto answered = answers(socket->first, socket->second, deadline))
            return *answered ? BusAnswer::Answered : BusAnswer::Silent;
    }
    return BusAnswer::Unreachable;
}

std::string leaveSilentSessionBus(const char* program) {
    using namespace std::chrono_literals;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || probeSessionBus(address, 2s) != BusAnswer::Silent)
        return {};
    const std::string line = std::string(program != nullptr && *program ? program : "rentcalc") +
                             ": сеансовая шина D-Bus (" + address +
                             ") не ответила за 2 с; программа работает без специальных "
                             "возможностей (моста AT-SPI)";
    // An address of no known kind: the D-Bus library refuses it without trying to connect.
    setenv("DBUS_SESSION_BUS_ADDRESS", "silent:", 1);
    return line;
}
