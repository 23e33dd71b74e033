// The phone's toast: a short notice over the screen. The window draws the current one; the
// headless build logs "Toast: <text>" and keeps a record for tests and the runner.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace platform {

enum class ToastLength { short_toast, long_toast }; // 2 s and 3.5 s, as on the phone

struct Toast {
    std::string text;
    ToastLength length = ToastLength::long_toast;
    double shown_at = 0; // unscaled time
};

class Toasts {
public:
    void show(engine::Application& app, std::string text, ToastLength length);
    // The toast on screen now (a newer one replaces an older one at once).
    std::optional<Toast> current(double unscaled_now) const;
    const std::vector<Toast>& history() const { return history_; }

private:
    std::vector<Toast> history_;
};

Toasts& toasts(engine::Application& app);
void show_toast(engine::Application& app, std::string text, ToastLength length = ToastLength::long_toast);

} // namespace platform
