// The world: object ownership and the lifecycle order of their components.
#include "engine/world.hpp"

#include "engine/application.hpp"
#include "engine/component_class.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/routine.hpp"
#include "engine/timers.hpp"

#include <algorithm>

namespace engine {

// Owns the attached objects and drives their components through awake, enable, start, update,
// disable and destroy. Objects are built detached, then registered and woken by attach_all;
// enabling queues a start, and run_starts enters the component in the update and physics lists.
// destroy only marks and queues, and flush_destroyed does the removal later, so raw pointers held
// in the lists stay valid until compact_lists drops them. Handlers can change the world while it
// is being walked, which is why loops here often work on copies or by index.
World::World(Application& app, Log& log, Scheduler& scheduler, Timers& timers)
    : app_(app), log_(log), scheduler_(scheduler), timers_(timers) {}

// Destruction still runs on_disable and on_destroy, and calls the scheduler, the timers and the
// log, so these must outlive the world.
World::~World() { clear(); }

template <class F> void World::guarded(Component& component, const char* step, F&& call) {
    try {
        call();
    } catch (const std::exception& ex) {
        log_.exception(component.component_class().name + "." + step + " on \"" + component.object().path() + "\": " + ex.what());
    }
}

// ---- creating and attaching ------------------------------------------------------------

std::shared_ptr<Object> World::make_detached(std::string name, Object* parent) {
    auto object = std::make_shared<Object>(*this, std::move(name));
    if (parent) {
        if (parent->attached_) throw std::logic_error("a detached object's parent must be detached too");
        object->set_parent(parent, false);
        // The parent's list keeps the child alive until register_tree moves it into objects_.
        parent->detached_children_.push_back(object);
    }
    return object;
}

Object& World::create(std::string name, Object* parent) { return attach(make_detached(std::move(name)), parent); }

void World::register_tree(Object& object) {
    object.attached_ = true;
    object.index_in_world_ = objects_.size() - 1;
    for (auto& component : object.components_)
        component->sequence_ = next_sequence_++;
    for (auto& child : object.detached_children_) {
        objects_.push_back(std::move(child));
        register_tree(*objects_.back());
    }
    object.detached_children_.clear();
}

Object& World::attach(std::shared_ptr<Object> root, Object* parent) {
    Object& object = *root;
    if (parent) object.set_parent(parent, false);
    std::vector<std::shared_ptr<Object>> roots;
    roots.push_back(std::move(root));
    attach_all(std::move(roots));
    return object;
}

void World::attach_all(std::vector<std::shared_ptr<Object>> roots) {
    std::vector<Object*> attached;
    for (auto& root : roots) {
        if (!root || root->attached_) continue;
        Object* object = root.get();
        objects_.push_back(std::move(root));
        register_tree(*object);
        object->refresh_active_in_hierarchy(object->parent_ ? object->parent_->active_in_hierarchy() : true);
        if (!object->parent_) roots_.push_back(object);
        attached.push_back(object);
    }
    ++tree_stamp_;
    for (Object* object : attached)
        if (object->active_in_hierarchy()) activate(*object);
}

void World::on_component_added(Component& component) {
    ++tree_stamp_;
    component.sequence_ = next_sequence_++;
    if (component.object().active_in_hierarchy()) wake_and_enable(component);
}

// ---- lifecycle -------------------------------------------------------------------------

void World::wake_and_enable(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so awake runs once even if it leads back here or throws.
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
    }
    // Tested again after awake, which may have disabled the component or switched its object off.
    // on_enable_called_ keeps a second on_enable from running without an on_disable between.
    if (!c.enabled_ || c.on_enable_called_ || c.destroyed_ || !c.object().active_in_hierarchy()) return;
    c.on_enable_called_ = true;
    guarded(c, "on_enable", [&] { c.on_enable(); });
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        pending_starts_.push_back(&c);
    }
}

void World::disable(Component& c) {
    // on_disable runs only as the partner of an earlier on_enable, so repeated calls do nothing.
    if (!c.on_enable_called_) return;
    c.on_enable_called_ = false;
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

void World::activate(Object& object) {
    // Components may be added while their neighbours wake up: index, do not iterate.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // A component's wake may switch the object off; its remaining components then stay asleep
        // until the next activation.
        if (!object.active_in_hierarchy()) return;
        wake_and_enable(*object.components_[i]);
    }
    // A copy, because waking a child may change the child list.
    const std::vector<Object*> children = object.children_;
    for (Object* child : children)
        if (child->active_in_hierarchy()) activate(*child);
}

void World::deactivate(Object& object) {
    for (auto& component : object.components_)
        disable(*component);
    scheduler_.stop_owned_by(&object);
    const std::vector<Object*> children = object.children_;
    for (Object* child : children)
        if (!child->active_in_hierarchy()) deactivate(*child);
}

void World::on_active_changed(Object& object) {
    const bool parent_active = object.parent_ ? object.parent_->active_in_hierarchy() : true;
    const bool was_active = object.active_in_hierarchy();
    object.refresh_active_in_hierarchy(parent_active);
    if (was_active == object.active_in_hierarchy()) return;
    if (object.active_in_hierarchy())
        activate(object);
    else
        deactivate(object);
}

