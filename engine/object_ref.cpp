// References to scene objects.
#include "engine/object_ref.hpp"

#include "engine/object.hpp"

namespace engine {

// Turns a plain pointer into a weak reference, and backs `*` and `->` with a lookup that throws
// where `get` gives nullptr.
ObjectRef::ObjectRef(Object* object) {
    if (!object) return;
    weak_ = object->weak_from_this();
    raw_ = object;
}

Object& ObjectRef::checked() const {
    Object* object = get();
    if (!object) throw MissingReference("a referenced object is missing or was destroyed");
    return *object;
}

} // namespace engine
