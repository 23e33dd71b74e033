// The simulators' settings: a document per network and kind of ad, refused whole when any
// value is wrong, and the bundled desktop file.
#include "ad_simulator_fixture.hpp"
#include "temp_folder.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace platform::ads;
using nlohmann::json;

// These tests feed settings documents to the simulated ad networks and read the outcome back
// through `behaviour(network, kind)`. The fixture's tests call `load_settings` or
// `load_settings_file` directly on a simulator that starts from the built-in values, so a value
// that should not change is compared with its built-in one. The two bundled tests build their own
// application instead, because they need a log sink in place before the application is
// constructed, and reach the simulators through `simulated_ad_networks`. A refused document throws
// when loaded directly, but becomes one logged error when it is the bundled file.
class AdSettingsTest : public test::AdSimulatorTest {};

TEST_F(AdSettingsTest, ADocumentSetsEachNamedBehaviour) {
    sims.load_settings(json::parse(R"({
        "AdMob": {"interstitial": {"fill": 0.25, "load_delay_s": 1.5, "no_fill_message": "none today", "show_fails": true}},
        "Unity Ads": {"rewarded": {"fill": "never", "rewards": false, "duration_s": 30, "close_after_s": 5}},
        "AppLovin": {"rewarded": {"reward_amount": 3, "reward_type": "lives", "leaves_application": true}}})"));
    const AdBehaviour& admob = sims.behaviour(AdNetwork::admob, AdKind::interstitial);
    // The one key `fill` takes two forms: a number selects `Fill::rate` and is kept in
    // `fill_rate`, here 0.25, while a word such as "never" selects the mode itself.
    EXPECT_EQ(admob.fill, Fill::rate);
    EXPECT_DOUBLE_EQ(admob.fill_rate, 0.25);
    EXPECT_DOUBLE_EQ(admob.load_delay_s, 1.5);
    EXPECT_EQ(admob.no_fill_message, "none today");
    EXPECT_TRUE(admob.show_fails);
    const AdBehaviour& unity = sims.behaviour(AdNetwork::unity, AdKind::rewarded);
    EXPECT_EQ(unity.fill, Fill::never);
    EXPECT_FALSE(unity.rewards);
    EXPECT_DOUBLE_EQ(unity.duration_s, 30);
    EXPECT_DOUBLE_EQ(unity.close_after_s, 5);
    const AdBehaviour& lovin = sims.behaviour(AdNetwork::applovin, AdKind::rewarded);
    EXPECT_DOUBLE_EQ(lovin.reward_amount, 3);
    EXPECT_EQ(lovin.reward_type, "lives");
    EXPECT_TRUE(lovin.leaves_application);
    // The document names AdMob but only its interstitial, so this also shows that naming a network
    // does not reset its other kind of ad.
    EXPECT_EQ(sims.behaviour(AdNetwork::admob, AdKind::rewarded).fill, Fill::always) << "what the document leaves out stays";
}

