// SDL's keyboard, mouse and game controller events in the window's terms.
#pragma once

#include "window/input_mapping.hpp"

#include <optional>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace window {

std::optional<DeviceKey> device_key_of_scancode(int scancode);
std::optional<DeviceKey> device_key_of_mouse_button(int button);

// The game controllers plugged in; the first one drives the player.
class GamePads {
public:
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Opens and closes controllers as they come and go.
    void handle(const SDL_Event& event);
    PadState state() const;

private:
    void open(int device_index);
    std::vector<_SDL_GameController*> pads_;
};

} // namespace window
