// The offline sample promotion: the bundled descriptors become file-address descriptors
// over generated pictures, and the main menu's panels fill from them on a fresh machine.
#include "promo/sample_promotion.hpp"

#include "engine/ui/image.hpp"
#include "platform/gif_decoder.hpp"
#include "platform/image_file.hpp"
#include "platform/json_input.hpp"
#include "promo/descriptor_parser.hpp"
#include "promo_panel_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// ZM_DATA_DIR is set by the build, so the tests read the real bundled descriptors whatever the
// working directory is.
const fs::path bundled = fs::path(ZM_DATA_DIR) / "promo";

TEST(SamplePromotion, EveryBundledDescriptorBecomesFileAddressesOfDecodablePictures) {
    test::TempFolder target;
    // An empty string means success; any other result is the error text, which the assertion then
    // prints.
    ASSERT_EQ(promo::write_sample_promotion(bundled, target.path()), "");
    for (const std::string& name : promo::sample_descriptor_files) {
        SCOPED_TRACE(name);
        const auto parsed = promo::parse_descriptor(test::read_file_text(target.path() / name), "com.quellbrook.zombiemission");
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_GE(parsed->AppsCount, 3);
        for (const AppItem& item : parsed->Items) {
            ASSERT_TRUE(item.IconUrl && item.IconUrl->rfind("file://" + target.path().generic_string() + "/", 0) == 0) << *item.IconUrl;
            const fs::path file = item.IconUrl->substr(std::string("file://").size());
            const auto bytes = test::read_bytes(file);
            if (file.extension() == ".gif")
                EXPECT_TRUE(platform::decode_gif(bytes).ok()) << file;
            else
                EXPECT_TRUE(platform::decode_image(bytes).ok()) << file;
        }
    }
}

TEST(SamplePromotion, PicturesAreTheSameOnEveryMachineAndAddressesThatAreNotBareNamesStay) {
    test::TempFolder source;
    test::TempFolder first;
    test::TempFolder second;
    const std::string web = "http://127.0.0.1:9/elsewhere.png";
    // One entry for each kind of address: a bare name, which gets a generated picture, a full web
    // address, and a path that leaves the folder. Every descriptor gets this same text, so
    // checking one output is enough.
    for (const std::string& name : promo::sample_descriptor_files)
        source.write(name, R"({"Version": 2, "AppsList-Android": [{"IconUrl": "a.gif", "Id": "x"}, {"IconUrl": ")" + web +
                               R"(", "Id": "y"}, {"IconUrl": "../up.png", "Id": "z"}]})");
    ASSERT_EQ(promo::write_sample_promotion(source.path(), first.path()), "");
    ASSERT_EQ(promo::write_sample_promotion(source.path(), second.path()), "");
    // The two runs differ only in their target folder, so equal bytes show that the folder has no
    // influence on the generated picture.
    EXPECT_EQ(test::read_bytes(first.path() / "a.gif"), test::read_bytes(second.path() / "a.gif"));
    const auto written = platform::parse_untrusted_json(test::read_file_text(first.path() / "gif_ads.json"));
    ASSERT_TRUE(written.ok());
    const auto& list = (*written)["AppsList-Android"];
    // Entry 0 is skipped because its new address contains the temporary folder's path.
    EXPECT_EQ(list[1]["IconUrl"], web);
    EXPECT_EQ(list[2]["IconUrl"], "../up.png") << "a picture outside the sample folder is never made";
    // From the target folder, "../up.png" would land in its parent, so that is where a stray file
    // would appear.
    EXPECT_FALSE(fs::exists(first.path().parent_path() / "up.png"));
}

TEST(SamplePromotion, AFolderThatCannotBeMadeIsNamedInTheError) {
    test::TempFolder target;
    // A regular file can't have a subfolder, so creating the folder fails without any need to
    // change permissions.
    target.write("blocked", std::string_view("a file where the folder should go"));
    const std::string error = promo::write_sample_promotion(bundled, target.path() / "blocked" / "promo_samples");
    // Only the path is looked for, because the system's wording of the error varies between
    // platforms.
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

class FreshMainMenu : public test::PromoPanelTest {
protected:
    FreshMainMenu() {
        // The defaults a machine without an ad configuration has.
        promo::PromoConfig& config = promo::promo_config();
        // The base constructor has already pointed the addresses at the test site. It runs first,
        // so this assignment wins and puts the whole configuration back to its defaults.
        config = promo::PromoConfig();
    }
};

TEST_F(FreshMainMenu, TheAnimatedAndNativePanelsFillFromTheSamplePromotionWithoutTheNetwork) {
    app.scenes().load_now("main_menu");
    // Twelve frames are 3 s of game time, with a short wait for transfers after each one.
    for (int i = 0; i < 12; ++i)
        step();
    for (const char* picture : {"GifPromoImage", "NativePromoImage"}) {
        SCOPED_TRACE(picture);
        engine::Object* shown = app.world().find(picture);
        ASSERT_NE(shown, nullptr) << "not shown";
        EXPECT_NE(shown->get<engine::Image>()->runtime_sprite, nullptr);
        // The play button is the first child in both panels, so one loop can serve them without
        // knowing the buttons' names.
        engine::Button& button = *shown->transform().child(0).object().get<engine::Button>();
        // Only the start of the link is compared, because the app is drawn at random. A button
        // without an action gives an empty link and fails here.
        EXPECT_EQ(link_of(button).rfind("https://play.google.com/store/apps/details?id=com.quellbrook.", 0), 0u);
    }
    EXPECT_EQ(count_lines("NativeAds: WWW error"), 0);
    EXPECT_EQ(count_lines("Gif Ads: WWW error"), 0);
    EXPECT_EQ(count_lines("PromoSampleData: "), 0);
}

} // namespace
