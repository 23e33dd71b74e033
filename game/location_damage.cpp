// Body parts of zombies.
#include "game/location_damage.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/character_damage.hpp"
#include "game/level_handeling.hpp"
#include "game/player_link.hpp"
#include "kit/npc/ai.hpp"
#include "kit/weapons/positional_sound.hpp"

#include <string>

namespace {
// Turns a hit on one body part into damage on the zombie that owns it. take_hit unpacks the hit
// for ApplyDamage, which finds the owner and passes the damage on; for a player's hit it then lets
// count_headshot look at the hit points that are left. That order lets the killing shot itself
// count. The headshot total sits in the shared mission state, while headShotState keeps one part
// from counting twice.
constexpr float headshot_volume = 0.6f;
}

void LocationDamage::describe(engine::ClassBuilder<LocationDamage>& c) {
    using L = LocationDamage;
    c.field("AIComponent", &L::AIComponent)
        .field("damageMultiplier", &L::damageMultiplier)
        .field("damageForce", &L::damageForce)
        .field("headShot", &L::headShot)
        .field("sloMoKillChance", &L::sloMoKillChance)
        .field("sloMoTime", &L::sloMoTime);
}

// Clears the headshot latch on each enable, so a part that is switched off and on again can count
// once more.
void LocationDamage::on_enable() {
    myTransform = &transform();
    headShotState = false;
    thisRigidBody = object().get<engine::Rigidbody>();
}

// Looked up afresh for each hit. The brain object must carry both the AI and the CharacterDamage;
// without either the result is null and the hit is dropped with a log line.
CharacterDamage* LocationDamage::owner() const {
    engine::Object* brain_object = AIComponent.get();
    if (!brain_object || !brain_object->get<kit::AI>()) return nullptr;
    return brain_object->get<CharacterDamage>();
}

void LocationDamage::take_hit(const kit::Hit& hit) {
    ApplyDamage(hit.damage, hit.direction, hit.attacker_position, hit.attacker.get(), hit.is_player, hit.is_explosion);
}

void LocationDamage::ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos, engine::Object* attacker,
                                 bool isPlayer, bool isExplosion) {
    CharacterDamage* character = owner();
    if (!character) {
        app().log().info(std::string(missing_brain_message));
        return;
    }
    // Hits from others than the player go on without the part's multiplier and never reach the
    // headshot count.
    if (!isPlayer) {
        character->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion, thisRigidBody, damageForce);
        return;
    }
    // With a multiplier of 2, a player's hit of 20 arrives as 40, where the same hit from another
    // attacker stays 20.
    character->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion, thisRigidBody, damageForce);
    count_headshot(*character, attackerPos, isExplosion);
}

// Counted by the hit that finds its owner dead, even when another hit did the killing.
void LocationDamage::count_headshot(CharacterDamage& character, const engine::Vec3& attackerPos, bool isExplosion) {
    // An empty clip name means this part is no head. Explosions are left out even when they kill.
    if (headShot.empty() || headShotState || character.hitPoints > 0 || isExplosion) return;
    // A distance of exactly 15 is already too far. The latch stays open on this exit, so a later
    // hit from closer by can still count.
    if (engine::distance(attackerPos, myTransform->position()) >= headshot_range) return;
    kit::play_clip_at_point(app(), headShot, myTransform->position(), kit::OneShot{headshot_volume, 0.0f, 1.0f, 500.0f});
    if (app().random().value() <= sloMoKillChance) game::give_player_bullet_time(app(), sloMoTime);
    auto& state = n_level_handeling::level_handeling::state(app());
    state.i_tot_headShot += 1;
    app().log().info("HeadShoot " + std::to_string(state.i_tot_headShot));
    headShotState = true;
}
