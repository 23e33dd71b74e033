// The promotion descriptor's format: the running app dropped from its list, absent keys,
// and every shape of hostile or broken document refused with a reason.
#include "promo/descriptor_parser.hpp"

#include "engine/application.hpp"
#include "platform/temp_folder.hpp"
#include "promo/gif_cross_promotion_utils_tk.hpp"
#include "promo/native_ads_utils.hpp"
#include "promo/self_cross_promo_utils.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds descriptor documents to the parser and checks the resulting version, app count and items,
// or the reason for refusal. The id given here is the running app's own, which the parser leaves
// out of the list. Documents with missing keys still parse, while wrong types, numbers out of
// range, deep nesting and excess length each fail with a reason. The last test checks the file
// paths that the three kinds of promotion use for their caches.
constexpr const char* own_id = "com.quellbrook.zombiemission";

TEST(DescriptorParser, TheRunningAppIsDroppedAndTheRestTakeIndicesInListOrder) {
    const auto parsed = promo::parse_descriptor(R"({"Version": 7, "AppsList-Android": [
        {"AppTitle": "Tower", "IconUrl": "http://127.0.0.1/t.png", "Id": "com.example.tower"},
        {"AppTitle": "Us", "IconUrl": "http://127.0.0.1/us.png", "Id": "com.quellbrook.zombiemission"},
        {"AppTitle": "Farm", "IconUrl": "http://127.0.0.1/f.png", "Id": "com.example.farm"},
        {"AppTitle": "No id", "IconUrl": "http://127.0.0.1/n.png"}]})",
                                                own_id);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->Version, 7);
    // Four entries are listed and the second is the running app, so three remain and "Farm" moves
    // from list position 2 to item 1. The cached picture files are numbered too, so indices must
    // have no gap.
    EXPECT_EQ(parsed->AppsCount, 3);
    ASSERT_EQ(parsed->Items.size(), 3u);
    EXPECT_EQ(parsed->Items[0].Id, "com.example.tower");
    EXPECT_EQ(parsed->Items[1].Id, "com.example.farm");
    EXPECT_EQ(parsed->Items[1].IconUrl, "http://127.0.0.1/f.png");
    EXPECT_EQ(parsed->Items[2].AppTitle, "No id");
    EXPECT_FALSE(parsed->Items[2].Id.has_value()) << "an absent id is kept, as absent";
}

TEST(DescriptorParser, AbsentKeysReadAsDefaults) {
    struct Case {
        const char* json;
        int version;
        int apps;
    };
    const Case cases[] = {
        {R"({"Version": 4})", 4, 0},                                // no Android list
        {R"({"Version": 4, "AppsList-iOS": [{"Id": "x"}]})", 4, 0}, // only the other platform's list
        {R"({"AppsList-Android": [{"Id": "x"}]})", 0, 1},           // no version
        {R"({"Version": 5.0, "AppsList-Android": []})", 5, 0},      // a whole number written as a float
        {R"({"Version": -3, "Extra": {"deep": [1, 2]}})", -3, 0},   // unknown keys ignored
        {R"({"Version": 2147483647})", 2147483647, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = promo::parse_descriptor(c.json, own_id);
        ASSERT_TRUE(parsed.ok()) << c.json << ": " << parsed.error();
        EXPECT_EQ(parsed->Version, c.version) << c.json;
        EXPECT_EQ(parsed->AppsCount, c.apps) << c.json;
    }
}

TEST(DescriptorParser, ABrokenDocumentIsRefusedWithItsReason) {
    struct Case {
        // A std::string because the last two documents are built at run time; the table above
        // manages with literals.
        std::string json;
        const char* reason;
    };
    // The numbers sit at the edges: 2147483648 is one past the largest int, and 1e1000 is too
    // large for a double, so it already fails as a parse error. The 100000 nested arrays are
    // balanced, so depth is the only objection to their syntax. The padding alone is 307200
    // characters, above the 262144 allowed.
    const Case cases[] = {
        {R"({"Version": 1, "AppsList-Android": {"AppTitle": "Tower"}})", "\"AppsList-Android\" is object, not an array"},
        {R"({"Version": 1, "AppsList-Android": [7]})", "an entry of the app list is number, not an object"},
        {R"({"Version": 1, "AppsList-Android": [{"Id": 12}]})", "\"Id\" of an app is 12, not a text"},
        {R"({"Version": 1, "AppsList-Android": [{"IconUrl": ["x"]}]})", "\"IconUrl\" of an app is [\"x\"], not a text"},
        {R"({"Version": "12"})", "\"Version\" is \"12\", not a number"},
        {R"({"Version": 1.5})", "\"Version\" is 1.5, not a whole number"},
        {R"({"Version": 2147483648})", "\"Version\" is 2147483648, not a whole number"},
        {R"({"Version": 1e1000})", "does not parse"},
        {R"({"Version": 1, "AppsList-Android": [)", "does not parse"},
        {"", "does not parse"},
        {R"([{"Version": 1}])", "the descriptor is array, not a JSON object"},
        {std::string(100000, '[') + std::string(100000, ']'), "deeper than 64 levels"},
        {"{\"Version\": 1, \"pad\": \"" + std::string(300 * 1024, 'x') + "\"}", "bytes long; at most 262144"},
    };
    for (const Case& c : cases) {
        const auto parsed = promo::parse_descriptor(c.json, own_id);
        // The cut keeps a failure message readable, as two of the documents run to hundreds of
        // thousands of characters.
        ASSERT_FALSE(parsed.ok()) << c.json.substr(0, 80);
        // A fragment is searched for, so the parser's message may carry more detail around the
        // reason.
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << c.json.substr(0, 80) << " gave: " << parsed.error();
    }
}

TEST(PromoCacheFiles, ImageFileNamesUseThePlainIndex) {
    test::TempFolder data;
    engine::ApplicationConfig config = test::test_config();
    config.persistent_dir = data.path();
    engine::Application app(config);
    struct Case {
        std::string path;
        const char* name;
    };
    const Case cases[] = {
        {SelfCrossPromoUtils::GetImagePath(7), "SelfCrossPromo_7.png"},
        {SelfCrossPromoUtils::GetImagePath(10), "SelfCrossPromo_10.png"},
        {GifCrossPromotionUtils_TK::GetGifImagePath(7), "NativeGifAds_7.gif"},
        {GifCrossPromotionUtils_TK::GetGifImagePath(10), "NativeGifAds_10.gif"},
        {NativeAdsUtils::GetImagePath(7), "NativeAds_7.png"},
        {NativeAdsUtils::GetImagePath(10), "NativeAds_10.png"},
        {SelfCrossPromoUtils::GetSettingsFilePath(), "Velmora_SelfCrossPromo.json"},
        {GifCrossPromotionUtils_TK::GetSettingsFilePath(), "Velmora_GifData.json"},
        {NativeAdsUtils::GetSettingsFilePath(), "Velmora_NativeAds.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, (data.path() / c.name).string());
}

} // namespace
