// The device network: reachability and pings from the device settings, and the frame poll that settles pings.
#include "platform/device_network.hpp"

#include "engine/application.hpp"
#include "platform/json_input.hpp"
#include "platform/ping_kinds.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// Reads the device's network settings from JSON and runs the game's pings under them. start_ping
// chooses a simulated, ICMP or TCP ping by the current settings and polls it once; the Pings frame
// service then polls the unfinished ones until they are done or let go. device_network keeps one
// instance for each application and applies the bundled settings file, if there is one, when it is
// first asked. Bad settings are refused with an exception that names the key and the value found.
std::invalid_argument refused(const std::string& key, const std::string& wanted, const nlohmann::json& found) {
    return std::invalid_argument("device settings: \"" + key + "\" must be " + wanted + ", not " + found.dump());
}

// A value that is not a string equals none of these and ends in the same refusal.
NetworkReachability reachability_from(const nlohmann::json& value) {
    if (value == "local") return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (value == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (value == "none") return NetworkReachability::NotReachable;
    throw refused("reachability", "\"local\", \"carrier\" or \"none\"", value);
}

PingMode ping_mode_from(const nlohmann::json& value) {
    if (value == "simulated") return PingMode::simulated;
    if (value == "icmp") return PingMode::icmp;
    if (value == "tcp") return PingMode::tcp;
    throw refused("ping", "\"simulated\", \"icmp\" or \"tcp\"", value);
}

int int_from(const std::string& key, const nlohmann::json& value, int least, int most) {
    const std::string wanted = "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    if (!value.is_number_integer()) throw refused(key, wanted, value);
    // An unsigned value beyond the signed range would change sign when read below:
    // 18446744073709551615 would become -1. It is therefore compared as unsigned first, which
    // needs most to be 0 or more.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(most)) throw refused(key, wanted, value);
    const auto number = value.get<std::int64_t>();
    if (number < least || number > most) throw refused(key, wanted, value);
    return static_cast<int>(number);
}

std::string target_from(const nlohmann::json& value) {
    const std::string wanted = "an IPv4 address such as \"127.0.0.1\", or \"\" for the game's own address";
    if (!value.is_string()) throw refused("ping_target", wanted, value);
    const auto target = value.get<std::string>();
    // An empty target is allowed and makes start_ping use the address the game passed.
    if (!target.empty() && !is_ipv4_address(target)) throw refused("ping_target", wanted, value);
    return target;
}

// The application's class-wide slot for its DeviceNetwork, empty until device_network fills it.
struct ApplicationDeviceNetwork {
    std::unique_ptr<DeviceNetwork> network;
};

} // namespace

struct DeviceNetwork::Pings final : engine::FrameService {
    engine::Application& app;
    // Weak, so a ping the game lets go of closes its socket instead of waiting here.
    std::vector<std::weak_ptr<PolledPing>> running;
    // Set at the first refusal and not cleared, so later ICMP pings go straight to TCP and the
    // warning is logged once.
    bool icmp_refused = false;

    explicit Pings(engine::Application& application) : app(application) {}

    ~Pings() override {
        // The game may still hold these pings, and nothing will poll them after this.
        for (const auto& weak : running)
            if (const auto ping = weak.lock()) ping->abandon();
    }

    void poll() override {
        const double now = app.time().unscaled_time();
        // The test both advances a ping and decides whether it leaves the list. A finished ping is
        // removed in the pass that logs its reason, so the reason is logged once.
        std::erase_if(running, [&](const std::weak_ptr<PolledPing>& weak) {
            const auto ping = weak.lock();
            if (!ping) return true;
            ping->poll(now);
            if (ping->isDone() && !ping->no_reply_reason().empty())
                app.log().info("ping " + ping->ip() + ": no reply, " + ping->no_reply_reason());
            return ping->isDone();
        });
    }
};

// The application is given the address of the Pings object, which stays put because it is
// allocated on its own.
DeviceNetwork::DeviceNetwork(engine::Application& app) : app_(app), pings_(std::make_unique<Pings>(app)) {
    app_.add_frame_service(*pings_);
}

// Unregistered here, before the members are destroyed, so the application is not left with a
// dangling service.
DeviceNetwork::~DeviceNetwork() { app_.remove_frame_service(*pings_); }

bool DeviceNetwork::icmp_refused() const { return pings_->icmp_refused; }

