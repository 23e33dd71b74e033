// A weapon of the player: a hitscan gun with spread from the camera, or a gun that fires
// pooled projectiles, or a melee weapon that swings; it carries and loads its ammunition.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace kit {

class WeaponBehavior : public engine::Component {
public:
    static constexpr std::string_view type_name = "WeaponBehavior";
    static void describe(engine::ClassBuilder<WeaponBehavior>& c);

    int ammo = 0;            // carried, outside the magazine
    int bulletsPerClip = 10; // magazine size
    int bulletsLeft = 10;    // loaded
    float reloadTime = 0;    // 0 fills the magazine at once

    bool haveWeapon = true; // the player may select it
    float damage = 25;
    float range = 100;
    float fireRate = 0.15f;  // least seconds between shots or swings
    float spread = 1.0f;     // half-angle of the cone shots leave the camera in, degrees
    int projectileCount = 1; // rays or projectiles per shot (a shotgun's pellets)
    float force = 2.75f;     // handed on with each hit, and the push on plain rigid bodies
    engine::LayerMask hitMask = engine::LayerMask::everything();
    engine::ObjectRef cameraObject; // where shots start and aim; the player's camera when unset
    std::string projectileTemplate; // fires pooled projectiles instead of rays when set
    float projectileSpeed = 40;
    float noiseRadius = 30;  // zombies this close hear a shot
    float switchTime = 0.4f; // seconds to lower it when another weapon is selected

    // A weapon with a swing delay above 0 strikes with blows and uses no rounds.
    float meleeSwingDelay = 0; // from the start of a swing to the blow
    bool meleeActive = false;  // a swing is under way now

    engine::ObjectRef muzzleFlash; // its particle systems play with every shot
    std::string fireSound;
    std::string emptySound;
    std::string reloadSound;

    void on_disable() override;

    // One shot or swing, when the weapon is ready; an empty magazine reloads instead.
    bool fire();
    // Starts filling the magazine (over `reloadTime`) when rounds are missing and carried.
    void reload();
    // Fills the magazine from the carried ammunition, as far as it reaches, at once.
    void load_magazine();

    bool is_melee() const { return meleeSwingDelay > 0; }
    // Shots and swings made since the weapon was created, for the balance figures.
    std::uint64_t shots_made() const { return shots_made_; }
    bool reloading() const { return reloading_; }
    // How far the reload under way has come, 0 to 1, at game time `now`; 0 when not reloading.
    float reload_progress(double now) const;
    // Lowered while the weapon manager switches away from it: it neither fires nor reloads.
    void set_lowered(bool lowered) { lowered_ = lowered; }
    bool lowered() const { return lowered_; }
    engine::Object& aim() const;
    // The object whose colliders the shots pass through, and who the hits name as attacker.
    engine::Object& shooter() const;

private:
    void pull_trigger() { fire(); }
    void shoot_ray(const engine::Vec3& origin, const engine::Vec3& direction);
    void launch_projectile(const engine::Vec3& origin, const engine::Vec3& direction);
    void land_blow();
    void play_shot_effects();
    void play(const std::string& clip);
    engine::Routine<void> reload_after();
    engine::Routine<void> swing();

    double next_fire_ = -std::numeric_limits<double>::infinity();
    bool reloading_ = false;
    double reload_started_ = 0;
    bool lowered_ = false;
    std::uint64_t shots_made_ = 0;
};

} // namespace kit
