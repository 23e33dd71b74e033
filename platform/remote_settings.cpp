// The JSON remote settings service, its background fetch, and the application's current settings.
#include "platform/remote_settings.hpp"

#include "engine/application.hpp"
#include "platform/json_input.hpp"
#include "platform/web_request.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Serves typed settings from two layers: values set by hand, which win, and the last accepted JSON
// document. File and fetched text both end in load_text(), which replaces the document only after
// every check has passed, so a refused one changes nothing. Getters look a key up through find(),
// check its kind and fall back to the caller's default, logging a mismatch once per key. The
// application holds one current service, built from the bundled file on first use unless another
// was put in before.
bool fits_int(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// The service's numbers are 32-bit ints and finite decimals; a whole number beyond 32 bits
// is of no kind it serves, whichever getter reads it.
bool is_number_served(const nlohmann::json& value) {
    // 3000000000 is refused although a double could hold it: it fails fits_int() and is not stored
    // as a decimal. 7 and 2.5 both pass.
    return fits_int(value) || (value.is_number_float() && std::isfinite(value.get<double>()));
}

std::string_view kind_of(const nlohmann::json& value) {
    if (value.is_number_integer()) return fits_int(value) ? "an int" : "an int beyond 32 bits";
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a bool";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::number_float:
        return "a decimal number";
    default:
        return "a value of no settings kind";
    }
}

std::string too_large(std::uintmax_t size) {
    return "the document is " + std::to_string(size) + " bytes, more than the " + std::to_string(remote_settings_limit) + " allowed";
}

// Always returns false, so a loader can log the refusal and return it in one statement.
bool refuse(engine::Application& app, std::string_view source, const std::string& why) {
    app.log().error("remote settings from " + std::string(source) + " refused: " + why + "; the settings loaded before stay in use");
    return false;
}

struct CurrentRemoteSettings {
    std::shared_ptr<RemoteSettings> settings;
};

} // namespace

// Polled after the web service in every frame, so a document is taken in the frame its transfer ends.
struct JsonRemoteSettings::Fetch final : engine::FrameService {
    JsonRemoteSettings& owner;
    WebRequest request;

    explicit Fetch(JsonRemoteSettings& settings) : owner(settings) {}

    void poll() override {
        if (!request.valid() || !request.done()) return;
        // Taken out of the member before the outcome is handled, so the failure and success paths
        // both work on a local request.
        const WebRequest finished = std::move(request);
        if (finished.failed()) {
            owner.app_.log().warning("remote settings: " + finished.error() + "; the settings loaded before stay in use");
            return;
        }
        // The result needs no check here, as load_text() logs its own refusals.
        owner.load_text(finished.text(), finished.url());
    }
};

JsonRemoteSettings::JsonRemoteSettings(engine::Application& app) : app_(app) {}

JsonRemoteSettings::~JsonRemoteSettings() {
    // The application was given a reference to *fetch_, so it must be taken off the frame services
    // before the member is destroyed.
    if (fetch_) app_.remove_frame_service(*fetch_);
}

bool JsonRemoteSettings::load_text(std::string_view text, std::string_view source) {
    if (text.size() > remote_settings_limit) return refuse(app_, source, too_large(text.size()));
    auto parsed = parse_untrusted_json(text, default_json_depth_limit, remote_settings_limit);
    if (!parsed) return refuse(app_, source, parsed.error());
    if (!parsed->is_object())
        return refuse(app_, source, "the document is " + std::string(kind_of(*parsed)) + ", not an object of keys and values");
    // The new document replaces the old one whole: keys it lacks disappear rather than keep their
    // former values. Values set by hand are untouched.
    values_ = std::move(*parsed);
    // A key of the wrong kind in the new document deserves a fresh warning, even if the old one
    // was already reported.
    reported_.clear();
    return true;
}

bool JsonRemoteSettings::load_file(const std::filesystem::path& file) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(file, failed);
    if (failed) {
        app_.log().error("remote settings file " + file.string() + " could not be read: " + failed.message());
        return false;
    }
    // Checked before reading, so a huge file is never read into memory.
    if (size > remote_settings_limit) return refuse(app_, file.string(), too_large(size));
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        app_.log().error("remote settings file " + file.string() + " could not be opened");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // load_text() measures the text again, which also covers a file that grew after its size was
    // taken.
    return load_text(text.str(), file.string());
}

void JsonRemoteSettings::fetch(const std::string& url) {
    WebRequest request = web_get_text(url);
    // Made after the web service exists, so it is polled after it in the same frame.
    if (!fetch_) {
        fetch_ = std::make_unique<Fetch>(*this);
        app_.add_frame_service(*fetch_);
    }
    // One Fetch is registered once and reused. A second fetch overwrites the request of the first,
    // whose document is then no longer taken in.
    fetch_->request = std::move(request);
}

