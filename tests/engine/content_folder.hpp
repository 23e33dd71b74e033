// A content folder in a temporary directory: a build list, scene files and templates/.
#pragma once

#include "platform/temp_folder.hpp"

#include <filesystem>
#include <string>

namespace test {

struct ContentFolder {
    ContentFolder() { std::filesystem::create_directories(folder.path() / "templates"); }
    void write(const std::string& name, const std::string& text) const { folder.write(name, text); }
    const std::filesystem::path& path() const { return folder.path(); }

    TempFolder folder;
};

} // namespace test
