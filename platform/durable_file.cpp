// Durable file replacement on POSIX: write, fsync, rename, fsync the folder.
#include "platform/durable_file.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Replaces a file's contents in one step: the bytes go to a side file, which is synced and then
// renamed over the target, and the folder is synced last. Renaming before the sync could leave the
// name on unwritten data after a power loss. Errors travel back as text, with an empty string for
// success.
std::string reason() { return std::strerror(errno); }

// Writes all of `bytes` and syncs them; empty on success.
std::string write_and_sync(const std::filesystem::path& side, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + side.string() + ": " + reason();
    std::string error;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal can interrupt the call before it takes a byte, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write all " + std::to_string(bytes.size()) + " bytes to " + side.string() + ": " + reason();
            break;
        }
        // A write may take only part: with 4 of 10 bytes taken, the next one starts at offset 4.
        written += static_cast<std::size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = "cannot sync " + side.string() + " to the disk: " + reason();
    if (::close(fd) != 0 && error.empty()) error = "cannot close " + side.string() + ": " + reason();
    return error;
}

// The rename only outlasts a power loss once the folder's entry is on the disk too.
void sync_folder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string replace_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path side = path;
    side += ".part";
    if (std::string error = write_and_sync(side, bytes); !error.empty()) {
        std::error_code ignored;
        std::filesystem::remove(side, ignored);
        return error;
    }
    std::error_code error;
    std::filesystem::rename(side, path, error);
    if (error) {
        // A separate code, so that a failed removal cannot overwrite the rename's error reported
        // below.
        std::error_code ignored;
        std::filesystem::remove(side, ignored);
        return "cannot replace " + path.string() + ": " + error.message();
    }
    sync_folder(path.parent_path());
    return {};
}

} // namespace platform
