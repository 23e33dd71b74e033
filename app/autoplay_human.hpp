// A computer player with a person's limits: it knows only the zombies it has seen in its view,
// reacts after a moment, turns the view with pointer travel no faster than a hand does, settles
// its aim while it tracks, taps the fire button, and walks with the keys; all of it goes
// through the window's input mapping, as a person's mouse and keyboard do.
#pragma once

#include "app/autoplay_player.hpp"
#include "window/input_mapping.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Application;
class Object;
} // namespace engine

namespace app {

class HumanPlayer {
public:
    // Seconds from a zombie coming into view, or a hit felt, to the hand's first move.
    static constexpr double reaction_time = 0.25;
    // Degrees a second the hand turns the view at most.
    static constexpr float turn_rate = 360.0f;
    // Share of the way to the aim point the hand covers in a second, before the rate limit.
    static constexpr float hand_speed = 12.0f;
    // At most 5 taps a second; the button stays down this long in a tap.
    static constexpr double tap_interval = 0.2;
    static constexpr double tap_hold = 0.06;
    // Degrees off on a new target, shrinking while it tracks it down to the steady error.
    static constexpr float first_aim_error = 5.0f;
    static constexpr float steady_aim_error = 0.4f;
    static constexpr double aim_settle_time = 0.4;
    // The view of the default window: 60 degrees high at 16:9.
    static constexpr float vertical_field_of_view = 60.0f;
    static constexpr float aspect = 16.0f / 9.0f;
    // A zombie that leaves the view stays in mind this long.
    static constexpr double memory = 1.0;
    // A zombie's growl or swipe is heard from this far, wherever it is, and tells where it is.
    static constexpr float hearing_range = 25.0f;

    // With `window_hands`, it plays through a window's own mapping, which the window applies
    // at its step; without, through a mapping of its own that it applies itself.
    HumanPlayer(engine::Application& app, int mode, std::uint64_t seed, window::InputMapping* window_hands = nullptr);

    // Moves the mouse and presses keys for the coming step of `step_seconds`, and hands them to
    // the game's input through the mapping; called before every frame.
    void before_frame(double step_seconds);

    const std::string& activity() const { return planner_.activity(); }
    // The window's own calls its hands made since the last take (a weapon change), for a recording.
    std::vector<std::string> take_window_calls() { return std::exchange(window_calls_, {}); }

    // When each tap pressed the fire button, for checking the tap rate.
    const std::vector<double>& taps() const { return taps_; }
    // Seconds from a zombie coming into view to the first tap at it, one per zombie shot at.
    const std::vector<double>& reactions() const { return reactions_; }

private:
    struct Sight {
        double first_seen = 0;
        double last_seen = 0;
        bool fired_at = false;
    };

    void look_around(double now);
    std::vector<engine::Vec3> sounds_heard(const engine::Vec3& here);
    bool in_view(const engine::Object& thing) const;
    bool sees(const engine::Object& thing) const;
    bool noticed(const engine::Object& thing) const;
    void aim(const AutoplayPlayer::Target& target, double now, double dt);
    void turn_towards(const engine::Vec3& direction, double dt, float limit_scale);
    void walk(const engine::Vec3& point);
    void hold(window::DeviceKey key, bool down);
    bool tap_fire(double now); // false when the last tap is too recent
    void release_fire(double now);
    void release_everything();
    void feel_hits(double now);

    engine::Application& app_;
    AutoplayPlayer planner_;
    window::InputMapping own_hands_;
    window::InputMapping& hands_;
    bool applies_hands_; // false when a window applies them
    std::vector<std::string> window_calls_;
    std::mt19937_64 random_;
    std::unordered_map<const engine::Object*, Sight> sights_;
    std::size_t heard_sounds_ = 0; // sounds of the audio history already listened to

    const engine::Object* tracked_ = nullptr; // the zombie or drum in the sights
    engine::Vec2 aim_error_{0, 0};            // degrees right and down
    engine::Vec2 steady_error_{0, 0};
    engine::Vec2 pixel_remainder_{0, 0};
    engine::Vec2 last_turn_{0, 0}; // degrees the hand turned the view this step

    bool fire_down_ = false;
    double fire_pressed_at_ = -1e9;
    bool reload_down_ = false;
    bool held_[4] = {}; // the walk keys, w a s d

    std::uint64_t hits_felt_ = 0;
    double hit_felt_at_ = -1e9;
    engine::Vec3 hit_from_{0, 0, 0};

    std::vector<double> taps_;
    std::vector<double> reactions_;
};

} // namespace app
