// The daily bonus's time keeper: it survives scene loads, measures the local time since
// the last claim when it is enabled, and lets the calendar be offered again at quit.
#pragma once

#include "engine/object.hpp"
#include "game/store_keys.hpp"

#include <cstdint>

namespace engine {
class Application;
}

class TimeManagement : public engine::Component {
public:
    static constexpr std::string_view type_name = "TimeManagement";

    static inline const store_keys::TextKey& DAILY_BONUS_LAST_TIME = store_keys::DAILY_BONUS_LAST_TIME_;
    static inline const store_keys::IntKey& DAILY_BONUS_NUMBER = store_keys::DAILY_BONUS_NUMBER_;
    static inline const store_keys::IntKey& DONT_SHOW_AGAIN = store_keys::DONT_SHOW_AGAIN_;

    // The time keeper enabled last, or nullptr while none is alive.
    static TimeManagement* instance();
    static TimeManagement* instance(engine::Application& app);

    // Signed 100-ns ticks of local wall-clock time from the last claim to the enable step.
    std::int64_t bonusTimeDifference = 0;

    void awake() override;
    void on_enable() override;
    void on_destroy() override;
    void on_quit() override;

    void GetTheTimeDifference();
};
