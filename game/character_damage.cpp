// Zombie damage and the kill count.
#include "game/character_damage.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/text.hpp"
#include "game/level_handeling.hpp"
#include "game/mission_end.hpp"
#include "game/player_link.hpp"
#include "game/scene_lookup.hpp"
#include "game/soldier_running.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/npc/remove_body.hpp"
#include "kit/weapons/positional_sound.hpp"
#include "kit/weapons/stuck_projectile.hpp"

#include <string>

namespace {

// Below this share of its health a zombie turns on whoever hurt it.
constexpr float provocation_ratio = 0.65f;
// Applied only to a hit that would not kill by itself. With 100 hit points left, a backstab of 3
// takes 96 and leaves 4, while one of 4 takes 128 and kills.
constexpr float backstab_multiplier = 32.0f;
constexpr float push_cast_radius = 0.2f;
constexpr float push_cast_distance = 750.0f;
constexpr float push_strength = 10.0f;
constexpr float explosion_push_depth = 2.5f;
constexpr float pickup_forward_offset = 0.45f;
constexpr double ragdoll_push_delay = 0.02;
constexpr double death_effect_time = 0.4;

// Depth first: an object's own components come before those of its children. Children are visited
// whether they are active or not.
template <class T> void collect_in_hierarchy(engine::Object& object, std::vector<T*>& out) {
    for (T* found : object.get_all<T>())
        out.push_back(found);
    for (engine::Object* child : object.children())
        collect_in_hierarchy(*child, out);
}

template <class T> std::vector<T*> all_in_hierarchy(engine::Object& object) {
    std::vector<T*> found;
    collect_in_hierarchy(object, found);
    return found;
}

engine::Collider* player_capsule(engine::Object& player) { return player.get_in_children<engine::CapsuleCollider>(true); }

// Does nothing without a player or a player capsule. Otherwise each collider under `root` is
// paired with the capsule, so a fallen body cannot block or shove the player.
void ignore_player_capsule(engine::Application& app, engine::Object& root) {
    engine::Object* player = kit::NPCRegistry::of(app).player(app);
    engine::Collider* capsule = player ? player_capsule(*player) : nullptr;
    if (!capsule) return;
    for (engine::Collider* collider : all_in_hierarchy<engine::Collider>(root))
        app.physics_world().ignore_collision(*collider, *capsule);
}

// The routine outlives the zombie: it belongs to an object of the mission scene made for
// it, so the scene load still comes when the zombie's own object is gone at once.
engine::Routine<void> load_result_scene_after(engine::Application& app, double seconds) {
    co_await engine::wait_seconds(seconds);
    game::load_result_scene(app);
}

void schedule_result_scene(engine::Application& app) {
    engine::Object& timer = app.world().create("mission_complete_timer");
    app.scheduler().start(&timer, load_result_scene_after(app, CharacterDamage::result_delay));
}

} // namespace

void CharacterDamage::describe(engine::ClassBuilder<CharacterDamage>& c) {
    using C = CharacterDamage;
    c.field("deathact", &C::deathact)
        .field("deth", &C::deth)
        .field("onDie", &C::onDie)
        .field("hitPoints", &C::hitPoints)
        .field("attackForce", &C::attackForce)
        .field("gunItem", &C::gunItem)
        .field("gunObj", &C::gunObj)
        .field("gunItemRotation", &C::gunItemRotation)
        .field("ragdollActive", &C::ragdollActive)
        .field("deadReplacement", &C::deadReplacement)
        .field("dieSound", &C::dieSound)
        .field("notParent", &C::notParent)
        .field("removeBody", &C::removeBody)
        .field("bodyStayTime", &C::bodyStayTime)
        .field("gunStayTime", &C::gunStayTime)
        .field("sloMoDeathChance", &C::sloMoDeathChance)
        .field("sloMoBackstab", &C::sloMoBackstab)
        .field("sloMoDeathTime", &C::sloMoDeathTime)
        .field("sloMoBackstabTime", &C::sloMoBackstabTime)
        .field("slid", &C::slid)
        .field("health_bar_slider", &C::health_bar_slider);
    // These names let World::send_message and World::call_operation run the two methods from a
    // string.
    c.operation("Die", &C::Die).operation("LoadNextScene", &C::LoadNextScene);
}