TEST_F(AdSettingsTest, ARefusedDocumentNamesTheFaultAndChangesNothing) {
    struct Case {
        const char* document;
        // Text the exception message must contain. The quotes are part of it for a key, so the key
        // has to be quoted in the message and not merely occur inside another word.
        const char* named;
    };
    // Each document first sets a good AdMob interstitial delay, which must not stick.
    const Case cases[] = {
        {R"({"Admob": {}})", "\"Admob\""},
        {R"({"AdMob": {"video": {}}})", "\"video\""},
        {R"({"Chartboost": {"rewarded": {}}})", "\"rewarded\""},
        {R"({"AdMob": {"rewarded": {"delay": 1}}})", "\"delay\""},
        {R"({"AdMob": {"rewarded": {"fill": 1.5}}})", "\"fill\""},
        {R"({"AdMob": {"rewarded": {"fill": "sometimes"}}})", "\"fill\""},
        {R"({"AdMob": {"rewarded": {"rewards": "yes"}}})", "\"rewards\""},
        {R"({"AdMob": {"rewarded": {"duration_s": -1}}})", "\"duration_s\""},
        {R"({"AdMob": {"rewarded": {"reward_type": 5}}})", "\"reward_type\""},
        {R"({"AdMob": {"rewarded": 3}})", "AdMob rewarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        json document = json::parse(c.document);
        // JSON objects are kept sorted by key, and this entry sorts before each faulty one:
        // "AdMob" before "Admob" and "Chartboost", "interstitial" before "rewarded" and "video". A
        // loader that applied values while walking the document would therefore have set 9 before
        // meeting the fault.
        document["AdMob"]["interstitial"]["load_delay_s"] = 9;
        try {
            sims.load_settings(document);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // The built-in delay is 0.5 s. One simulator serves the whole loop, so a value that leaked
        // from one case would fail the later ones too.
        EXPECT_DOUBLE_EQ(sims.behaviour(AdNetwork::admob, AdKind::interstitial).load_delay_s, 0.5);
    }
}

TEST_F(AdSettingsTest, AFileThatCannotBeUsedIsNamed) {
    test::TempFolder folder;
    const auto broken = folder.write("ad_networks.json", "{\"AdMob\": ");
    // The inner catch inspects the message and rethrows, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
            try {
                sims.load_settings_file(broken);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(broken.string()), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(sims.load_settings_file(folder.path() / "missing.json"), std::runtime_error);
}

TEST(AdSettingsBundled, TheDesktopFileLoadsWithItsDesktopValues) {
    // Declared before the application because the sink holds a reference to it and may be called
    // for as long as the application lives.
    std::vector<std::string> errors;
    auto config = test::test_config();
    config.log_sink = [&](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::error) errors.push_back(line);
    };
    engine::Application app(config);
    SimulatedAdNetworks& sims = simulated_ad_networks(app);
    // The streamed part is evaluated only when the check fails, and then the list has a first
    // element to show.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (AdNetwork network : {AdNetwork::admob, AdNetwork::unity, AdNetwork::applovin, AdNetwork::chartboost}) {
        for (AdKind kind : {AdKind::interstitial, AdKind::rewarded}) {
            // Chartboost has no rewarded ads here; a document that names them is refused.
            if (network == AdNetwork::chartboost && kind == AdKind::rewarded) continue;
            SCOPED_TRACE(std::string(to_string(network)) + " " + std::string(to_string(kind)));
            const AdBehaviour& b = sims.behaviour(network, kind);
            // The built-in ads last 3 s, so 5 can only have come from the bundled file.
            EXPECT_DOUBLE_EQ(b.duration_s, 5);
            EXPECT_DOUBLE_EQ(b.close_after_s, 3);
            EXPECT_GE(b.load_delay_s, 0.5);
            EXPECT_LE(b.load_delay_s, 2);
            EXPECT_NE(b.fill, Fill::never) << "every network fills on the desktop";
        }
    }
    EXPECT_EQ(&simulated_ad_networks(app), &sims) << "one set per application";
}

TEST(AdSettingsBundled, ABrokenBundledFileLeavesTheBuiltInBehavioursAndSaysWhy) {
    test::TempFolder content;
    std::filesystem::create_directories(content.path() / "ads");
    // The text is valid JSON with a known network, kind and key. Only the type of the value is
    // wrong, so this reaches the check of the settings and not the parser's own error.
    content.write("ads/ad_networks.json", R"({"AdMob": {"interstitial": {"load_delay_s": "soon"}}})");
    std::vector<std::string> errors;
    auto config = test::test_config(content.path());
    config.log_sink = [&](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::error) errors.push_back(line);
    };
    engine::Application app(config);
    EXPECT_DOUBLE_EQ(simulated_ad_networks(app).behaviour(AdNetwork::admob, AdKind::interstitial).load_delay_s, 0.5);
    // ASSERT stops the test here when nothing was logged, as the next line reads the first
    // element. The count also holds the failure to a single report.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("load_delay_s"), std::string::npos) << errors[0];
}

} // namespace
