// The data folder of a run: the one asked for, or a fresh temporary one removed at the end,
// so runs without --data-dir are repeatable.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace app {

// The data folder asked for cannot be made; the message names it. A command line that asks
// for it is bad input, not a run that went wrong.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolder {
public:
    // `purpose` names the temporary folder ("sim" gives zombie-mission-sim-XXXXXX).
    // Throws DataFolderError when the folder asked for cannot be created.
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
