// Dependencies point one way: game-side code never includes the libraries the engine and
// platform layers wrap, and the engine never includes game code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> offending_includes(const std::vector<std::string>& folders, const std::regex& forbidden) {
    std::vector<std::string> found;
    const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    for (const auto& folder : folders) {
        const fs::path dir = fs::path(ZM_SOURCE_DIR) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".inl") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (std::regex_search(line, m, include_line) && std::regex_search(m[1].str(), forbidden))
                    found.push_back(fs::relative(entry.path(), ZM_SOURCE_DIR).string() + ": " + line);
            }
        }
    }
    return found;
}

TEST(Layering, GameCodeIncludesNoWrappedLibrary) {
    const std::regex wrapped(R"(^(SDL2?/|SDL\.h|GL/|GLES|glad|bullet/|btBullet|Bullet|Detour|Recast|DetourCrowd|curl/|sqlite3|spng|turbojpeg|gif_lib))");
    const auto found = offending_includes({"kit", "game", "menus", "ads", "promo"}, wrapped);
    EXPECT_TRUE(found.empty()) << [&] {
        std::string all;
        for (const auto& f : found) all += f + "\n";
        return all;
    }();
}

TEST(Layering, EngineAndPlatformIncludeNoGameCode) {
    const std::regex upward(R"(^(kit|game|menus|ads|promo|app)/)");
    const auto found = offending_includes({"engine", "platform"}, upward);
    EXPECT_TRUE(found.empty()) << (found.empty() ? "" : found.front());
}

} // namespace
