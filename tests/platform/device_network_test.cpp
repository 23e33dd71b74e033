// The device network: the simulated ping on the application's frames, real pings to this
// machine's loopback only, and the device settings that choose between them.
#include "platform/device_network.hpp"

#include "loopback_server.hpp"
#include "support/probe.hpp"
#include "temp_folder.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A socket bound to a loopback port: closed, listening, or too busy to answer.
class LoopbackPort {
public:
    // `backlog` -1 leaves the port closed; 0 lets one connection wait and drops the next one's SYN.
    explicit LoopbackPort(int backlog) {
        // Non-blocking, so that `accepted_one` can look for a connection without waiting for one.
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The port stays 0, which lets the system choose a free one; `getsockname` then tells
        // which, so tests running side by side do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0) throw std::runtime_error("cannot bind a loopback port");
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // A port that is bound but not listening refuses connections, and while it is bound no
        // other program can be given it, so "closed" stays true for the whole test.
        if (backlog >= 0) ::listen(socket_, backlog);
    }
    ~LoopbackPort() { ::close(socket_); }
    // A copy would close the same descriptor a second time.
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    int port() const { return port_; }
    // Takes one waiting connection out of the queue, so a second call reports the next one and not
    // the same one again.
    bool accepted_one() const {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // With nothing waiting, the non-blocking accept fails at once, and that counts as no
        // connection.
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

class DeviceNetworkTest : public ::testing::Test {
protected:
    engine::Application app{test::test_config()};
    // A network of the test's own, separate from the one `device_network(app)` hands out. It
    // refers to `app`, so it has to be declared after it.
    platform::DeviceNetwork network{app};

    // Call this before `start_ping`. It also sets the target, so these pings stay on this machine
    // whatever address the test passes.
    void use_real_ping(platform::PingMode mode, int port) {
        network.settings().ping_mode = mode;
        network.settings().tcp_port = port;
        network.settings().ping_target = "127.0.0.1";
    }
    // Frames until the ping ends; the bound only keeps a broken build from hanging.
    void run_until_done(const platform::Ping& ping) {
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (!ping.isDone() && std::chrono::steady_clock::now() < give_up) {
            // Both clocks have to advance: the frame gives the network its turn to look at the
            // ping, and the short sleep gives the socket real time to answer.
            app.frame(1.0 / 60);
            std::this_thread::sleep_for(1ms);
        }
        // An ASSERT in a helper leaves only the helper, so the test goes on to its own checks
        // after a failure here.
        ASSERT_TRUE(ping.isDone());
    }
};

TEST(DeviceNetworkSimulated, ThePingAnswersOnTheApplicationsFrames) {
    struct Case {
        const char* name;
        std::optional<int> reply_ms;
        double started_after; // seconds of frames before the ping starts
        std::vector<double> frames;
        bool done;
    };
    const Case cases[] = {
        {"30 ms after one 50 ms frame", 30, 0, {0.05}, true},
        {"30 ms after one 29 ms frame", 30, 0, {0.029}, false},
        {"100 ms after six 60 Hz frames, whose sum rounds below 0.1 s", 100, 0, std::vector<double>(6, 1.0 / 60), true},
        {"100 ms after five 60 Hz frames", 100, 0, std::vector<double>(5, 1.0 / 60), false},
        {"counted from its own start, not the run's", 30, 1.0, {0.02}, false},
        {"0 ms before any frame", 0, 0, {}, true},
        {"never, after ten seconds", std::nullopt, 0, std::vector<double>(200, 0.05), false},
    };
    for (const Case& c : cases) {
        engine::Application run{test::test_config()};
        platform::DeviceNetwork device{run};
        device.settings().simulated_reply_ms = c.reply_ms;
        if (c.started_after > 0) run.frame(c.started_after);
        const auto ping = device.start_ping("8.8.8.8");
        for (const double seconds : c.frames)
            run.frame(seconds);
        EXPECT_EQ(ping->isDone(), c.done) << c.name;
        EXPECT_EQ(ping->time(), c.done ? *c.reply_ms : -1) << c.name;
        EXPECT_EQ(ping->ip(), "8.8.8.8") << c.name;
    }
}

TEST_F(DeviceNetworkTest, ATcpPingToALoopbackServerAnswers) {
    test::LoopbackServer server;
    // Started before its port is asked for and before the ping goes out, so there is something to
    // connect to.
    server.start();
    use_real_ping(platform::PingMode::tcp, server.port());
    const auto ping = network.start_ping("127.0.0.1");
    run_until_done(*ping);
    EXPECT_GE(ping->time(), 0);
    EXPECT_LT(ping->time(), 1000);
}

TEST_F(DeviceNetworkTest, ATcpPingToAClosedPortCountsTheRefusalAsTheReply) {
    // Nothing listens here, so the connection is refused. A refusal still comes from the other
    // machine, which makes the round trip measurable.
    const LoopbackPort closed(-1);
    use_real_ping(platform::PingMode::tcp, closed.port());
    const auto ping = network.start_ping("127.0.0.1");
    run_until_done(*ping);
    EXPECT_GE(ping->time(), 0);
}

TEST_F(DeviceNetworkTest, ATcpPingWithoutAnAnswerIsGivenUp) {
    // This listener never accepts. The `waiting` socket fills its queue, so the ping's own attempt
    // gets neither a connection nor a refusal, and only the time limit can end it.
    const LoopbackPort busy(0);
    const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(busy.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes this connection without an accept, so the call returns. It has to
    // succeed before the ping starts, or the ping would take the free place and be answered.
    ASSERT_EQ(::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    use_real_ping(platform::PingMode::tcp, busy.port());
    network.settings().ping_give_up_ms = 50;
    const auto ping = network.start_ping("127.0.0.1");
    run_until_done(*ping);
    ::close(waiting);
    EXPECT_EQ(ping->time(), -1);
    // Stops the test on an empty log, where `back()` would have no element to return.
    ASSERT_FALSE(app.log().recent().empty());
    EXPECT_EQ(app.log().recent().back().second, "ping 127.0.0.1: no reply, no answer within 50 ms, so the ping was given up");
}

TEST_F(DeviceNetworkTest, RealPingsGoToTheTargetInsteadOfTheGamesAddress) {
    // The queue holds the ping's connection until `accepted_one` collects it, so no thread has to
    // accept while the frames run.
    const LoopbackPort listener(4);
    use_real_ping(platform::PingMode::tcp, listener.port());
    // Also a loopback address, but not the one the listener is bound to. A ping that went to the
    // game's address would not reach the listener, and `ip()` would show the difference.
    const auto ping = network.start_ping("127.0.0.3");
    run_until_done(*ping);
    EXPECT_EQ(ping->ip(), "127.0.0.1");
    EXPECT_TRUE(listener.accepted_one()) << "the connection reached the target";
}

TEST_F(DeviceNetworkTest, AnIcmpPingAnswersOrFallsBackToTcp) {
    const LoopbackPort closed(-1);
    use_real_ping(platform::PingMode::icmp, closed.port());
    const auto ping = network.start_ping("127.0.0.1");
    run_until_done(*ping);
    EXPECT_GE(ping->time(), 0);
    if (network.icmp_refused()) {
        std::cout << "[   NOTE   ] this system refuses unprivileged ICMP sockets; the ping fell back to TCP\n";
        const auto second = network.start_ping("127.0.0.1");
        run_until_done(*second);
        EXPECT_GE(second->time(), 0);
        std::size_t notices = 0;
        for (const auto& line : app.log().recent())
            notices += line.second.find("ICMP") != std::string::npos;
        EXPECT_EQ(notices, 1u) << "the fallback is logged once, not for every ping";
    }
}

TEST_F(DeviceNetworkTest, APingThatCannotGoOutEndsAtOnceWithoutAReply) {
    network.settings().ping_mode = platform::PingMode::tcp;
    // A name is not looked up; only a numeric IPv4 address can be pinged. The ping is already over
    // when `start_ping` returns, so no frame is run before the checks.
    const auto ping = network.start_ping("dns.example");
    EXPECT_TRUE(ping->isDone());
    EXPECT_EQ(ping->time(), -1);
    ASSERT_FALSE(app.log().recent().empty());
    EXPECT_NE(app.log().recent().back().second.find("\"dns.example\" is not an IPv4 address"), std::string::npos)
        << app.log().recent().back().second;
}

TEST_F(DeviceNetworkTest, SettingsReadEveryKeyAndKeepThoseLeftOut) {
    network.load_settings(nlohmann::json::parse(
        R"({"reachability": "carrier", "ping": "tcp", "simulated_reply_ms": null, "ping_target": "127.0.0.1", "tcp_port": 8080, "ping_give_up_ms": 250})"));
    const auto& s = network.settings();
    EXPECT_EQ(s.reachability, platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(s.ping_mode, platform::PingMode::tcp);
    // A null in the document is a value of its own, "never answers", and differs from leaving the
    // key out, which keeps the earlier setting.
    EXPECT_EQ(s.simulated_reply_ms, std::nullopt);
    EXPECT_EQ(s.ping_target, "127.0.0.1");
    EXPECT_EQ(s.tcp_port, 8080);
    EXPECT_EQ(s.ping_give_up_ms, 250);

    // A second document changes only the keys it names: the port stays 8080, and does not fall
    // back to the 80 a new network starts with.
    network.load_settings(nlohmann::json::parse(R"({"reachability": "none"})"));
    EXPECT_FALSE(network.reachable());
    EXPECT_EQ(network.settings().tcp_port, 8080);
}

TEST_F(DeviceNetworkTest, ARefusedDocumentNamesItsKeyAndChangesNothing) {
    struct Case {
        const char* document;
        const char* named;
    };
    // Several cases pair a good "ping": "tcp" with a faulty key. As "ping" sorts before those
    // keys, a loader that applied values one by one would have switched the mode before it failed.
    // The port cases sit just outside both ends of 1 to 65535.
    const Case cases[] = {
        {R"({"reachability": "wifi"})", "\"reachability\""},
        {R"({"ping": 1})", "\"ping\""},
        {R"({"ping": "tcp", "simulated_reply_ms": -1})", "\"simulated_reply_ms\""},
        {R"({"simulated_reply_ms": 2.5})", "\"simulated_reply_ms\""},
        {R"({"ping": "tcp", "tcp_port": 0})", "\"tcp_port\""},
        {R"({"tcp_port": 65536})", "\"tcp_port\""},
        {R"({"ping_target": "dns.google"})", "\"ping_target\""},
        {R"({"ping_give_up_ms": 0})", "\"ping_give_up_ms\""},
        {R"({"ping": "tcp", "pingTarget": "127.0.0.1"})", "\"pingTarget\""},
        {R"(["local"])", "a JSON object"},
    };
    for (const Case& c : cases) {
        try {
            network.load_settings(nlohmann::json::parse(c.document));
            ADD_FAILURE() << c.document << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // One network serves all cases, so these starting values must survive every refusal in
        // turn.
        EXPECT_EQ(network.settings().ping_mode, platform::PingMode::simulated) << c.document;
        EXPECT_EQ(network.settings().tcp_port, 80) << c.document;
    }
}

TEST(DeviceNetworkBundled, TheShippedDeviceIsTheSimulatedOne) {
    engine::Application app{test::test_config()};
    platform::DeviceNetwork& device = platform::device_network(app);
    // Repeated calls return the same object, so a setting changed through one reference is seen by
    // all users of the application's network.
    EXPECT_EQ(&platform::device_network(app), &device);
    EXPECT_EQ(device.reachability(), platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(device.settings().ping_mode, platform::PingMode::simulated);
    EXPECT_EQ(device.settings().simulated_reply_ms, 30);
}

TEST(DeviceNetworkBundled, ABrokenDeviceFileIsLoggedAndTheSimulatedDeviceKept) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "settings");
    // The mode is valid and only the port has the wrong type. Finding the mode still simulated
    // afterwards shows that the file is refused as a whole.
    folder.write("settings/device.json", std::string(R"({"ping": "icmp", "tcp_port": "http"})"));
    engine::Application app{test::test_config(folder.path())};
    EXPECT_EQ(platform::device_network(app).settings().ping_mode, platform::PingMode::simulated);
    ASSERT_FALSE(app.log().recent().empty());
    EXPECT_NE(app.log().recent().back().second.find("device.json"), std::string::npos);
    EXPECT_NE(app.log().recent().back().second.find("\"tcp_port\""), std::string::npos);
}

} // namespace
