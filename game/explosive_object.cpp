// The explosive drum.
#include "game/explosive_object.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/level_handeling.hpp"
#include "game/mission_end.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/stuck_projectile.hpp"
#include "kit/weapons/weapon_effects.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

void ExplosiveObject::describe(engine::ClassBuilder<ExplosiveObject>& c) {
    using E = ExplosiveObject;
    c.field("hitPoints", &E::hitPoints)
        .field("explosionDamage", &E::explosionDamage)
        .field("damageDelay", &E::damageDelay)
        .field("blastForce", &E::blastForce)
        .field("radius", &E::radius)
        .field("blastMask", &E::blastMask)
        .field("obstructionMask", &E::obstructionMask)
        .field("objectPoolIndex", &E::objectPoolIndex)
        .field("destroy_obj", &E::destroy_obj)
        .field("destroy_obj2", &E::destroy_obj2);
    c.operation("ApplyDamage", &E::ApplyDamage).operation("LoadNextScene", &E::LoadNextScene);
}

void ExplosiveObject::start() {
    WeaponEffectsComponent = kit::WeaponEffects::find(app());
    initialHitPoints = hitPoints;
    myTransform = &transform();
    aSource = object().get<engine::AudioSource>();
}

void ExplosiveObject::ApplyDamage(float damage) {
    hitPoints -= damage;
    if (hitPoints > 0 || detonated) return;
    detonated = true;
    start_routine(blast());
}

void ExplosiveObject::LoadNextScene() { game::load_result_scene(app()); }

engine::Routine<void> ExplosiveObject::blast() {
    co_await engine::wait_seconds(damageDelay);
    // A drum that was hit before its start step has run still blasts from where it stands.
    if (!myTransform) myTransform = &transform();
    const engine::Vec3 centre = myTransform->position();

    // The effects player found at start may have gone with its object since.
    WeaponEffectsComponent = kit::WeaponEffects::find(app());
    if (WeaponEffectsComponent) WeaponEffectsComponent->play(explosion_effect, centre);
    destroy_linked_objects();
    set_mesh_shown(false);
    if (aSource) {
        aSource->pitch = app().random().range(lowest_pitch, 1.0f) * app().time().time_scale();
        aSource->play();
        audioPlayed = true;
    }

    engine::Physics& physics = app().physics_world();
    physics.sync_transforms();
    std::vector<engine::Rigidbody*> pushed;
    for (engine::Collider* target : physics.overlap_sphere(centre, radius, blastMask, false))
        if (!is_own(*target)) strike(*target, pushed);
    hitCollider = nullptr;
    hitRigidbody = nullptr;

    if (objectPoolIndex == 0)
        for (engine::Collider* own : object().get_all<engine::Collider>())
            own->set_enabled(false);
    start_routine(destroyed_check());
}

// Falls off linearly from full damage at the centre to none at the radius; less than one
// point is no hit at all.
void ExplosiveObject::strike(engine::Collider& target, std::vector<engine::Rigidbody*>& pushed) {
    const engine::Vec3 centre = myTransform->position();
    const engine::Vec3 where = target.transform().transform_point(target.shape().center);
    if (obstructed(centre, where, target)) return;
    hitCollider = &target;
    hitRigidbody = target.attached_rigidbody();

    const float distance = glm::length(where - centre);
    explosionDamageAmt = explosionDamage * std::clamp(1.0f - distance / radius, 0.0f, 1.0f);
    if (explosionDamageAmt >= 1) {
        if (kit::Damageable* taker = kit::find_damageable(target.object())) {
            kit::Hit hit;
            hit.damage = explosionDamageAmt;
            hit.direction = distance > 0 ? (where - centre) / distance : engine::vec3_up;
            hit.attacker_position = centre;
            hit.attacker = object();
            hit.is_explosion = true;
            hit.hit_body = hitRigidbody;
            hit.body_force = blastForce;
            taker->take_hit(hit);
        }
    }
    // A body with several colliders in reach is pushed once.
    if (hitRigidbody && std::find(pushed.begin(), pushed.end(), hitRigidbody) == pushed.end()) {
        pushed.push_back(hitRigidbody);
        hitRigidbody->add_explosion_force(blastForce * hitRigidbody->mass, centre, radius, upward_lift, engine::ForceMode::impulse);
    }
}

// The target itself and the drum's own colliders never block the way.
bool ExplosiveObject::obstructed(const engine::Vec3& from, const engine::Vec3& to, const engine::Collider& target) const {
    const engine::Vec3 way = to - from;
    const float length = glm::length(way);
    if (length <= 0) return false;
    for (const engine::RaycastHit& hit : app().physics_world().raycast_all(from, way / length, length, obstructionMask, false))
        if (hit.collider != &target && !is_own(*hit.collider)) return true;
    return false;
}

bool ExplosiveObject::is_own(const engine::Collider& collider) const {
    for (const engine::Object* o = &collider.object(); o; o = o->parent())
        if (o == &object()) return true;
    return false;
}

// Without destroy_obj neither linked object goes, even when destroy_obj2 is set.
void ExplosiveObject::destroy_linked_objects() {
    engine::Object* first = destroy_obj.get();
    if (!first) return;
    object().world().destroy(*first);
    if (engine::Object* second = destroy_obj2.get()) object().world().destroy(*second);
}

void ExplosiveObject::set_mesh_shown(bool shown) {
    if (auto* mesh = object().get_in_children<engine::MeshRenderer>(true)) mesh->set_enabled(shown);
}

engine::Routine<void> ExplosiveObject::destroyed_check() {
    do {
        co_await engine::wait_seconds(destroyed_check_interval);
    } while (aSource && aSource->is_playing());

    if (objectPoolIndex != 0) {
        return_to_pool();
        co_return;
    }
    return_attached_effects();
    count_destroyed_drum();
    destroy_linked_objects();
    app().log().info("Complete");
    kit::release_stuck_projectiles(object());
}

// A pooled drum comes back as new for its next use; without a pool in the scene it waits,
// switched off, for whoever switches it on again.
void ExplosiveObject::return_to_pool() {
    hitPoints = initialHitPoints;
    detonated = false;
    audioPlayed = false;
    set_mesh_shown(true);
    if (kit::ObjectPool* pool = kit::ObjectPool::find(app()))
        pool->give_back(object());
    else
        object().set_active(false);
}

// Burning or smoking effects the pool lent to the drum outlive it only in the pool.
void ExplosiveObject::return_attached_effects() {
    kit::ObjectPool* pool = kit::ObjectPool::find(app());
    if (!pool) return;
    std::vector<engine::Object*> lent;
    for (engine::Object* child : object().children())
        if (pool->holds(*child)) lent.push_back(child);
    for (engine::Object* effect : lent)
        pool->give_back(*effect);
}

// Levels may give a number of drums to destroy: the last one, with no zombie left,
// completes the mission at once.
void ExplosiveObject::count_destroyed_drum() {
    auto& state = n_level_handeling::level_handeling::state(app());
    state.i_totDrum -= 1;
    if (state.i_totSoldier != 0 || state.i_totDrum != 0) return;
    state.is_complete = true;
    LoadNextScene();
}
