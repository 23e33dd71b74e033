// The result screen on the real "level_end" scene: the score lines, the pay-out, the
// campaign's unlocking after a success, the music volume and the three ways on.
#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/audio.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/level_end.hpp"
#include "game/level_handeling.hpp"
#include "game/main_menu_flags.hpp"
#include "game/store_keys.hpp"
#include "menus/register_menus_components.hpp"
#include "platform/url_opener.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace keys = store_keys;

// What the mission scene left behind, and the saved values it was played with.
struct Mission {
    // The defaults describe a won level 1 of mode 1 with all 15 zombies killed. Tests name just
    // the members they change, and designated initialisers must follow the declaration order, so
    // reordering these members breaks the callers.
    int mode = 1;
    int level = 1;
    bool complete = true;
    int target = 15;   // i_soldier_counter
    // Kills are the target minus this value, so 30 with 18 remaining means 12 kills. It can fall
    // below 0 when more zombies die than the target asks for.
    int remaining = 0; // i_totSoldier
    int headshots = 0;
    int cash = 0;
    // Left empty, the progress key is not written at all, which is how a fresh install looks.
    std::optional<int> highest{}; // of the mission's mode
};

// Each test describes a finished mission, lets show() plant it and load the result scene, then
// reads the labels, the store or the buttons. Values that must not leak from one mission to the
// next need a restart() in between.
class ResultScreen : public ::testing::Test {
protected:
    ResultScreen() {
        register_all_components();
        register_menus_components();
    }

    // An empty path means that no stub folder was made, so there is nothing to remove.
    ~ResultScreen() override {
        if (!stub_content.empty()) std::filesystem::remove_all(stub_content);
    }

    // Evaluated for each new application. Once a stub folder is set, the next restart() reads its
    // scenes from there, while the links keep going to the same recorder.
    engine::ApplicationConfig config() {
        auto c = stub_content.empty() ? test::test_config() : test::test_config(stub_content);
        c.url_opener = &links;
        return c;
    }

    // Everything is written before the load because the result screen works out the pay-out and
    // the progress from it as the scene comes up. Calling this again in the same application keeps
    // its other state, such as the menu flags.
    void show(const Mission& m, int sound = 1) {
        auto& s = n_level_handeling::level_handeling::state(app);
        s.is_complete = m.complete;
        s.i_soldier_counter = m.target;
        s.i_totSoldier = m.remaining;
        s.i_tot_headShot = m.headshots;
        keys::SelectMode.set(app.store(), m.mode);
        keys::SelectLevel.set(app.store(), m.level);
        keys::TotalCash.set(app.store(), m.cash);
        keys::Sound.set(app.store(), sound);
        // Mode 2 has its own progress key; any other mode number, 0 included, writes to the key of
        // mode 1.
        if (m.highest) (m.mode == 2 ? keys::HighestLevelM2 : keys::HighestLevelM1).set(app.store(), *m.highest);
        app.scenes().load_now("level_end");
        app.frame(0.02);
    }

    // The part before the first slash is searched in the whole world, inactive objects included,
    // and the rest is resolved below it. "Canvas/level_fail/menu" finds Canvas and then
    // "level_fail/menu". A missing object throws with its path, so the failure says which name is
    // wrong.
    engine::Object& named(const std::string& path) {
        const auto slash = path.find('/');
        engine::Object* root = app.world().find_including_inactive(path.substr(0, slash));
        if (root && slash != std::string::npos) {
            engine::Transform* found = root->transform().find(path.substr(slash + 1));
            root = found ? &found->object() : nullptr;
        }
        if (!root) throw std::runtime_error("the scene has no object " + path);
        return *root;
    }
    std::string text(const std::string& path) { return named(path).get<engine::Text>()->text; }
    // Looks at the whole parent chain, so an object that is on inside a hidden panel counts as not
    // shown.
    bool shown(const std::string& path) { return named(path).active_in_hierarchy(); }
    // A button that loads a scene does not switch it within this call, so tests run a frame before
    // they look at the active scene.
    bool press(const std::string& path) { return named(path).get<engine::Button>()->press(); }

    // A new run of the application (a fresh store and class-wide state) in the same place.
    void restart() { running.emplace(config()); }

