// The engine log.
#include "engine/log.hpp"

#include <iostream>

namespace engine {

namespace {
// Passes each line to the sink, then the recent list, then the callback unless one is already
// running.
constexpr std::size_t max_recent_lines = 2000;
}

std::string_view to_string(LogType type) {
    switch (type) {
    case LogType::log:
        return "log";
    case LogType::warning:
        return "warning";
    case LogType::error:
        return "error";
    case LogType::exception:
        return "exception";
    }
    return "log";
}

Log::Log() : sink_([](LogType type, const std::string& line) { std::cerr << "[" << to_string(type) << "] " << line << "\n"; }) {}

void Log::write(LogType type, std::string message) {
    if (sink_) sink_(type, message);
    // At 2000 lines the oldest 1000 go together, so the next 999 writes erase nothing.
    if (recent_.size() >= max_recent_lines) recent_.erase(recent_.begin(), recent_.begin() + max_recent_lines / 2);
    recent_.emplace_back(type, message);
    // A callback that logs must not recurse into itself.
    if (callback_ && !in_callback_) {
        in_callback_ = true;
        // An escaping exception would leave in_callback_ set and silence the callback for good.
        try {
            callback_(message, std::string{}, type);
        } catch (...) {
        }
        in_callback_ = false;
    }
}

} // namespace engine