bool JsonRemoteSettings::fetching() const { return fetch_ && fetch_->request.valid(); }

// Getters may run every frame, so a key is logged only on its first mismatch, until a new document
// or set() clears the record.
void JsonRemoteSettings::report_kind(std::string_view key, const nlohmann::json& value, std::string_view wanted) const {
    if (reported_.contains(key)) return;
    reported_.emplace(key);
    app_.log().warning("remote setting \"" + std::string(key) + "\" is " + std::string(kind_of(value)) + ", not " + std::string(wanted) +
                       "; the game's default is used instead");
}

// The first layer holding the key decides, whatever the kind: a text set by hand over a loaded int
// makes GetInt() return the default, not the loaded int. The pointer refers into the stored JSON,
// so use it before the next load or set().
const nlohmann::json* JsonRemoteSettings::find(std::string_view key) const {
    if (const auto by_hand = set_by_hand_.find(key); by_hand != set_by_hand_.end()) return &*by_hand;
    if (const auto loaded = values_.find(key); loaded != values_.end()) return &*loaded;
    return nullptr;
}

int JsonRemoteSettings::GetInt(std::string_view key, int default_value) const {
    const nlohmann::json* found = find(key);
    if (!found) return default_value;
    if (!fits_int(*found)) {
        report_kind(key, *found, "an int");
        return default_value;
    }
    return found->get<int>();
}

// Whole numbers are accepted too, so a setting written as 3 reads as 3.0.
double JsonRemoteSettings::GetFloat(std::string_view key, double default_value) const {
    const nlohmann::json* found = find(key);
    if (!found) return default_value;
    if (!is_number_served(*found)) {
        report_kind(key, *found, "a number");
        return default_value;
    }
    return found->get<double>();
}

std::string JsonRemoteSettings::GetString(std::string_view key, std::string_view default_value) const {
    const nlohmann::json* found = find(key);
    if (!found) return std::string(default_value);
    if (!found->is_string()) {
        report_kind(key, *found, "a text");
        return std::string(default_value);
    }
    return found->get<std::string>();
}

bool JsonRemoteSettings::GetBool(std::string_view key, bool default_value) const {
    const nlohmann::json* found = find(key);
    if (!found) return default_value;
    if (!found->is_boolean()) {
        report_kind(key, *found, "a bool (true or false)");
        return default_value;
    }
    return found->get<bool>();
}

// True means some getter can serve the key, not that each can: 2.5 counts as present, yet GetInt()
// returns its default. Null, arrays, objects and integers beyond 32 bits count as absent.
bool JsonRemoteSettings::HasKey(std::string_view key) const {
    const nlohmann::json* found = find(key);
    if (!found) return false;
    return found->is_string() || found->is_boolean() || is_number_served(*found);
}

// Overrides the loaded value for this key and survives later loads. A null removes the override,
// so the loaded value shows through again.
void JsonRemoteSettings::set(std::string_view key, nlohmann::json value) {
    reported_.erase(std::string(key));
    if (value.is_null()) {
        set_by_hand_.erase(std::string(key));
        return;
    }
    set_by_hand_[std::string(key)] = std::move(value);
}

RemoteSettings& remote_settings(engine::Application& app) {
    auto& current = app.class_wide<CurrentRemoteSettings>();
    if (!current.settings) {
        auto bundled = std::make_shared<JsonRemoteSettings>(app);
        // A content folder without the file (a test's, a designer's) has no remote values,
        // like a first run without network.
        const auto file = app.config().content_dir / "settings/remote_settings.json";
        std::error_code absent;
        // The error_code form makes a failed lookup count as absent instead of throwing. If
        // loading fails, the service is still installed, without values, and getters return their
        // defaults.
        if (std::filesystem::exists(file, absent)) bundled->load_file(file);
        current.settings = std::move(bundled);
    }
    return *current.settings;
}

// Loading and fetching exist only on the JSON service, so this throws when use_remote_settings()
// put in another kind.
JsonRemoteSettings& json_remote_settings(engine::Application& app) {
    auto* json = dynamic_cast<JsonRemoteSettings*>(&remote_settings(app));
    if (!json) throw std::logic_error("the remote settings in use are not the JSON settings, so they cannot be loaded or fetched");
    return *json;
}

// Null is refused because remote_settings() reads an empty holder as "not built yet" and would
// install the bundled file's settings. References obtained earlier do not keep the replaced
// service alive.
void use_remote_settings(engine::Application& app, std::shared_ptr<RemoteSettings> settings) {
    if (!settings) throw std::invalid_argument("use_remote_settings needs a settings service");
    app.class_wide<CurrentRemoteSettings>().settings = std::move(settings);
}

} // namespace platform
