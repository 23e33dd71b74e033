// `zombie-mission check` over a copy of the game's scenes: clean as shipped, and two broken
// templates found in one run.
#include "app/child_process.hpp"
#include "platform/temp_folder.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(fs::path(ZM_SOURCE_DIR) / "scenes", content(), fs::copy_options::recursive); }
    fs::path content() const { return folder_.path() / "scenes"; }

    // Changes a template's root object and writes it back.
    void change_template(const std::string& name, const std::function<void(nlohmann::json&)>& change) const {
        const fs::path file = content() / "templates" / (name + ".json");
        nlohmann::json document = nlohmann::json::parse(test::read_whole_file(file));
        change(document["object"]);
        folder_.write("scenes/templates/" + name + ".json", document.dump(2));
    }

private:
    test::TempFolder folder_;
};

TEST_F(CheckCommand, PassesTheScenesAsTheyAre) {
    const auto result = test::run_runner({"check", "--content", content().string()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const auto lines = test::lines_of(result.out);
    ASSERT_EQ(lines.size(), 1u) << result.out;
    EXPECT_TRUE(lines[0].starts_with("check: 3 scenes and ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" templates, no errors")) << lines[0];
}

TEST_F(CheckCommand, FindsTwoBrokenTemplatesInOneRunAndExitsWithTwo) {
    // The crate is in the scenes' levels and the pistol in the player's hands: each comes again
    // with the scenes, and is still told once.
    change_template("prop_crate", [](nlohmann::json& root) { root["colour"] = "red"; });
    change_template("gun_pistol", [](nlohmann::json& root) {
        root["components"].push_back({{"type", "Image"}, {"sprite", "pistol_icon"}});
    });
    const auto result = test::run_runner({"check", "--content", content().string()});
    EXPECT_EQ(result.status, 2) << result.out << result.err;
    const auto lines = test::lines_of(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_TRUE(contains(lines[0], "gun_pistol.json: object \"")) << lines[0];
    EXPECT_TRUE(contains(lines[0], "component \"Image\", field \"sprite\": unknown sprite \"pistol_icon\"")) << lines[0];
    EXPECT_TRUE(contains(lines[1], "prop_crate.json: object \"")) << lines[1];
    EXPECT_TRUE(contains(lines[1], "unknown key \"colour\" on an object")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("check: 2 errors in 2 files (3 scenes and ")) << lines[2];
}

TEST_F(CheckCommand, AFolderThatIsNotThereIsAUsageError) {
    const auto result = test::run_runner({"check", "--content", "/no/such/folder"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(contains(result.err, "Usage: zombie-mission check")) << result.err;
    EXPECT_TRUE(contains(result.err, "/no/such/folder")) << result.err;
}

} // namespace
