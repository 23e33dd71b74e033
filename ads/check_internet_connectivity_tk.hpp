// The connectivity check behind the ad callers: one ping at a time to a public resolver,
// waited for in short steps up to a time budget, answered yes or no by callback.
#pragma once

#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Ping;
}

class CheckInternetConnectivity_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "CheckInternetConnectivity_TK";
    static void describe(engine::ClassBuilder<CheckInternetConnectivity_TK>& c);

    using Callback = std::function<void(bool, std::shared_ptr<platform::Ping>)>;

    // The IPv4 address of a widely used public DNS resolver; the desktop build's simulated
    // device answers for it, so nothing leaves the machine.
    static constexpr std::string_view ping_target = "8.8.8.8";
    static constexpr double wait_step_seconds = 0.05;
    // A reply this slow or slower counts as no connection.
    static constexpr int too_slow_ms = 120;

    // The check that callers use, or nullptr while none is alive.
    static CheckInternetConnectivity_TK* _instance(engine::Application& app);
    static CheckInternetConnectivity_TK& required_instance(engine::Application& app);

    float timeOut = 1;
    float tempTime = 0;
    bool busy = false;

    void awake() override;

    void CheckInternetConnection(Callback action);
    engine::Routine<> StartPing(std::string ip, Callback action);
    void PingFinished(std::shared_ptr<platform::Ping> p, const Callback& action);
};
