// Store-page links built from package ids that come from data (designer values, downloaded
// descriptors): the id is percent-encoded, so it can only ever be the value of one query field.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte except the unreserved letters, digits and "-._~" becomes %XX.
std::string percent_encode(std::string_view text);

// "https://play.google.com/store/apps/details?id=<encoded id>".
std::string store_details_url(std::string_view package_id);

// "https://play.google.com/store/apps/developer?id=<encoded name>", the maker's page of games.
std::string store_developer_url(std::string_view developer_name);

} // namespace platform
