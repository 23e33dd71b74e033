// Keys, buttons and controllers from SDL.
#include "window/sdl_input.hpp"

#include <SDL.h>

#include <algorithm>

namespace window {

namespace {

// Translates SDL keys, mouse buttons and game controllers into the game's own input types. Keys
// and buttons are plain lookups that return nothing when unbound. GamePads opens the controllers
// present at the start, follows plug events through handle(), and reads the first open one in
// state(). It owns the handles in pads_ and closes each on removal or destruction, so SDL's
// controller support must be running for its whole life.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

bool button(SDL_GameController* pad, SDL_GameControllerButton which) { return SDL_GameControllerGetButton(pad, which) != 0; }

} // namespace

std::optional<DeviceKey> device_key_of_scancode(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_W:
        return DeviceKey::w;
    case SDL_SCANCODE_A:
        return DeviceKey::a;
    case SDL_SCANCODE_S:
        return DeviceKey::s;
    case SDL_SCANCODE_D:
        return DeviceKey::d;
    case SDL_SCANCODE_UP:
        return DeviceKey::w;
    case SDL_SCANCODE_LEFT:
        return DeviceKey::a;
    case SDL_SCANCODE_DOWN:
        return DeviceKey::s;
    case SDL_SCANCODE_RIGHT:
        return DeviceKey::d;
    case SDL_SCANCODE_E:
        return DeviceKey::e;
    case SDL_SCANCODE_R:
        return DeviceKey::r;
    case SDL_SCANCODE_Q:
        return DeviceKey::q;
    case SDL_SCANCODE_SPACE:
        return DeviceKey::space;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return DeviceKey::shift;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        return DeviceKey::escape;
    case SDL_SCANCODE_TAB:
        return DeviceKey::tab;
    default:
        return std::nullopt;
    }
}

std::optional<DeviceKey> device_key_of_mouse_button(int which) {
    if (which == SDL_BUTTON_LEFT) return DeviceKey::mouse_left;
    if (which == SDL_BUTTON_RIGHT) return DeviceKey::mouse_right;
    return std::nullopt;
}

GamePads::GamePads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) open(i);
}

GamePads::~GamePads() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
}

void GamePads::open(int device_index) {
    // Opening can fail and return null. Such a device is not stored, so pads_ holds no null
    // handles.
    if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) pads_.push_back(pad);
}

void GamePads::handle(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // An added event carries a device index but a removed event an instance id, so the index
        // is converted before comparing.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
        // SDL also reports controllers already present at the start as added, and the constructor
        // has opened those. Without this check they would be listed twice.
        const bool known = std::any_of(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
        });
        if (!known) open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::erase_if(pads_, [&](SDL_GameController* pad) {
            // The id must be read before the handle is closed. Returning true then drops the
            // closed handle from the list.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != event.cdevice.which) return false;
            SDL_GameControllerClose(pad);
            return true;
        });
    }
}

PadState GamePads::state() const {
    PadState state;
    if (pads_.empty()) return state;
    // The controller opened earliest is used. When it is unplugged, the next in the list takes
    // over.
    SDL_GameController* pad = pads_.front();
    state.connected = true;
    // The sticks' y axes point down; the game's forward and up point the other way.
    state.move = {stick(pad, SDL_CONTROLLER_AXIS_LEFTX), -stick(pad, SDL_CONTROLLER_AXIS_LEFTY)};
    state.look = {stick(pad, SDL_CONTROLLER_AXIS_RIGHTX), -stick(pad, SDL_CONTROLLER_AXIS_RIGHTY)};
    // The lower bound keeps a slightly negative reading from becoming a negative pull.
    state.fire = std::max(0.0f, stick(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.aim = std::max(0.0f, stick(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.jump = button(pad, SDL_CONTROLLER_BUTTON_A);
    state.reload = button(pad, SDL_CONTROLLER_BUTTON_X);
    state.change_weapon = button(pad, SDL_CONTROLLER_BUTTON_Y);
    state.back = button(pad, SDL_CONTROLLER_BUTTON_START) || button(pad, SDL_CONTROLLER_BUTTON_B);
    return state;
}

} // namespace window
