// The engine log: every line goes to the sink, and to the one replaceable message callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { log, warning, error, exception };

std::string_view to_string(LogType type);

class Log {
public:
    // The game's subscriber (the error reporter registers itself here); replacing it drops the old one.
    using Callback = std::function<void(const std::string& message, const std::string& stack_trace, LogType)>;
    // Where every line is written: standard error by default, a list in tests, nothing in the runner.
    using Sink = std::function<void(LogType, const std::string&)>;

    Log();

    void write(LogType type, std::string message);
    void info(std::string message) { write(LogType::log, std::move(message)); }
    void warning(std::string message) { write(LogType::warning, std::move(message)); }
    void error(std::string message) { write(LogType::error, std::move(message)); }
    void exception(std::string message) { write(LogType::exception, std::move(message)); }

    void set_callback(Callback callback) { callback_ = std::move(callback); }
    bool has_callback() const { return static_cast<bool>(callback_); }
    void set_sink(Sink sink) { sink_ = std::move(sink); }

    // The last lines written, kept for tests and for the runner's report.
    const std::vector<std::pair<LogType, std::string>>& recent() const { return recent_; }
    void clear_recent() { recent_.clear(); }

private:
    Callback callback_;
    Sink sink_;
    std::vector<std::pair<LogType, std::string>> recent_;
    bool in_callback_ = false;
};

} // namespace engine
