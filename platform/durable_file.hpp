// Replacing a file in the data folder so that neither a crash nor a power loss leaves half a
// file, or no file, under its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

// The bytes go to `path` + ".part", are synced to the disk, take the real name, and the folder
// is synced after. Empty on success, otherwise what went wrong, naming the file; the side file
// is then removed and the old file stays as it was.
std::string replace_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace platform
