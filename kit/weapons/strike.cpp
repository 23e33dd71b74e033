// What a hit does to what it struck, and the mark it earns the player.
#include "kit/weapons/strike.hpp"

#include "engine/application.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapons/aim.hpp"

namespace kit {

// Delivers a hit in one of two ways: a damageable found from the collider takes it, with no push
// from here, and otherwise a movable rigid body gets an impulse. The player's variant compares the
// NPC registry before and after the blow to choose the mark it reports to the feedback.
StrikeResult strike(engine::Collider& collider, Hit hit) {
    if (!hit.hit_body) hit.hit_body = collider.attached_rigidbody();
    if (Damageable* taker = find_damageable(collider.object())) {
        taker->take_hit(hit);
        return StrikeResult::damaged;
    }
    // The length test also keeps normalize below from dividing by zero.
    if (!hit.hit_body || hit.hit_body->is_kinematic || hit.body_force <= 0 || glm::length(hit.direction) < 1e-6f)
        return StrikeResult::nothing;
    hit.hit_body->add_impulse(glm::normalize(hit.direction) * hit.body_force);
    return StrikeResult::pushed;
}

StrikeResult strike_by(engine::Object* shooter, engine::Collider& collider, const Hit& hit) {
    FPSPlayer* player = shooter ? shooter->get<FPSPlayer>() : nullptr;
    if (!player) return strike(collider, hit);
    engine::Application& app = player->app();
    const engine::Object& struck = collider.object();
    // Read before the blow: a killing blow takes the brain out of the registry.
    const AI* npc = struck.get_in_parent<AI>();
    const bool alive = npc && NPCRegistry::of(app).contains(*npc);
    const bool head = alive && npc->headPart && is_part_of(struck, *npc->headPart);
    const StrikeResult result = strike(collider, hit);
    // A taker of hits without an AI passes here and earns a plain hit; an AI already out of the
    // registry earns nothing.
    if (result != StrikeResult::damaged || (npc && !alive)) return result;
    // Leaving the registry during the blow counts as a kill: a struck head gives headshot while
    // the NPC is still listed, headshot_kill once it is not.
    const bool killed = alive && !NPCRegistry::of(app).contains(*npc);
    const StrikeMark mark =
        killed ? (head ? StrikeMark::headshot_kill : StrikeMark::kill) : (head ? StrikeMark::headshot : StrikeMark::hit);
    player->feedback().marked(mark, app.time().time());
    return result;
}

} // namespace kit
