// Data folders of the runner's runs.
#include "app/data_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

// Keeps the folder the caller asked for, or makes a new temporary one. Only the temporary one is
// marked for removal, and only once it exists.
DataFolder::DataFolder(const fs::path& asked, std::string_view purpose) {
    if (!asked.empty()) {
        std::error_code error;
        fs::create_directories(asked, error);
        // A path that exists but is a plain file must fail too, so it is turned into an error here
        // and thrown with the others.
        if (!error && !fs::is_directory(asked, error)) error = std::make_error_code(std::errc::not_a_directory);
        if (error) throw DataFolderError("the data folder " + asked.string() + " cannot be created: " + error.message());
        path_ = asked;
        return;
    }
    // mkdtemp replaces the six X characters inside this string, so path_ can be taken from it only
    // after the call.
    std::string pattern = (fs::temp_directory_path() / ("zombie-mission-" + std::string(purpose) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "cannot make a temporary data folder");
    path_ = pattern;
    temporary_ = true;
}

DataFolder::~DataFolder() {
    if (!temporary_) return;
    // The error code overload keeps a failed removal from throwing out of a destructor, which
    // would end the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

} // namespace app
