// Where the executable finds its scenes and font: an install tree beside it first, the source
// tree only from a build folder, a folder asked for over both, and an error naming each place.
#include "app/content_folder.hpp"
#include "platform/temp_folder.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

const fs::path source_scenes = ZM_DATA_DIR;

// A prefix with an executable in bin/ and, as each case asks, its installed scenes and font and
// a CMakeCache.txt that makes bin/ a build folder.
struct Prefix {
    Prefix(bool installed, bool build_folder) {
        fs::create_directories(folder.path() / "bin");
        if (installed) {
            fs::create_directories(folder.path() / "share/zombie-mission/scenes");
            fs::create_directories(folder.path() / "share/zombie-mission/fonts");
            folder.write("share/zombie-mission/scenes/build_list.json", "[\"main_menu\"]");
            folder.write("share/zombie-mission/fonts/DejaVuSans.ttf", "font");
        }
        if (build_folder) folder.write("bin/CMakeCache.txt", "");
    }
    fs::path executable() const { return folder.path() / "bin" / "zombie-mission"; }
    fs::path share() const { return folder.path() / "share" / "zombie-mission"; }

    test::TempFolder folder;
};

std::string message_of(const std::function<void()>& look) {
    try {
        look();
    } catch (const app::ContentNotFound& e) {
        return e.what();
    }
    return "(found)";
}

TEST(ContentFolder, AnInstallTreeBesideTheExecutableWinsOverTheSourceTree) {
    for (const bool build_folder : {false, true}) {
        const Prefix prefix(true, build_folder);
        EXPECT_EQ(app::find_content({}, prefix.executable()), prefix.share() / "scenes") << build_folder;
        EXPECT_EQ(app::find_font(prefix.executable()), prefix.share() / "fonts" / "DejaVuSans.ttf") << build_folder;
    }
}

TEST(ContentFolder, ABuildFolderReadsTheSourceTreeAndTheConfiguredFont) {
    const Prefix prefix(false, true);
    EXPECT_EQ(app::find_content({}, prefix.executable()), source_scenes);
    const fs::path font = app::find_font(prefix.executable());
    EXPECT_EQ(font.filename(), "DejaVuSans.ttf");
    EXPECT_TRUE(fs::is_regular_file(font)) << font;
}

TEST(ContentFolder, ACopiedExecutableNeverReadsTheSourceTreeAndSaysWhereItLooked) {
    const Prefix prefix(false, false);
    const std::string scenes = message_of([&] { app::find_content({}, prefix.executable()); });
    EXPECT_NE(scenes.find("no scene files"), std::string::npos) << scenes;
    EXPECT_NE(scenes.find((prefix.share() / "scenes").string()), std::string::npos) << scenes;
    EXPECT_EQ(scenes.find(source_scenes.string()), std::string::npos) << scenes;
    const std::string font = message_of([&] { app::find_font(prefix.executable()); });
    EXPECT_NE(font.find((prefix.share() / "fonts" / "DejaVuSans.ttf").string()), std::string::npos) << font;
}

TEST(ContentFolder, AScenesFolderWithoutItsBuildListIsPassedOver) {
    const Prefix prefix(true, true);
    fs::remove(prefix.share() / "scenes" / "build_list.json");
    EXPECT_EQ(app::find_content({}, prefix.executable()), source_scenes);
}

TEST(ContentFolder, AFolderAskedForWinsAndAMissingOneIsNamed) {
    const Prefix prefix(true, true);
    const test::TempFolder asked;
    EXPECT_EQ(app::find_content(asked.path(), prefix.executable()), asked.path());
    EXPECT_EQ(message_of([&] { app::find_content("/no/such/scenes", prefix.executable()); }),
              "the content folder /no/such/scenes does not exist");
}

} // namespace
