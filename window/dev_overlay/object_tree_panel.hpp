// The scene's objects as a tree in the overlay: each object's tag, layer, active flag and
// transform, its components with their enabled flag, and each component's designer fields.
#pragma once

namespace engine {
class World;
}

namespace window {

// Inside an ImGui window; only the open branches are walked.
void show_object_tree(const engine::World& world);

} // namespace window
