// Remote settings: the bundled file, a document fetched from a loopback server, and every
// way a document or one of its values is refused without losing what was loaded.
#include "platform/remote_settings.hpp"

#include "loopback_server.hpp"
#include "platform/web_request.hpp"
#include "support/probe.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

// Loads JSON documents into the settings by text, file or fetch, then reads values back through
// typed getters and counts log lines to see what was reported. Every getter call passes a fallback
// that differs from the value expected of the document wherever the two could be confused. A
// refused document must leave the current values in place, while an accepted one replaces them
// whole. The fetch tests run frames by hand, because an arriving document is taken during a frame.
// Log counts depend on clearing the recent lines before each case that is checked in a loop.
std::size_t lines_containing(engine::Application& app, const std::string& part) {
    const auto& recent = app.log().recent();
    return static_cast<std::size_t>(
        std::count_if(recent.begin(), recent.end(), [&](const auto& line) { return line.second.find(part) != std::string::npos; }));
}

// %g keeps six significant digits and drops trailing zeros, so 2.5 stays "2.5" and -2147483648
// becomes "-2.14748e+09", the form used in the table of getter cases.
std::string shortest(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A document of exactly `size` bytes that parses: one key padded with spaces.
std::string document_of_size(std::size_t size) {
    // This text is 20 bytes long, so `size` must be at least 20; a smaller one would wrap the
    // unsigned subtraction into a huge count.
    std::string text = R"({"updateCounter": 9})";
    // The spaces go right after the opening brace, where JSON allows whitespace. For 65536 bytes
    // that is 65516 spaces, and the value stays 9.
    text.insert(1, size - text.size(), ' ');
    return text;
}

// The application is declared first because the settings are built from it; members are destroyed
// in reverse, so it also outlives them.
class RemoteSettingsTest : public ::testing::Test {
protected:
    engine::Application app{test::test_config()};
    platform::JsonRemoteSettings settings{app};
};

TEST(RemoteSettingsBundled, TheShippedFileSwitchesAdsOnAndLeavesTheRestToTheScene) {
    engine::Application app{test::test_config()};
    platform::RemoteSettings& remote = platform::remote_settings(app);
    EXPECT_TRUE(remote.GetBool("showAds", false));
    // The fallback 7 differs from the shipped 0, so the 0 can only come from the file. The absent
    // key below shows the opposite: the caller's 2 comes back.
    EXPECT_EQ(remote.GetInt("updateCounter", 7), 0);
    EXPECT_FALSE(remote.HasKey("menu_ads_sequence"));
    EXPECT_EQ(remote.GetInt("menu_ads_sequence", 2), 2);
    EXPECT_EQ(&platform::json_remote_settings(app), &remote) << "one service for the whole run";
}

// A missing file is a content folder without remote values and says nothing; a broken one is named.
TEST(RemoteSettingsBundled, AMissingOrBrokenBundledFileLeavesTheSettingsEmpty) {
    for (const char* content : {"", "{\"showAds\": tru"}) {
        test::TempFolder folder;
        // An empty content stands for no file at all: neither the folder nor the file is created,
        // and the expected number of log lines is then 0 instead of 1.
        if (*content) {
            std::filesystem::create_directories(folder.path() / "settings");
            folder.write("settings/remote_settings.json", std::string(content));
        }
        engine::Application app{test::test_config(folder.path())};
        EXPECT_FALSE(platform::remote_settings(app).GetBool("showAds", false)) << content;
        EXPECT_EQ(lines_containing(app, "remote_settings.json"), *content ? 1u : 0u) << content;
    }
}

TEST(RemoteSettingsBundled, AnotherServicePutInIsUsedAndIsNotTheJsonOne) {
    // Ignores both the key and the fallback, so the 42 read below can only have come from this
    // object.
    struct Fixed final : platform::RemoteSettings {
        int GetInt(std::string_view, int) const override { return 42; }
        double GetFloat(std::string_view, double) const override { return 4.2; }
        std::string GetString(std::string_view, std::string_view) const override { return "fixed"; }
        bool GetBool(std::string_view, bool) const override { return true; }
        bool HasKey(std::string_view) const override { return true; }
    };
    engine::Application app{test::test_config()};
    platform::use_remote_settings(app, std::make_shared<Fixed>());
    EXPECT_EQ(platform::remote_settings(app).GetInt("updateCounter", 0), 42);
    // The installed service is not a JsonRemoteSettings, and asking for one throws instead of
    // handing out another object beside it.
    EXPECT_THROW(platform::json_remote_settings(app), std::logic_error);
}

TEST_F(RemoteSettingsTest, EachGetterServesOnlyItsOwnKind) {
    ASSERT_TRUE(settings.load_text(R"({"count": 5, "top": 2147483647, "bottom": -2147483648, "over": 2147483648,
        "under": -2147483649, "huge": 18446744073709551615, "decimal": 3.0, "digits": "7", "flag": true, "one": 1,
        "word": "true", "list": [1], "table": {"a": 1}, "nothing": null, "half": 2.5, "tiny": -1e-3,
        "far": 4294967296, "seconds": "2.5", "off": false, "unset": null})",
                                   "test"));
    enum class Getter { int_value, number, text, flag };
    struct Case {
        const char* key;
        Getter getter;
        std::string expected;
        const char* kind_found; // named in the one log line; null when the value is served
    };
    const Case cases[] = {
        {"count", Getter::int_value, "5", nullptr},
        {"top", Getter::int_value, "2147483647", nullptr},
        {"bottom", Getter::int_value, "-2147483648", nullptr},
        {"over", Getter::int_value, "-1", "an int beyond 32 bits"},
        {"under", Getter::int_value, "-1", "an int beyond 32 bits"},
        {"huge", Getter::int_value, "-1", "an int beyond 32 bits"},
        {"decimal", Getter::int_value, "-1", "a decimal number"},
        {"digits", Getter::int_value, "-1", "a text"},
        {"flag", Getter::int_value, "-1", "a bool"},
        {"list", Getter::int_value, "-1", "an array"},
        {"half", Getter::number, "2.5", nullptr},
        {"tiny", Getter::number, "-0.001", nullptr},
        {"count", Getter::number, "5", nullptr},
        {"bottom", Getter::number, "-2.14748e+09", nullptr},
        {"far", Getter::number, "-1", "an int beyond 32 bits"},
        {"seconds", Getter::number, "-1", "a text"},
        {"off", Getter::number, "-1", "a bool"},
        {"unset", Getter::number, "-1", "null"},
        {"digits", Getter::text, "7", nullptr},
        {"count", Getter::text, "fallback", "an int"},
        {"nothing", Getter::text, "fallback", "null"},
        {"flag", Getter::flag, "true", nullptr},
        {"one", Getter::flag, "false", "an int"},
        {"word", Getter::flag, "false", "a text"},
        {"table", Getter::flag, "false", "an object"},
        {"absent", Getter::int_value, "-1", nullptr},
    };
    for (const Case& c : cases) {
        app.log().clear_recent();
        std::string got;
        switch (c.getter) {
        case Getter::int_value:
            got = std::to_string(settings.GetInt(c.key, -1));
            break;
        case Getter::number:
            got = shortest(settings.GetFloat(c.key, -1));
            break;
        case Getter::text:
            got = settings.GetString(c.key, "fallback");
            break;
        case Getter::flag:
            got = settings.GetBool(c.key, false) ? "true" : "false";
            break;
        }
        EXPECT_EQ(got, c.expected) << c.key;
        if (c.kind_found) {
            EXPECT_EQ(lines_containing(app, std::string(1, '"').append(c.key).append("\" is ").append(c.kind_found)), 1u) << c.key;
        } else {
            EXPECT_TRUE(app.log().recent().empty()) << c.key << ": " << app.log().recent().front().second;
        }
    }
}

