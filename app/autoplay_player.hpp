// A computer player for headless missions: presses OK, hunts the zombies it can see with
// the gun in hand, walks the navigation mesh to the ones it cannot, and goes for the
// mission's objective zones once the kill count lets them complete.
#pragma once

#include "engine/math.hpp"
#include "engine/object_ref.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Application;
class NavMeshAgent;
class Object;
} // namespace engine

namespace kit {
class AI;
class FPSPlayer;
struct PlayerCommand;
} // namespace kit

namespace app {

class AutoplayPlayer {
public:
    // On its way to a zone that can win the mission, the player only fights zombies that hunt
    // it this close, or that come closer still: a kill would end the mission before the zone.
    static constexpr float objective_threat_range = 5.0f;
    static constexpr float close_threat_range = 2.5f;
    static constexpr float head_aim_chance = 0.35f;
    static constexpr float turn_rate = 540.0f; // degrees per second
    // A head kill counts as a headshot only from closer than 15 units: farther off, the chest.
    static constexpr float headshot_range = 14.0f;

    // `mode` is the mission's mode; `seed` drives the player's own choices (where it aims),
    // apart from the game's random numbers.
    AutoplayPlayer(engine::Application& app, int mode, std::uint64_t seed);

    // Decides this frame's command and hands it to the player; called before every frame.
    void before_frame();

    // This frame's command, without handing it over: nothing while there is no live player in
    // play. A driver with hands of its own carries it out instead.
    std::optional<kit::PlayerCommand> decide();

    // Limits the zombies and drums it may shoot at to those this says it has noticed (all of
    // them unless set).
    void set_sight(std::function<bool(const engine::Object&)> notices) { notices_ = std::move(notices); }

    // The zombies of the scene that are still alive.
    std::vector<kit::AI*> live_zombies() const;

    // What the last decided command fights: the point it aims at, how far off a shot may be
    // there (units at the target), what it shoots at, and the zombie, if that is one.
    struct Target {
        engine::Vec3 point{0, 0, 0};
        float tolerance = 0;
        const engine::Object* object = nullptr;
        kit::AI* zombie = nullptr;
    };
    const std::optional<Target>& target() const { return target_; }
    kit::FPSPlayer* player() const { return player_; }

    // What it was last doing, for a trace line.
    const std::string& activity() const { return activity_; }

private:
    enum class ZoneKind { hostage, exit, bomb, defence };
    struct Zone {
        ZoneKind kind;
        engine::ObjectRef object;
    };
    struct Sighting {
        kit::AI* zombie = nullptr;
        engine::Vec3 aim{0, 0, 0};
        float distance = 0;
    };

    bool press(std::string_view button_name);
    void press_ok_when_shown();
    void change_weapon_when_dry();
    void survey();
    std::optional<Sighting> nearest_visible(const std::vector<kit::AI*>& zombies, bool threats_only, const Zone* guarded);
    kit::AI* nearest_to(const std::vector<kit::AI*>& zombies, const engine::Vec3& point, float within) const;
    std::optional<engine::Vec3> drum_worth_a_shot(const std::vector<kit::AI*>& zombies);
    bool clear_shot(const engine::Vec3& point, const engine::Object& target) const;
    engine::Vec3 aim_point(kit::AI& zombie);
    std::optional<engine::Vec3> objective_destination() const;
    const Zone* defence_zone() const;

    void engage(const engine::Vec3& point, float distance, float tolerance_radius, kit::PlayerCommand& command);
    void turn_towards(const engine::Vec3& point, kit::PlayerCommand& command, float& error_degrees) const;
    void walk_to(const engine::Vec3& goal, kit::PlayerCommand& command);
    void stand_still();
    engine::NavMeshAgent* guide();
    void reload_when_needed(bool in_fight, kit::PlayerCommand& command) const;
    void keep_clear_of(const std::vector<kit::AI*>& zombies, kit::PlayerCommand& command) const;

    engine::Vec3 eye() const;
    engine::Vec3 feet() const;
    bool inside(const Zone& zone) const;

    bool noticed(const kit::AI& zombie) const;
    bool noticed(const engine::Object& thing) const { return !notices_ || notices_(thing); }

    engine::Application& app_;
    int mode_;
    std::function<bool(const engine::Object&)> notices_;
    std::optional<Target> target_;
    std::mt19937_64 random_;
    kit::FPSPlayer* player_ = nullptr;
    std::vector<Zone> zones_;
    std::vector<engine::ObjectRef> drums_;
    double next_survey_ = 0;
    double next_weapon_change_ = 0;
    engine::ObjectRef drum_in_sights_;
    double drum_aimed_since_ = 0;
    engine::ObjectRef given_up_drum_;
    double drum_given_up_until_ = 0;
    engine::ObjectRef guide_;
    std::optional<engine::Vec3> guide_goal_;
    engine::ObjectRef aimed_zombie_;
    bool aim_at_head_ = false;
    engine::Vec3 last_position_{0, 0, 0};
    double stuck_since_ = -1;
    double sidestep_until_ = 0;
    float sidestep_ = 1;
    std::string activity_;
};

} // namespace app
