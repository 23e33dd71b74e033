// The simulated device's ping: nothing is sent, the reply comes after a set time on the application's clock.
#include "platform/ping_kinds.hpp"

namespace platform {

namespace {

class SimulatedPing final : public PolledPing {
public:
    SimulatedPing(std::string ip, std::optional<int> reply_ms, double started_at)
        : PolledPing(std::move(ip)), answer_after_ms_(reply_ms), started_at_(started_at) {}

private:
    void look(double unscaled_now) override {
        if (!answer_after_ms_) return;
        // Frame lengths add up with rounding: six frames of 1/60 s must still reach 100 ms.
        constexpr double slack_ms = 1e-6;
        if ((unscaled_now - started_at_) * 1000.0 + slack_ms >= *answer_after_ms_) finish(*answer_after_ms_);
    }

    std::optional<int> answer_after_ms_;
    double started_at_;
};

class UnansweredPing final : public PolledPing {
public:
    UnansweredPing(std::string ip, std::string reason) : PolledPing(std::move(ip)) { finish(std::nullopt, std::move(reason)); }

private:
    void look(double) override {}
};

} // namespace

std::shared_ptr<PolledPing> start_simulated_ping(std::string ip, std::optional<int> reply_ms, double unscaled_now) {
    return std::make_shared<SimulatedPing>(std::move(ip), reply_ms, unscaled_now);
}

std::shared_ptr<PolledPing> unanswered_ping(std::string ip, std::string reason) {
    return std::make_shared<UnansweredPing>(std::move(ip), std::move(reason));
}

} // namespace platform