void World::on_parent_changed(Object& object, Object* old_parent) {
    ++tree_stamp_;
    if (!old_parent) std::erase(roots_, &object);
    if (!object.parent_) roots_.push_back(&object);
    on_active_changed(object);
}

void World::on_enabled_changed(Component& c) {
    if (!c.object().attached_ || !c.object().active_in_hierarchy() || c.destroyed_) return;
    if (c.enabled_)
        wake_and_enable(c);
    else
        disable(c);
}

void World::run_starts() {
    // Starts may switch on more objects, whose starts then run in this same phase.
    while (!pending_starts_.empty()) {
        std::vector<Component*> batch;
        // Taking the whole list leaves pending_starts_ free to collect what these starts enable,
        // for the next round of the loop.
        batch.swap(pending_starts_);
        // Lower execution order first, then age: order -10 with sequence 9 starts before order 0
        // with sequence 5.
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            const int oa = a->class_->execution_order, ob = b->class_->execution_order;
            return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
        });
        for (Component* c : batch) {
            // Cleared even when the start is skipped, so a component disabled while waiting is
            // queued again when it is next enabled.
            c->start_queued_ = false;
            if (c->started_ || !c->is_active_and_enabled()) continue;
            c->started_ = true;
            const int order = c->class_->execution_order;
            // Entered before start is called, so a start that throws does not keep the component
            // from updating. It stays listed while disabled, and the run loops test it each time.
            if (c->class_->has_update) updates_[order].push_back(c);
            if (c->class_->has_physics_step) physics_steps_[order].push_back(c);
            guarded(*c, "start", [&] { c->start(); });
        }
    }
}

void World::run_updates() {
    for (auto& [order, list] : updates_)
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            // Tested at its turn, since an earlier update in the same frame may have switched this
            // one off.
            if (c->is_active_and_enabled()) guarded(*c, "update", [&] { c->update(); });
        }
}

void World::run_physics_steps() {
    for (auto& [order, list] : physics_steps_)
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->is_active_and_enabled()) guarded(*c, "physics_step", [&] { c->physics_step(); });
        }
}

void World::deliver_trigger(Collider& trigger_collider, Collider& other, int phase) {
    if (tearing_down_ || phase < 0 || phase > 2) return;
    struct Target {
        Object* object;
        Collider* argument;
    };
    Target targets[4];
    int count = 0;
    auto add = [&](Object* object, Collider& argument) {
        if (!object) return;
        for (int i = 0; i < count; ++i)
            if (targets[i].object == object) return;
        targets[count++] = {object, &argument};
    };
    auto body_object = [](const Collider& c) -> Object* {
        Rigidbody* body = c.attached_rigidbody();
        return body ? &body->object() : nullptr;
    };
    add(&trigger_collider.object(), other);
    add(body_object(trigger_collider), other);
    add(&other.object(), trigger_collider);
    add(body_object(other), trigger_collider);
    static constexpr const char* steps[] = {"on_trigger_enter", "on_trigger_stay", "on_trigger_exit"};
    for (int t = 0; t < count; ++t) {
        Object& object = *targets[t].object;
        Collider& argument = *targets[t].argument;
        // Handlers may add components or switch the object off: index, and check each time.
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (!c.is_active_and_enabled()) continue;
            guarded(c, steps[phase], [&] {
                if (phase == 0)
                    c.on_trigger_enter(argument);
                else if (phase == 1)
                    c.on_trigger_stay(argument);
                else
                    c.on_trigger_exit(argument);
            });
        }
    }
}

// ---- messages --------------------------------------------------------------------------

bool World::call_operation(Component& component, std::string_view operation, const Argument& argument) {
    // Neither enabled state nor destruction is tested here; callers that care must do so first.
    const OperationInfo* op = component.component_class().find_operation(operation);
    if (!op) {
        log_.error("component " + component.component_class().name + " on \"" + component.object().path() + "\" has no operation " +
                   std::string(operation));
        return false;
    }
    bool ok = true;
    const std::string step(operation);
    try {
        op->call(component, argument);
    } catch (const std::exception& ex) {
        ok = false;
        log_.exception(component.component_class().name + "." + step + " on \"" + component.object().path() + "\": " + ex.what());
    }
    return ok;
}

int World::send_message(Object& target, std::string_view operation, const Argument& argument) {
    int count = 0;
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        Component& c = *target.components_[i];
        // Disabled components receive messages too. The count covers components that have the
        // operation, even if the call threw, so zero means that nobody had it.
        if (c.destroyed_ || !c.component_class().find_operation(operation)) continue;
        call_operation(c, operation, argument);
        ++count;
    }
    return count;
}

// ---- finding ---------------------------------------------------------------------------

