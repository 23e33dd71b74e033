// The catch-all guard around the kit's operations: a body that throws ends at the failing
// step, and its exception goes to the run's exception reporter instead of further up.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class Application;
class Object;
} // namespace engine

namespace kit {

class ExceptionReporter {
public:
    virtual ~ExceptionReporter() = default;
    virtual void SendExceptionEmail(const std::string& exception, const std::string& function) = 0;
};

inline constexpr std::string_view function_not_set = "function not set";

// "<type> : <operation>()", the function text of a guard that names its operation.
std::string function_text(std::string_view type_name, std::string_view operation);

// The run's reporter: the one installed first whose object is still alive, or nullptr.
ExceptionReporter* live_reporter(engine::Application& app);
// Installs `reporter`, which lives on `owner`, unless another live reporter is installed;
// true when `reporter` is the run's reporter afterwards.
bool install_reporter(engine::Application& app, engine::Object& owner, ExceptionReporter& reporter);

// Hands a failure to the running application's reporter; with no reporter alive it is dropped.
void report_exception(std::string_view message, std::string_view function) noexcept;

template <class Body> void guarded(std::string_view function, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& e) {
        report_exception(e.what(), function);
    } catch (...) {
        report_exception("an exception of unknown type", function);
    }
}

template <class Body> void guarded(Body&& body) noexcept { guarded(function_not_set, std::forward<Body>(body)); }

} // namespace kit
