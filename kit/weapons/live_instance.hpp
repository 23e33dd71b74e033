// The one live component of a kind in a run (the player, the effects player, the pool),
// for pieces that meet it without a designer reference: the first one switched on claims
// the slot and gives it up when switched off or destroyed.
#pragma once

#include "engine/application.hpp"
#include "engine/object.hpp"

namespace kit {

template <class T> struct LiveInstance {
    engine::ObjectRef owner;
    T* component = nullptr;
};

template <class T> T* live_instance(engine::Application& app) {
    auto& slot = app.class_wide<LiveInstance<T>>();
    return slot.owner ? slot.component : nullptr;
}

template <class T> void claim_live_instance(T& component) {
    auto& slot = component.app().template class_wide<LiveInstance<T>>();
    if (slot.owner && slot.component != &component) return;
    slot.owner = component.object().ref();
    slot.component = &component;
}

template <class T> void release_live_instance(T& component) {
    auto& slot = component.app().template class_wide<LiveInstance<T>>();
    if (slot.component == &component) slot = {};
}

} // namespace kit
