// Promotion cache files: replaced whole, and on the disk before they take the real name.
#include "platform/temp_folder.hpp"
#include "promo/cache_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder the traced run below writes into; set by the parent.
const char* const traced_folder_variable = "ZM_TRACED_CACHE_FOLDER";

TEST(PromoCacheFile, ReplacesTheOldFileWholeAndLeavesNoSideFile) {
    const char* traced = std::getenv(traced_folder_variable);
    test::TempFolder own;
    const std::filesystem::path folder = traced ? std::filesystem::path(traced) : own.path();
    const auto path = folder / "Velmora_NativeAds.json";
    ASSERT_EQ(promo::write_cache_file(path, std::string_view("old and longer")), "");
    ASSERT_EQ(promo::write_cache_file(path, std::string_view("{\"Version\": 2}")), "");
    EXPECT_EQ(read_all(path), "{\"Version\": 2}");
    EXPECT_FALSE(std::filesystem::exists(folder / "Velmora_NativeAds.json.part"));
}

TEST(PromoCacheFile, AFolderThatIsNotThereIsNamedAndNothingIsLeft) {
    test::TempFolder data;
    const auto path = data.path() / "gone" / "NativeAds_0.png";
    const std::string error = promo::write_cache_file(path, std::string_view("png"));
    EXPECT_NE(error.find((data.path() / "gone" / "NativeAds_0.png.part").string()), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A power loss right after the rename must find the new bytes: the side file is synced before
// the rename and the folder after it. Seen from the system calls the program really makes.
TEST(PromoCacheFile, TheSideFileIsSyncedBeforeTheRenameAndTheFolderAfter) {
    if (std::getenv(traced_folder_variable)) GTEST_SKIP() << "inside the traced run";
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    test::TempFolder data;
    const auto log = data.path() / "calls.txt";
    // LeakSanitizer cannot run under a tracer.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(traced_folder_variable) + "=" + data.path().string() +
                                " strace -f -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o " + log.string() + " " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=PromoCacheFile.ReplacesTheOldFileWholeAndLeavesNoSideFile >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Two writes, each synced, renamed and its folder synced, in that order.
    std::istringstream calls(read_all(log));
    std::vector<std::string> seen;
    const std::string side = (data.path() / "Velmora_NativeAds.json.part").string();
    // strace -y writes a descriptor as fd<path>.
    std::string folder_descriptor(1, '<');
    folder_descriptor.append(data.path().string()).push_back('>');
    for (std::string line; std::getline(calls, line);) {
        if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos) {
            if (line.find(side) != std::string::npos)
                seen.push_back("sync side file");
            else if (line.find(folder_descriptor) != std::string::npos)
                seen.push_back("sync folder");
        } else if (line.find("rename") != std::string::npos && line.find(side) != std::string::npos) {
            seen.push_back("rename");
        }
    }
    const std::vector<std::string> once = {"sync side file", "rename", "sync folder"};
    ASSERT_EQ(seen.size(), 6u) << read_all(log);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3), once);
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 3, seen.end()), once);
}

} // namespace
