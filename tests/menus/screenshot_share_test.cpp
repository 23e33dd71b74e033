// Screenshot sharing on a tiny menu: the share button, the reporter, the scripted clock
// for the file's time stamp, and a recording share sheet.
#include "menus/general_script.hpp"
#include "menus/register_menus_components.hpp"
#include "menus/share_screen_script_tk.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "platform/local_clock.hpp"
#include "platform/png_codec.hpp"
#include "platform/share_sheet.hpp"
#include "platform/temp_folder.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
// This is the colour of a pixel where no image is drawn, so finding it at an object's place means
// the object was hidden in the picture.
constexpr Rgb background{24, 24, 28};

// Tests press the share button or call the reporter directly, then step frames by hand, since a
// picture needs two frames to be captured and saved.
class ScreenshotShare : public ::testing::Test {
protected:
    ScreenshotShare() {
        register_menus_components();
        auto config = test::test_config();
        config.persistent_dir = folder.path();
        // Only exception lines are kept, so an empty failures list means that nothing was thrown
        // and logged.
        config.log_sink = [this](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::exception) failures.push_back(line);
        };
        app = std::make_unique<engine::Application>(config);
        // The clock and the share sheet are handed over as shared pointers. The test keeps its own
        // hold on them and can set the time or read the shares while the application uses them.
        platform::use_local_clock(*app, clock);
        platform::use_share_sheet(*app, sheet);
        platform::set_text_to_share(*app, "Can you survive the night?");
        clock->set_local({2024, 11, 23, 14, 5, 9});

        engine::Object& ui = app->world().create("Canvas");
        ui.add<engine::Canvas>();
        // The share button sits at the canvas centre: (320, 180) of the 640 x 360 frame.
        engine::Object& button = app->world().create("share_btn", &ui);
        // The pointer leads into the image itself, so a test can recolour the button between two
        // pictures.
        share_colour = &button.add<engine::Image>().color;
        *share_colour = {1, 0, 0, 1};
        button.add<ShareScreenScript_TK>();
        // The handler is named by component and method as strings, so renaming either one breaks
        // the button without a compile error.
        button.add<engine::Button>().on_click.push_back({button.ref(), "ShareScreenScript_TK", "ShareScreenShot", {}});
        title = &app->world().create("title", &ui);
        // Positions are canvas units from the centre with y upwards, and the frame shows them at
        // two thirds. So -300 becomes -200 and 150 becomes 100, which puts the title at pixel (320
        // - 200, 180 - 100) = (120, 80), and the watermark opposite it at (520, 80).
        title->transform().set_local_position({-300, 150, 0});
        title->add<engine::Image>().color = {0, 0, 1, 1};
        watermark = &app->world().create("watermark", &ui);
        watermark->transform().set_local_position({300, 150, 0});
        watermark->add<engine::Image>().color = {0, 0, 1, 1};
        watermark->set_active(false);
        reporter = &app->world().create("GeneralScript").add<GeneralScript>();
        app->frame(0.02);
    }

    void press_share() { ASSERT_TRUE(app->world().find("share_btn")->get<engine::Button>()->press()); }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            app->frame(0.02);
    }
    // A missing file reads as no bytes, so it is reported here as a decoding failure. The caller
    // then gets an empty texture.
    engine::Texture saved_picture(const std::string& stamp) {
        std::ifstream in(folder.path() / "Quellbrook" / ("TempImages" + stamp + ".png"), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto picture = platform::decode_png(bytes);
        EXPECT_TRUE(picture) << picture.error();
        return picture ? *picture : engine::Texture{};
    }
    // Alpha is dropped, and y counts down from the top row of the picture.
    static Rgb at(const engine::Texture& picture, int x, int y) {
        const std::uint8_t* p = picture.pixel(x, y);
        return {p[0], p[1], p[2]};
    }

    test::TempFolder folder;
    std::shared_ptr<platform::ScriptedClock> clock = std::make_shared<platform::ScriptedClock>();
    std::shared_ptr<platform::RecordingShareSheet> sheet = std::make_shared<platform::RecordingShareSheet>();
    // Held by pointer so that a test can drop this application and build another with a different
    // configuration. The raw pointers below lead into its world and must not be used after that.
    std::unique_ptr<engine::Application> app;
    engine::Color* share_colour = nullptr;
    engine::Object* title = nullptr;
    engine::Object* watermark = nullptr;
    GeneralScript* reporter = nullptr;
    std::vector<std::string> failures;
};

struct StampCase {
    platform::LocalDateTime now;
    const char* stamp;
};

class StampOf : public ScreenshotShare, public ::testing::WithParamInterface<StampCase> {};

