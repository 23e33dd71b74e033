// Writing a promotion cache file so that a crash, a power loss or a full disk never leaves half
// a file under the real name: the bytes go to a side file, synced, that then replaces the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace promo {

// Empty on success, otherwise what went wrong, naming the file.
std::string write_cache_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::string write_cache_file(const std::filesystem::path& path, std::string_view text);

} // namespace promo
