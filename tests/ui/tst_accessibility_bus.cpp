#include "startup/accessibility_bus.h"
#include "tests/ui/wait_limits.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(BusAnswer)

namespace {

using namespace std::chrono_literals;

// The time a silent bus is given.
constexpr auto kTimeout = 300ms;
// The time given to a probe that must not need it, as it fails or is answered at once: long
// enough that a loaded machine never runs into it, short enough that a probe which waits it out
// fails its row well before the test's own time is up.
constexpr auto kAnswerTimeout = 5000ms;

// How a fake bus behaves once a client connects.
enum class Behaviour {
    Silent,            // accepts (into the backlog) and never reads or writes: a stopped daemon
    Answers,           // reads the authentication request and replies OK, as a bus does
    HangsUp,           // closes each connection at once
    Full,              // never accepts, and its backlog is full
    AuthenticatesOnly, // replies OK, then reads the client's calls and never answers them
    AnswersHello,      // replies OK, then answers the client's Hello, as a bus does
    Rejects,           // replies REJECTED to the authentication and keeps the connection
};

} // namespace

Q_DECLARE_METATYPE(Behaviour)

namespace {

// A listening Unix socket at a path or an abstract name, served as `behaviour` says.
class FakeBus {
public:
    FakeBus(const std::string& name, bool abstract, Behaviour behaviour) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                   name.size() + (abstract ? 0 : 1));
        QVERIFY(bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0);
        QVERIFY(listen(m_fd, behaviour == Behaviour::Full ? 0 : 8) == 0);
        if (behaviour == Behaviour::Full) {
            // fill the backlog: connect without blocking until the socket refuses more
            for (int k = 0; k < 16; ++k) {
                const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                m_clients.push_back(client);
                if (connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0)
                    break;
            }
        }
        if (behaviour != Behaviour::Silent && behaviour != Behaviour::Full)
            m_server = std::thread([this, behaviour] { serve(behaviour); });
    }
    ~FakeBus() {
        shutdown(m_fd, SHUT_RDWR);
        if (m_server.joinable())
            m_server.join();
        close(m_fd);
        for (const int connection : m_kept)
            close(connection);
        for (const int client : m_clients)
            close(client);
    }

private:
    void serve(Behaviour behaviour) {
        for (;;) {
            const int connection = accept(m_fd, nullptr, nullptr);
            if (connection < 0)
                return;
            if (behaviour == Behaviour::Answers) {
                char request[256];
                if (recv(connection, request, sizeof request, 0) > 0) {
                    const char reply[] = "OK 0123456789abcdef0123456789abcdef\r\n";
                    send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
                }
            }
            if (behaviour == Behaviour::AuthenticatesOnly || behaviour == Behaviour::AnswersHello ||
                behaviour == Behaviour::Rejects) {
                converse(connection, behaviour);
                m_kept.push_back(connection);
                continue;
            }
            close(connection);
        }
    }

    // Reads the authentication request and replies; then, as `behaviour` says, reads the
    // client's BEGIN and its Hello (a little-endian method call naming the member "Hello")
    // and answers it with a method return, or never answers.
    static void converse(int connection, Behaviour behaviour) {
        std::string received;
        const auto receive = [&](const std::string& until) {
            char bytes[256];
            while (received.find(until) == std::string::npos) {
                const ssize_t n = recv(connection, bytes, sizeof bytes, 0);
                if (n <= 0)
                    return false;
                received.append(bytes, std::size_t(n));
            }
            return true;
        };
        if (!receive("\r\n"))
            return;
        const std::string reply = behaviour == Behaviour::Rejects
                                      ? "REJECTED EXTERNAL\r\n"
                                      : "OK 0123456789abcdef0123456789abcdef\r\n";
        send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (behaviour != Behaviour::AnswersHello)
            return;
        received.clear();
        if (!receive("Hello"))
            return;
        const std::string call = received.substr(received.find("BEGIN\r\n") + 7);
        if (call.size() < 16 || call[0] != 'l' || call[1] != 1)
            return;
        // a method return (type 2), the header's fields left out: the probe reads no further
        const char method[] = {'l', 2, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        send(connection, method, sizeof method, MSG_NOSIGNAL);
    }

    int m_fd = -1;
    std::vector<int> m_kept; // connections kept open
    std::vector<int> m_clients;
    std::thread m_server;
};

} // namespace

