// Reading JSON that comes from outside the game (downloaded descriptors, remote settings)
// with bounds on its size and nesting, so a hostile document gives an error, not a crash.
#pragma once

#include "platform/outcome.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr int default_json_depth_limit = 64;
inline constexpr std::size_t default_json_size_limit = 256 * 1024;

// The deepest nesting of arrays and objects in `text` (0 for a bare value), counted
// without recursion; brackets inside strings do not count. Stops counting once past `stop_after`.
int json_nesting_depth(std::string_view text, int stop_after);

// The parsed value, or an error naming the limit or the syntax fault. Nesting is checked
// before the parser sees the text, so any depth is refused in constant stack space.
Outcome<nlohmann::json> parse_untrusted_json(std::string_view text, int max_depth = default_json_depth_limit,
                                             std::size_t max_bytes = default_json_size_limit);

} // namespace platform