TEST_F(RemoteSettingsTest, HasKeyOnlyForValuesSomeGetterServes) {
    ASSERT_TRUE(settings.load_text(
        R"({"count": 5, "name": "x", "flag": false, "half": 0.5, "over": 4294967296, "list": [], "nothing": null})", "test"));
    for (const char* key : {"count", "name", "flag", "half"})
        EXPECT_TRUE(settings.HasKey(key)) << key;
    for (const char* key : {"over", "list", "nothing", "absent"})
        EXPECT_FALSE(settings.HasKey(key)) << key;
}

TEST_F(RemoteSettingsTest, AWrongKindIsLoggedOncePerKeyNotOncePerRead) {
    ASSERT_TRUE(settings.load_text(R"({"updateCounter": "5", "menu_ads_sequence": "1"})", "test"));
    // Repeated reads stand for a scene that polls its settings each frame. Two keys are read in
    // turn to show that a line logged for one does not silence the other.
    for (int frame = 0; frame < 3; ++frame) {
        settings.GetInt("updateCounter", 0);
        settings.GetInt("menu_ads_sequence", 0);
    }
    EXPECT_EQ(lines_containing(app, "\"updateCounter\""), 1u);
    EXPECT_EQ(lines_containing(app, "\"menu_ads_sequence\""), 1u);
}