    // The real result scene among one-object stand-ins for the menu and the mission, so that
    // a test sees which scene a button loads without playing it.
    void use_stub_scenes() {
        namespace fs = std::filesystem;
        // The process id and the test name keep tests that run side by side out of each other's
        // folder.
        stub_content = fs::temp_directory_path() / ("zm-level-end-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(stub_content);
        fs::copy_file(fs::path(ZM_DATA_DIR) / "level_end.json", stub_content / "level_end.json", fs::copy_options::overwrite_existing);
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before restart() reads it.
        std::ofstream(stub_content / "build_list.json") << R"(["main_menu", "game_play", "level_end"])";
        for (const char* name : {"main_menu", "game_play"})
            std::ofstream(stub_content / (std::string(name) + ".json")) << R"({"objects": [{"name": ")" << name << R"(_stand_in"}]})";
        // The fixture's first application was built on the normal content. The stub folder takes
        // effect once a new one is built from config().
        restart();
    }

    // Declared before the application because config() reads this path and takes the address of
    // the link recorder while the application is being initialised. Members are destroyed in
    // reverse order, so both also outlive it.
    std::filesystem::path stub_content;
    platform::RecordingUrlOpener links;
    std::optional<engine::Application> running{std::in_place, config()};
    // The optional holds its value in its own storage, so after emplace() in restart() this
    // reference names the new application.
    engine::Application& app = *running;
};

// A headshot pays 20 and a kill 10: 5 x 20 + 24 x 10 = 340, and 600 + 340 = 940. Level 4 is above
// the stored 3 and becomes the new progress. The key of mode 2 must not even be written here.
TEST_F(ResultScreen, SuccessShowsItsPanelWithTheScoreAndRaisesTheProgress) {
    show({.mode = 1, .level = 4, .target = 24, .headshots = 5, .cash = 600, .highest = 3});
    EXPECT_TRUE(shown("Canvas/level_complete"));
    EXPECT_FALSE(shown("Canvas/level_fail"));
    EXPECT_EQ(text("Canvas/level_complete/t_head_shot"), "5 x 20 100");
    EXPECT_EQ(text("Canvas/level_complete/t_zomb_kill"), "24 x 10 240");
    EXPECT_EQ(text("Canvas/level_complete/t_total"), "340");
    EXPECT_EQ(text("Canvas/total_cash"), "940");
    EXPECT_EQ(keys::TotalCash.get(app.store()), 940);
    EXPECT_EQ(keys::HighestLevelM1.get(app.store()), 4);
    EXPECT_FALSE(keys::Mode2_Open.stored(app.store()));
}

// The kills are 30 - 18 = 12, so the pay is 120 + 40 = 160 and the cash goes from 50 to 210. A
// failed mission pays by the same rates and leaves the progress alone.
TEST_F(ResultScreen, FailureShowsItsPanelAndPaysTheKillsAndHeadshots) {
    show({.mode = 1, .level = 10, .complete = false, .target = 30, .remaining = 18, .headshots = 2, .cash = 50, .highest = 9});
    EXPECT_FALSE(shown("Canvas/level_complete"));
    EXPECT_TRUE(shown("Canvas/level_fail"));
    EXPECT_EQ(text("Canvas/level_fail/tf_zomb_kill"), "12 x 10 120");
    EXPECT_EQ(text("Canvas/level_fail/tf_head_shot"), "2 x 20 40");
    EXPECT_EQ(text("Canvas/level_fail/tf_total"), "160");
    EXPECT_EQ(text("Canvas/total_cash"), "210");
    EXPECT_EQ(keys::TotalCash.get(app.store()), 210);
    EXPECT_EQ(keys::HighestLevelM1.get(app.store()), 9);
    EXPECT_FALSE(keys::Mode2_Open.stored(app.store())) << "a failed level 10 opens nothing";
}

TEST_F(ResultScreen, ProgressAndCashAfterASuccess) {
    constexpr std::optional<int> absent = std::nullopt;
    // An empty progress means that the key must not exist afterwards, which is a stricter demand
    // than reading back as 0.
    struct Saved {
        int cash;
        std::optional<int> highest_m1, highest_m2;
        bool mode2_open;
    };
    struct Case {
        const char* what;
        Mission mission;
        Saved after;
    };
    // The paid kills are kept between 0 and the target. A target of -3 with -4 remaining would
    // count as one kill but pays none, leaving 500 + 20. In the near-limit case 340 is due with
    // room for 100, so the sum has to be capped before it overflows an int.
    const Case cases[] = {
        {"a level at or below the stored progress keeps it",
         {.mode = 1, .level = 4, .target = 24, .headshots = 5, .cash = 600, .highest = 6},
         {940, 6, absent, false}},
        {"the first win of a fresh install", {.mode = 1, .level = 1, .target = 15}, {150, 1, absent, false}},
        {"a level far above the stored progress is taken as it is",
         {.mode = 1, .level = 7, .target = 29, .cash = 1, .highest = 2},
         {291, 7, absent, false}},
        {"level 10 of mode 1 opens mode 2 and leaves the progress at 9",
         {.mode = 1, .level = 10, .target = 30, .headshots = 1, .highest = 9},
         {320, 9, absent, true}},
        {"level 10 of mode 1 leaves a lower progress where it was",
         {.mode = 1, .level = 10, .target = 30, .highest = 4},
         {300, 4, absent, true}},
        {"mode 2 keeps its own progress", {.mode = 2, .level = 3, .target = 0, .headshots = 3, .highest = 2}, {60, absent, 3, false}},
        {"level 10 of mode 2 unlocks nothing", {.mode = 2, .level = 10, .target = 0, .highest = 9}, {0, absent, 9, false}},
        {"a mode that is neither 1 nor 2 unlocks nothing but pays", {.mode = 0, .level = 3, .target = 15}, {150, absent, absent, false}},
        {"a mode-2 mission started from a count its kills took below 0 pays no zombies, only headshots",
         {.mode = 2, .level = 4, .target = -3, .remaining = -4, .headshots = 1, .cash = 500, .highest = 3},
         {520, absent, 4, false}},
        {"kills past the target pay the target",
         {.mode = 1, .level = 1, .target = 15, .remaining = -3, .headshots = 2, .cash = 10},
         {200, 1, absent, false}},
        {"cash near the int limit stops at the largest amount",
         {.mode = 1, .level = 4, .target = 24, .headshots = 5, .cash = 2147483547, .highest = 6},
         {2147483647, 6, absent, false}},
        {"cash at the int limit stays there", {.mode = 1, .level = 1, .target = 15, .cash = 2147483647}, {2147483647, 1, absent, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty store, otherwise progress or an opened mode 2 from an earlier
        // case would stand where the key is expected to be absent.
        restart();
        show(c.mission);
        EXPECT_EQ(keys::TotalCash.get(app.store()), c.after.cash);
        EXPECT_EQ(text("Canvas/total_cash"), std::to_string(c.after.cash));
        // Asks whether the key exists before reading it, so a key that was not written is told
        // apart from one that holds its default.
        const auto stored = [&](const keys::IntKey& key) -> std::optional<int> {
            if (!key.stored(app.store())) return std::nullopt;
            return key.get(app.store());
        };
        EXPECT_EQ(stored(keys::HighestLevelM1), c.after.highest_m1);
        EXPECT_EQ(stored(keys::HighestLevelM2), c.after.highest_m2);
        EXPECT_EQ(keys::Mode2_Open.get(app.store()) == 1, c.after.mode2_open);
    }
}

// 15 - (-3) gives 18 kills, cut to the target of 15. The line must show the cut number as well as
// the cut pay, so that 150 + 40 = 190 adds up for the player.
TEST_F(ResultScreen, KillsPastTheTargetPayTheTargetOnTheZombieLine) {
    show({.mode = 1, .level = 1, .target = 15, .remaining = -3, .headshots = 2, .cash = 10});
    EXPECT_EQ(text("Canvas/level_complete/t_zomb_kill"), "15 x 10 150");
    EXPECT_EQ(text("Canvas/level_complete/t_total"), "190");
}

// Both volumes are exact in binary floating point, so plain equality is enough. The restart makes
// the second reading independent of the first.
TEST_F(ResultScreen, MusicFollowsTheSoundSetting) {
    show({}, 0);
    EXPECT_EQ(named("bg_music").get<engine::AudioSource>()->volume, 0.0f);
    restart();
    show({}, 1);
    EXPECT_EQ(named("bg_music").get<engine::AudioSource>()->volume, 0.25f);
}

TEST_F(ResultScreen, NextOpensTheMainMenuAtTheLevelSelection) {
    use_stub_scenes();
    show({});
    // Checked before the press, so the flag is known to come from the button and not from loading
    // the result screen.
    EXPECT_FALSE(main_UI_flags::of(app).isFromNext);
    EXPECT_TRUE(press("Canvas/level_complete/next"));
    EXPECT_TRUE(main_UI_flags::of(app).isFromNext);
    app.frame(0.02);
    EXPECT_EQ(app.scenes().active(), "main_menu");
}

// Menu and next lead to the same scene and differ in the flag alone, which the menu reads to
// choose its first page. Here the flag has to stay off.
TEST_F(ResultScreen, MenuOpensTheMainMenuNormallyAndRetryReplaysTheMission) {
    use_stub_scenes();
    show({.complete = false, .target = 15, .remaining = 15});
    EXPECT_TRUE(press("Canvas/level_fail/menu"));
    app.frame(0.02);
    EXPECT_EQ(app.scenes().active(), "main_menu");
    EXPECT_FALSE(main_UI_flags::of(app).isFromNext);

    show({.complete = false, .target = 15, .remaining = 15});
    EXPECT_TRUE(press("Canvas/level_fail/retry"));
    app.frame(0.02);
    EXPECT_EQ(app.scenes().active(), "game_play");
    // Retry carries no level of its own; the mission scene reads the stored selection, which
    // therefore has to survive the result screen.
    EXPECT_EQ(keys::SelectLevel.get(app.store()), 1);
}

// The recorder stands in for the system's opener, so no browser starts. The size is asserted first
// because the next line reads the first entry.
TEST_F(ResultScreen, TheRateButtonOpensTheStorePage) {
    show({});
    EXPECT_TRUE(press("Canvas/level_complete/rate_btn"));
    ASSERT_EQ(links.links().size(), 1u);
    EXPECT_EQ(links.links()[0], "https://play.google.com/store/apps/details?id=com.quellbrook.zombiemission");
}

} // namespace