// Each number is written without padding, so 2024, 1, 2 and 3:04:05 give 202412_345, and midnight
// gives _000, one digit for each zero. The clock is set before the press because the name is taken
// from the time of the picture.
TEST_P(StampOf, NamesTheFileByTheLocalTimeWithoutLeadingZeros) {
    clock->set_local(GetParam().now);
    press_share();
    frames(2);
    EXPECT_EQ(reporter->fileNameByDate, GetParam().stamp);
    const fs::path expected = folder.path() / "Quellbrook" / ("TempImages" + std::string(GetParam().stamp) + ".png");
    EXPECT_TRUE(fs::exists(expected));
    EXPECT_EQ(reporter->imageFinalPath, expected.string());
    ASSERT_EQ(sheet->shares().size(), 1u);
    EXPECT_EQ(sheet->shares()[0], (platform::ShareContent{"Can you survive the night?", {{expected.string(), ""}}}));
}

INSTANTIATE_TEST_SUITE_P(Times, StampOf,
                         ::testing::Values(StampCase{{2024, 11, 23, 14, 5, 9}, "20241123_1459"},
                                           StampCase{{2024, 1, 2, 3, 4, 5}, "202412_345"},
                                           StampCase{{2024, 12, 31, 23, 59, 59}, "20241231_235959"},
                                           StampCase{{2025, 10, 1, 0, 0, 0}, "2025101_000"}));

TEST_F(ScreenshotShare, TheButtonsScreenshotIsTheScreenUnchangedButtonIncluded) {
    press_share();
    // The first frame captures and the second saves and shares, so after one frame there must be
    // no share yet.
    app->frame(0.02);
    EXPECT_TRUE(sheet->shares().empty()) << "the picture is saved at the end of the frame after the capture";
    app->frame(0.02);
    ASSERT_EQ(sheet->shares().size(), 1u);
    const engine::Texture picture = saved_picture("20241123_1459");
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 360);
    // The three points show the share button still in the picture, the title in its place, and
    // bare background where the inactive watermark would be.
    EXPECT_EQ(at(picture, 320, 180), red);
    EXPECT_EQ(at(picture, 120, 80), blue);
    EXPECT_EQ(at(picture, 520, 80), background);
    EXPECT_TRUE(failures.empty());
}

// The clock does not move, so both pictures get the same name and the second overwrites the first.
// The button is turned blue in between so that the surviving file can be told from the earlier
// one, and the folder must hold just that one.
TEST_F(ScreenshotShare, TwoSharesInOneSecondReplaceTheFile) {
    press_share();
    frames(2);
    *share_colour = {0, 0, 1, 1};
    press_share();
    frames(2);
    ASSERT_EQ(sheet->shares().size(), 2u);
    EXPECT_EQ(sheet->shares()[1].files.size(), 1u) << "the reused request shares the file once";
    EXPECT_EQ(sheet->shares()[0].files, sheet->shares()[1].files);
    EXPECT_EQ(at(saved_picture("20241123_1459"), 320, 180), blue);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "Quellbrook"), fs::directory_iterator{}), 1);
}

TEST_F(ScreenshotShare, ObjectsHiddenAndShownForThePictureComeBackAfterIt) {
    // The first argument is hidden for the picture and the second shown. Both switches happen
    // within the call, before any frame runs, so the capture sees them; afterwards each object is
    // put back as it was.
    reporter->TakeScreenShot(title, watermark);
    EXPECT_FALSE(title->active_self());
    EXPECT_TRUE(watermark->active_self());
    frames(2);
    const engine::Texture picture = saved_picture("20241123_1459");
    EXPECT_EQ(at(picture, 120, 80), background);
    EXPECT_EQ(at(picture, 520, 80), blue);
    EXPECT_TRUE(title->active_self());
    EXPECT_FALSE(watermark->active_self());
}

TEST_F(ScreenshotShare, WithoutAnAdConfigurationThePictureIsSavedButNotShared) {
    auto bare = test::test_config();
    bare.persistent_dir = folder.path();
    bare.log_sink = [this](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::exception) failures.push_back(line);
    };
    // The fixture's application goes first, so that two of them never work in the same folder. The
    // new one is given a clock and a sheet but no text to share.
    app.reset();
    app = std::make_unique<engine::Application>(bare);
    platform::use_local_clock(*app, clock);
    platform::use_share_sheet(*app, sheet);
    GeneralScript& lone = app->world().create("GeneralScript").add<GeneralScript>();
    app->frame(0.02);
    lone.TakeScreenShot();
    frames(2);
    EXPECT_TRUE(fs::exists(folder.path() / "Quellbrook" / "TempImages20241123_1459.png"));
    EXPECT_TRUE(sheet->shares().empty());
    // Saving comes before the text is asked for, so the file exists although sharing fails, and
    // the failure names what was absent.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("text to share"), std::string::npos) << failures[0];
}

TEST_F(ScreenshotShare, TheShareButtonWithNoReporterAliveDoesNothing) {
    app->world().destroy(reporter->object());
    // One frame lets the destruction take effect before the press.
    app->frame(0.02);
    press_share();
    frames(3);
    EXPECT_TRUE(sheet->shares().empty());
    // The folder is made when a picture is taken and not when the reporter starts: the reporter
    // lived through the fixture's first frame, and still there is none.
    EXPECT_FALSE(fs::exists(folder.path() / "Quellbrook"));
    EXPECT_TRUE(failures.empty());
}

} // namespace
