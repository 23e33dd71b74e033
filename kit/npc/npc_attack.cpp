// NPC attacks.
#include "kit/npc/npc_attack.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "kit/damageable.hpp"
#include "kit/npc/ai.hpp"
#include "kit/weapons/positional_sound.hpp"

#include <algorithm>

namespace kit {

namespace {

// Heard clearly across a street, gone a block away.
constexpr OneShot attack_sound{1.0f, 1.0f, 2.0f, 60.0f};

} // namespace

void NPCAttack::describe(engine::ClassBuilder<NPCAttack>& c) {
    c.field("damage", &NPCAttack::damage)
        .field("attackRange", &NPCAttack::attackRange)
        .field("attackInterval", &NPCAttack::attackInterval)
        .field("ranged", &NPCAttack::ranged)
        .field("attackMask", &NPCAttack::attackMask)
        .field("muzzleFlash", &NPCAttack::muzzleFlash)
        .field("muzzleFlashTime", &NPCAttack::muzzleFlashTime)
        .field("inaccuracy", &NPCAttack::inaccuracy)
        .field("windUpTime", &NPCAttack::windUpTime)
        .field("windUpSound", &NPCAttack::windUpSound)
        .field("strikeSound", &NPCAttack::strikeSound);
    c.operation("hide_muzzle_flash", &NPCAttack::hide_muzzle_flash).operation("interrupt", &NPCAttack::interrupt);
}

// last_attack_ starts at minus infinity, so the first attack never waits for the interval.
bool NPCAttack::ready() const { return !winding_up_ && app().time().time() - last_attack_ >= attackInterval; }

bool NPCAttack::attack(engine::Object& target, float target_eye_height) {
    if (!is_active_and_enabled() || !ready()) return false;
    const double now = app().time().time();
    // Stamped at the start, so winding up uses part of the interval. With windUpTime 0.4 and
    // attackInterval 1.2, a blow begun at 5.0 lands at about 5.4 and the next may begin at 6.2.
    last_attack_ = now;
    if (ranged) {
        shoot(target, target_eye_height);
    } else if (windUpTime > 0) {
        // Only the start happens here: update() lands the blow once the time is up, unless
        // interrupt() comes first. With no wind-up time the blow strikes within this call, with no
        // second check of reach.
        winding_up_ = true;
        wind_up_started_ = now;
        blow_target_ = target;
        play_at_mouth(windUpSound);
    } else {
        struck_at_ = now;
        play_at_mouth(strikeSound);
        strike(target);
    }
    return true;
}

// last_attack_ is left alone, so a spoiled blow still costs its full interval.
void NPCAttack::interrupt() {
    winding_up_ = false;
    blow_target_ = {};
}

float NPCAttack::wind_up() const {
    if (!winding_up_ || windUpTime <= 0) return 0;
    // A tenth of a second into a wind-up of 0.4 gives 0.25. The clamp holds the result at 1 when
    // the time has run out but update() has not landed the blow yet.
    return std::clamp(static_cast<float>((app().time().time() - wind_up_started_) / windUpTime), 0.0f, 1.0f);
}

void NPCAttack::update() {
    if (winding_up_ && app().time().time() - wind_up_started_ >= windUpTime) land_blow();
}

void NPCAttack::land_blow() {
    engine::Object* target = blow_target_.get();
    // Ends the wind-up so the next update() does not land the same blow again. It also clears
    // blow_target_, which is why the target is read first.
    interrupt();
    struck_at_ = app().time().time();
    play_at_mouth(strikeSound);
    // The sound and struck_at_ come before this test, so a target that stepped away, was switched
    // off or is gone still gets a visible and audible miss.
    if (target && target->active_in_hierarchy() && within_reach(*target)) strike(*target);
}

// The reach the brain walks into before it strikes, over the ground.
bool NPCAttack::within_reach(const engine::Object& target) const {
    engine::Vec3 offset = target.transform().position() - transform().position();
    offset.y = 0;
    return glm::length(offset) <= attackRange;
}

void NPCAttack::play_at_mouth(const std::string& clip) {
    const AI* brain = object().get<AI>();
    play_clip_at_point(app(), clip, brain ? brain->eye_position() : transform().position(), attack_sound);
}

void NPCAttack::strike(engine::Object& target) {
    // A target without a Damageable takes nothing, though the attack still counts as made.
    Damageable* taker = find_damageable(target);
    if (!taker) return;
    const engine::Vec3 from = transform().position();
    engine::Vec3 direction = target.transform().position() - from;
    // When both stand on the same point there is no direction to normalize, so the blow pushes the
    // way the NPC faces.
    direction = glm::length(direction) > 1e-4f ? glm::normalize(direction) : transform().forward();
    Hit hit;
    hit.damage = damage;
    hit.direction = direction;
    hit.attacker_position = from;
    hit.attacker = object();
    taker->take_hit(hit);
}

void NPCAttack::shoot(engine::Object& target, float target_eye_height) {
    const AI* brain = object().get<AI>();
    // The shot leaves from the eyes, the point the brain's sight test also starts from, and not
    // from the muzzle flash object.
    const engine::Vec3 from = brain ? brain->eye_position() : transform().position();
    engine::Vec3 aim = target.transform().position() + engine::vec3_up * target_eye_height;
    if (inaccuracy > 0) {
        // Each axis is shifted on its own: an inaccuracy of 0.5 moves the aim point by up to 0.5
        // along x, y and z.
        auto& random = app().random();
        aim += engine::Vec3(random.range(-inaccuracy, inaccuracy), random.range(-inaccuracy, inaccuracy),
                            random.range(-inaccuracy, inaccuracy));
    }
    if (muzzleFlash.get()) start_routine(flash());
    const engine::Vec3 offset = aim - from;
    const float range = glm::length(offset);
    if (range < 1e-4f) return;
    const engine::Vec3 direction = offset / range;
    // Past the aim point too: a miss may still strike whatever stands behind.
    for (const auto& hit : app().physics_world().raycast_all(from, direction, range * 2.0f, attackMask, false)) {
        engine::Object& struck = hit.collider->object();
        bool own = false;
        // Climbs the parents of what was struck, so the shooter's own body parts are passed
        // through.
        for (const engine::Object* o = &struck; o && !own; o = o->parent())
            own = o == &object();
        if (own) continue;
        Damageable* taker = find_damageable(struck);
        // The first thing struck that is not its own ends the shot. Without a Damageable, such as
        // a plain wall, it absorbs the shot and whatever is behind is spared.
        if (!taker) return;
        Hit shot;
        shot.damage = damage;
        shot.direction = direction;
        shot.attacker_position = from;
        shot.attacker = object();
        shot.hit_body = hit.rigidbody();
        taker->take_hit(shot);
        return;
    }
}

engine::Routine<void> NPCAttack::flash() {
    engine::Object* holder = muzzleFlash.get();
    if (!holder) co_return;
    // Activated before the effect is played, so the particle system belongs to an active object
    // when it starts.
    holder->set_active(true);
    if (auto* effect = holder->get<engine::ParticleSystem>()) effect->play();
    co_await engine::wait_seconds(muzzleFlashTime);
    // This looks the object up again after the wait, so one that disappeared in the meantime is
    // simply skipped.
    hide_muzzle_flash();
}

void NPCAttack::hide_muzzle_flash() {
    engine::Object* holder = muzzleFlash.get();
    if (!holder) return;
    if (auto* effect = holder->get<engine::ParticleSystem>()) effect->stop();
    holder->set_active(false);
}

} // namespace kit
