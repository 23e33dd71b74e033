// The connectivity check.
#include "ads/check_internet_connectivity_tk.hpp"

#include "ads/live_slot.hpp"
#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "platform/device_network.hpp"

namespace {
// Runs one ping at a time and reports by callback whether the device is online.
// CheckInternetConnection() claims the busy flag and starts the StartPing() routine, which adds up
// waiting time in tempTime until the ping is done or timeOut is reached. PingFinished() then
// clears both fields and calls back, so the next check starts from zero.
struct CheckClassWide {
    ads::LiveSlot<CheckInternetConnectivity_TK> instance;
};
} // namespace

void CheckInternetConnectivity_TK::describe(engine::ClassBuilder<CheckInternetConnectivity_TK>& c) {
    c.field("timeOut", &CheckInternetConnectivity_TK::timeOut)
        .field("tempTime", &CheckInternetConnectivity_TK::tempTime)
        .field("busy", &CheckInternetConnectivity_TK::busy);
}

CheckInternetConnectivity_TK* CheckInternetConnectivity_TK::_instance(engine::Application& app) {
    return app.class_wide<CheckClassWide>().instance.get();
}

CheckInternetConnectivity_TK& CheckInternetConnectivity_TK::required_instance(engine::Application& app) {
    return app.class_wide<CheckClassWide>().instance.required("_instance");
}

void CheckInternetConnectivity_TK::awake() {
    auto& slot = app().class_wide<CheckClassWide>().instance;
    // The first component to wake keeps the slot while it is filled; later ones do not replace it.
    if (!slot) slot.set(*this);
}

void CheckInternetConnectivity_TK::CheckInternetConnection(Callback action) {
    // A request made during a running check is dropped, and its callback is not called.
    if (busy) return;
    busy = true;
    start_routine(StartPing(std::string(ping_target), std::move(action)));
}

// Each step counts the length of the frame it resumes in, not the wait step's, as the
// game's timing has always done.
engine::Routine<> CheckInternetConnectivity_TK::StartPing(std::string ip, Callback action) {
    const auto step = engine::wait_seconds(wait_step_seconds);
    std::shared_ptr<platform::Ping> p = platform::device_network(app()).start_ping(ip);
    // With frames of 0.02 s and a budget of 1, about 50 steps of 0.05 s pass, or some 2.5 s of
    // real time.
    while (!p->isDone() && tempTime < timeOut) {
        tempTime += app().time().delta_time();
        co_await step;
    }
    PingFinished(std::move(p), action);
}

// A finished ping without a reply time counts as no answer.
void CheckInternetConnectivity_TK::PingFinished(std::shared_ptr<platform::Ping> p, const Callback& action) {
    // Saved before the reset, which must precede the callback so that the callback can start
    // another check.
    const float counted = tempTime;
    busy = false;
    tempTime = 0;
    // A reply of 119 ms counts as online, one of 120 ms does not.
    const bool answered = counted < timeOut && p->time() >= 0 && p->time() < too_slow_ms;
    action(answered, std::move(p));
}
