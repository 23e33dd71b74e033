// The rounded body parts of the zombie figures: skin (head, arms, legs) and the torn clothes over it.
#pragma once

#include "window/render/mesh_catalog.hpp"

namespace window {

// A part's model (one of the zombie_* meshes) in its unit box, made at the size the ragdoll templates give that part, so
// that stretched over the part's collider it has the proportions it was made with. Joints
// overlap the neighbouring part a little (the neck, the hands, the shirt's hem).
MeshData build_zombie_mesh(MeshId part);

} // namespace window
