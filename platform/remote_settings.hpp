// The remote key-value settings service: ints, texts and bools by key with the caller's
// default. Values come from one JSON object, read from a bundled file (the default) or
// fetched once at start from an address in the background and read live afterwards.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class Application;
}

namespace platform {

inline constexpr std::size_t remote_settings_limit = 64u * 1024;

class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;
    // A key that is absent, or whose value has another type, reads as the default.
    virtual int GetInt(std::string_view key, int default_value) const = 0;
    // A whole number of 32 bits or a finite decimal.
    virtual double GetFloat(std::string_view key, double default_value) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view default_value) const = 0;
    virtual bool GetBool(std::string_view key, bool default_value) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
};

// Settings from a flat JSON object of ints, texts and bools. A document that does not
// parse, is not an object or is larger than remote_settings_limit is refused as a whole: a
// log line names its source and says why, and what was loaded before stays (empty when
// nothing was). A value of the wrong kind for the getter (a text read as an int, an int
// beyond 32 bits or a decimal read as an int, 1 read as a bool, an array) reads as the default, with one log line per
// key naming it and the kind found; HasKey is false for values no getter serves.
class JsonRemoteSettings final : public RemoteSettings {
public:
    explicit JsonRemoteSettings(engine::Application& app);
    ~JsonRemoteSettings() override;

    // Replaces what is read from now on; false (and nothing replaced) when refused.
    bool load_text(std::string_view text, std::string_view source);
    bool load_file(const std::filesystem::path& file);
    // Starts a web GET of `url` (http, https or file); the document replaces the current one
    // in the frame it arrives; a failed fetch keeps the current one and logs why. A new fetch
    // cancels one still running.
    void fetch(const std::string& url);
    bool fetching() const;

    int GetInt(std::string_view key, int default_value) const override;
    double GetFloat(std::string_view key, double default_value) const override;
    std::string GetString(std::string_view key, std::string_view default_value) const override;
    bool GetBool(std::string_view key, bool default_value) const override;
    bool HasKey(std::string_view key) const override;

    // For tests and the runner: one value set by hand, read over whatever any document,
    // loaded before or after, says for that key; null takes the hand-set value away.
    void set(std::string_view key, nlohmann::json value);

private:
    struct Fetch;
    // Reports a wrong kind once per key, so a getter read every frame does not flood the log.
    void report_kind(std::string_view key, const nlohmann::json& value, std::string_view wanted) const;
    const nlohmann::json* find(std::string_view key) const;

    engine::Application& app_;
    nlohmann::json values_ = nlohmann::json::object();
    nlohmann::json set_by_hand_ = nlohmann::json::object();
    std::unique_ptr<Fetch> fetch_;
    mutable std::set<std::string, std::less<>> reported_;
};

// The running application's settings: made on first use from the bundled file
// (content folder "settings/remote_settings.json"), unless something put another in.
RemoteSettings& remote_settings(engine::Application& app);
// The JSON settings of the running application, made on first use as above; throws when
// another kind was put in.
JsonRemoteSettings& json_remote_settings(engine::Application& app);
void use_remote_settings(engine::Application& app, std::shared_ptr<RemoteSettings> settings);

} // namespace platform
