// The scene objects and components the game's scripts rely on: a missing one fails the
// step that needs it, with a message that names what the scene lacks.
#pragma once

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The active object of that name.
engine::Object& find_object(const engine::World& world, std::string_view name);

// The object a designer reference names.
engine::Object& required(const engine::ObjectRef& ref, std::string_view field);

// Element `index` (from 0) of a designer list; never reads outside the list.
engine::Object& element(const std::vector<engine::ObjectRef>& list, int index, std::string_view list_name);

template <class T> T& component_of(const engine::Object& object) {
    if (T* found = object.get<T>()) return *found;
    throw engine::MissingReference("the object \"" + object.path() + "\" has no " + std::string(T::type_name));
}

} // namespace game