// Runs at every enable, so initialHitPoints is the health left at that moment, and the provocation
// share is measured against it. The number of bodies found here later decides between the two ways
// of dying: one or none leads to Die, more to RagDollDie.
void CharacterDamage::on_enable() {
    myTransform = &transform();
    RemoveBodyComponent = object().get<kit::RemoveBody>();
    // Kept off while the zombie lives; remove_body_when_asked calls begin on it at death.
    if (RemoveBodyComponent && removeBody) RemoveBodyComponent->set_enabled(false);
    if (!AIComponent) AIComponent = object().get<kit::AI>();
    initialHitPoints = hitPoints;
    bodies = all_in_hierarchy<engine::Rigidbody>(object());
    attack_ = object().get<kit::NPCAttack>();
}

void CharacterDamage::take_hit(const kit::Hit& hit) {
    ApplyDamage(hit.damage, hit.direction, hit.attacker_position, hit.attacker.get(), hit.is_player, hit.is_explosion, hit.hit_body,
                hit.body_force);
}

void CharacterDamage::ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos, engine::Object* attacker,
                                  bool isPlayer, bool isExplosion, engine::Rigidbody* hitBody, float bodyForce) {
    app().log().info("Damage");
    // A zombie with no health left ignores further hits, so they cannot run death again and count
    // the same kill twice.
    if (hitPoints <= 0) return;

    // The share is taken before this hit's damage. From 100 hit points with plain hits of 20, the
    // checks see 1.0, 0.8 and 0.6, so the third hit provokes. Explosions and hits without an
    // attacker never do.
    if (AIComponent && !AIComponent->provoked && !AIComponent->hunting_player() && hitPoints / initialHitPoints < provocation_ratio &&
        attacker && !isExplosion)
        provoke(*attacker, isPlayer);

    // Plain damage is tested first, so a hit that kills anyway skips the backstab check and its
    // bullet time.
    if (hitPoints - damage <= 0) {
        hitPoints = 0;
    } else if (backstab()) {
        hitPoints -= backstab_multiplier * damage;
        if (sloMoBackstab) game::give_player_bullet_time(app(), sloMoBackstabTime);
    } else {
        hitPoints -= damage;
    }

    // Stored before death runs, because the pushes on the body read these fields; push_ragdoll
    // does so only after a delay.
    explosionCheck = isExplosion;
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    if (AIComponent) AIComponent->attackedTime = app().time().time();

    // A backstab can take the health below zero, so this tests for 0 or less and not for 0 alone.
    if (hitPoints > 0) return;
    death(isPlayer, hitBody, bodyForce);
}

// A player's hit always marks the AI as provoked, but makes the player its target only when
// ignoreFriendlyFire is off. targetAI is then cleared, so it does not keep naming an earlier NPC
// target.
void CharacterDamage::provoke(engine::Object& attacker, bool isPlayer) {
    kit::AI& ai = *AIComponent;
    if (isPlayer) {
        if (!ai.ignoreFriendlyFire) {
            engine::Object* player = kit::NPCRegistry::of(app()).player(app());
            ai.target = player;
            ai.targetEyeHeight = player ? kit::player_eye_height(*player) : 0.0f;
            ai.playerAttacked = true;
            ai.targetAI = {};
        }
        ai.provoked = true;
        return;
    }
    kit::AI* other = attacker.get_in_parent<kit::AI>();
    // An attacker with no AI on it or above it, or one of the same faction, changes nothing. The
    // zombie stays unprovoked, so a later hit can still provoke it.
    if (!other || other->factionNum == ai.factionNum) return;
    ai.target = other->object();
    ai.targetAI = other->object();
    ai.targetEyeHeight = other->eyeHeight;
    ai.provoked = true;
}

