// A reference to a scene object that turns empty when the object is destroyed.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class Object;

// Thrown when a step uses a reference whose object is missing or gone; the engine ends
// that step there and logs it, as a missing scene object should.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(Object* object);                        // NOLINT: a plain object converts to a reference to it
    ObjectRef(Object& object) : ObjectRef(&object) {} // NOLINT

    // The object, or nullptr when the reference is empty or its object was destroyed.
    Object* get() const { return weak_.expired() ? nullptr : raw_; }
    explicit operator bool() const { return get() != nullptr; }
    Object& operator*() const { return checked(); }
    Object* operator->() const { return &checked(); }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }

private:
    Object& checked() const;
    std::weak_ptr<Object> weak_;
    Object* raw_ = nullptr;
};

} // namespace engine
