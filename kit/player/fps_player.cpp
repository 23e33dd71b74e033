// The player's health, death, fades, bullet time and per-frame step.
#include "kit/player/fps_player.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "kit/player/fps_walker.hpp"
#include "kit/player/screen_fade.hpp"
#include "kit/weapons/live_instance.hpp"
#include "kit/weapons/player_weapons.hpp"

#include <algorithm>

namespace kit {

// Turns one command a frame into movement, reloading and firing, and carries the hit points from
// damage to death. update first lets the slow motion run out, then picks the driver's command or
// the devices' and hands it to step. take_hit leads to die when the points are gone, and from then
// on dead_ blocks steps, hits, healing and new slow motion. The walker, weapons and fade are
// looked up on the same object at each use, and each may be absent.
void FPSPlayer::describe(engine::ClassBuilder<FPSPlayer>& c) {
    c.field("hitPoints", &FPSPlayer::hitPoints)
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .field("cameraObject", &FPSPlayer::cameraObject)
        .field("fadeInTime", &FPSPlayer::fadeInTime)
        .field("deathFadeTime", &FPSPlayer::deathFadeTime)
        .field("deathScene", &FPSPlayer::deathScene)
        .field("bulletTimeScale", &FPSPlayer::bulletTimeScale)
        .field("painSound", &FPSPlayer::painSound)
        .field("dieSound", &FPSPlayer::dieSound);
    c.operation("bullet_time", &FPSPlayer::bullet_time).operation("heal", &FPSPlayer::heal);
}

FPSPlayer* FPSPlayer::find(engine::Application& app) { return live_instance<FPSPlayer>(app); }

void FPSPlayer::on_enable() { claim_live_instance(*this); }

void FPSPlayer::start() {
    if (ScreenFade* fade = screen_fade()) {
        fade->alpha = 1;
        fade->fade_to(0, fadeInTime);
    }
}

void FPSPlayer::update() {
    bullet_time_.tick(app().time());
    const PlayerCommand command = driven_ ? *driven_ : command_from_input(app().input());
    // A driven command lasts one frame, so control falls back to the devices as soon as the driver
    // stops calling drive.
    driven_.reset();
    step(command);
}

void FPSPlayer::on_disable() {
    // Slow motion must not outlive the player, or the next scene would start slowed down.
    bullet_time_.end(app().time());
    release_live_instance(*this);
}

void FPSPlayer::on_destroy() { release_live_instance(*this); }

void FPSPlayer::step(const PlayerCommand& command) {
    if (dead_) return;
    if (FPSWalker* body = walker(); body && body->is_active_and_enabled()) body->apply(command);
    PlayerWeapons* arms = weapons();
    if (!arms) return;
    if (command.reload) arms->reload();
    if (command.fire) arms->fire();
}

void FPSPlayer::take_hit(const Hit& hit) {
    if (dead_ || hit.damage <= 0) return;
    // Recorded before the points are reduced, so the fatal blow reaches the HUD as well. The full
    // damage is kept: a hit of 25 on 10 remaining points is stored as 25.
    feedback_.took_hit(hit.attacker_position, hit.damage, app().time().time());
    hitPoints -= hit.damage;
    if (hitPoints > 0) {
        play(painSound);
        return;
    }
    hitPoints = 0;
    die();
}

void FPSPlayer::heal(float amount) {
    if (dead_ || amount <= 0) return;
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

void FPSPlayer::bullet_time(float seconds) {
    if (dead_) return;
    bullet_time_.begin(app().time(), seconds, bulletTimeScale);
}

void FPSPlayer::die() {
    // Set before anything else in the sequence, so the death sound, the fade and the scene change
    // are started only once.
    dead_ = true;
    // The fade to black runs at full speed whatever slow motion the fatal blow began.
    bullet_time_.end(app().time());
    play(dieSound);
    if (FPSWalker* body = walker()) body->set_enabled(false);
    if (ScreenFade* fade = screen_fade()) fade->fade_to(1, deathFadeTime);
    start_routine(fade_out_and_leave());
}

engine::Routine<void> FPSPlayer::fade_out_and_leave() {
    // The wait is as long as the fade, so the scene changes when the screen has gone black.
    co_await engine::wait_seconds(deathFadeTime);
    app().scenes().load(deathScene);
}

void FPSPlayer::play(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* source = object().get<engine::AudioSource>()) source->play_one_shot(clip);
}

// Falls back to the player's own object, so callers get a usable reference without a camera set.
engine::Object& FPSPlayer::camera() const { return cameraObject ? *cameraObject : object(); }

FPSWalker* FPSPlayer::walker() const { return object().get<FPSWalker>(); }

PlayerWeapons* FPSPlayer::weapons() const { return object().get<PlayerWeapons>(); }

ScreenFade* FPSPlayer::screen_fade() const { return object().get<ScreenFade>(); }

} // namespace kit
