// The engine's components, by name.
#include "engine/register_components.hpp"

#include "engine/audio.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_system.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace engine {

void register_engine_components() {
    auto& registry = ComponentRegistry::global();
    registry.add<AudioSource>();
    registry.add<MeshRenderer>();
    registry.add<ParticleSystem>();
    registry.add<Animator>();
    registry.add<Button>();
    registry.add<Canvas>();
    registry.add<Image>();
    registry.add<Text>();
}

} // namespace engine
