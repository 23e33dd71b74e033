// The engine's components, by name.
#include "engine/register_components.hpp"

#include "engine/audio.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/navigation/nav_box.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/cone_twist_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine {

// Adds the listed component types to the global registry, which is what lets scene files refer to
// them by name. It has to run before anything looks up one of these names.
void register_engine_components() {
    auto& registry = ComponentRegistry::global();
    // Each type is handed over as a template argument, with no instance made here, so its header
    // must be included above. A new engine component needs both its include and a line in this
    // list, or scene files will not know it.
    registry.add<AudioSource>();
    registry.add<MeshRenderer>();
    registry.add<ParticleSystem>();
    registry.add<NavBox>();
    registry.add<NavMeshBuilder>();
    registry.add<NavMeshAgent>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<Rigidbody>();
    registry.add<HingeJoint>();
    registry.add<ConeTwistJoint>();
    registry.add<Animator>();
    registry.add<Button>();
    registry.add<Canvas>();
    registry.add<Image>();
    registry.add<Modal>();
    registry.add<Text>();
    registry.add<RectTransform>();
}

} // namespace engine
