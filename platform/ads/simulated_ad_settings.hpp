// Private to the simulators: reading their settings and fault documents, all or nothing.
#pragma once

#include "platform/ads/simulator_core.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>
#include <vector>

namespace platform::ads {

// `table` with the document's values put in; throws naming the offending network, kind or key.
BehaviourTable read_ad_settings(const nlohmann::json& settings, BehaviourTable table);
std::vector<AdFault> read_ad_faults(const nlohmann::json& document);
// The parsed file; throws naming the file when it cannot be read or is not JSON.
nlohmann::json read_json_file(const std::filesystem::path& file, std::string_view what);

} // namespace platform::ads
