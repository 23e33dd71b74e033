// The base of every component: lifecycle steps the engine calls, and its helpers.
#pragma once

#include "engine/argument.hpp"
#include "engine/routine.hpp"

#include <cstdint>
#include <string_view>

namespace engine {

class Application;
class Collider;
class ComponentClass;
class Object;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Lifecycle steps, called by the engine in the frame order it defines (see world.hpp).
    // They are public so the engine can tell which ones a class overrides.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void physics_step() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_quit() {}

    Object& object() const { return *object_; }
    Transform& transform() const;
    Application& app() const;
    const ComponentClass& component_class() const { return *class_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    // Calls the named operation of this component after `delay` seconds of game time.
    void invoke(std::string_view operation, double delay, Argument argument = {});
    void cancel_invoke(std::string_view operation);
    bool is_invoking(std::string_view operation) const;

    // Starts a routine owned by this component's object: it ends when the object is
    // switched off or destroyed.
    template <class T> RoutineHandle<T> start_routine(Routine<T> routine);
    void stop_all_routines();

private:
    Scheduler& routine_scheduler() const;
    friend class World;
    friend class Object;
    friend class ComponentClass;
    Object* object_ = nullptr;
    const ComponentClass* class_ = nullptr;
    std::uint64_t sequence_ = 0; // creation order, the tie-break after the execution order
    bool enabled_ = true;
    bool awoken_ = false;
    bool on_enable_called_ = false; // inside an enable/disable pair
    bool start_queued_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

template <class T> RoutineHandle<T> Component::start_routine(Routine<T> routine) {
    return routine_scheduler().start(object_, std::move(routine));
}

} // namespace engine
