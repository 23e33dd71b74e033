// A class-wide reference to one component of the advertising layer (`instance`, `_instance`):
// it reads empty once the component's object is gone, so a call through a singleton of an
// unloaded scene fails the step instead of reaching freed memory.
#pragma once

#include "engine/object.hpp"

#include <string>
#include <string_view>

namespace ads {

template <class T> class LiveSlot {
public:
    T* get() const { return owner_ ? component_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    void set(T& component) {
        owner_ = component.object().ref();
        component_ = &component;
    }

    // The component, or a MissingReference naming the singleton that is missing.
    T& required(std::string_view name) const {
        if (T* live = get()) return *live;
        throw engine::MissingReference(std::string(T::type_name) + "." + std::string(name) + " is not set: no live " +
                                       std::string(T::type_name) + " has started in this run");
    }

private:
    engine::ObjectRef owner_;
    T* component_ = nullptr;
};

} // namespace ads
