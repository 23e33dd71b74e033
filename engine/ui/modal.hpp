// A panel that wants the player's answer before anything else on screen: while it is up, the
// window dims everything under it and lets the pointer reach nothing else.
#pragma once

#include "engine/object.hpp"

namespace engine {

class World;

// Of two modal panels up at once, the one with the higher priority is answered first (the
// consent before the daily calendar); the other waits, undrawn, until it is on top.
class Modal : public Component {
public:
    static constexpr std::string_view type_name = "Modal";
    static void describe(ClassBuilder<Modal>& c);

    int priority = 0;
};

// The dimming of the screen behind the top modal panel.
inline constexpr Color modal_backdrop_colour{0, 0, 0, 0.62f};

// The modal panel on screen that takes the player's answer now: the highest priority, the
// last drawn among equals; null when no modal panel is up.
Object* top_modal(const World& world);

} // namespace engine
