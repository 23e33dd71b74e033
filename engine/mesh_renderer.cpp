// The designer fields of a mesh renderer.
#include "engine/mesh_renderer.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) { c.field("mesh", &MeshRenderer::mesh).field("color", &MeshRenderer::color); }

} // namespace engine
