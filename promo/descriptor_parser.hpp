// Reading a promotion descriptor document from outside the game into its in-memory form,
// refusing anything that does not have the document's shape.
#pragma once

#include "platform/outcome.hpp"
#include "promo/cross_promo_descriptor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace promo {

inline constexpr std::string_view KEY_VERSION = "Version";
inline constexpr std::string_view KEY_APPLIST = "AppsList";
inline constexpr std::string_view KEY_IOS = "-iOS";
inline constexpr std::string_view KEY_ANDROID = "-Android";

// The descriptor with the entry of `own_app_id` dropped, or what is wrong with the text
// (its size, nesting or syntax, a "Version" that is not a 32-bit whole number, a list
// that is not an array, an entry that is not an object, a text key that is not a string).
// Logs nothing; the handlers name their kind in the error line.
platform::Outcome<CrossPromoDescriptor> parse_descriptor(std::string_view json, std::string_view own_app_id);

// parseItem: one list entry; throws std::runtime_error naming the faulty key.
AppItem parse_item(const nlohmann::json& node);

} // namespace promo
