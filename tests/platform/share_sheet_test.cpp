// Share requests and the desktop share sheet: what is handed over, where it lands, and
// that a reused request never shares an earlier file again.
#include "platform/share_sheet.hpp"

#include "support/probe.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Sends share requests through an application and looks at what arrives, either in a sheet that
// records its calls or as files on disk. The fixture points the persistent folder at a temporary
// one and gathers log lines, so the desktop sheet's copies and messages can both be read back. An
// application has to exist before share() is called, and a replacement sheet has to be installed
// before the first request.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Sharing : public ::testing::Test {
protected:
    engine::ApplicationConfig config() {
        auto c = test::test_config();
        c.persistent_dir = folder.path();
        // The sink writes into the fixture through `this`. Each test keeps its application as a
        // local variable, so the application is gone before `lines` is destroyed.
        c.log_sink = [this](engine::LogType type, const std::string& line) { lines.emplace_back(type, line); };
        return c;
    }

    test::TempFolder folder;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(Sharing, AReusedRequestKeepsItsTextAndSharesEachFileOnce) {
    engine::Application app(config());
    auto sheet = std::make_shared<platform::RecordingShareSheet>();
    platform::use_share_sheet(app, sheet);
    platform::ShareRequest request;
    request.set_text("Play with me").add_file("/data/a.png").share();
    // share() empties the file list but keeps the text, so this second call adds one file and
    // sends "Play with me" again without a.png.
    request.add_file("/data/b.png", "image/png").share();
    ASSERT_EQ(sheet->shares().size(), 2u);
    // A file added without a type is recorded with an empty one.
    EXPECT_EQ(sheet->shares()[0], (platform::ShareContent{"Play with me", {{"/data/a.png", ""}}}));
    EXPECT_EQ(sheet->shares()[1], (platform::ShareContent{"Play with me", {{"/data/b.png", "image/png"}}}));
}

TEST_F(Sharing, TheDesktopSheetCopiesFileAndTextIntoTheSharedFolderAndSaysWhere) {
    engine::Application app(config());
    const fs::path picture = folder.write("TempImages1.png", std::string_view("first"));
    platform::ShareRequest request;
    request.set_text("Play with me").add_file(picture.string()).share();
    const fs::path shared = folder.path() / "Shared";
    EXPECT_EQ(read_file(shared / "TempImages1.png"), "first");
    // The text has no name of its own and takes that of the picture, with the extension changed to
    // .txt.
    EXPECT_EQ(read_file(shared / "TempImages1.txt"), "Play with me");
    ASSERT_FALSE(lines.empty());
    // Index 0 requires this to be the first line logged, so anything written earlier by the
    // application would fail the check.
    EXPECT_EQ(lines[0].second, "share sheet: TempImages1.png shared to " + (shared / "TempImages1.png").string());

    // Same name, new content: the second share has to overwrite both copies, not keep the old ones
    // or choose other names.
    folder.write("TempImages1.png", std::string_view("second"));
    request.set_text("Again").add_file(picture.string()).share();
    EXPECT_EQ(read_file(shared / "TempImages1.png"), "second");
    EXPECT_EQ(read_file(shared / "TempImages1.txt"), "Again");
}

TEST_F(Sharing, AMissingFileIsAWarningNotACrash) {
    engine::Application app(config());
    platform::ShareRequest request;
    request.set_text("text").add_file((folder.path() / "gone.png").string()).share();
    EXPECT_FALSE(fs::exists(folder.path() / "Shared" / "gone.png"));
    ASSERT_FALSE(lines.empty());
    // A missing file does not throw out of share(); the only traces are this warning, with the
    // full path, and the absent copy.
    EXPECT_EQ(lines[0].first, engine::LogType::warning);
    EXPECT_NE(lines[0].second.find("cannot share " + (folder.path() / "gone.png").string()), std::string::npos);
}

TEST_F(Sharing, TheTextToShareIsAbsentUntilSet) {
    engine::Application app(config());
    EXPECT_FALSE(platform::text_to_share(app).has_value());
    platform::set_text_to_share(app, "Zombies!");
    // An optional equals a plain value only when it holds one, so this also checks that the text
    // is present.
    EXPECT_EQ(platform::text_to_share(app), "Zombies!");
}

} // namespace
