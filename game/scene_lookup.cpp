// Lookups of scene objects that fail the step when the scene lacks them.
#include "game/scene_lookup.hpp"

namespace game {

// Turns an absent scene object into an exception, so callers receive a plain reference and need no
// null check. Nothing is cached: a reference is resolved at each call, so an object destroyed
// between two steps is noticed by the next lookup.
engine::Object& find_object(const engine::World& world, std::string_view name) {
    if (engine::Object* found = world.find(name)) return *found;
    throw engine::MissingReference("the scene has no active object named \"" + std::string(name) + "\"");
}

engine::Object& required(const engine::ObjectRef& ref, std::string_view field) {
    if (engine::Object* object = ref.get()) return *object;
    throw engine::MissingReference(std::string(field) + " is not set or its object was destroyed");
}

engine::Object& element(const std::vector<engine::ObjectRef>& list, int index, std::string_view list_name) {
    // With three entries, 0 to 2 pass and 3 throws; an empty list rejects every index.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw engine::MissingReference(std::string(list_name) + " has no element " + std::to_string(index) + " (it holds " +
                                       std::to_string(list.size()) + ")");
    engine::Object* object = list[static_cast<std::size_t>(index)].get();
    // An index in range can still lead to an empty reference, which gets its own message.
    if (!object) throw engine::MissingReference(std::string(list_name) + "[" + std::to_string(index) + "] is not set or was destroyed");
    return *object;
}

} // namespace game
