// Replacing promotion cache files whole and durably.
#include "promo/cache_file.hpp"

#include "platform/durable_file.hpp"

namespace promo {

// Both forms end in the same durable replace: the text form views its characters as bytes without
// copying them, and the resulting error string passes through unchanged.
std::string write_cache_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return platform::replace_file_durably(path, bytes);
}

std::string write_cache_file(const std::filesystem::path& path, std::string_view text) {
    return write_cache_file(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace promo
