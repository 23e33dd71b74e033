// A fresh folder under the system's temporary directory, removed with the test.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

namespace test {

// Gives a test its own directory on disk, emptied and created on construction and deleted with its
// contents on destruction, with write() to put files into it and hand back their paths.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at the same time and the counter
        // separates folders within one program, so process 812 gets names ending in "812-0", then
        // "812-1".
        path_ = std::filesystem::temp_directory_path() / ("zm-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error_code argument remove_all reports failure there instead of throwing, which
        // would end the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, std::span<const std::uint8_t> bytes) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::filesystem::path write(const std::string& name, std::string_view text) const {
        return write(name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

private:
    std::filesystem::path path_;
};

} // namespace test
