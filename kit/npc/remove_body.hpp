// Clears a dead body away: while enabled, destroys its object `bodyStayTime` seconds after
// it was switched on, so fallen zombies do not pile up over a mission.
#pragma once

#include "engine/object.hpp"

namespace kit {

class RemoveBody : public engine::Component {
public:
    static constexpr std::string_view type_name = "RemoveBody";
    static void describe(engine::ClassBuilder<RemoveBody>& c);

    float bodyStayTime = 15.0f;

    void on_enable() override;
    void on_disable() override;

    // Restarts the count with a new stay time and switches the removal on.
    void begin(float stay_time);
    void RemoveNow();
};

} // namespace kit