// Behind: the player stands in the half-space the zombie turns its back on.
bool CharacterDamage::backstab() const {
    engine::Object* player = kit::NPCRegistry::of(app()).player(app());
    if (!player) return false;
    // Heights are dropped so that only the ground direction counts. Facing (0, 0, 1) with the
    // player 2 units behind gives a dot product of -2, which passes; a player exactly to the side
    // gives 0 and does not. A melee swing must also be under way.
    engine::Vec3 facing = myTransform->forward();
    engine::Vec3 to_player = player->transform().position() - myTransform->position();
    facing.y = 0;
    to_player.y = 0;
    if (glm::dot(facing, to_player) >= 0) return false;
    return game::player_melee_swinging(app());
}

// The kill is counted before the onDie bindings and listeners run, so they see the lowered count.
// With several bodies and ragdollActive already set, neither way of dying is started here.
void CharacterDamage::death(bool isPlayer, engine::Rigidbody* hitBody, float bodyForce) {
    if (auto* walker = object().get<soldier_running>()) walker->speed = 0;
    count_kill();
    call_on_die();
    if (AIComponent)
        if (engine::AudioSource* voice = AIComponent->vocal()) voice->stop();
    if (isPlayer && app().random().value() <= sloMoDeathChance) game::give_player_bullet_time(app(), sloMoDeathTime);
    if (bodies.size() <= 1)
        Die();
    else if (!ragdollActive)
        RagDollDie(hitBody, bodyForce);
}

// Every death at a count of 0 or less schedules the result scene again; the first load wins.
void CharacterDamage::count_kill() {
    auto& state = n_level_handeling::level_handeling::state(app());
    state.i_totSoldier -= 1;
    auto& counter = game::component_of<engine::Text>(game::find_object(object().world(), "t_soldierText"));
    counter.text = std::to_string(state.i_totSoldier);
    if (state.i_totSoldier > 0) return;
    state.is_complete = true;
    schedule_result_scene(app());
}

void CharacterDamage::call_on_die() {
    engine::World& world = object().world();
    // A copy, so an operation that changes onDie while it runs cannot invalidate this loop. The
    // listeners below are copied for the same reason.
    const auto bindings = onDie;
    for (const auto& binding : bindings) {
        engine::Object* target = binding.target.get();
        if (!target) continue;
        // Without a component name, each component of the target that has the operation runs it.
        // With a name, only the first component of that class does.
        if (binding.component.empty()) {
            world.send_message(*target, binding.operation, binding.argument);
            continue;
        }
        for (const auto& component : target->components())
            if (component->component_class().name == binding.component) {
                world.call_operation(*component, binding.operation, binding.argument);
                break;
            }
    }
    const auto listeners = die_listeners_;
    for (const auto& listener : listeners)
        listener();
}

void CharacterDamage::play_die_sound() {
    if (dieSound.empty()) return;
    kit::play_clip_at_point(app(), dieSound, myTransform->position(), kit::OneShot{1.0f, 1.0f, 1.0f, 500.0f});
}

// Shared by both ways of dying. The AI leaves the registry and its routines are stopped, so they
// no longer steer the dead zombie. The agent is stopped only while active and enabled.
void CharacterDamage::leave_the_living() {
    if (!AIComponent) return;
    AIComponent->leave_registry();
    AIComponent->set_flag("dead", true);
    if (engine::NavMeshAgent* walker = AIComponent->agent(); walker && walker->is_active_and_enabled()) walker->stop();
    AIComponent->stop_routines();
}

void CharacterDamage::Die() {
    play_die_sound();
    leave_the_living();
    // Without a replacement, the object stays in the world; only its sound and AI have been dealt
    // with.
    if (deadReplacement.empty()) return;

    kit::release_stuck_projectiles(object());
    engine::Object& body = app().scenes().instantiate(deadReplacement, myTransform->position(), myTransform->rotation());
    dead = body;
    // From here on the field means the replacement's remover, so remove_body_when_asked acts on
    // the new body and not on the object about to go.
    RemoveBodyComponent = body.get_in_children<kit::RemoveBody>(true);
    // The pose is copied before the push, so the sphere cast and the impulses act on a body
    // standing as the zombie did.
    CopyTransformsRecurse(*myTransform, body.transform());
    ignore_player_capsule(app(), body);

    push_dead_body();
    remove_body_when_asked();
    // With notParent set, the parent goes too, along with whatever else hangs under it.
    // Destruction waits for the end of the frame, so this object is still valid until then.
    engine::Object& gone = notParent && object().parent() ? *object().parent() : object();
    object().world().destroy(gone);
}

