// The NPC brain.
#include "kit/npc/ai.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/animator.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/npc/npc_spawner.hpp"

#include <cmath>

namespace kit {

namespace {

// Climbs the parent chain starting with the object itself, so a collider on a child of an NPC
// counts as part of that NPC, and the root counts as part of itself.
bool part_of(const engine::Object& object, const engine::Object& root) {
    for (const engine::Object* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0;
    return v;
}

float flat_distance(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(flat(b - a)); }

// Close enough to a searched spot to call it searched.
constexpr float arrival_distance = 1.0f;

} // namespace

void AI::describe(engine::ClassBuilder<AI>& c) {
    c.field("factionNum", &AI::factionNum)
        .field("viewDistance", &AI::viewDistance)
        .field("fieldOfView", &AI::fieldOfView)
        .field("obstructionMask", &AI::obstructionMask)
        .field("hearingRange", &AI::hearingRange)
        .field("eyeHeight", &AI::eyeHeight)
        .field("walkSpeed", &AI::walkSpeed)
        .field("runSpeed", &AI::runSpeed)
        .field("thinkInterval", &AI::thinkInterval)
        .field("destinationInterval", &AI::destinationInterval)
        .field("loseTargetTime", &AI::loseTargetTime)
        .field("huntPlayer", &AI::huntPlayer)
        .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
        .field("flinchTime", &AI::flinchTime)
        .field("headPart", &AI::headPart)
        .field("vocalFx", &AI::vocalFx)
        .field("animatorObject", &AI::animatorObject);
    c.operation("hunt_player", &AI::hunt_player).operation("stop_routines", &AI::stop_routines);
}

// Without a capsule the height is 0, so sight lines and shots go to the player's origin. A capsule
// 1.8 tall gives 0.45.
float player_eye_height(const engine::Object& player) {
    const auto* capsule = player.get_in_children<engine::CapsuleCollider>(true);
    return capsule ? capsule->height * 0.25f : 0.0f;
}

// The faction is noted once here, so registered_faction() keeps its answer if factionNum changes
// while the NPC is on. The generation goes up before the routine starts, which makes any earlier
// think loop fail its check and leaves one loop running.
void AI::on_enable() {
    registered_faction_ = factionNum;
    NPCRegistry::of(app()).add(*this);
    ++generation_;
    start_routine(think(generation_));
}

void AI::on_disable() {
    ++generation_;
    NPCRegistry::of(app()).remove(*this);
}

void AI::on_destroy() {
    if (NPCSpawner* own = spawner()) own->remove(*this);
}

bool AI::hunting_player() const {
    if (huntPlayer) return true;
    const engine::Object* t = target.get();
    return state_ == AIState::hunt && t && t->compare_tag("Player");
}

// A hit taken at 10.0 with flinchTime 0.3 holds until just before 10.3. Before the first hit
// flinched_at_ is minus infinity, so the sum stays in the past.
bool AI::flinching() const { return app().time().time() < flinched_at_ + flinchTime; }

// Copying attackedTime into flinched_at_ makes each hit time count once: the next frame finds them
// equal and returns. A flinchTime of 0 or less turns flinching off, and then a hit no longer
// interrupts a blow.
void AI::update() {
    if (flinchTime <= 0 || attackedTime <= flinched_at_) return;
    flinched_at_ = attackedTime;
    if (NPCAttack* attack = attack_component()) attack->interrupt();
    stand_still();
}

AI* AI::target_brain() const {
    engine::Object* brain_object = targetAI.get();
    return brain_object ? brain_object->get<AI>() : nullptr;
}

engine::Vec3 AI::eye_position() const { return transform().position() + engine::vec3_up * eyeHeight; }

engine::Vec3 AI::head_position() const {
    if (const engine::Object* head = headPart.get()) return head->transform().position();
    return eye_position();
}

float AI::eye_height_of(const engine::Object& who) const {
    if (const AI* brain = who.get<AI>()) return brain->eyeHeight;
    return player_eye_height(who);
}

// Tests run from cheap to costly: distance, view cone, then the ray. All three use the eye-to-eye
// line in three dimensions, so height difference counts towards both range and angle.
bool AI::can_see(const engine::Object& who, float who_eye_height) const {
    const engine::Vec3 from = eye_position();
    const engine::Vec3 to = who.transform().position() + engine::vec3_up * who_eye_height;
    const engine::Vec3 offset = to - from;
    const float range = glm::length(offset);
    if (range > viewDistance) return false;
    // Eyes at the same point have no direction to divide out, so this counts as seen.
    if (range < 1e-4f) return true;
    const engine::Vec3 direction = offset / range;
    const float half_angle = glm::radians(fieldOfView * 0.5f);
    // Both vectors have length 1, so their dot product is the cosine of the angle between them.
    // With fieldOfView 120 the half angle is 60 degrees and anything below 0.5 lies outside the
    // cone.
    if (glm::dot(transform().forward(), direction) < std::cos(half_angle)) return false;
    // The ray starts inside the NPC's own body parts: those never block its view.
    for (const auto& hit : app().physics_world().raycast_all(from, direction, range, obstructionMask, false)) {
        const engine::Object& struck = hit.collider->object();
        if (part_of(struck, object())) continue;
        // The first hit that is not its own body settles the answer, which relies on the hits
        // coming nearest first.
        return part_of(struck, who);
    }
    // Nothing stood in the way. A target whose colliders are outside obstructionMask is therefore
    // still seen.
    return true;
}

void AI::hear(const engine::Vec3& position, float radius) {
    // A brain that already has a target ignores noise, so a shot elsewhere does not pull it off
    // its hunt.
    if (!is_active_and_enabled() || target.get()) return;
    const float range = engine::distance(transform().position(), position);
    // The smaller of the two limits decides: at 50 units, a noise of radius 60 is missed by a
    // brain with hearingRange 40. A later noise that is heard replaces the earlier spot and
    // restarts the search time.
    if (range > radius || range > hearingRange) return;
    state_ = AIState::alert;
    alert_position_ = position;
    alert_until_ = app().time().time() + loseTargetTime;
}

void AI::notice(engine::Object& who) {
    // Has to be read before target and state_ are overwritten below. It keeps the voice from
    // playing again when a running hunt only changes its target.
    const bool was_hunting = state_ == AIState::hunt && target.get();
    target = who;
    if (who.get<AI>())
        targetAI = who;
    else
        targetAI = {};
    targetEyeHeight = eye_height_of(who);
    state_ = AIState::hunt;
    // Marks the target as already taken in, so think_once() does not treat it as one handed over
    // from outside.
    known_target_ = who;
    last_seen_time_ = app().time().time();
    last_seen_position_ = who.transform().position();
    if (!was_hunting)
        if (engine::AudioSource* voice = vocal()) voice->play();
}

// The flag stays set even when no player is found, and think_once() then calls this again on each
// pass that ends without a target.
void AI::hunt_player() {
    huntPlayer = true;
    if (engine::Object* player = NPCRegistry::of(app()).player(app()); player && hostile_to_player()) notice(*player);
}

// A set animatorObject is final: if it carries no Animator the result is null, with no search
// among the children.
engine::Animator* AI::animator() const {
    const engine::Object* holder = animatorObject.get();
    return holder ? holder->get<engine::Animator>() : object().get_in_children<engine::Animator>(true);
}

engine::AudioSource* AI::vocal() const {
    const engine::Object* holder = vocalFx.get();
    return holder ? holder->get<engine::AudioSource>() : object().get<engine::AudioSource>();
}

NPCAttack* AI::attack_component() const { return object().get<NPCAttack>(); }

engine::NavMeshAgent* AI::agent() const { return object().get<engine::NavMeshAgent>(); }

// The waiting routine is not cancelled here. It wakes once more, finds its generation out of date
// and ends without thinking.
void AI::stop_routines() {
    ++generation_;
    stand_still();
    set_flag("attacking", false);
    if (NPCAttack* attack = attack_component()) attack->interrupt();
}

void AI::leave_registry() {
    NPCRegistry::of(app()).remove(*this);
    if (NPCSpawner* own = spawner()) own->remove(*this);
    // Cleared so that on_destroy() finds no spawner and does not remove this brain a second time.
    spawner_ = {};
}

void AI::spawned_by(NPCSpawner& spawner) { spawner_ = spawner.object(); }

NPCSpawner* AI::spawner() const {
    engine::Object* holder = spawner_.get();
    return holder ? holder->get<NPCSpawner>() : nullptr;
}

engine::Routine<void> AI::think(std::uint64_t generation) {
    // Brains that woke together look around at different moments, so their cost spreads over frames.
    co_await engine::wait_seconds(app().random().value() * thinkInterval);
    // Checked after every wait, so a loop left over from before a switch off never thinks again,
    // even if the NPC is back on by then.
    while (generation == generation_) {
        think_once();
        co_await engine::wait_seconds(thinkInterval);
    }
}

void AI::think_once() {
    const double now = app().time().time();
    // A target that was switched off is dropped before anything else uses it, and its brain
    // reference goes with it.
    if (const engine::Object* t = target.get(); t && !t->active_in_hierarchy()) target = {};
    if (!target.get()) targetAI = {};
    if (target.get() != known_target_.get()) {
        // Someone else (a hit) gave it this target: it starts out knowing where it is.
        known_target_ = target;
        last_seen_time_ = now;
        if (const engine::Object* t = target.get()) last_seen_position_ = t->transform().position();
    }
    // Must come before the target is read below, since it can pick a new one.
    look_around();
    if (!target.get() && huntPlayer) hunt_player();

    engine::Object* hunted = target.get();
    if (hunted) {
        state_ = AIState::hunt;
        chase(*hunted, now);
        return;
    }
    set_flag("attacking", false);
    // Reached when the target vanished or was switched off: the hunt ends in idle, without the
    // search that chase() begins when it loses sight of someone.
    if (state_ == AIState::hunt) state_ = AIState::idle;
    if (state_ == AIState::alert)
        search(now);
    else
        stand_still();
}

void AI::look_around() {
    target_visible_ = false;
    engine::Object* player = hostile_to_player() ? NPCRegistry::of(app()).player(app()) : nullptr;
    engine::Object* current = target.get();
    if (current) {
        if (can_see(*current, targetEyeHeight)) {
            target_visible_ = true;
            last_seen_time_ = app().time().time();
            last_seen_position_ = current->transform().position();
        }
        // A target in view is kept. An NPC target out of view can still give way to a visible
        // player, but not to another NPC, because of the return further down.
        if (target_visible_ || current == player) return;
    }
    if (player && can_see(*player, player_eye_height(*player))) {
        notice(*player);
        target_visible_ = true;
        return;
    }
    if (current) return;
    AI* nearest = nullptr;
    // Starts at the sight limit and shrinks with each find, so the sight test, with its ray, is
    // skipped for brains farther than the best so far.
    float nearest_range = viewDistance;
    const engine::Vec3 here = transform().position();
    for (const auto& [faction, members] : NPCRegistry::of(app()).factions()) {
        if (faction == factionNum) continue;
        for (AI* other : members) {
            // The member's own factionNum is checked as well as the group's, so a brain listed
            // under another faction but now on this side is passed over.
            if (other == this || other->factionNum == factionNum) continue;
            const float range = engine::distance(here, other->transform().position());
            if (range > nearest_range || !can_see(other->object(), other->eyeHeight)) continue;
            nearest = other;
            nearest_range = range;
        }
    }
    if (nearest) {
        notice(nearest->object());
        target_visible_ = true;
    }
}

// The order of the cases matters: a flinch comes before everything, a blow under way before reach,
// and reach before giving up. So no new attack starts during a flinch.
void AI::chase(engine::Object& who, double now) {
    const engine::Vec3 there = who.transform().position();
    NPCAttack* attack = attack_component();
    if (flinching()) {
        stand_still();
        return;
    }
    // A blow once begun roots it to the spot: stepping away is how the target dodges.
    if (attack && attack->winding_up()) {
        stand_still();
        face(there);
        return;
    }
    // Reach is measured over the ground, ignoring height. A ranged attacker also needs the target
    // in view, while a melee one does not.
    const bool in_reach = attack && attack->is_active_and_enabled() &&
                          flat_distance(transform().position(), there) <= attack->attackRange && (!attack->ranged || target_visible_);
    if (in_reach) {
        stand_still();
        face(there);
        set_flag("attacking", true);
        // Called on every pass in reach. The attack refuses until its interval is over, so the
        // flag stays on between blows.
        attack->attack(who, targetEyeHeight);
        return;
    }
    set_flag("attacking", false);
    // With loseTargetTime 8 and a last sighting at 20, it keeps running to the last seen position
    // until the clock passes 28. With huntPlayer set it never gives up here.
    if (!huntPlayer && !target_visible_ && now - last_seen_time_ > loseTargetTime) {
        target = {};
        targetAI = {};
        known_target_ = {};
        state_ = AIState::alert;
        alert_position_ = last_seen_position_;
        alert_until_ = now + loseTargetTime;
        // Forced, because the hunt may have set a destination less than destinationInterval ago
        // and the search should start at once.
        walk_to(alert_position_, walkSpeed, now, true);
        return;
    }
    walk_to(target_visible_ || huntPlayer ? there : last_seen_position_, runSpeed, now);
}

void AI::search(double now) {
    if (now > alert_until_ || flat_distance(transform().position(), alert_position_) < arrival_distance) {
        state_ = AIState::idle;
        stand_still();
        return;
    }
    walk_to(alert_position_, walkSpeed, now);
}

void AI::walk_to(const engine::Vec3& destination, float speed, double now, bool force) {
    engine::NavMeshAgent* walker = agent();
    if (!walker || !walker->is_active_and_enabled()) return;
    // Speed and walking state change on every call, while new destinations are limited. With
    // passes at 0, 0.2, 0.4 and 0.6 and an interval of 0.5, only the first and last set one.
    walker->speed = speed;
    if (walker->is_stopped()) walker->resume();
    driving_ = true;
    set_flag("walking", true);
    if (!force && now - last_destination_time_ < destinationInterval) return;
    // A refused destination does not start the interval, so the next pass tries again.
    if (walker->set_destination(destination)) last_destination_time_ = now;
}

// Only an agent this brain set walking is held: a route walker may be steering it instead.
void AI::stand_still() {
    set_flag("walking", false);
    if (!driving_) return;
    driving_ = false;
    engine::NavMeshAgent* walker = agent();
    if (walker && walker->is_active_and_enabled() && !walker->is_stopped()) walker->stop();
}

void AI::face(const engine::Vec3& point) {
    // Height is removed so the NPC turns without tilting. A point straight above or below leaves
    // no direction, and the rotation stays as it was.
    const engine::Vec3 direction = flat(point - transform().position());
    if (glm::length(direction) < 1e-4f) return;
    transform().set_rotation(engine::look_rotation(glm::normalize(direction)));
}

void AI::set_flag(const char* name, bool value) {
    if (engine::Animator* anim = animator()) anim->set_bool(name, value);
}

} // namespace kit
