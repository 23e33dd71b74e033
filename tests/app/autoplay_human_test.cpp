// The human-limited player through whole missions, watched frame by frame: it wins, its play
// reaches the player only through the devices, and its hands keep a person's tap rate and
// reaction time.
#include "app/autoplay_human.hpp"
#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/input.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// What one playthrough leaves behind. play() counts and sums while the frames run, then copies the
// tap and reaction lists out of the player at the end. The tests below only read it.
struct Mission {
    bool complete = false;
    bool reached_result = false;
    int driven_frames = 0; // frames whose command did not come from the devices
    int blind_taps = 0;    // taps with no zombie anywhere in the view
    float turned = 0;      // degrees the view turned, all told
    float walked = 0;
    int walking_key_frames = 0; // frames with W, A, S or D held
    std::vector<double> taps;
    std::vector<double> reactions;
};

// Whether some zombie's body is inside the camera's view, 60 degrees high at 16:9.
bool a_zombie_in_view(engine::Application& app, const engine::Object& camera) {
    // Half the view's height and width at a distance of 1, so they can be scaled by how far ahead
    // a zombie is. tan 30 degrees is about 0.577, and times 16/9 the half width is about 1.026.
    const float half_height = std::tan(glm::radians(30.0f)), half_width = half_height * 16 / 9;
    for (const kit::AI* zombie : kit::NPCRegistry::of(app).faction(kit::faction_zombies)) {
        // Measured to a point 1.2 above the zombie's own position, since that position alone would
        // leave out its height.
        const engine::Vec3 offset = zombie->transform().position() + engine::Vec3(0, 1.2f, 0) - camera.transform().position();
        const float ahead = glm::dot(offset, camera.transform().forward());
        // The limits grow with the distance ahead, with 5% to spare. At 10 ahead a zombie may be
        // about 10.8 to the side and 6.1 up or down. Walls are not considered, so a zombie behind
        // one still counts as in view.
        if (ahead > 0 && std::abs(glm::dot(offset, camera.transform().right())) <= ahead * half_width * 1.05f &&
            std::abs(glm::dot(offset, camera.transform().up())) <= ahead * half_height * 1.05f)
            return true;
    }
    return false;
}

// Plays one mission in a headless application and returns what was seen. It ends at the result
// scene or after 300 s of unscaled time, and reached_result tells the two apart.
Mission play(int mode, int level, std::uint64_t seed) {
    register_all_components();
    engine::ApplicationConfig config;
    config.memory_store = true;
    // The process id keeps test processes that run side by side out of each other's folder.
    config.persistent_dir = std::filesystem::temp_directory_path() / ("zm-human-test-" + std::to_string(::getpid()));
    config.seed = seed;
    config.platform = engine::PlatformKind::headless;
    engine::Application app(config);
    // Mode and level go into the store before the scene loads, so that whatever reads them during
    // loading finds this mission.
    store_keys::SelectMode.set(app.store(), mode);
    store_keys::SelectLevel.set(app.store(), level);
    app.scenes().load_now("game_play");

    Mission mission;
    app::HumanPlayer human(app, mode, seed);
    const double step = 1.0 / 30.0;
    // These starting values never enter the sums: placed stays false until a first real position
    // and direction have been stored.
    engine::Vec3 last_position{0, 0, 0}, last_forward{0, 0, 1};
    bool placed = false;
    while (app.scenes().active() != "level_end" && app.time().unscaled_time() < 300) {
        const std::size_t taps_before = human.taps().size();
        // The player acts on the devices before the frame runs, so the frame below is the one that
        // takes the input in. The checks between the two calls see the input while the view is
        // still the one the player acted on.
        human.before_frame(step);
        if (const kit::FPSPlayer* fps = kit::FPSPlayer::find(app)) {
            if (fps->driven()) ++mission.driven_frames;
            const engine::Input& keys = app.input();
            if (keys.held(engine::Key::w) || keys.held(engine::Key::a) || keys.held(engine::Key::s) || keys.held(engine::Key::d))
                ++mission.walking_key_frames;
            // A longer tap list means this call to before_frame tapped. The view is tested before
            // app.frame() can move the camera or the zombies.
            if (human.taps().size() > taps_before && !a_zombie_in_view(app, fps->camera())) ++mission.blind_taps;
        }
        app.frame(step);
        // Looked up again, because the frame may have changed the scene and the earlier pointer
        // may no longer hold.
        if (const kit::FPSPlayer* fps = kit::FPSPlayer::find(app)) {
            const engine::Vec3 position = fps->transform().position(), forward = fps->camera().transform().forward();
            if (placed) {
                mission.walked += glm::length(position - last_position);
                // Rounding can push the dot product of two equal directions just past 1, where
                // acos gives NaN and would spoil the whole sum, hence the clamp. Turns add up
                // whatever their direction: 50 degrees left and 50 back make 100.
                mission.turned += glm::degrees(std::acos(std::clamp(glm::dot(forward, last_forward), -1.0f, 1.0f)));
            }
            placed = true;
            last_position = position;
            last_forward = forward;
        }
    }
    // Read while the application is still up, since the scene and the mission state belong to it.
    mission.reached_result = app.scenes().active() == "level_end";
    mission.complete = n_level_handeling::level_handeling::state(app).is_complete;
    mission.taps = human.taps();
    mission.reactions = human.reactions();
    app.shutdown();
    return mission;
}

