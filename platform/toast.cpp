// The toast service: logs each notice, keeps the record, and knows which one is on screen.
#include "platform/toast.hpp"

#include "engine/application.hpp"

namespace platform {

namespace {

double seconds_of(ToastLength length) { return length == ToastLength::long_toast ? 3.5 : 2.0; }

} // namespace

void Toasts::show(engine::Application& app, std::string text, ToastLength length) {
    app.log().info("Toast: " + text);
    history_.push_back(Toast{std::move(text), length, app.time().unscaled_time()});
}

std::optional<Toast> Toasts::current(double unscaled_now) const {
    if (history_.empty()) return std::nullopt;
    const Toast& newest = history_.back();
    if (unscaled_now < newest.shown_at || unscaled_now >= newest.shown_at + seconds_of(newest.length)) return std::nullopt;
    return newest;
}

Toasts& toasts(engine::Application& app) { return app.class_wide<Toasts>(); }

void show_toast(engine::Application& app, std::string text, ToastLength length) { toasts(app).show(app, std::move(text), length); }

} // namespace platform
