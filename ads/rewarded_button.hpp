// What the two rewarded-video button components share: the tap that asks for a video, and
// the editor check that finds the confirmation popup.
#pragma once

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <vector>

namespace ads {

// The tap: no reachability, a toast; else this object becomes the callback object and
// either the confirmation popup opens or the video is asked for at once.
void call_rewarded_video(engine::Component& button, bool showPopup, const engine::ObjectRef& confirmationPopup);

// With `showPopup` and no popup assigned, assigns the scene's confirmation popup, or logs
// the error that tells the designer where to find one.
void validate_popup(engine::Component& button, bool showPopup, engine::ObjectRef& confirmationPopup);

namespace detail {
template <class T> T* find_first_in(const std::vector<engine::Object*>& objects, bool include_inactive) {
    for (engine::Object* o : objects) {
        if (o->destroy_requested() || (!include_inactive && !o->active_in_hierarchy())) continue;
        if (T* found = o->get<T>()) return found;
        if (T* found = find_first_in<T>(o->children(), include_inactive)) return found;
    }
    return nullptr;
}
} // namespace detail

// The first component of type T in the world, searching roots and children in order.
template <class T> T* find_first(const engine::World& world, bool include_inactive) {
    return detail::find_first_in<T>(world.roots(), include_inactive);
}

} // namespace ads