TEST_F(RemoteSettingsTest, ARefusedDocumentKeepsWhatWasLoadedBefore) {
    // These values are the witnesses for every case below. They are loaded once and not renewed,
    // so a case that damaged them would also fail the cases after it.
    ASSERT_TRUE(settings.load_text(R"({"updateCounter": 3, "showAds": true})", "first"));
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The cases fail at different stages. The deep text is only 200 bytes, so size cannot be what
    // stops it. The array and the bare text are valid JSON and are refused because the root has to
    // be an object. The oversized text would parse, and misses the limit of 65536 by one byte.
    const Case cases[] = {
        {"garbage", "<html>busy</html>", "does not parse"},
        {"cut short", R"({"updateCounter": 5, "show)", "does not parse"},
        {"empty", "", "does not parse"},
        {"an array", R"([{"updateCounter": 5}])", "an array, not an object"},
        {"a bare text", R"("updateCounter")", "a text, not an object"},
        {"one byte too large", document_of_size(platform::remote_settings_limit + 1), "65537 bytes"},
        {"too deep", std::string(100, '[') + std::string(100, ']'), "deeper than"},
    };
    for (const Case& c : cases) {
        app.log().clear_recent();
        // The second argument only labels the source; nothing is fetched here, and the log has to
        // repeat it.
        EXPECT_FALSE(settings.load_text(c.text, "http://127.0.0.1/ads.json")) << c.name;
        EXPECT_EQ(settings.GetInt("updateCounter", 0), 3) << c.name;
        EXPECT_TRUE(settings.GetBool("showAds", false)) << c.name;
        EXPECT_EQ(lines_containing(app, "http://127.0.0.1/ads.json"), 1u) << c.name << ": the source is named";
        EXPECT_EQ(lines_containing(app, c.reason), 1u) << c.name << ": the reason is given";
    }
}

TEST_F(RemoteSettingsTest, TheSizeLimitIsInclusive) {
    EXPECT_TRUE(settings.load_text(document_of_size(platform::remote_settings_limit), "test"));
    EXPECT_EQ(settings.GetInt("updateCounter", 0), 9);
}

TEST_F(RemoteSettingsTest, ANewDocumentReplacesTheOldOneWhole) {
    ASSERT_TRUE(settings.load_text(R"({"updateCounter": 3, "Show_CB": 1})", "first"));
    ASSERT_TRUE(settings.load_text(R"({"updateCounter": 4})", "second"));
    EXPECT_EQ(settings.GetInt("updateCounter", 0), 4);
    // Documents are not merged: a key missing from the second one is gone, even though nothing
    // replaced it.
    EXPECT_FALSE(settings.HasKey("Show_CB"));
}

