// Finding what takes a hit.
#include "kit/damageable.hpp"

#include "engine/object.hpp"

namespace kit {

// Searches from the object up to the root, in component order on each object; a component's
// enabled state plays no part.
Damageable* find_damageable(engine::Object& object) {
    for (engine::Object* o = &object; o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* taker = dynamic_cast<Damageable*>(component.get())) return taker;
    return nullptr;
}

} // namespace kit
