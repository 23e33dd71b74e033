// The rising zombie.
#include "game/enemyactive.hpp"

#include "engine/component_fields.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/scene_lookup.hpp"

// A matching entry moves the effect object onto this one before its particles play, releases the
// rigidbody from kinematic control, and starts a routine that enables the mesh after show_delay
// seconds.
void enemyactive::describe(engine::ClassBuilder<enemyactive>& c) { c.field("act", &enemyactive::act); }

void enemyactive::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag(rising_tag)) return;
    engine::Object& effect = game::required(act, "act");
    effect.transform().set_position(transform().position());
    effect.transform().set_rotation(transform().rotation());
    game::component_of<engine::Rigidbody>(object()).set_kinematic(false);
    game::component_of<engine::ParticleSystem>(effect).play();
    start_routine(show_after_delay());
}

engine::Routine<void> enemyactive::show_after_delay() {
    co_await engine::wait_seconds(show_delay);
    // If no MeshRenderer is found, the routine simply ends and nothing is shown.
    if (auto* mesh = object().get_in_children<engine::MeshRenderer>(true)) mesh->set_enabled(true);
}
