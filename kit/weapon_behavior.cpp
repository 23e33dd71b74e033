// The player's weapons: shots, blows and the magazine.
#include "kit/weapon_behavior.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "kit/npc/noise.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapons/aim.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/positional_sound.hpp"
#include "kit/weapons/shot_trail.hpp"
#include "kit/weapons/strike.hpp"
#include "kit/weapons/stuck_projectile.hpp"
#include "kit/weapons/weapon_effects.hpp"

#include <algorithm>

namespace kit {

// Runs a weapon from the trigger to the hit. fire() is the gate: it turns away a weapon that is
// not held, lowered, reloading, disabled or still waiting for next_fire_, then starts a swing, a
// reload or a shot. Rays and melee blows both end in shoot_ray(), while a weapon with a projectile
// template hands its damage, force and mask to a StuckProjectile. Timed reloads and swings run as
// routines on game time, with reloading_ and meleeActive marking them as under way. Rounds pass
// from ammo to bulletsLeft in load_magazine() alone.
void WeaponBehavior::describe(engine::ClassBuilder<WeaponBehavior>& c) {
    c.field("ammo", &WeaponBehavior::ammo)
        .field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
        .field("bulletsLeft", &WeaponBehavior::bulletsLeft)
        .field("reloadTime", &WeaponBehavior::reloadTime)
        .field("haveWeapon", &WeaponBehavior::haveWeapon)
        .field("damage", &WeaponBehavior::damage)
        .field("range", &WeaponBehavior::range)
        .field("fireRate", &WeaponBehavior::fireRate)
        .field("spread", &WeaponBehavior::spread)
        .field("projectileCount", &WeaponBehavior::projectileCount)
        .field("force", &WeaponBehavior::force)
        .field("hitMask", &WeaponBehavior::hitMask)
        .field("cameraObject", &WeaponBehavior::cameraObject)
        .field("projectileTemplate", &WeaponBehavior::projectileTemplate)
        .field("projectileSpeed", &WeaponBehavior::projectileSpeed)
        .field("noiseRadius", &WeaponBehavior::noiseRadius)
        .field("switchTime", &WeaponBehavior::switchTime)
        .field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay)
        .field("muzzleFlash", &WeaponBehavior::muzzleFlash)
        .field("fireSound", &WeaponBehavior::fireSound)
        .field("emptySound", &WeaponBehavior::emptySound)
        .field("reloadSound", &WeaponBehavior::reloadSound);
    c.operation("reload", &WeaponBehavior::reload).operation("fire", &WeaponBehavior::pull_trigger);
}

void WeaponBehavior::on_disable() {
    // Switched away: a reload or a swing under way is lost, not finished later.
    reloading_ = false;
    meleeActive = false;
}

// Without an FPSPlayer above it the weapon counts its topmost ancestor as the shooter, so shots
// still pass through the whole hierarchy that carries it.
engine::Object& WeaponBehavior::shooter() const {
    if (auto* player = object().get_in_parent<FPSPlayer>()) return player->object();
    engine::Object* root = &object();
    while (root->parent())
        root = root->parent();
    return *root;
}

// Tries the explicit camera first, then the player's, then the parent, and last the weapon itself,
// so there is always a transform to aim along.
engine::Object& WeaponBehavior::aim() const {
    if (cameraObject) return *cameraObject;
    if (auto* player = object().get_in_parent<FPSPlayer>()) return player->camera();
    return object().parent() ? *object().parent() : object();
}

bool WeaponBehavior::fire() {
    if (!haveWeapon || lowered_ || reloading_ || !is_active_and_enabled()) return false;
    const engine::Time& time = app().time();
    if (time.time_scale() <= 0 || time.time() < next_fire_) return false;
    if (is_melee()) {
        next_fire_ = time.time() + std::max(fireRate, meleeSwingDelay);
        ++shots_made_;
        start_routine(swing());
        return true;
    }
    if (bulletsLeft <= 0) {
        if (ammo > 0) {
            reload();
        } else {
            play(emptySound);
            next_fire_ = time.time() + fireRate;
        }
        return false;
    }
    --bulletsLeft;
    ++shots_made_;
    next_fire_ = time.time() + fireRate;
    play_shot_effects();
    const engine::Transform& view = aim().transform();
    const engine::Vec3 origin = view.position();
    for (int i = 0; i < std::max(1, projectileCount); ++i) {
        const engine::Vec3 direction = spread_direction(view.forward(), spread, app().random());
        if (projectileTemplate.empty())
            shoot_ray(origin, direction);
        else
            launch_projectile(origin, direction);
    }
    return true;
}

