// Noise events for NPC brains.
#include "kit/npc/noise.hpp"

#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"

namespace kit {

void make_noise(engine::Application& app, const engine::Vec3& position, float radius) {
    if (radius <= 0) return;
    for (AI* brain : NPCRegistry::of(app).all())
        brain->hear(position, radius);
}

} // namespace kit
