// Dependencies point one way. One table says, for every source folder, which project folders
// and which libraries its files may include; any include outside its row fails, and so does a
// library the table does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the source files under ZM_SOURCE_DIR as plain text, picks out their include lines and
// holds each one against a table of layers. A path whose first folder has a row in that table is
// judged as a project include. Other paths are matched against the library patterns, and a path
// that fits none is reported as well. One test walks the rows, a second makes sure that folders
// with code have a row, and a third feeds the same checker forbidden includes to prove that it
// reports them.
struct Library {
    const char* name;
    std::regex include; // matched against the included path
};

// Every library a source file may name, by the paths of its headers.
const std::vector<Library>& libraries() {
    // Searched from top to bottom, and the first match wins. The list is static, so the patterns
    // are compiled once and pointers to its entries stay valid.
    static const std::vector<Library> all = {
        {"json", std::regex(R"(^nlohmann/)")},
        {"glm", std::regex(R"(^glm/)")},
        {"sqlite", std::regex(R"(^sqlite3\.h$)")},
        {"bullet", std::regex(R"(^(bullet/|LinearMath/|BulletCollision/|BulletDynamics/|btBullet))")},
        {"detour", std::regex(R"(^(Detour|Recast|DetourCrowd))")},
        {"curl", std::regex(R"(^curl/)")},
        {"codecs", std::regex(R"(^(spng\.h|turbojpeg\.h|gif_lib\.h)$)")},
        {"sdl", std::regex(R"(^(SDL2?/|SDL[_a-z0-9]*\.h$))")},
        {"gl", std::regex(R"(^(GL/|GLES|glad/|KHR/))")},
        {"stb", std::regex(R"(^stb[_a-z]*\.h$)")},
        {"imgui", std::regex(R"(^imgui)")},
        {"cli", std::regex(R"(^CLI/)")},
        // The operating system's own headers: files, processes, sockets.
        {"posix", std::regex(R"(^(unistd|fcntl|poll|spawn|signal|dirent|errno|netdb)\.h$|^(sys|netinet|arpa)/)")},
        // The C++ standard library: names without an extension or a folder.
        {"std", std::regex(R"(^[a-z_]+$)")},
    };
    return all;
}

struct Layer {
    // A folder gets no free pass for its own headers: if its row left itself out, every include of
    // its own files would be reported.
    std::set<std::string> folders;   // project folders, its own included
    // Compared by exact text with Library::name, so a misspelt name here permits nothing.
    std::set<std::string> libraries; // names from the list above
};

// The layers as the build links them: arrows point down only.
const std::map<std::string, Layer>& layers() {
    static const std::set<std::string> everywhere = {"std", "json", "glm"};
    const auto with = [](std::set<std::string> more) {
        more.insert(everywhere.begin(), everywhere.end());
        return more;
    };
    static const std::map<std::string, Layer> all = {
        {"engine", {{"engine"}, with({"sqlite", "bullet", "detour", "posix"})}},
        {"platform", {{"platform", "engine"}, with({"curl", "codecs", "posix"})}},
        {"kit", {{"kit", "engine"}, with({})}},
        {"game", {{"game", "kit", "engine", "platform"}, with({})}},
        {"menus", {{"menus", "game", "kit", "engine", "platform"}, with({})}},
        {"promo", {{"promo", "kit", "engine", "platform"}, with({})}},
        {"ads", {{"ads", "game", "promo", "kit", "engine", "platform"}, with({})}},
        {"window",
         {{"window", "menus", "ads", "promo", "game", "kit", "engine", "platform"}, with({"sdl", "gl", "stb", "imgui", "posix"})}},
        {"app", {{"app", "window", "menus", "ads", "promo", "game", "kit", "engine", "platform"}, with({"cli", "posix"})}},
    };
    return all;
}

// What a folder's includes break of its row: "file: include (why)".
std::vector<std::string> wrong_includes(const fs::path& root, const std::string& folder, const Layer& layer) {
    std::vector<std::string> found;
    const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".inl") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string path = m[1].str();
            const std::string where = fs::relative(entry.path(), root).string() + ": " + path;
            const auto slash = path.find('/');
            if (slash != std::string::npos && layers().contains(path.substr(0, slash))) {
                if (!layer.folders.contains(path.substr(0, slash)))
                    found.push_back(where + " (" + folder + " may not use " + path.substr(0, slash) + "/)");
                continue;
            }
            const Library* library = nullptr;
            for (const Library& l : libraries())
                if (std::regex_search(path, l.include)) {
                    library = &l;
                    break;
                }
            if (!library)
                found.push_back(where + " (a library the layering table does not know)");
            else if (!layer.libraries.contains(library->name))
                found.push_back(where + " (" + folder + " may not use " + library->name + ")");
        }
    }
    return found;
}

TEST(Layering, EveryFolderIncludesOnlyWhatItsLayerMayUse) {
    for (const auto& [folder, layer] : layers()) {
        const auto found = wrong_includes(ZM_SOURCE_DIR, folder, layer);
        std::string all;
        for (const auto& f : found)
            all += f + "\n";
        EXPECT_TRUE(found.empty()) << all;
    }
}

TEST(Layering, EverySourceFolderHasARow) {
    for (const auto& entry : fs::directory_iterator(ZM_SOURCE_DIR)) {
        if (!entry.is_directory()) continue;
        bool has_code = false;
        for (const auto& file : fs::recursive_directory_iterator(entry.path()))
            if (file.path().extension() == ".cpp") {
                has_code = true;
                break;
            }
        const std::string name = entry.path().filename().string();
        if (!has_code || name == "tests" || name == "bench" || name == "fuzz" || name.starts_with("build") || name.starts_with("."))
            continue;
        EXPECT_TRUE(layers().contains(name)) << name << "/ holds code but has no row in the layering table";
    }
}

// Arrows that once slipped through: each must be caught.
TEST(Layering, AnArrowThatPointsTheWrongWayIsFound) {
    const fs::path root = fs::temp_directory_path() / ("zm-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT below leaves the test before the final cleanup, so start from an empty tree
    // whatever an earlier run left.
    fs::remove_all(root);
    struct Case {
        const char* folder;
        const char* include;
        const char* why;
    };
    const Case cases[] = {
        {"kit", "\"game/level_handeling.hpp\"", "kit may not use game/"},
        {"promo", "\"menus/main_ui.hpp\"", "promo may not use menus/"},
        {"window", "<sqlite3.h>", "window may not use sqlite"},
        {"engine", "<SDL.h>", "engine may not use sdl"},
        {"engine", "\"platform/toast.hpp\"", "engine may not use platform/"},
        {"game", "<btBulletDynamicsCommon.h>", "game may not use bullet"},
        {"menus", "<curl/curl.h>", "menus may not use curl"},
        {"kit", "<unknownlib/x.h>", "a library the layering table does not know"},
    };
    for (const Case& c : cases) {
        fs::create_directories(root / c.folder);
        // The temporary stream closes at the end of this statement, so the line is on disk before
        // the checker reads it.
        std::ofstream(root / c.folder / "probe.cpp") << "#include " << c.include << "\n";
        const auto found = wrong_includes(root, c.folder, layers().at(c.folder));
        // Stops the test on failure because front() needs an element. Exactly one finding also
        // rules out reporting the same include twice.
        ASSERT_EQ(found.size(), 1u) << c.folder << " " << c.include;
        EXPECT_NE(found.front().find(c.why), std::string::npos) << found.front();
        fs::remove(root / c.folder / "probe.cpp");
    }
    fs::remove_all(root);
}

} // namespace
