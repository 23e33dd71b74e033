// The promotion descriptor's shape, checked key by key.
#include "promo/descriptor_parser.hpp"

#include "platform/json_input.hpp"
#include "platform/web_request.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace promo {

namespace {

// Turns JSON text from outside into a descriptor or a failure message. Size, nesting and syntax
// are checked first, then the root, the version and the list entries in document order. The
// helpers throw on a wrong shape and parse_descriptor turns the exception into a failure, so one
// faulty entry refuses the whole document, even when it is the running app's own.
constexpr std::int64_t lowest_version = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t highest_version = std::numeric_limits<std::int32_t>::max();

// A version that cannot be compared as a whole number would let any document replace the
// cache, or none, so it refuses the descriptor instead of reading as 0.
int read_version(const nlohmann::json& root) {
    const auto found = root.find(KEY_VERSION);
    if (found == root.end()) return 0;
    const nlohmann::json& value = *found;
    const std::string shown = value.dump();
    // The unsigned case comes first because the library also reports unsigned numbers as integers.
    // 3000000000 is unsigned and above 2147483647, so it matches this branch, returns nothing and
    // falls through to the range error at the end.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest_version)) return static_cast<int>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const auto whole = value.get<std::int64_t>();
        if (whole >= lowest_version && whole <= highest_version) return static_cast<int>(whole);
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        // 3.0 is accepted as 3, while 3.5 differs from its floor and is refused. The range is
        // tested before the cast because converting a double that does not fit an int is
        // undefined.
        if (std::isfinite(number) && number == std::floor(number) && number >= static_cast<double>(lowest_version) &&
            number <= static_cast<double>(highest_version))
            return static_cast<int>(number);
    } else {
        throw std::runtime_error("\"Version\" is " + shown + ", not a number");
    }
    throw std::runtime_error("\"Version\" is " + shown + ", not a whole number between " + std::to_string(lowest_version) + " and " +
                             std::to_string(highest_version));
}

std::optional<std::string> read_text(const nlohmann::json& node, const char* key) {
    const auto found = node.find(key);
    // A missing key and an explicit null both read as absent; an empty string stays a present,
    // empty text.
    if (found == node.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::runtime_error(std::string("\"") + key + "\" of an app is " + found->dump() + ", not a text");
    return found->get<std::string>();
}

} // namespace

AppItem parse_item(const nlohmann::json& node) {
    if (!node.is_object()) throw std::runtime_error("an entry of the app list is " + std::string(node.type_name()) + ", not an object");
    return AppItem{read_text(node, "AppTitle"), read_text(node, "IconUrl"), read_text(node, "Id")};
}

platform::Outcome<CrossPromoDescriptor> parse_descriptor(std::string_view json, std::string_view own_app_id) {
    using Result = platform::Outcome<CrossPromoDescriptor>;
    auto parsed = platform::parse_untrusted_json(json, platform::default_json_depth_limit, platform::text_download_limit);
    if (!parsed) return Result::failure(parsed.error());
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) return Result::failure("the descriptor is " + std::string(root.type_name()) + ", not a JSON object");
    try {
        CrossPromoDescriptor descriptor;
        descriptor.Version = read_version(root);
        const std::string list_key = std::string(KEY_APPLIST) + std::string(KEY_ANDROID);
        const auto list = root.find(list_key);
        // Without the list key the descriptor is still valid, with no items; a null list is
        // refused.
        if (list != root.end()) {
            if (!list->is_array()) throw std::runtime_error("\"" + list_key + "\" is " + std::string(list->type_name()) + ", not an array");
            for (const nlohmann::json& node : *list) {
                AppItem item = parse_item(node);
                // Dropping an entry moves the later ones up: with the own app second of three, the
                // third gets image index 1. An entry without an Id is kept.
                if (item.Id && *item.Id == own_app_id) continue;
                descriptor.Items.push_back(std::move(item));
            }
        }
        descriptor.AppsCount = static_cast<int>(descriptor.Items.size());
        return Result::success(std::move(descriptor));
    } catch (const std::exception& e) {
        return Result::failure(e.what());
    }
}

} // namespace promo
