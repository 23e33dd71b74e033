// Level data the mission scene cannot play: a chosen level whose start marker or content is
// missing from the director's lists is refused when the scene loads, saying what is missing.
#include "support/probe.hpp"

#include "engine/ui/text.hpp"
#include "game/level_handeling.hpp"
#include "game/register_game_components.hpp"
#include "game/store_keys.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Built from the path the compiler was given for this source, so the fixture folder has to stay
// beside it and be present when the tests run.
const std::filesystem::path fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "level_data";

// The application is a member and is therefore built before the constructor body registers the
// components. That order is enough because a scene is first loaded in start().
class LevelData : public ::testing::Test {
protected:
    LevelData() { register_game_components(); }

    // The selection has to be in the store before the load, since the director picks the level
    // while the scene comes up. The log is cleared in between, so logged() returns just what this
    // load and its 160 frames (8 s of game time) wrote.
    void start(int mode, int level) {
        store_keys::SelectMode.set(app.store(), mode);
        store_keys::SelectLevel.set(app.store(), level);
        app.log().clear_recent();
        app.scenes().load_now("game_play");
        // Long enough for a whole objective to be typed and its OK button to come.
        for (int i = 0; i < 160; ++i)
            app.frame(0.05);
    }

    // The lookup includes inactive objects because the OK button and the level contents are
    // checked while switched off. The result is dereferenced directly, so the name must exist in
    // the fixture.
    engine::Object& named(const char* name) { return *app.world().find_including_inactive(name); }
    std::string instruction() { return named("instruction_text").get<engine::Text>()->text; }
    std::vector<std::string> logged(engine::LogType type) {
        std::vector<std::string> lines;
        for (const auto& [t, line] : app.log().recent())
            if (t == type) lines.push_back(line);
        return lines;
    }

    engine::Application app{test::test_config(fixtures)};
};

// The message is the complete text. The test compares it exactly with both the log line and the
// instruction on screen.
struct Refusal {
    int mode, level;
    const char* message;
};

TEST_F(LevelData, ALevelWithoutItsStartMarkerOrContentIsRefusedSayingWhatIsMissing) {
    // The fixture's lists: mode1_level [Level1, null, Level3], mode1_fps_position [Start1, Start2],
    // mode2_level [Level1, Level3], mode2_fps_position [null, Start2, null].
    const Refusal cases[] = {
        {1, 2,
         "level 2 of mode 1 cannot be played: the director of \"GameManager\" gives it no content (mode1_level[1] is empty); "
         "every level needs a start marker and content"},
        {1, 3,
         "level 3 of mode 1 cannot be played: the director of \"GameManager\" gives it no start marker (mode1_fps_position holds 2); "
         "every level needs a start marker and content"},
        {2, 1,
         "level 1 of mode 2 cannot be played: the director of \"GameManager\" gives it no start marker (mode2_fps_position[0] is empty); "
         "every level needs a start marker and content"},
        {2, 3,
         "level 3 of mode 2 cannot be played: the director of \"GameManager\" gives it no start marker (mode2_fps_position[2] is empty) "
         "and no content (mode2_level holds 2); every level needs a start marker and content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level));
        start(c.mode, c.level);
        EXPECT_EQ(logged(engine::LogType::error), std::vector<std::string>{c.message});
        EXPECT_EQ(logged(engine::LogType::exception), std::vector<std::string>{})
            << "nothing is read past a list or through an empty entry";
        EXPECT_EQ(instruction(), c.message) << "the player is told instead of being given an objective";
        EXPECT_EQ(named("Player").transform().position(), engine::Vec3(0, 1, 0)) << "no start marker is used";
        EXPECT_FALSE(named("ok_btn").active_self()) << "the mission cannot be started";
        n_level_handeling::level_handeling::state(app).is_time = true;
        app.frame(0.05);
        EXPECT_FALSE(named("Level1").active_self());
        EXPECT_FALSE(named("Level3").active_self());
    }
}

TEST_F(LevelData, ALevelWithBothIsPlayedFromTheSameLists) {
    start(1, 1);
    EXPECT_EQ(logged(engine::LogType::error), std::vector<std::string>{});
    EXPECT_EQ(named("Player").transform().position(), engine::Vec3(10, 0, 5));
    EXPECT_TRUE(named("ok_btn").active_self());
    EXPECT_EQ(instruction(), "Show your shooting skills, Kill 15 Zombies");
}

// The range comes from the longer list: three contents against two markers give levels 1 to 3.
// Level 3 is therefore in range and refused for its missing marker, while level 4 is out of range
// and replaced by level 1 with a warning.
TEST_F(LevelData, ALevelPastBothListsStillFallsBackToLevel1) {
    start(1, 4);
    EXPECT_EQ(logged(engine::LogType::warning),
              std::vector<std::string>{"SelectLevel 4 is outside the levels 1 to 3 of mode 1; the mission is played as level 1"});
    EXPECT_EQ(logged(engine::LogType::error), std::vector<std::string>{});
    EXPECT_EQ(named("Player").transform().position(), engine::Vec3(10, 0, 5));
}

} // namespace
