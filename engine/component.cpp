// Component helpers that reach into the engine.
#include "engine/component.hpp"

#include "engine/application.hpp"

namespace engine {

// Forwards a component's requests to its object and to the application's timers and scheduler,
// passing itself or its object so that calls can be matched to it later.
Transform& Component::transform() const { return object_->transform(); }

Application& Component::app() const { return object_->app(); }

void Component::set_enabled(bool enabled) {
    // Setting the same value again returns here, so the world hears only of real changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    object_->world().on_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const { return enabled_ && !destroyed_ && object_->active_in_hierarchy(); }

void Component::invoke(std::string_view operation, double delay, Argument argument) {
    app().timers().invoke(*this, operation, delay, std::move(argument));
}

void Component::cancel_invoke(std::string_view operation) { app().timers().cancel(*this, operation); }

bool Component::is_invoking(std::string_view operation) const { return app().timers().is_pending(*this, operation); }

Scheduler& Component::routine_scheduler() const { return app().scheduler(); }

// The scheduler is given the object, not this component, as the owner whose routines are to stop.
void Component::stop_all_routines() { app().scheduler().stop_owned_by(object_); }

} // namespace engine
