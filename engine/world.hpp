// The objects of the running scenes and the one place that defines their lifecycle order.
//
// Activation (scene load, instantiate, set_active(true)): for each object of the subtree,
// parent first, each component gets its creation step (once) and, when enabled, its
// enable step; its start step is queued. Start steps run before frame steps, in
// execution order, then creation order. A frame step or physics step reaches a component
// only once it has started. Destruction is deferred to the end of the frame.
#pragma once

#include "engine/argument.hpp"
#include "engine/object.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;
class Collider;
class Log;
class Scheduler;
class Timers;

class World {
public:
    World(Application& app, Log& log, Scheduler& scheduler, Timers& timers);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new, active object at the root (or under `parent`), attached at once.
    Object& create(std::string name, Object* parent = nullptr);
    // A detached object for building a tree before attaching it (scene files, templates);
    // a detached child is owned by its detached parent until the tree is attached.
    std::shared_ptr<Object> make_detached(std::string name, Object* parent = nullptr);
    // Attaches a detached tree under `parent` (or as a root) and runs its activation.
    Object& attach(std::shared_ptr<Object> root, Object* parent = nullptr);
    // Attaches several roots first and activates them after, so every creation step of a
    // scene runs before any object of it is used.
    void attach_all(std::vector<std::shared_ptr<Object>> roots);

    // Destruction at the end of this frame (or after `delay` seconds of game time).
    void destroy(Object& object, double delay = 0);
    // Keeps a root object (and its children) alive across scene loads.
    void keep_across_scene_loads(Object& object);
    // Destroys every object not kept across scene loads, now.
    void unload_scene_objects();
    // Destroys everything, now (application shutdown).
    void clear();

    // The first active object with this name, searching roots and children in order.
    Object* find(std::string_view name) const;
    Object* find_including_inactive(std::string_view name) const;
    Object* find_with_tag(std::string_view tag) const;
    std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    const std::vector<Object*>& roots() const { return roots_; }
    std::size_t object_count() const { return objects_.size(); }
    // Renewed whenever an object joins or leaves the tree, changes parent or gains a component,
    // so a search over the tree can be kept until the tree changes.
    std::uint64_t tree_stamp() const { return tree_stamp_; }

    // Every component of `target` that has `operation` runs it; returns how many did.
    int send_message(Object& target, std::string_view operation, const Argument& argument = {});
    // Runs one operation of one component, with the failure logged like any step's.
    bool call_operation(Component& component, std::string_view operation, const Argument& argument = {});

    // Frame phases, driven by the application.
    void run_starts();
    void run_physics_steps();
    void run_updates();
    // A trigger event to every enabled component of both colliders' objects and of their
    // rigid bodies' objects; none while scene objects are being torn down.
    void deliver_trigger(Collider& trigger, Collider& other, int phase); // 0 enter, 1 stay, 2 exit
    void flush_destroyed();
    void run_quit();

    Application& app() const { return app_; }

    // Called by Object and Component.
    void on_component_added(Component& component);
    void on_active_changed(Object& object);
    void on_enabled_changed(Component& component);
    void on_parent_changed(Object& object, Object* old_parent);

private:
    void activate(Object& object);
    void deactivate(Object& object);
    void wake_and_enable(Component& component);
    void disable(Component& component);
    void register_tree(Object& object);
    void destroy_now(Object& object);
    void compact_lists();
    template <class F> void guarded(Component& component, const char* step, F&& call);

    Application& app_;
    Log& log_;
    Scheduler& scheduler_;
    Timers& timers_;
    std::vector<std::shared_ptr<Object>> objects_; // owns every attached object
    std::vector<Object*> roots_;
    std::vector<Component*> pending_starts_;
    std::map<int, std::vector<Component*>> updates_;       // by execution order
    std::map<int, std::vector<Component*>> physics_steps_; // by execution order
    std::vector<Object*> pending_destroy_;
    std::vector<std::pair<double, ObjectRef>> delayed_destroy_;
    std::vector<std::shared_ptr<Object>> graveyard_; // freed once the lists are compacted
    std::uint64_t next_sequence_ = 1;
    std::uint64_t tree_stamp_ = 0;
    bool lists_dirty_ = false;
    bool tearing_down_ = false; // unloading or clearing: colliders leave without events
};

} // namespace engine
