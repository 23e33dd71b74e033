// Percent-encoding and the store's details address.
#include "platform/store_link.hpp"

namespace platform {

namespace {

// Builds store links by placing a percent-encoded id in a fixed address. Bytes accepted here are
// copied as they are, and percent_encode writes the others as three characters.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

std::string percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; as an unsigned byte the shift below gives a table index from 0
        // to 15. A space, 0x20, becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            out += c;
            continue;
        }
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0x0f];
    }
    return out;
}

std::string store_details_url(std::string_view package_id) {
    return "https://play.google.com/store/apps/details?id=" + percent_encode(package_id);
}

std::string store_developer_url(std::string_view developer_name) {
    return "https://play.google.com/store/apps/developer?id=" + percent_encode(developer_name);
}

} // namespace platform