// The replacement has bodies of its own, so the body that was hit cannot be pushed. The attack is
// cast again along its stored position and direction to find what it strikes now.
void CharacterDamage::push_dead_body() {
    engine::Object& body = *dead;
    const auto struck = app().physics_world().sphere_cast(attackerPos2, push_cast_radius, attackDir2, push_cast_distance, raymask);
    if (struck && struck->rigidbody() && attackDir2.x != 0) {
        struck->rigidbody()->add_impulse(attackDir2 * push_strength);
        return;
    }
    const engine::Vec3 here = myTransform->position();
    // When the cast gives nothing to push, an explosion pushes every part with its own random
    // strength, while other attacks push only the part named chest_name, away from the attacker. A
    // zero distance is skipped because it cannot be normalized.
    for (engine::Rigidbody* part : all_in_hierarchy<engine::Rigidbody>(body)) {
        if (explosionCheck) {
            part->add_impulse(explosion_push_direction() * app().random().range(4.5f, 7.5f));
        } else if (part->object().name() == chest_name) {
            const engine::Vec3 away = here - attackerPos2;
            if (glm::length(away) > 0) part->add_impulse(glm::normalize(away) * push_strength);
        }
    }
}

// The origin is lowered by 2.5, which tilts the push upwards. A blast at (0, 0, 0) and a zombie at
// (3, 0, 0) give (3, 2.5, 0), about (0.77, 0.64, 0) once normalized. If both points coincide, the
// push is straight up.
engine::Vec3 CharacterDamage::explosion_push_direction() const {
    const engine::Vec3 away = myTransform->position() - (attackerPos2 - engine::vec3_up * explosion_push_depth);
    return glm::length(away) > 0 ? glm::normalize(away) : engine::vec3_up;
}

void CharacterDamage::remove_body_when_asked() {
    if (!RemoveBodyComponent) return;
    if (removeBody)
        RemoveBodyComponent->begin(bodyStayTime);
    else
        RemoveBodyComponent->set_enabled(false);
}

// Keeps the zombie's own object as the corpse. The force parameter is unused: push_ragdoll takes
// its strength from attackForce.
void CharacterDamage::RagDollDie(engine::Rigidbody* hitBody, float) {
    play_die_sound();
    leave_the_living();
    if (AIComponent)
        if (engine::Animator* animator = AIComponent->animator()) animator->set_enabled(false);
    ragdollActive = true;
    if (AIComponent) {
        if (kit::NPCAttack* attack = AIComponent->attack_component()) {
            attack->hide_muzzle_flash();
            // Besides ending the attacks, this is the sign death_effect waits for in the next
            // update.
            attack->set_enabled(false);
        }
        if (engine::NavMeshAgent* walker = AIComponent->agent()) walker->set_enabled(false);
        AIComponent->set_enabled(false);
    }
    start_routine(push_ragdoll(hitBody));
    remove_body_when_asked();
}

engine::Routine<void> CharacterDamage::push_ragdoll(engine::Rigidbody* hitBody) {
    // sync_ragdoll makes the bodies non-kinematic from update, after ragdollActive is set. The
    // wait gives it time to do so, since a kinematic body does not react to impulses.
    co_await engine::wait_seconds(ragdoll_push_delay);
    if (explosionCheck) {
        for (engine::Rigidbody* part : bodies)
            part->add_impulse(explosion_push_direction() * app().random().range(2.5f, 4.5f));
    } else if (hitBody) {
        hitBody->add_impulse(attackDir2 * attackForce);
    }
}

void CharacterDamage::LoadNextScene() { game::load_result_scene(app()); }

// Walks the destination's tree and matches children by name, parent before child, so that moving a
// parent does not disturb children already placed. A child with no match keeps its own local pose,
// and so does everything below it.
void CharacterDamage::CopyTransformsRecurse(engine::Transform& src, engine::Transform& dst) {
    dst.set_position(src.position());
    dst.set_rotation(src.rotation());
    for (std::size_t i = 0; i < dst.child_count(); ++i) {
        engine::Transform& child = dst.child(i);
        if (engine::Transform* match = src.find(child.object().name())) CopyTransformsRecurse(*match, child);
    }
}