void WeaponBehavior::shoot_ray(const engine::Vec3& origin, const engine::Vec3& direction) {
    const auto hit = first_hit_apart_from(app().physics_world(), shooter(), origin, direction, range, hitMask);
    ShotTrail::of(app()).add({origin, hit ? hit->point : origin + direction * range, hit.has_value()});
    if (!hit) return;
    Hit blow{.damage = damage,
             .direction = direction,
             .attacker_position = origin,
             .attacker = shooter().ref(),
             .is_player = true,
             .hit_body = hit->rigidbody(),
             .body_force = force};
    const std::string surface = hit->collider->object().tag();
    strike_by(&shooter(), *hit->collider, blow);
    if (WeaponEffects* effects = WeaponEffects::find(app())) effects->impact(hit->point, hit->normal, surface);
}

// Takes the projectile from the scene's pool when there is one and instantiates it otherwise.
// Speed and direction go to launch() as one velocity, along with the shooter.
void WeaponBehavior::launch_projectile(const engine::Vec3& origin, const engine::Vec3& direction) {
    const engine::Quat facing = engine::look_rotation(direction);
    ObjectPool* pool = ObjectPool::find(app());
    engine::Object& made =
        pool ? pool->take(projectileTemplate, origin, facing) : app().scenes().instantiate(projectileTemplate, origin, facing);
    auto* projectile = made.get<StuckProjectile>();
    if (!projectile) {
        app().log().warning("the projectile template \"" + projectileTemplate + "\" of \"" + object().path() + "\" has no StuckProjectile");
        app().world().destroy(made);
        return;
    }
    projectile->launch(direction * projectileSpeed, shooter(), damage, force, hitMask);
}

// The blow is aimed when the delay is over, not when the swing starts, so it follows where the
// view points by then.
engine::Routine<void> WeaponBehavior::swing() {
    meleeActive = true;
    // The same length as the wait set in fire(). With fireRate 1 and meleeSwingDelay 0.4, a blow
    // that lands late at 0.45 seconds leaves 0.55 to wait.
    const double ends = app().time().time() + std::max(fireRate, meleeSwingDelay);
    co_await engine::wait_seconds(meleeSwingDelay);
    land_blow();
    // Measured from the swing's start, so a late frame at the blow does not lengthen the swing.
    const double recovery = ends - app().time().time();
    // When fireRate is no longer than the delay, the blow already ends the swing and nothing is
    // left to wait for.
    if (recovery > 0) co_await engine::wait_seconds(recovery);
    meleeActive = false;
}

void WeaponBehavior::land_blow() {
    play(fireSound);
    const engine::Transform& view = aim().transform();
    shoot_ray(view.position(), view.forward());
}

// The noise spreads from the weapon's own position, not from the camera, and a noiseRadius of 0
// makes the shot silent to listeners.
void WeaponBehavior::play_shot_effects() {
    play(fireSound);
    if (muzzleFlash)
        for (auto* flash : muzzleFlash->get_all<engine::ParticleSystem>())
            flash->play();
    if (noiseRadius > 0) make_noise(app(), transform().position(), noiseRadius);
}

void WeaponBehavior::play(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* source = object().get<engine::AudioSource>())
        source->play_one_shot(clip);
    else
        play_clip_at_point(app(), clip, transform().position());
}

void WeaponBehavior::reload() {
    if (reloading_ || lowered_ || is_melee()) return;
    // A full magazine or no carried rounds ends the call before the sound and the routine start,
    // so reloading_ is never set for a reload that could load nothing.
    if (bulletsLeft >= bulletsPerClip || ammo <= 0) return;
    if (reloadTime <= 0) {
        load_magazine();
        return;
    }
    reloading_ = true;
    reload_started_ = app().time().time();
    play(reloadSound);
    start_routine(reload_after());
}

// The rounds move only after the whole wait, so a reload cut short has taken nothing from ammo.
engine::Routine<void> WeaponBehavior::reload_after() {
    co_await engine::wait_seconds(reloadTime);
    load_magazine();
    reloading_ = false;
}

// A reload begun at 10 with a reloadTime of 2 gives 0.75 at 11.5. The clamp holds it at 1 if the
// routine finishes a little late.
float WeaponBehavior::reload_progress(double now) const {
    if (!reloading_ || reloadTime <= 0) return 0;
    return std::clamp(static_cast<float>((now - reload_started_) / reloadTime), 0.0f, 1.0f);
}

void WeaponBehavior::load_magazine() {
    const int missing = bulletsPerClip - bulletsLeft;
    if (missing <= 0 || ammo <= 0) return;
    // With 3 of 10 loaded and 5 carried, 7 are missing but 5 are taken, which leaves 8 loaded and
    // 0 carried.
    const int taken = std::min(missing, ammo);
    ammo -= taken;
    bulletsLeft += taken;
}

} // namespace kit