TEST_F(RemoteSettingsTest, AValueSetByHandOutlastsLaterDocuments) {
    // Set before any document is loaded, so the later false has to pass beneath it without taking
    // effect.
    settings.set("showAds", true);
    ASSERT_TRUE(settings.load_text(R"({"showAds": false, "updateCounter": 2})", "later"));
    EXPECT_TRUE(settings.GetBool("showAds", false));
    // Null removes the value set by hand and uncovers the document's false, which had been kept
    // underneath. The fallback true proves that the answer comes from the document.
    settings.set("showAds", nullptr);
    EXPECT_FALSE(settings.GetBool("showAds", true));
}

TEST_F(RemoteSettingsTest, AnOversizedFileIsRefusedByItsSize) {
    test::TempFolder folder;
    // Twice the limit is 2 * 65536 = 131072, the size the log line has to state.
    const auto file = folder.write("big.json", document_of_size(2 * platform::remote_settings_limit));
    EXPECT_FALSE(settings.load_file(file));
    EXPECT_EQ(lines_containing(app, "big.json refused: the document is 131072 bytes"), 1u);
    EXPECT_FALSE(settings.load_file(folder.path() / "absent.json"));
    // A file asked for by name is reported when it is missing, unlike the bundled file, whose
    // absence is silent.
    EXPECT_EQ(lines_containing(app, "absent.json"), 1u);
}

class RemoteSettingsFetch : public ::testing::Test {
protected:
    // Declared first so it stops last, after the application has closed its connections.
    test::LoopbackServer server;
    engine::Application app{test::test_config()};
    platform::JsonRemoteSettings settings{app};

    RemoteSettingsFetch() {
        auto& r = server.routes();
        r.Get("/remote.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"showAds": true, "updateCounter": 5, "admobBanner": "ca-app-pub-1/2"})", "application/json");
        });
        r.Get("/garbage", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
        // The routes are registered before the server starts listening, so no request can arrive
        // ahead of its handler.
        server.start();
        // An EXPECT, because an ASSERT returns from the function on failure and so cannot be used
        // in a constructor.
        EXPECT_TRUE(settings.load_text(R"({"updateCounter": 3})", "bundled"));
    }

    // Frames until the fetch ends; in every frame the transfer has ended, the document is in.
    void run_fetch() {
        // The deadline turns a fetch that never ends into a failed check after 15 seconds instead
        // of a hanging test.
        const auto give_up = std::chrono::steady_clock::now() + 15s;
        while (settings.fetching() && std::chrono::steady_clock::now() < give_up) {
            app.frame(1.0 / 60);
            // Once no transfer is active, the fetch must have ended too. The check comes directly
            // after the frame and before the wait, so a document taken one frame late is caught.
            EXPECT_TRUE(platform::web_requests().active_count() > 0 || !settings.fetching())
                << "the transfer ended but the document was not taken in the same frame";
            platform::web_requests().wait(5ms);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(settings.fetching());
    }
};

TEST_F(RemoteSettingsFetch, AFetchedDocumentReplacesTheBundledOne) {
    settings.fetch(server.url("/remote.json"));
    EXPECT_TRUE(settings.fetching());
    // No frame has run since the fetch began, so the 3 loaded by the constructor still has to be
    // served.
    EXPECT_EQ(settings.GetInt("updateCounter", 0), 3) << "the bundled values serve until the document arrives";
    run_fetch();
    EXPECT_EQ(settings.GetInt("updateCounter", 0), 5);
    EXPECT_TRUE(settings.GetBool("showAds", false));
    EXPECT_EQ(settings.GetString("admobBanner", ""), "ca-app-pub-1/2");
}

TEST_F(RemoteSettingsFetch, AFailedOrRefusedFetchKeepsTheCurrentDocument) {
    // The first path has no route and brings an HTTP error; the second succeeds as a transfer but
    // its body does not parse. Both run on the same settings, so the second round also shows that
    // a failed fetch does not block the next one.
    for (const char* path : {"/absent", "/garbage"}) {
        app.log().clear_recent();
        settings.fetch(server.url(path));
        run_fetch();
        EXPECT_EQ(settings.GetInt("updateCounter", 0), 3) << path;
        EXPECT_EQ(lines_containing(app, server.url(path)), 1u) << path << ": the log names the address";
    }
}

} // namespace
