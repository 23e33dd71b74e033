// Particle systems.
#include "engine/particle_system.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"

namespace engine {

void ParticleSystem::describe(ClassBuilder<ParticleSystem>& c) {
    c.field("effect", &ParticleSystem::effect)
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("play_on_awake", &ParticleSystem::play_on_awake);
}

// Keeps a flag and a start time; whether a one-shot effect still plays is worked out from the
// clock when asked.
void ParticleSystem::on_enable() {
    if (play_on_awake) play();
}

void ParticleSystem::play() {
    playing_ = true;
    started_at_ = app().time().time();
}

bool ParticleSystem::is_playing() const {
    if (!playing_) return false;
    return loop || app().time().time() < started_at_ + duration;
}

} // namespace engine
