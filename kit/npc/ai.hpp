// The NPC brain: notices enemies by sight and sound, hunts them with its navigation agent,
// attacks with its attack component, and keeps what the damage code reads and writes
// (target, provocation, faction, attacked time). Its idle/alert/hunt cycle is a routine of
// its object, so it stops when the NPC is switched off.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "kit/npc/npc_registry.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
} // namespace engine

namespace kit {

class NPCAttack;
class NPCSpawner;

enum class AIState { idle, alert, hunt };

class AI : public engine::Component {
public:
    static constexpr std::string_view type_name = "AI";
    static void describe(engine::ClassBuilder<AI>& c);

    // Designer values.
    int factionNum = faction_zombies;
    float viewDistance = 30.0f;
    float fieldOfView = 120.0f;                                          // degrees, the whole cone
    engine::LayerMask obstructionMask = engine::LayerMask::everything(); // what blocks sight
    float hearingRange = 40.0f;
    float eyeHeight = 1.6f; // above the NPC's origin
    float walkSpeed = 1.2f;
    float runSpeed = 3.5f;
    float thinkInterval = 0.2f;       // seconds between looks around
    float destinationInterval = 0.5f; // least time between new destinations
    float loseTargetTime = 8.0f;      // unseen this long, a hunt turns to a search
    bool huntPlayer = false;          // knows where the player is, seen or not
    bool ignoreFriendlyFire = false;
    float flinchTime = 0.3f;          // a hit stops it this long and spoils the blow it was winding up
    engine::ObjectRef headPart;       // where a marksman aims
    engine::ObjectRef vocalFx;        // its AudioSource growls (own one when unset)
    engine::ObjectRef animatorObject; // its Animator (own one when unset)

    // What it knows; the damage code sets these when the NPC is hurt.
    engine::ObjectRef target;
    engine::ObjectRef targetAI; // the target's brain object, when an NPC
    float targetEyeHeight = 0.0f;
    bool playerAttacked = false;
    bool provoked = false;
    double attackedTime = -std::numeric_limits<double>::infinity();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    // Flinches when the damage code has marked a new hit in attackedTime.
    void update() override;

    AIState state() const { return state_; }
    bool hunting_player() const;
    bool flinching() const;
    // When the last flinch began, in game seconds.
    double flinched_at() const { return flinched_at_; }
    AI* target_brain() const;

    // Senses.
    engine::Vec3 eye_position() const;
    engine::Vec3 head_position() const;
    bool can_see(const engine::Object& who, float who_eye_height) const;
    void hear(const engine::Vec3& position, float radius);
    // Makes `who` the target (a brain's object or the player) and starts the hunt.
    void notice(engine::Object& who);
    void hunt_player();

    // Parts the brain drives (nullptr when the NPC has none).
    engine::Animator* animator() const;
    engine::AudioSource* vocal() const;
    NPCAttack* attack_component() const;
    engine::NavMeshAgent* agent() const;

    // Ends the think cycle and stands the agent still; a switch off and on starts it anew.
    void stop_routines();
    // Leaves the registry of live NPCs and its spawner (at death).
    void leave_registry();
    void spawned_by(NPCSpawner& spawner);
    NPCSpawner* spawner() const;
    // Sets a bool of its animator ("walking", "attacking", "dead"), when it has one.
    void set_flag(const char* name, bool value);
    int registered_faction() const { return registered_faction_; }

private:
    engine::Routine<void> think(std::uint64_t generation);
    void think_once();
    void look_around();
    void chase(engine::Object& who, double now);
    void search(double now);
    void walk_to(const engine::Vec3& destination, float speed, double now, bool force = false);
    void stand_still();
    void face(const engine::Vec3& point);
    float eye_height_of(const engine::Object& who) const;
    bool hostile_to_player() const { return factionNum != faction_player_side; }

    AIState state_ = AIState::idle;
    std::uint64_t generation_ = 0;
    int registered_faction_ = faction_zombies;
    engine::ObjectRef spawner_;
    engine::ObjectRef known_target_;
    bool target_visible_ = false;
    bool driving_ = false; // the agent walks where this brain sent it
    engine::Vec3 alert_position_{0, 0, 0};
    engine::Vec3 last_seen_position_{0, 0, 0};
    double last_seen_time_ = 0;
    double alert_until_ = 0;
    double last_destination_time_ = -std::numeric_limits<double>::infinity();
    double flinched_at_ = -std::numeric_limits<double>::infinity();
    engine::Vec3 last_destination_{0, 0, 0};
};

// Where the player's eyes are, over its origin: a quarter of its capsule's height.
float player_eye_height(const engine::Object& player);

} // namespace kit