// One mission is played for the whole suite, as a playthrough is long, and each test looks at a
// different side of it. The tests get it as const, so none can change what another sees.
class HumanLevel1 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mission_ = new Mission(play(1, 1, 3)); }
    static void TearDownTestSuite() {
        delete mission_;
        mission_ = nullptr;
    }
    static const Mission& mission() { return *mission_; }

private:
    // A pointer, so that nothing is played before the suite starts; a run that filters these tests
    // out does not pay for the mission.
    static inline Mission* mission_ = nullptr;
};

TEST_F(HumanLevel1, WinsTheMission) {
    EXPECT_TRUE(mission().reached_result);
    EXPECT_TRUE(mission().complete);
}

// Zero driven frames would also hold if no player had ever been found. The turned view rules that
// out, because turning is summed only when a player exists.
TEST_F(HumanLevel1, PlaysOnlyThroughTheDevices) {
    EXPECT_EQ(mission().driven_frames, 0) << "a command handed to the player skips the input mapping";
    EXPECT_GT(mission().turned, 90.0f) << "the mouse turned the view";
}

TEST_F(HumanLevel1, TapsAtMostFiveTimesASecond) {
    const auto& taps = mission().taps;
    // With fewer than two taps the loops below would check nothing and pass.
    ASSERT_GE(taps.size(), 2u);
    for (std::size_t i = 1; i < taps.size(); ++i)
        EXPECT_GE(taps[i] - taps[i - 1], app::HumanPlayer::tap_interval - 1e-9) << "taps " << i - 1 << " and " << i;
    // No window of one second holds a sixth tap.
    for (std::size_t i = 5; i < taps.size(); ++i)
        EXPECT_GE(taps[i] - taps[i - 5], 1.0 - 1e-9) << "taps " << i - 5 << " to " << i;
}

TEST_F(HumanLevel1, TapsOnlyWithAZombieInView) { EXPECT_EQ(mission().blind_taps, 0); }

TEST_F(HumanLevel1, FiresAtAZombieNoSoonerThanAReactionTimeAfterItCameIntoView) {
    const auto& reactions = mission().reactions;
    // An empty list would let the loop pass without one shot having been measured.
    ASSERT_FALSE(reactions.empty());
    for (const double seconds : reactions)
        EXPECT_GE(seconds, app::HumanPlayer::reaction_time - 1e-9);
}

// Held keys alone could mean walking against a wall, and distance alone could come from something
// other than the keys, so both are checked. The distance is the length of the path, not how far
// the player ends from the start.
TEST(HumanMode2Level1, WalksIntoTheHostageZoneWithTheKeys) {
    const Mission mission = play(2, 1, 3);
    EXPECT_TRUE(mission.complete);
    EXPECT_EQ(mission.driven_frames, 0);
    EXPECT_GT(mission.walking_key_frames, 0);
    EXPECT_GT(mission.walked, 10.0f);
}

} // namespace
