// The object pool.
#include "kit/weapons/object_pool.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "kit/weapons/live_instance.hpp"

#include <algorithm>

namespace kit {

void PoolPreload::describe_fields(engine::StructFields<PoolPreload>& f) {
    f.field("template", &PoolPreload::template_name, true).field("count", &PoolPreload::count);
}

// Keeps the instances it makes in one list of entries, each with its template name, an idle flag
// and a use count. Taking drops dead entries, reuses an idle match or makes a new one, and raises
// the count. Giving back switches the instance off and marks it idle. A delayed return carries the
// count it saw and does nothing if that has moved on.
void ObjectPool::describe(engine::ClassBuilder<ObjectPool>& c) { c.field("preload", &ObjectPool::preload); }

ObjectPool* ObjectPool::find(engine::Application& app) { return live_instance<ObjectPool>(app); }

void ObjectPool::on_enable() { claim_live_instance(*this); }

void ObjectPool::on_disable() { release_live_instance(*this); }

void ObjectPool::on_destroy() { release_live_instance(*this); }

void ObjectPool::start() {
    for (const PoolPreload& wanted : preload)
        for (int i = 0; i < wanted.count; ++i) {
            Entry& entry = make(wanted.template_name);
            entry.object->set_active(false);
            entry.idle = true;
        }
}

// The new entry counts as in use until its caller says otherwise. The reference points into the
// vector, so it holds only until the list next grows or is purged.
ObjectPool::Entry& ObjectPool::make(const std::string& template_name) {
    engine::Object& made = app().scenes().instantiate(template_name);
    entries_.push_back({made.ref(), template_name, false, 0});
    return entries_.back();
}

void ObjectPool::forget_destroyed() {
    std::erase_if(entries_, [](const Entry& e) { return !e.object || e.object->destroy_requested(); });
}

ObjectPool::Entry* ObjectPool::entry_of(const engine::Object& object) {
    for (Entry& e : entries_)
        if (e.object.get() == &object) return &e;
    return nullptr;
}

const ObjectPool::Entry* ObjectPool::entry_of(const engine::Object& object) const {
    for (const Entry& e : entries_)
        if (e.object.get() == &object) return &e;
    return nullptr;
}

engine::Object& ObjectPool::take(const std::string& template_name, const engine::Vec3& position, const engine::Quat& rotation) {
    forget_destroyed();
    auto idle = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.idle && e.template_name == template_name; });
    Entry& entry = idle != entries_.end() ? *idle : make(template_name);
    engine::Object& object = *entry.object;
    object.transform().set_position(position);
    object.transform().set_rotation(rotation);
    entry.idle = false;
    // The first take makes this 1 and a timed return stores 1; given back early and taken again it
    // is 2, so the old timer leaves the new user alone.
    ++entry.use;
    object.set_active(true);
    return object;
}

void ObjectPool::give_back(engine::Object& object) {
    Entry* entry = entry_of(object);
    if (!entry) {
        app().world().destroy(object);
        return;
    }
    if (entry->idle) return;
    // Marked before switching off, so a second give_back made by a callback during set_active
    // would stop at the check above.
    entry->idle = true;
    object.set_active(false);
    // A projectile stuck in something comes home as a root of its own.
    if (object.parent()) object.set_parent(nullptr);
}

void ObjectPool::give_back_after(engine::Object& object, double seconds) {
    const Entry* entry = entry_of(object);
    if (!entry) {
        app().world().destroy(object, seconds);
        return;
    }
    start_routine(give_back_later(object.ref(), entry->use, seconds));
}

// Takes a handle and a count, not an Entry pointer, because the list can change and the object can
// be destroyed during the wait.
engine::Routine<void> ObjectPool::give_back_later(engine::ObjectRef object, std::uint64_t use, double seconds) {
    co_await engine::wait_seconds(seconds);
    engine::Object* alive = object.get();
    if (!alive) co_return;
    const Entry* entry = entry_of(*alive);
    if (entry && entry->use == use) give_back(*alive);
}

bool ObjectPool::holds(const engine::Object& object) const { return entry_of(object) != nullptr; }

// Entries of destroyed objects stay listed until the next take, hence the test of the handle.
int ObjectPool::idle_count(const std::string& template_name) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.idle && e.object && e.template_name == template_name; }));
}

} // namespace kit
