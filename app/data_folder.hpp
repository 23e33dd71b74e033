// The data folder of a run: the one asked for, or a fresh temporary one removed at the end,
// so runs without --data-dir are repeatable.
#pragma once

#include <filesystem>
#include <string_view>

namespace app {

class DataFolder {
public:
    // `purpose` names the temporary folder ("sim" gives zombie-mission-sim-XXXXXX).
    DataFolder(const std::filesystem::path& asked, std::string_view purpose);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

} // namespace app