void CharacterDamage::update() {
    death_effect();
    if (bodies.size() > 1) sync_ragdoll();
}

// Triggered by the attack component being disabled, whatever disabled it. Setting `a` to 1 makes
// the effect play once; a zombie without an attack component never shows it.
void CharacterDamage::death_effect() {
    if (a != 0 || !attack_ || attack_->enabled()) return;
    // The skin is looked for only on the first child of the first child; with another layout
    // nothing is hidden and the rest of the effect still plays.
    if (!object().children().empty() && !object().children().front()->children().empty())
        if (auto* skin = object().children().front()->children().front()->get<engine::MeshRenderer>()) skin->set_enabled(false);
    if (engine::Object* effect = deathact.get()) {
        effect->transform().set_position(myTransform->position());
        if (auto* particles = effect->get<engine::ParticleSystem>()) particles->play();
    }
    if (engine::Object* sound = deth.get())
        if (auto* source = sound->get<engine::AudioSource>()) source->play();
    object().set_tag("Flesh");
    a = 1;
    start_routine(stop_death_effect());
}

engine::Routine<void> CharacterDamage::stop_death_effect() {
    co_await engine::wait_seconds(death_effect_time);
    // Looked up again after the wait, because the effect object may have been destroyed meanwhile.
    if (engine::Object* effect = deathact.get())
        if (auto* particles = effect->get<engine::ParticleSystem>()) particles->stop();
}

// ragdollState holds the opposite of the mode last applied, so equal flags mean a switch is due.
// With both false, the bodies become kinematic and ragdollState turns true; when death sets
// ragdollActive, they match again, the bodies are released and ragdollState turns false. Each
// switch is thus applied once.
void CharacterDamage::sync_ragdoll() {
    if (ragdollActive != ragdollState) return;
    engine::Animator* animator = AIComponent ? AIComponent->animator() : nullptr;
    if (!ragdollActive) {
        for (engine::Rigidbody* part : bodies)
            part->set_kinematic(true);
        if (animator) animator->set_enabled(true);
        // Going back to animation undoes drop_gun: the held gun is shown again and the pickup it
        // left is destroyed.
        if (engine::Object* gun = gunObj.get()) gun->set_active(true);
        if (engine::Object* pickup = gunInst.get()) object().world().destroy(*pickup);
        ragdollState = true;
    } else {
        if (animator) animator->set_enabled(false);
        if (engine::Object* player = kit::NPCRegistry::of(app()).player(app()); player && player->active_in_hierarchy() && AIComponent)
            ignore_player_capsule(app(), AIComponent->object());
        for (engine::Rigidbody* part : bodies)
            part->set_kinematic(false);
        if (gunObj.get()) drop_gun();
        ragdollState = false;
    }
}

// The held gun is only hidden, so sync_ragdoll can show it again. Without a gunItem, no pickup
// appears.
void CharacterDamage::drop_gun() {
    engine::Object& gun = *gunObj;
    gun.set_active(false);
    if (gunItem.empty()) return;
    engine::Object& pickup = app().scenes().instantiate(gunItem, gun.transform().position(), gun.transform().rotation());
    gunInst = pickup;
    if (AIComponent) {
        auto& physics = app().physics_world();
        // The pickup appears inside the zombie's own colliders, so each pair is told to ignore the
        // other; otherwise the overlap would throw them apart.
        const auto pickup_colliders = all_in_hierarchy<engine::Collider>(pickup);
        for (engine::Collider* own : all_in_hierarchy<engine::Collider>(AIComponent->object()))
            for (engine::Collider* other : pickup_colliders)
                physics.ignore_collision(*own, *other);
    }
    // Multiplying on the right turns the pickup about its own axes, starting from the held gun's
    // rotation.
    pickup.transform().set_rotation(pickup.transform().rotation() * engine::quat_from_euler_degrees(gunItemRotation));
    pickup.transform().translate(myTransform->forward() * pickup_forward_offset);
    // A stay time of 0 or less leaves the pickup without a timed removal.
    if (gunStayTime > 0) game::remove_pickup_after(pickup, gunStayTime);
}