namespace {
template <class Pred> Object* find_in(const std::vector<Object*>& objects, bool include_inactive, const Pred& pred) {
    for (Object* o : objects) {
        if (o->destroy_requested()) continue;
        if (!include_inactive && !o->active_in_hierarchy()) continue;
        if (pred(*o)) return o;
        if (Object* found = find_in(o->children(), include_inactive, pred)) return found;
    }
    return nullptr;
}
template <class Pred> void find_all_in(const std::vector<Object*>& objects, const Pred& pred, std::vector<Object*>& out) {
    for (Object* o : objects) {
        if (o->destroy_requested() || !o->active_in_hierarchy()) continue;
        if (pred(*o)) out.push_back(o);
        find_all_in(o->children(), pred, out);
    }
}
} // namespace

Object* World::find(std::string_view name) const {
    return find_in(roots_, false, [&](const Object& o) { return o.name() == name; });
}

Object* World::find_including_inactive(std::string_view name) const {
    return find_in(roots_, true, [&](const Object& o) { return o.name() == name; });
}

Object* World::find_with_tag(std::string_view tag) const {
    return find_in(roots_, false, [&](const Object& o) { return o.tag() == tag; });
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    find_all_in(
        roots_, [&](const Object& o) { return o.tag() == tag; }, out);
    return out;
}

// ---- destruction -----------------------------------------------------------------------

void World::destroy(Object& object, double delay) {
    if (object.destroy_requested_) return;
    if (delay > 0) {
        // The object is not marked yet, so it can still be found, and an immediate destroy can
        // overtake the delay.
        delayed_destroy_.emplace_back(app_.time().time() + delay, ObjectRef(object));
        return;
    }
    object.destroy_requested_ = true;
    pending_destroy_.push_back(&object);
}

void World::keep_across_scene_loads(Object& object) {
    // unload_scene_objects looks for the persistent flag on roots only, so a kept object has to
    // become one.
    if (object.parent_) object.set_parent(nullptr);
    object.persistent_ = true;
}

void World::destroy_now(Object& object) {
    // Children go first, so a parent's destruction step still sees a consistent world.
    const std::vector<Object*> children = object.children_;
    for (Object* child : children)
        destroy_now(*child);
    if (object.active_in_hierarchy()) {
        object.active_in_hierarchy_ = false;
        for (auto& component : object.components_)
            disable(*component);
    }
    scheduler_.stop_owned_by(&object);
    for (auto& component : object.components_) {
        Component& c = *component;
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        timers_.cancel_all(c);
        if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    }
    // A destruction step may have started a routine on its own object; it goes with it.
    scheduler_.stop_owned_by(&object);
    if (object.parent_)
        std::erase(object.parent_->children_, &object);
    else
        std::erase(roots_, &object);
    object.parent_ = nullptr;
    object.destroy_requested_ = true;
    object.attached_ = false;
    ++tree_stamp_;
    // Swap-remove from the owning list; the object itself is freed after compaction.
    const std::size_t index = object.index_in_world_;
    if (index < objects_.size() && objects_[index].get() == &object) {
        graveyard_.push_back(std::move(objects_[index]));
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->index_in_world_ = index;
        }
        objects_.pop_back();
    }
    lists_dirty_ = true;
}

void World::compact_lists() {
    if (!lists_dirty_) return;
    auto gone = [](const Component* c) { return c->destroyed_; };
    for (auto& [order, list] : updates_)
        std::erase_if(list, gone);
    for (auto& [order, list] : physics_steps_)
        std::erase_if(list, gone);
    std::erase_if(pending_starts_, gone);
    lists_dirty_ = false;
    graveyard_.clear();
}

void World::flush_destroyed() {
    if (!delayed_destroy_.empty()) {
        // The small allowance lets a due time count as reached when rounding leaves the clock a
        // hair short of it.
        const double now = app_.time().time() + 1e-9;
        // destroy without a delay only appends to pending_destroy_, so this list does not change
        // while it is walked.
        for (auto& [due, ref] : delayed_destroy_)
            if (due <= now && ref.get()) destroy(*ref.get());
        std::erase_if(delayed_destroy_, [&](const auto& entry) { return entry.first <= now || !entry.second.get(); });
    }
    // on_destroy may ask for more destruction, so the loop goes on until no request is left.
    while (!pending_destroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pending_destroy_);
        for (Object* object : batch)
            if (object->attached_) destroy_now(*object);
    }
    compact_lists();
}

void World::unload_scene_objects() {
    const std::vector<Object*> roots = roots_;
    // Holds back trigger messages while objects are only partly removed.
    tearing_down_ = true;
    for (Object* root : roots)
        if (!root->persistent_) destroy_now(*root);
    tearing_down_ = false;
    pending_destroy_.clear();
    delayed_destroy_.clear();
    compact_lists();
}

void World::clear() {
    const std::vector<Object*> roots = roots_;
    tearing_down_ = true;
    for (Object* root : roots)
        destroy_now(*root);
    tearing_down_ = false;
    pending_destroy_.clear();
    delayed_destroy_.clear();
    compact_lists();
    objects_.clear();
}

void World::run_quit() {
    // The order follows objects_, which removals shuffle, so an on_quit must not count on another
    // having run before it.
    for (const auto& object : objects_)
        for (auto& component : object->components_)
            if (component->awoken_ && !component->destroyed_) guarded(*component, "on_quit", [&] { component->on_quit(); });
}

} // namespace engine
