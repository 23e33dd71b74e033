// The player: takes hits on its hit points, dies by fading the screen to black and loading
// the result scene, fades in when the mission starts, grants bullet time, and steps its
// body and weapons on one command a frame (from the devices, or from an autoplay driver).
#pragma once

#include "engine/object.hpp"
#include "kit/damageable.hpp"
#include "kit/player/bullet_time.hpp"
#include "kit/player/combat_feedback.hpp"
#include "kit/player/player_command.hpp"

#include <optional>
#include <string>

namespace kit {

class FPSWalker;
class PlayerWeapons;
class ScreenFade;

class FPSPlayer : public engine::Component, public Damageable {
public:
    static constexpr std::string_view type_name = "FPSPlayer";
    static void describe(engine::ClassBuilder<FPSPlayer>& c);

    float hitPoints = 100;
    float maximumHitPoints = 100;
    engine::ObjectRef cameraObject;
    float fadeInTime = 1.5f;
    float deathFadeTime = 1.2f;
    std::string deathScene = "level_end";
    float bulletTimeScale = 0.35f;
    std::string painSound; // one-shots of the AudioSource on the player, when it has one
    std::string dieSound;

    // The player of the running scene, or nullptr.
    static FPSPlayer* find(engine::Application& app);

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;
    void on_destroy() override;

    void take_hit(const Hit& hit) override;
    void heal(float amount);
    bool dead() const { return dead_; }
    // The hits taken and the marks of the player's own strikes, for the HUD.
    CombatFeedback& feedback() { return feedback_; }
    const CombatFeedback& feedback() const { return feedback_; }

    // Slow motion for `seconds` of real time (see BulletTime for how it meets a pause).
    void bullet_time(float seconds);
    bool in_bullet_time() const { return bullet_time_.active(); }

    // Used for this frame's step instead of the devices; an autoplay driver sets it every frame.
    void drive(const PlayerCommand& command) { driven_ = command; }
    // Whether the coming step takes a driver's command rather than the devices.
    bool driven() const { return driven_.has_value(); }
    // Looks, walks, jumps, fires and reloads as the command says; nothing once dead.
    void step(const PlayerCommand& command);

    engine::Object& camera() const;
    FPSWalker* walker() const;
    PlayerWeapons* weapons() const;
    ScreenFade* screen_fade() const;

private:
    void die();
    engine::Routine<void> fade_out_and_leave();
    void play(const std::string& clip);

    BulletTime bullet_time_;
    CombatFeedback feedback_;
    std::optional<PlayerCommand> driven_;
    bool dead_ = false;
};

} // namespace kit