std::shared_ptr<Ping> DeviceNetwork::start_ping(const std::string& ip) {
    const double now = app_.time().unscaled_time();
    std::shared_ptr<PolledPing> ping;
    if (settings_.ping_mode == PingMode::simulated) {
        ping = start_simulated_ping(ip, settings_.simulated_reply_ms, now);
    } else {
        // A configured target replaces the game's address for both ICMP and TCP pings; simulated
        // ones keep the game's address.
        const std::string target = settings_.ping_target.empty() ? ip : settings_.ping_target;
        const std::chrono::milliseconds give_up{settings_.ping_give_up_ms};
        try {
            if (settings_.ping_mode == PingMode::icmp && !pings_->icmp_refused) {
                ping = start_icmp_ping(target, give_up);
                // A null result means the system refused the socket. ping stays empty, so the TCP
                // start below serves this same request.
                if (!ping) {
                    pings_->icmp_refused = true;
                    app_.log().warning("ping: this system refuses unprivileged ICMP sockets (see net.ipv4.ping_group_range), so pings "
                                       "go out as TCP connects to port " +
                                       std::to_string(settings_.tcp_port) + " instead");
                }
            }
            if (!ping) ping = start_tcp_ping(target, settings_.tcp_port, give_up);
        } catch (const std::exception& e) {
            app_.log().warning(std::string("ping: ") + e.what() + "; it ends without a reply");
            // A failed start gives the game a ping that ends without a reply, not an exception.
            return unanswered_ping(target, e.what());
        }
    }
    ping->poll(now);
    // Only a weak reference is kept, so the caller must hold the returned ping for it to go on.
    // One that finished in the first poll needs no tracking.
    if (!ping->isDone()) pings_->running.push_back(ping);
    return ping;
}

void DeviceNetwork::load_settings(const nlohmann::json& document) {
    if (!document.is_object())
        throw std::invalid_argument(
            "device settings must be a JSON object such as {\"reachability\": \"local\", \"ping\": \"simulated\"}, not " + document.dump());
    DeviceNetworkSettings next = settings_;
    for (const auto& [key, value] : document.items()) {
        if (key == "reachability") {
            next.reachability = reachability_from(value);
        } else if (key == "ping") {
            next.ping_mode = ping_mode_from(value);
        } else if (key == "simulated_reply_ms") {
            next.simulated_reply_ms =
                value.is_null() ? std::nullopt : std::optional<int>(int_from(key, value, 0, std::numeric_limits<int>::max()));
        } else if (key == "ping_target") {
            next.ping_target = target_from(value);
        } else if (key == "tcp_port") {
            next.tcp_port = int_from(key, value, 1, 65535);
        } else if (key == "ping_give_up_ms") {
            next.ping_give_up_ms = int_from(key, value, 1, std::numeric_limits<int>::max());
        } else {
            throw std::invalid_argument(
                "device settings: there is no key \"" + key +
                "\"; the keys are reachability, ping, simulated_reply_ms, ping_target, tcp_port and ping_give_up_ms");
        }
    }
    settings_ = next;
}

void DeviceNetwork::load_settings_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("device settings file " + file.string() + " could not be opened");
    std::ostringstream text;
    text << in.rdbuf();
    const auto parsed = parse_untrusted_json(text.str());
    if (!parsed) throw std::invalid_argument("device settings file " + file.string() + ": " + parsed.error());
    try {
        load_settings(*parsed);
    } catch (const std::invalid_argument& e) {
        // Puts the file's path in front, since load_settings knows only the document.
        throw std::invalid_argument(file.string() + ": " + e.what());
    }
}

DeviceNetwork& device_network(engine::Application& app) {
    auto& slot = app.class_wide<ApplicationDeviceNetwork>();
    if (slot.network) return *slot.network;
    // Stored before the file is read, so a failed load still leaves a usable network and later
    // calls return it without reading the file again.
    slot.network = std::make_unique<DeviceNetwork>(app);
    const auto bundled = app.config().content_dir / "settings/device.json";
    std::error_code missing;
    // With the error code, a failed lookup counts as no file and does not throw.
    if (!std::filesystem::exists(bundled, missing)) return *slot.network;
    try {
        slot.network->load_settings_file(bundled);
    } catch (const std::exception& e) {
        // The simulated device is the safe default: a broken file must not start real pings.
        app.log().error(std::string(e.what()) + "; the device keeps the simulated defaults");
    }
    return *slot.network;
}

} // namespace platform
