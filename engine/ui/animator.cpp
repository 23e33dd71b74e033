// The designer fields of an animator.
#include "engine/ui/animator.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void Animator::describe(ClassBuilder<Animator>& c) { c.field("controller", &Animator::controller).field("state", &Animator::state); }

} // namespace engine
