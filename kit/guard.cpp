// The run's exception reporter slot and the reporting step of the guard.
#include "kit/guard.hpp"

#include "engine/application.hpp"

namespace kit {

namespace {
struct ReporterSlot {
    engine::ObjectRef owner;
    ExceptionReporter* reporter = nullptr;
};
} // namespace

std::string function_text(std::string_view type_name, std::string_view operation) {
    return std::string(type_name) + " : " + std::string(operation) + "()";
}

ExceptionReporter* live_reporter(engine::Application& app) {
    const ReporterSlot& slot = app.class_wide<ReporterSlot>();
    return slot.owner ? slot.reporter : nullptr;
}

bool install_reporter(engine::Application& app, engine::Object& owner, ExceptionReporter& reporter) {
    ExceptionReporter* current = live_reporter(app);
    if (current && current != &reporter) return false;
    app.class_wide<ReporterSlot>() = {engine::ObjectRef(owner), &reporter};
    return true;
}

void report_exception(std::string_view message, std::string_view function) noexcept {
    try {
        engine::Application* app = engine::Application::current_or_null();
        if (!app) return;
        if (ExceptionReporter* reporter = live_reporter(*app)) reporter->SendExceptionEmail(std::string(message), std::string(function));
    } catch (...) {
        // A reporter that fails has nowhere left to report to.
    }
}

} // namespace kit
