// The device's network services: the reachability flag and a ping with its reply time.
// The desktop default is the simulated device (a flag from the device settings, a ping that
// answers after a set time, nothing sent); a real ping goes out only where the settings
// name a target: an ICMP echo through an unprivileged datagram socket where the system
// allows it, else a timed TCP connect to a port of the target.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Application;
}

namespace platform {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// One ping. It finishes once, with a reply time in whole milliseconds or without a reply.
class Ping {
public:
    virtual ~Ping() = default;
    virtual bool isDone() const = 0;
    // The reply time once done with a reply; -1 while running and when none came.
    virtual int time() const = 0;
    // The address asked for; a real ping reports the settings' target instead when one is set.
    virtual const std::string& ip() const = 0;
};

enum class PingMode { simulated, icmp, tcp };

struct DeviceNetworkSettings {
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    PingMode ping_mode = PingMode::simulated;
    // The simulated device's reply time; empty means it never answers.
    std::optional<int> simulated_reply_ms = 30;
    // Real pings go here instead of the address the game asks for; empty keeps the game's.
    std::string ping_target;
    int tcp_port = 80;
    // A real ping that has not answered by then is done without a reply.
    int ping_give_up_ms = 5000;
};

class DeviceNetwork {
public:
    explicit DeviceNetwork(engine::Application& app);
    ~DeviceNetwork();

    NetworkReachability reachability() const { return settings_.reachability; }
    bool reachable() const { return reachability() != NetworkReachability::NotReachable; }

    // Starts a ping to `ip` (or to the settings' target); it progresses as the application's
    // frames run (the simulated one on the application's unscaled time). A real ping's reply
    // time is read by the frame poll that sees the answer, so it includes the wait for that
    // frame. A real ping that cannot go out (not an IPv4 address, no socket) is done at once
    // without a reply, and the log says why.
    std::shared_ptr<Ping> start_ping(const std::string& ip);
    // True once the system refused an unprivileged ICMP socket; ICMP pings go out as TCP
    // connects to tcp_port from then on.
    bool icmp_refused() const;

    DeviceNetworkSettings& settings() { return settings_; }
    // {"reachability": "local" | "carrier" | "none", "ping": "simulated" | "icmp" | "tcp",
    //  "simulated_reply_ms": 30 | null, "ping_target": "127.0.0.1" | "", "tcp_port": 80,
    //  "ping_give_up_ms": 5000}
    // Every key is optional; one that is absent keeps its current value. Throws
    // std::invalid_argument naming the key (an unknown one too); nothing changes on a
    // refused document. The file form adds the file's name to the message.
    void load_settings(const nlohmann::json& settings);
    void load_settings_file(const std::filesystem::path& file);

private:
    struct Pings;
    engine::Application& app_;
    DeviceNetworkSettings settings_;
    std::unique_ptr<Pings> pings_;
};

// The running application's device network, made on first use with the bundled device
// settings (content folder "settings/device.json" when present).
DeviceNetwork& device_network(engine::Application& app);

} // namespace platform