class TestAccessibilityBus : public QObject {
    Q_OBJECT

private slots:
    // Each row: up to two fake buses, "A" and "B", the address naming them, and what the probe
    // finds. %A and %B in the address stand for the buses' socket paths.
    void probe_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<int>>("buses"); // the behaviour of A, then of B (absent: -1)
        QTest::addColumn<bool>("abstract");
        QTest::addColumn<BusAnswer>("answer");
        const auto silent = static_cast<int>(Behaviour::Silent);
        const auto answers = static_cast<int>(Behaviour::Answers);
        const auto hangsUp = static_cast<int>(Behaviour::HangsUp);
        const auto full = static_cast<int>(Behaviour::Full);
        const auto authenticatesOnly = static_cast<int>(Behaviour::AuthenticatesOnly);
        const auto answersHello = static_cast<int>(Behaviour::AnswersHello);
        const auto rejects = static_cast<int>(Behaviour::Rejects);
        // clang-format off
        QTest::newRow("a bus that answers") << "unix:path=%A" << QList<int>{answers} << false << BusAnswer::Answered;
        QTest::newRow("a bus that accepts and stays silent") << "unix:path=%A" << QList<int>{silent} << false << BusAnswer::Silent;
        QTest::newRow("a silent bus at an abstract name") << "unix:abstract=%A" << QList<int>{silent} << true << BusAnswer::Silent;
        QTest::newRow("an answering bus at an abstract name") << "unix:abstract=%A" << QList<int>{answers} << true << BusAnswer::Answered;
        QTest::newRow("a bus whose backlog is full") << "unix:path=%A" << QList<int>{full} << false << BusAnswer::Silent;
        QTest::newRow("a bus that hangs up at once") << "unix:path=%A" << QList<int>{hangsUp} << false << BusAnswer::Answered;
        QTest::newRow("a guid after the path") << "unix:path=%A,guid=0123456789abcdef0123456789abcdef" << QList<int>{silent} << false << BusAnswer::Silent;
        QTest::newRow("nothing listening at the path") << "unix:path=%A.missing" << QList<int>{silent} << false << BusAnswer::Unreachable;
        QTest::newRow("no address at all") << "" << QList<int>{} << false << BusAnswer::Unreachable;
        QTest::newRow("an address without a kind") << "nonsense" << QList<int>{} << false << BusAnswer::Unreachable;
        QTest::newRow("a TCP address is not probed") << "tcp:host=localhost,port=1" << QList<int>{} << false << BusAnswer::Unreachable;
        QTest::newRow("a unix entry without a path") << "unix:guid=0123" << QList<int>{} << false << BusAnswer::Unreachable;
        QTest::newRow("a path too long for a socket") << "unix:path=/" + QString(200, 'x') << QList<int>{} << false << BusAnswer::Unreachable;
        QTest::newRow("the first entry unreachable, the second silent") << "unix:path=%A.missing;unix:path=%B" << QList<int>{answers, silent} << false << BusAnswer::Silent;
        QTest::newRow("the first entry answers, the second is silent") << "unix:path=%A;unix:path=%B" << QList<int>{answers, silent} << false << BusAnswer::Answered;
        QTest::newRow("the first entry silent, the second answers") << "unix:path=%A;unix:path=%B" << QList<int>{silent, answers} << false << BusAnswer::Silent;
        QTest::newRow("a bus that authenticates and never answers the first call") << "unix:path=%A" << QList<int>{authenticatesOnly} << false << BusAnswer::Silent;
        QTest::newRow("the same at an abstract name") << "unix:abstract=%A" << QList<int>{authenticatesOnly} << true << BusAnswer::Silent;
        QTest::newRow("a bus that answers the first call") << "unix:path=%A" << QList<int>{answersHello} << false << BusAnswer::Answered;
        QTest::newRow("a bus that rejects the authentication") << "unix:path=%A" << QList<int>{rejects} << false << BusAnswer::Answered;
        // clang-format on
    }
    void probe() {
        QFETCH(QString, address);
        QFETCH(QList<int>, buses);
        QFETCH(bool, abstract);
        QFETCH(BusAnswer, answer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::vector<std::unique_ptr<FakeBus>> running;
        const QString names[] = {dir.filePath("a"), dir.filePath("b")};
        for (int k = 0; k < buses.size(); ++k) {
            running.push_back(std::make_unique<FakeBus>(names[k].toStdString(), abstract,
                                                        static_cast<Behaviour>(buses[k])));
            address.replace(k == 0 ? "%A" : "%B", names[k]);
        }
        const bool silent = answer == BusAnswer::Silent;
        const auto allowed = silent ? kTimeout : kAnswerTimeout;
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(probeSessionBus(address.toStdString(), allowed), answer);
        const auto took = std::chrono::steady_clock::now() - start;
        // A silent bus costs the whole time allowed and not much more: half a second over it is
        // far more than a loaded machine takes to wake the probe at its deadline, and far less
        // than a probe that waits again or rounds the time up to whole seconds adds. The rest
        // fail or succeed without waiting: a probe that waits for the end of the time allowed
        // does not end before it.
        if (silent)
            QVERIFY(took >= kTimeout && took < kTimeout + 500ms);
        else
            QVERIFY(took < kAnswerTimeout);
    }

    // The program start: a silent bus is replaced by an address that fails at once, with one
    // line naming it; an answering bus and an unset address are left as they are.
    void startLeavesOnlyASilentBus_data() {
        QTest::addColumn<int>("behaviour"); // -1: no variable
        QTest::addColumn<bool>("replaced");
        // clang-format off
        QTest::newRow("a silent bus is left") << static_cast<int>(Behaviour::Silent) << true;
        QTest::newRow("an answering bus is kept") << static_cast<int>(Behaviour::Answers) << false;
        QTest::newRow("a bus that only authenticates is left") << static_cast<int>(Behaviour::AuthenticatesOnly) << true;
        QTest::newRow("a bus that answers the first call is kept") << static_cast<int>(Behaviour::AnswersHello) << false;
        QTest::newRow("no bus address is kept unset") << -1 << false;
        // clang-format on
    }
    void startLeavesOnlyASilentBus() {
        QFETCH(int, behaviour);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const std::string path = dir.filePath("bus").toStdString();
        std::unique_ptr<FakeBus> bus;
        const std::string address = "unix:path=" + path;
        if (behaviour >= 0) {
            bus = std::make_unique<FakeBus>(path, false, static_cast<Behaviour>(behaviour));
            qputenv("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        } else {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        const std::string line = leaveSilentSessionBus("rentcalc");
        if (replaced) {
            QCOMPARE(QString::fromStdString(line),
                     QString::fromUtf8("rentcalc: сеансовая шина D-Bus (") +
                         QString::fromStdString(address) +
                         QString::fromUtf8(") не ответила за 2 с; программа работает без "
                                           "специальных возможностей (моста AT-SPI)"));
            QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("silent:"));
            QCOMPARE(probeSessionBus("silent:", kTimeout), BusAnswer::Unreachable);
        } else {
            QCOMPARE(line, std::string());
            QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), behaviour >= 0);
            if (behaviour >= 0)
                QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(address.c_str()));
        }
    }

    // A real message bus takes the probe's Hello for what it is and answers it at once. The
    // daemon is started with fork and exec: the thread sanitizer's runtime cannot follow the
    // clone that QProcess makes.
    void aRealBusAnswersTheFirstCall() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string address = "unix:path=" + dir.filePath("bus").toStdString();
        int output[2];
        QVERIFY(pipe2(output, O_CLOEXEC) == 0);
        const pid_t daemon = fork();
        QVERIFY(daemon >= 0);
        if (daemon == 0) {
            dup2(output[1], STDOUT_FILENO);
            const std::string option = "--address=" + address;
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
                   option.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[1]);
        // the daemon prints its address once it listens; nothing comes when it is not installed
        pollfd ready{output[0], POLLIN, 0};
        char printed[512];
        const bool listening =
            poll(&ready, 1, kWaitMilliseconds) == 1 && read(output[0], printed, 512) > 0;
        BusAnswer answer = BusAnswer::Unreachable;
        auto took = std::chrono::steady_clock::duration::zero();
        if (listening) {
            const auto start = std::chrono::steady_clock::now();
            answer = probeSessionBus(address, kAnswerTimeout);
            took = std::chrono::steady_clock::now() - start;
        }
        kill(daemon, SIGTERM);
        waitpid(daemon, nullptr, 0);
        close(output[0]);
        if (!listening)
            QSKIP("dbus-daemon is not installed or did not start");
        QCOMPARE(answer, BusAnswer::Answered);
        // answered at once, not at the end of the time allowed
        QVERIFY(took < kAnswerTimeout);
    }
};

QTEST_GUILESS_MAIN(TestAccessibilityBus)
#include "tst_accessibility_bus.moc"
