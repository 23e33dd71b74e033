// Particle systems.
#include "engine/particle_system.hpp"

#include "engine/application.hpp"

namespace engine {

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
